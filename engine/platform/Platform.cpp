/*
 * Owns the SDL window and its OpenGL ES context, and feeds SDL events to Input. Init starts SDL's
 * video and event subsystems, tries framebuffer settings from most to least demanding, and
 * publishes the object as the current platform only once a context exists. PumpEvents then runs
 * SDL events through the EventTranslator and queues the results, and SwapBuffers presents the
 * frame. Shutdown undoes Init in reverse and also runs from the destructor.
 */
#include "engine/platform/Platform.h"

#include <SDL2/SDL.h>

#include <vector>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/platform/EventTranslator.h"

namespace fl {

namespace {

// Set only by a successful Init and cleared by that object's Shutdown; it is what enforces one
// window at a time.
Platform* gCurrent = nullptr;

KeyCode ToKeyCode(SDL_Keycode k) {
  // Letters, digits and function keys are mapped by offset, so SDLK_c becomes KeyCode::A + 2. This
  // needs the matching KeyCode values to be consecutive and in the same order.
  if (k >= SDLK_a && k <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (k - SDLK_a));
  if (k >= SDLK_0 && k <= SDLK_9) return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (k - SDLK_0));
  if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (k - SDLK_F1));
  switch (k) {
    case SDLK_SPACE: return KeyCode::Space;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return KeyCode::Return;
    case SDLK_ESCAPE:
    case SDLK_AC_BACK: return KeyCode::Escape;  // the phone's back button acts as escape
    case SDLK_BACKSPACE: return KeyCode::Backspace;
    case SDLK_TAB: return KeyCode::Tab;
    case SDLK_UP: return KeyCode::UpArrow;
    case SDLK_DOWN: return KeyCode::DownArrow;
    case SDLK_LEFT: return KeyCode::LeftArrow;
    case SDLK_RIGHT: return KeyCode::RightArrow;
    case SDLK_LSHIFT: return KeyCode::LeftShift;
    case SDLK_RSHIFT: return KeyCode::RightShift;
    case SDLK_LCTRL: return KeyCode::LeftControl;
    case SDLK_RCTRL: return KeyCode::RightControl;
    default: return KeyCode::None;
  }
}

}  // namespace

// Keeps the SDL types out of the header.
struct Platform::Impl {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  EventTranslator translator;
};

Platform::Platform() = default;

Platform::~Platform() { Shutdown(); }

// Tests the context, not just impl_, because impl_ already exists while Init is still trying
// settings.
bool Platform::initialized() const { return impl_ && impl_->context; }

Platform* Platform::Current() { return gCurrent; }

std::string Platform::videoDriver() const {
  if (!initialized()) return {};
  const char* name = SDL_GetCurrentVideoDriver();
  return name ? name : "";
}

bool Platform::invisible() const {
  const std::string d = videoDriver();
  return d == "offscreen" || d == "dummy" || d == "evdev";
}

bool Platform::Init(const PlatformConfig& config) {
  // A repeated Init succeeds without applying the new config; call Shutdown first to change
  // settings.
  if (initialized()) return true;
  if (gCurrent) {
    lastError_ = "Platform: a window is already open";
    Log::Error(lastError_);
    return false;
  }
  lastError_.clear();
  quitRequested_ = false;
  // Offscreen wins over whatever the environment names; otherwise the environment
  // (or SDL's own choice) decides.
  if (config.offscreen) {
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
  } else {
    // Drops the override an earlier offscreen Init may have left, which would otherwise still
    // force the offscreen driver.
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
  }
  // Touches are delivered as fingers; no synthetic mouse from them and vice versa.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  // Asks SDL to use the OpenGL ES driver for the ES context instead of the desktop driver's ES
  // profile.
  SDL_SetHint(SDL_HINT_OPENGL_ES_DRIVER, "1");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    lastError_ = std::string("Platform: no display available (") + SDL_GetError() + "); running headless";
    Log::Error(lastError_);
    return false;
  }

  auto setAttributes = [](int depthBits, int samples) {
    // Clears what the previous attempt set. Without it, the attempt with depth 0 would still ask
    // for the 16 bits of the one before; now it gets SDL's default.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    if (depthBits > 0) SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, depthBits);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples);
  };

  Uint32 flags = SDL_WINDOW_OPENGL;
  if (config.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (config.highDpi) flags |= SDL_WINDOW_ALLOW_HIGHDPI;

  impl_ = std::make_unique<Impl>();
  // Most wanted first, then what every EGL implementation offers.
  struct Attempt {
    int depthBits, samples;
  };
  // With msaaSamples 4 the order is {24, 4}, {24, 0}, {16, 0}, {0, 0}; with 0 the first is left
  // out.
  std::vector<Attempt> attempts;
  if (config.msaaSamples > 0) attempts.push_back({24, config.msaaSamples});
  attempts.insert(attempts.end(), {{24, 0}, {16, 0}, {0, 0}});
  for (const Attempt& a : attempts) {
    setAttributes(a.depthBits, a.samples);
    // The window is made anew on each attempt because its pixel format comes from the attributes
    // in force when it is created.
    impl_->window = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                     config.width, config.height, flags);
    if (!impl_->window) continue;
    impl_->context = SDL_GL_CreateContext(impl_->window);
    if (impl_->context) break;
    SDL_DestroyWindow(impl_->window);
    impl_->window = nullptr;
  }
  if (!impl_->context) {
    lastError_ = std::string("Platform: could not create an OpenGL ES 3.0 context (") + SDL_GetError() + ")";
    Log::Error(lastError_);
    // With impl_ gone, a later Shutdown returns at once and does not quit the subsystems a second
    // time.
    impl_.reset();
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return false;
  }
  SDL_GL_MakeCurrent(impl_->window, impl_->context);
  SDL_GL_SetSwapInterval(config.vsync ? 1 : 0);
  gCurrent = this;

  // The sizes are read back from SDL rather than taken from config: the window may not get the
  // size asked for, and on a high-DPI display the drawable has more pixels than the window has
  // units.
  Vector2Int w = windowSize();
  Vector2Int d = drawableSize();
  impl_->translator.SetSizes({float(w.x), float(w.y)}, {float(d.x), float(d.y)});
  Input::SetScreenSize({float(d.x), float(d.y)});
  Log::Info("Platform: window " + std::to_string(d.x) + "x" + std::to_string(d.y) + " on video driver " +
            (SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "?"));
  return true;
}

