/*
 * Holds the input state of the whole process in one static object and turns queued events into
 * answers that last for a frame. Queue only appends under a mutex; BeginFrame clears the previous
 * frame's edges, takes the queue, applies its events in order and then rebuilds the public touch
 * list. The getters just read the result. Reset and BeginFrame are registered as engine hooks, so
 * the polling functions depend on BeginFrame having run for the current frame.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <cctype>
#include <mutex>

#include "engine/core/Engine.h"

namespace fl {

namespace {

// Key slots: codes below 256 map to themselves, the named keys from 1000 up follow.
constexpr int kNamedBase = static_cast<int>(KeyCode::UpArrow);
// Relies on the enum running without gaps from UpArrow (1000) to F12 (1019): 20 named keys, so 276
// slots in all.
constexpr int kNamedCount = static_cast<int>(KeyCode::F12) - kNamedBase + 1;
constexpr int kKeySlots = 256 + kNamedCount;

// Returns -1 for None and for codes without a slot, so callers must test before indexing. F1 is
// 1008 and lands in slot 256 + 8 = 264.
int SlotOf(KeyCode k) {
  const int v = static_cast<int>(k);
  if (v > 0 && v < 256) return v;
  if (v >= kNamedBase && v < kNamedBase + kNamedCount) return 256 + (v - kNamedBase);
  return -1;
}

// A finger on the screen with the bookkeeping the public Touch does not show.
struct TouchSlot {
  Touch touch;
  Vector2 frameStart;    // position at the start of this frame
  bool endNext = false;  // went down and up in one frame: Ended is reported next frame
};

// The mutex covers only `queue`. The other fields are used without a lock and must stay on the
// thread that runs the frames.
struct InputState {
  bool keyHeld[kKeySlots] = {};
  bool keyDown[kKeySlots] = {};
  bool keyUp[kKeySlots] = {};
  bool anyHeld = false;

  Vector2 mousePosition;
  bool realMouseHeld = false;  // the actual mouse's button 0
  int mouseFinger = -1;        // finger acting as the mouse, -1 when none
  bool mouseHeld = false;      // button 0 as reported (real or simulated)
  bool mouseDown = false;
  bool mouseUp = false;

  std::vector<TouchSlot> slots;
  std::vector<Touch> touches;  // mirror of slots for the public list

  Vector2 scriptedAxes;
  Vector2 screenSize{540, 960};

  std::mutex queueMutex;  // events may be queued from the window thread
  std::vector<InputEvent> queue;
  std::vector<InputEvent> frameEvents;
  std::function<void()> frameSource;
};

// Built on first use, so it is ready even for a call made during static initialization.
InputState& S() {
  static InputState state;
  return state;
}

// The pointer goes stale as soon as `slots` grows or is erased from, so use it at once.
TouchSlot* FindSlot(int fingerId) {
  for (TouchSlot& s : S().slots)
    if (s.touch.fingerId == fingerId) return &s;
  return nullptr;
}

// Merges the real button and the simulating finger into one button. Edges are set only when the
// merged value changes: pressing the mouse while a finger already holds the button gives no second
// down, and the up comes when both have let go.
void UpdateMouseButton() {
  InputState& s = S();
  const bool held = s.realMouseHeld || s.mouseFinger >= 0;
  if (held && !s.mouseHeld) s.mouseDown = true;
  if (!held && s.mouseHeld) s.mouseUp = true;
  s.mouseHeld = held;
}

void Apply(const InputEvent& e) {
  InputState& s = S();
  switch (e.kind) {
    case InputEvent::Kind::KeyDown: {
      const int k = SlotOf(e.key);
      // Repeated downs for a held key are dropped, so keyDown marks only the first press.
      if (k >= 0 && !s.keyHeld[k]) {
        s.keyHeld[k] = true;
        s.keyDown[k] = true;
      }
      break;
    }
    case InputEvent::Kind::KeyUp: {
      const int k = SlotOf(e.key);
      if (k >= 0 && s.keyHeld[k]) {
        // keyDown stays set, so a key pressed and released within one frame reports both edges
        // although GetKey is false.
        s.keyHeld[k] = false;
        s.keyUp[k] = true;
      }
      break;
    }
    case InputEvent::Kind::PointerDown:
      if (e.pointerId < 0) {
        s.mousePosition = e.position;
        s.realMouseHeld = true;
      } else {
        TouchSlot* slot = FindSlot(e.pointerId);
        // Only a finger still down counts as repeated; one that has ended, or is due to end,
        // starts a new touch in the same slot, so an id is listed once.
        if (slot && slot->touch.phase != TouchPhase::Ended && !slot->endNext) {
          slot->touch.position = e.position;  // a repeated down acts as a move
        } else {
          if (slot) {
            // The finger lifted and went down again before its Ended frame was over.
            *slot = TouchSlot{};
          } else {
            s.slots.emplace_back();
            // Taken after emplace_back, which may move the elements.
            slot = &s.slots.back();
          }
          slot->touch.fingerId = e.pointerId;
          slot->touch.position = e.position;
          slot->touch.phase = TouchPhase::Began;
          // Movement in the first frame is measured from the point of the press.
          slot->frameStart = e.position;
        }
        // The first finger keeps the mouse role until it lifts. Another finger already down does
        // not inherit it; the next PointerDown does.
        if (Input::simulateMouseWithTouches && s.mouseFinger < 0) s.mouseFinger = e.pointerId;
        if (s.mouseFinger == e.pointerId) s.mousePosition = e.position;
      }
      UpdateMouseButton();
      break;
    case InputEvent::Kind::PointerMove:
      if (e.pointerId < 0) {
        s.mousePosition = e.position;
      } else {
        // The phase is left alone here; BeginFrame picks Moved once all events are in.
        if (TouchSlot* slot = FindSlot(e.pointerId)) slot->touch.position = e.position;
        if (s.mouseFinger == e.pointerId) s.mousePosition = e.position;
      }
      break;
    case InputEvent::Kind::PointerUp:
      if (e.pointerId < 0) {
        s.mousePosition = e.position;
        s.realMouseHeld = false;
      } else {
        if (TouchSlot* slot = FindSlot(e.pointerId)) {
          slot->touch.position = e.position;
          // Began here means the press came in this same frame, because BeginFrame has already
          // rolled older touches on. Ending it now would hide the Began phase from the game.
          if (slot->touch.phase == TouchPhase::Began)
            slot->endNext = true;
          else
            slot->touch.phase = TouchPhase::Ended;
        }
        if (s.mouseFinger == e.pointerId) {
          s.mousePosition = e.position;
          s.mouseFinger = -1;
        }
      }
      UpdateMouseButton();
      break;
    case InputEvent::Kind::JoystickAxes:
      // The axes hold their value until another JoystickAxes event or a Reset.
      s.scriptedAxes = {Mathf::Clamp(e.axes.x, -1.0f, 1.0f), Mathf::Clamp(e.axes.y, -1.0f, 1.0f)};
      break;
    case InputEvent::Kind::Quit:
      if (Engine* engine = Engine::TryGet()) engine->Quit();
      break;
  }
}

}  // namespace

KeyCode KeyCodeFromName(std::string_view name) {
  std::string n(name);
  // The cast to unsigned char is needed because tolower is undefined for negative char values.
  for (char& c : n) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (n.size() == 1) {
    const char c = n[0];
    if (c >= 'a' && c <= 'z') return static_cast<KeyCode>(c);
    if (c >= '0' && c <= '9') return static_cast<KeyCode>(c);
  }
  // A lone "f" was already returned as the letter. "f12" builds 1, then 12, giving F1 + 11; "f0"
  // and "f13" give None. No name in the table below starts with f, so returning early skips
  // nothing.
  if (n.size() >= 2 && n.size() <= 3 && n[0] == 'f') {
    int number = 0;
    for (size_t i = 1; i < n.size(); ++i) {
      if (n[i] < '0' || n[i] > '9') return KeyCode::None;
      number = number * 10 + (n[i] - '0');
    }
    if (number >= 1 && number <= 12) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + number - 1);
    return KeyCode::None;
  }
  struct Named {
    const char* name;
    KeyCode key;
  };
  static constexpr Named kNames[] = {
      {"space", KeyCode::Space},
      {"return", KeyCode::Return},
      {"enter", KeyCode::Return},
      {"escape", KeyCode::Escape},
      {"esc", KeyCode::Escape},
      {"backspace", KeyCode::Backspace},
      {"tab", KeyCode::Tab},
      {"up", KeyCode::UpArrow},
      {"down", KeyCode::DownArrow},
      {"left", KeyCode::LeftArrow},
      {"right", KeyCode::RightArrow},
      {"lshift", KeyCode::LeftShift},
      {"leftshift", KeyCode::LeftShift},
      {"shift", KeyCode::LeftShift},
      {"rshift", KeyCode::RightShift},
      {"rightshift", KeyCode::RightShift},
      {"lctrl", KeyCode::LeftControl},
      {"ctrl", KeyCode::LeftControl},
      {"leftcontrol", KeyCode::LeftControl},
      {"rctrl", KeyCode::RightControl},
      {"rightcontrol", KeyCode::RightControl},
  };
  for (const Named& entry : kNames)
    if (n == entry.name) return entry.key;
  return KeyCode::None;
}

bool Input::GetKey(KeyCode k) {
  const int i = SlotOf(k);
  return i >= 0 && S().keyHeld[i];
}
bool Input::GetKeyDown(KeyCode k) {
  const int i = SlotOf(k);
  return i >= 0 && S().keyDown[i];
}
bool Input::GetKeyUp(KeyCode k) {
  const int i = SlotOf(k);
  return i >= 0 && S().keyUp[i];
}
bool Input::anyKey() { return S().anyHeld; }

Vector2 Input::mousePosition() { return S().mousePosition; }
// Button 0 is the only one tracked; other numbers read as not pressed.
bool Input::GetMouseButton(int button) { return button == 0 && S().mouseHeld; }
bool Input::GetMouseButtonDown(int button) { return button == 0 && S().mouseDown; }
bool Input::GetMouseButtonUp(int button) { return button == 0 && S().mouseUp; }

int Input::touchCount() { return static_cast<int>(S().touches.size()); }
// The index is a place in this frame's list, not a finger id. Out of range yields a default Touch,
// whose phase is Began, so check touchCount first.
Touch Input::GetTouch(int index) {
  const auto& t = S().touches;
  if (index < 0 || index >= static_cast<int>(t.size())) return {};
  return t[static_cast<size_t>(index)];
}
// The list is rebuilt by each BeginFrame, so do not keep references to its elements across frames.
const std::vector<Touch>& Input::touches() { return S().touches; }

Vector2 Input::scriptedAxes() { return S().scriptedAxes; }

Vector2 Input::screenSize() { return S().screenSize; }
void Input::SetScreenSize(Vector2 size) {
  // A size with a zero or negative side is ignored and the previous one stays.
  if (size.x > 0 && size.y > 0) S().screenSize = size;
}

// Every engine starts with no input held, and each frame begins by applying the queue.
[[maybe_unused]] const bool kEngineHooks = Engine::AddHooks({&Input::Reset, &Input::BeginFrame});

void Input::Queue(const InputEvent& e) {
  std::lock_guard<std::mutex> lock(S().queueMutex);
  S().queue.push_back(e);
}

void Input::SetFrameSource(std::function<void()> source) { S().frameSource = std::move(source); }

void Input::BeginFrame() {
  InputState& s = S();
  // Runs before the queue is taken, and without the lock held, because the source calls Queue,
  // which locks the same mutex.
  if (s.frameSource) s.frameSource();

  // Roll the per-frame state: edges clear, lifted fingers leave.
  std::fill(std::begin(s.keyDown), std::end(s.keyDown), false);
  std::fill(std::begin(s.keyUp), std::end(s.keyUp), false);
  s.mouseDown = false;
  s.mouseUp = false;
  // These touches were visible as Ended for the whole previous frame.
  std::erase_if(s.slots, [](const TouchSlot& t) {
    return t.touch.phase == TouchPhase::Ended || t.touch.phase == TouchPhase::Canceled;
  });
  for (TouchSlot& t : s.slots) {
    t.frameStart = t.touch.position;
    // A press and release that shared the last frame gets its Ended phase now.
    t.touch.phase = t.endNext ? TouchPhase::Ended : TouchPhase::Stationary;
    t.endNext = false;
  }

  s.frameEvents.clear();
  {
    std::lock_guard<std::mutex> lock(s.queueMutex);
    // Swapping keeps the lock short. Events queued from here on wait for the next frame.
    s.frameEvents.swap(s.queue);
  }
  for (const InputEvent& e : s.frameEvents) Apply(e);

  s.touches.clear();
  for (TouchSlot& t : s.slots) {
    t.touch.deltaPosition = t.touch.position - t.frameStart;
    // Only Stationary turns into Moved; Began and Ended are kept even if the finger travelled. A
    // finger going from x 100 to 130 and back within the frame has a zero delta and stays
    // Stationary.
    if (t.touch.phase == TouchPhase::Stationary && t.touch.deltaPosition != Vector2::zero())
      t.touch.phase = TouchPhase::Moved;
    s.touches.push_back(t.touch);
  }
  // Computed after all events, so a key pressed and released within this frame does not count.
  s.anyHeld = std::any_of(std::begin(s.keyHeld), std::end(s.keyHeld), [](bool b) { return b; }) || s.mouseHeld;
}

// simulateMouseWithTouches is left as it is, and a frame source must be set again afterwards.
void Input::Reset() {
  InputState& s = S();
  {
    std::lock_guard<std::mutex> lock(s.queueMutex);
    s.queue.clear();
  }
  std::fill(std::begin(s.keyHeld), std::end(s.keyHeld), false);
  std::fill(std::begin(s.keyDown), std::end(s.keyDown), false);
  std::fill(std::begin(s.keyUp), std::end(s.keyUp), false);
  s.anyHeld = false;
  s.mousePosition = {};
  s.realMouseHeld = false;
  s.mouseFinger = -1;
  s.mouseHeld = s.mouseDown = s.mouseUp = false;
  s.slots.clear();
  s.touches.clear();
  s.scriptedAxes = {};
  s.frameEvents.clear();
  s.frameSource = nullptr;
}

// Holds until the next BeginFrame or Reset clears it.
const std::vector<InputEvent>& Input::frameEvents() { return S().frameEvents; }

}  // namespace fl
