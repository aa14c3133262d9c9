#include "engine/input/Input.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <mutex>
#include <string>
#include <unordered_map>

namespace fl {

namespace {

struct KeyState {
  bool held = false;
  bool down = false;
  bool up = false;
};

struct State {
  std::mutex queueMutex;  // events may be queued from the window thread
  std::vector<InputEvent> queue;
  std::vector<InputEvent> frame;
  std::unordered_map<int, KeyState> keys;
  std::array<KeyState, 3> mouse{};
  Vector2 mousePos;
  std::vector<Touch> touches;
  Vector2 axes;
  Vector2 screen{540, 960};
};

State& S() {
  static State s;
  return s;
}

KeyState Key(KeyCode k) {
  auto& keys = S().keys;
  auto it = keys.find(static_cast<int>(k));
  return it == keys.end() ? KeyState{} : it->second;
}

Touch* FindTouch(int id) {
  for (auto& t : S().touches)
    if (t.fingerId == id) return &t;
  return nullptr;
}

}  // namespace

KeyCode KeyCodeFromName(std::string_view name) {
  std::string n(name);
  std::transform(n.begin(), n.end(), n.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (n.size() == 1) {
    char c = n[0];
    if (c >= 'a' && c <= 'z') return static_cast<KeyCode>(c);
    if (c >= '0' && c <= '9') return static_cast<KeyCode>(c);
    if (c == ' ') return KeyCode::Space;
  }
  static const std::unordered_map<std::string, KeyCode> named = {
      {"space", KeyCode::Space},        {"return", KeyCode::Return},     {"enter", KeyCode::Return},
      {"escape", KeyCode::Escape},      {"esc", KeyCode::Escape},        {"backspace", KeyCode::Backspace},
      {"tab", KeyCode::Tab},            {"up", KeyCode::UpArrow},        {"down", KeyCode::DownArrow},
      {"left", KeyCode::LeftArrow},     {"right", KeyCode::RightArrow},  {"lshift", KeyCode::LeftShift},
      {"rshift", KeyCode::RightShift},  {"lctrl", KeyCode::LeftControl}, {"rctrl", KeyCode::RightControl},
      {"f1", KeyCode::F1},              {"f2", KeyCode::F2},             {"f3", KeyCode::F3},
      {"f4", KeyCode::F4},              {"f5", KeyCode::F5},             {"f6", KeyCode::F6},
      {"f7", KeyCode::F7},              {"f8", KeyCode::F8},             {"f9", KeyCode::F9},
      {"f10", KeyCode::F10},            {"f11", KeyCode::F11},           {"f12", KeyCode::F12},
  };
  auto it = named.find(n);
  return it == named.end() ? KeyCode::None : it->second;
}

bool Input::GetKey(KeyCode k) { return Key(k).held; }
bool Input::GetKeyDown(KeyCode k) { return Key(k).down; }
bool Input::GetKeyUp(KeyCode k) { return Key(k).up; }
bool Input::anyKey() {
  for (auto& [k, v] : S().keys)
    if (v.held) return true;
  for (auto& m : S().mouse)
    if (m.held) return true;
  return false;
}

Vector2 Input::mousePosition() { return S().mousePos; }
bool Input::GetMouseButton(int b) { return b >= 0 && b < 3 && S().mouse[static_cast<size_t>(b)].held; }
bool Input::GetMouseButtonDown(int b) { return b >= 0 && b < 3 && S().mouse[static_cast<size_t>(b)].down; }
bool Input::GetMouseButtonUp(int b) { return b >= 0 && b < 3 && S().mouse[static_cast<size_t>(b)].up; }

int Input::touchCount() { return static_cast<int>(S().touches.size()); }
Touch Input::GetTouch(int index) {
  auto& t = S().touches;
  if (index < 0 || index >= static_cast<int>(t.size())) return {};
  return t[static_cast<size_t>(index)];
}
const std::vector<Touch>& Input::touches() { return S().touches; }

Vector2 Input::scriptedAxes() { return S().axes; }
Vector2 Input::screenSize() { return S().screen; }
void Input::SetScreenSize(Vector2 size) { S().screen = size; }

void Input::Queue(const InputEvent& e) {
  std::lock_guard<std::mutex> lock(S().queueMutex);
  S().queue.push_back(e);
}

const std::vector<InputEvent>& Input::frameEvents() { return S().frame; }

void Input::Reset() {
  State& s = S();
  {
    std::lock_guard<std::mutex> lock(s.queueMutex);
    s.queue.clear();
  }
  s.frame.clear();
  s.keys.clear();
  s.mouse = {};
  s.mousePos = {};
  s.touches.clear();
  s.axes = {};
}

void Input::BeginFrame() {
  State& s = S();
  // Roll last frame's edges and finished touches.
  for (auto& [k, v] : s.keys) v.down = v.up = false;
  for (auto& m : s.mouse) m.down = m.up = false;
  s.touches.erase(std::remove_if(s.touches.begin(), s.touches.end(),
                                 [](const Touch& t) {
                                   return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
                                 }),
                  s.touches.end());
  for (auto& t : s.touches) {
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = {};
  }
  s.frame.clear();
  {
    std::lock_guard<std::mutex> lock(s.queueMutex);
    s.frame.swap(s.queue);
  }
  for (const InputEvent& e : s.frame) {
    switch (e.kind) {
      case InputEvent::Kind::KeyDown: {
        KeyState& k = s.keys[static_cast<int>(e.key)];
        if (!k.held) k.down = true;
        k.held = true;
        break;
      }
      case InputEvent::Kind::KeyUp: {
        KeyState& k = s.keys[static_cast<int>(e.key)];
        if (k.held) k.up = true;
        k.held = false;
        break;
      }
      case InputEvent::Kind::PointerDown:
        if (e.pointerId < 0) {
          s.mouse[0].held = true;
          s.mouse[0].down = true;
          s.mousePos = e.position;
        } else {
          Touch* t = FindTouch(e.pointerId);
          if (!t) {
            s.touches.push_back(Touch{e.pointerId, e.position, {}, TouchPhase::Began});
          } else {
            t->position = e.position;
            t->phase = TouchPhase::Began;
          }
          if (simulateMouseWithTouches && e.pointerId == 0) {
            s.mouse[0].held = true;
            s.mouse[0].down = true;
            s.mousePos = e.position;
          }
        }
        break;
      case InputEvent::Kind::PointerMove:
        if (e.pointerId < 0) {
          s.mousePos = e.position;
        } else if (Touch* t = FindTouch(e.pointerId)) {
          t->deltaPosition += e.position - t->position;
          t->position = e.position;
          if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
          if (simulateMouseWithTouches && e.pointerId == 0) s.mousePos = e.position;
        }
        break;
      case InputEvent::Kind::PointerUp:
        if (e.pointerId < 0) {
          s.mouse[0].held = false;
          s.mouse[0].up = true;
          s.mousePos = e.position;
        } else {
          if (Touch* t = FindTouch(e.pointerId)) {
            t->deltaPosition += e.position - t->position;
            t->position = e.position;
            t->phase = TouchPhase::Ended;
          }
          if (simulateMouseWithTouches && e.pointerId == 0) {
            s.mouse[0].held = false;
            s.mouse[0].up = true;
            s.mousePos = e.position;
          }
        }
        break;
      case InputEvent::Kind::JoystickAxes:
        s.axes = e.axes;
        break;
      case InputEvent::Kind::Quit:
        break;
    }
  }
}

}  // namespace fl