void Platform::Shutdown() {
  // Makes repeated calls harmless and keeps each SDL_QuitSubSystem paired with a successful
  // SDL_InitSubSystem.
  if (!impl_) return;
  // The context goes before the window it was created for.
  if (impl_->context) SDL_GL_DeleteContext(impl_->context);
  if (impl_->window) SDL_DestroyWindow(impl_->window);
  impl_.reset();
  if (gCurrent == this) gCurrent = nullptr;
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

Vector2Int Platform::drawableSize() const {
  Vector2Int s;
  if (impl_ && impl_->window) SDL_GL_GetDrawableSize(impl_->window, &s.x, &s.y);
  return s;
}

Vector2Int Platform::windowSize() const {
  Vector2Int s;
  if (impl_ && impl_->window) SDL_GetWindowSize(impl_->window, &s.x, &s.y);
  return s;
}

void Platform::PumpEvents() {
  if (!impl_) return;
  EventTranslator& tr = impl_->translator;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        quitRequested_ = true;
        tr.Quit();
        break;
      case SDL_WINDOWEVENT:
        // Handled inside the loop, so pointer events that follow a resize in the same pump are
        // scaled with the new sizes. SDL may send both events for one resize; the second just sets
        // the same values again.
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED) {
          Vector2Int w = windowSize();
          Vector2Int d = drawableSize();
          tr.SetSizes({float(w.x), float(w.y)}, {float(d.x), float(d.y)});
          Input::SetScreenSize({float(d.x), float(d.y)});
        } else if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
          quitRequested_ = true;
          tr.Quit();
        }
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        // Auto-repeat is dropped, so a held key gives a single KeyDown. Keys that ToKeyCode does
        // not know become None, which the translator ignores.
        if (e.key.repeat == 0) tr.Key(ToKeyCode(e.key.keysym.sym), e.type == SDL_KEYDOWN);
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        // The engine's pointer is the left button; others have no pointer meaning.
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
          tr.MouseButton(e.type == SDL_MOUSEBUTTONDOWN, float(e.button.x), float(e.button.y));
        break;
      case SDL_MOUSEMOTION:
        if (e.motion.which != SDL_TOUCH_MOUSEID) tr.MouseMove(float(e.motion.x), float(e.motion.y));
        break;
      case SDL_FINGERDOWN:
        // SDL gives finger positions normalised to the window, which is the form Finger expects,
        // so they are passed on unscaled.
        tr.Finger(int64_t(e.tfinger.fingerId), TouchPhase::Began, e.tfinger.x, e.tfinger.y);
        break;
      case SDL_FINGERMOTION:
        tr.Finger(int64_t(e.tfinger.fingerId), TouchPhase::Moved, e.tfinger.x, e.tfinger.y);
        break;
      case SDL_FINGERUP:
        tr.Finger(int64_t(e.tfinger.fingerId), TouchPhase::Ended, e.tfinger.x, e.tfinger.y);
        break;
      default:
        break;
    }
  }
  // Events reach Input in the order they arrived; clearing afterwards keeps the next pump from
  // queuing them again.
  for (const InputEvent& ev : tr.events()) Input::Queue(ev);
  tr.Clear();
}

void Platform::SwapBuffers() {
  if (impl_ && impl_->window) SDL_GL_SwapWindow(impl_->window);
}

}  // namespace fl
