/*
 * Turns a text of timed commands into input events and plays them into Input. Parse checks the
 * text line by line and keeps the result only if every line is valid. InputScriptPlayer registers
 * Feed as Input's frame source, and each call queues the events whose time has come, scaled from
 * the reference screen to the real one. Playback relies on the times being in ascending order,
 * which Parse enforces.
 */
#include "engine/input/InputScript.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/Time.h"

namespace fl {

namespace {

// The tokens are views into `line`, so its text must outlive them. Treating '\r' as a blank makes
// files with CRLF line ends parse the same.
std::vector<std::string_view> Tokens(std::string_view line) {
  std::vector<std::string_view> out;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    size_t j = i;
    while (j < line.size() && line[j] != ' ' && line[j] != '\t' && line[j] != '\r') ++j;
    if (j > i) out.push_back(line.substr(i, j - i));
    i = j;
  }
  return out;
}

// The whole token must be a number, so "1.5s" fails. from_chars also accepts "inf" and "nan",
// which the isfinite test turns away.
bool ParseFloat(std::string_view s, double& out) {
  const char* end = s.data() + s.size();
  auto [p, ec] = std::from_chars(s.data(), end, out);
  return ec == std::errc() && p == end && std::isfinite(out);
}

// "3.0" fails because parsing stops at the dot; a value too large for int fails through `ec`.
bool ParseInt(std::string_view s, int& out) {
  const char* end = s.data() + s.size();
  auto [p, ec] = std::from_chars(s.data(), end, out);
  return ec == std::errc() && p == end;
}

std::string Quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

// Stream formatting prints 0.5, where std::to_string would give 0.500000.
std::string FormatNumber(double v) {
  std::ostringstream o;
  o << v;
  return o.str();
}

}  // namespace

bool InputScript::LoadFile(const std::string& path, std::string* error) {
  auto refuse = [&](const std::string& why) {
    if (error) *error = "input script " + path + ": " + why;
    events_.clear();
    return false;
  };
  std::error_code ec;
  // Opening a directory as a stream can succeed on some platforms, so it is ruled out first. A
  // path that does not exist passes this test and is refused at the open below.
  if (std::filesystem::is_directory(path, ec)) return refuse("is a directory, not a script");
  std::ifstream in(path, std::ios::binary);
  if (!in) return refuse("cannot open the file");
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) return refuse("cannot read the file");
  return Parse(text.str(), path, error);
}

// Events collect in a local list and replace events_ only at the end; a failure empties events_,
// including any script parsed earlier.
bool InputScript::Parse(std::string_view text, std::string_view fileName, std::string* error) {
  std::vector<ScriptedInput> events;
  int lineNumber = 0;
  double lastTime = 0;
  // Returns false so that callers can write `return fail(...)`. It reads lineNumber by reference
  // and so reports the current line.
  auto fail = [&](const std::string& problem) {
    if (error) *error = "input script " + std::string(fileName) + ":" + std::to_string(lineNumber) + ": " + problem;
    events_.clear();
    return false;
  };

  size_t start = 0;
  // The `<=` lets a final line without a newline, or an empty text, go through the body once.
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    ++lineNumber;
    if (const size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    const std::vector<std::string_view> tok = Tokens(line);
    if (tok.empty()) {
      if (end == text.size()) break;
      continue;
    }

    ScriptedInput item;
    if (!ParseFloat(tok[0], item.time) || item.time < 0)
      return fail("expected a time in seconds (a number >= 0), found " + Quoted(tok[0]));
    // Equal times are allowed and play in file order.
    if (item.time < lastTime)
      return fail("time " + FormatNumber(item.time) + " is earlier than the line before (" + FormatNumber(lastTime) +
                  ")");
    if (tok.size() < 2) return fail("missing a command after the time");
    const std::string_view cmd = tok[1];
    const size_t args = tok.size() - 2;
    // Reports through fail itself, so the caller only has to return false. It must run before
    // tok[2] and later tokens are read.
    auto argCount = [&](size_t lo, size_t hi, const char* usage) -> bool {
      if (args < lo || args > hi) {
        fail(std::string(cmd) + " takes " + usage + ", found " + std::to_string(args) + " argument" +
             (args == 1 ? "" : "s"));
        return false;
      }
      return true;
    };
    // The screen edges count as inside. A y of 100 in the file becomes 960 - 100 = 860.
    auto position = [&](Vector2& out) -> bool {
      double x = 0, y = 0;
      if (!ParseFloat(tok[2], x)) return fail("expected an x coordinate, found " + Quoted(tok[2]));
      if (!ParseFloat(tok[3], y)) return fail("expected a y coordinate, found " + Quoted(tok[3]));
      if (x < 0 || x > ReferenceWidth || y < 0 || y > ReferenceHeight)
        return fail("position (" + FormatNumber(x) + ", " + FormatNumber(y) + ") is outside the 540 x 960 screen");
      // The file counts y from the top, as a screenshot reads; Input from the bottom.
      out = {static_cast<float>(x), ReferenceHeight - static_cast<float>(y)};
      return true;
    };
    // Without a third argument the pointer is the mouse, -1.
    auto pointerId = [&](int& out) -> bool {
      out = -1;
      if (args < 3) return true;
      if (!ParseInt(tok[4], out) || out < -1 || out > 9)
        return fail("pointer id must be -1 (the mouse) or a finger 0-9, found " + Quoted(tok[4]));
      return true;
    };

    InputEvent& e = item.event;
    if (cmd == "key_down" || cmd == "key_up") {
      if (!argCount(1, 1, "a key name")) return false;
      e.kind = cmd == "key_down" ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp;
      e.key = KeyCodeFromName(tok[2]);
      if (e.key == KeyCode::None) return fail("unknown key " + Quoted(tok[2]));
    } else if (cmd == "pointer_down" || cmd == "pointer_move" || cmd == "pointer_up" || cmd == "tap") {
      if (!argCount(2, 3, "<x> <y> [id]")) return false;
      if (!position(e.position) || !pointerId(e.pointerId)) return false;
      if (cmd == "pointer_move")
        e.kind = InputEvent::Kind::PointerMove;
      else if (cmd == "pointer_up")
        e.kind = InputEvent::Kind::PointerUp;
      else
        e.kind = InputEvent::Kind::PointerDown;
      // A tap is stored as a PointerDown; Feed adds the release.
      item.tap = cmd == "tap";
    } else if (cmd == "axes") {
      if (!argCount(2, 2, "<horizontal> <vertical>")) return false;
      double h = 0, v = 0;
      if (!ParseFloat(tok[2], h) || h < -1 || h > 1)
        return fail("horizontal axis must be a number from -1 to 1, found " + Quoted(tok[2]));
      if (!ParseFloat(tok[3], v) || v < -1 || v > 1)
        return fail("vertical axis must be a number from -1 to 1, found " + Quoted(tok[3]));
      e.kind = InputEvent::Kind::JoystickAxes;
      e.axes = {static_cast<float>(h), static_cast<float>(v)};
    } else if (cmd == "quit") {
      if (!argCount(0, 0, "no arguments")) return false;
      e.kind = InputEvent::Kind::Quit;
    } else {
      return fail("unknown command " + Quoted(cmd) +
                  " (expected key_down, key_up, pointer_down, pointer_move, pointer_up, tap, axes or quit)");
    }
    lastTime = item.time;
    events.push_back(item);
    if (end == text.size()) break;
  }
  events_ = std::move(events);
  return true;
}

// The callback holds `this`, so the player must stay at the same address while registered.
// Input::Reset drops the callback, so a player built before a Reset is no longer fed.
InputScriptPlayer::InputScriptPlayer() {
  Input::SetFrameSource([this] { Feed(); });
}

// Without this Input would call Feed on a destroyed player.
InputScriptPlayer::~InputScriptPlayer() { Input::SetFrameSource(nullptr); }

// Parses into a local script, so a failed load leaves the current one and its position untouched.
bool InputScriptPlayer::Load(const std::string& path, std::string* error) {
  InputScript script;
  if (!script.LoadFile(path, error)) return false;
  SetScript(std::move(script));
  return true;
}

// Playback starts at the first event, but time is not rewound: events whose time has already
// passed are all queued by the next Feed.
void InputScriptPlayer::SetScript(InputScript script) {
  script_ = std::move(script);
  next_ = 0;
  pendingReleases_.clear();
}

void InputScriptPlayer::Feed() {
  const Vector2 screen = Input::screenSize();
  const float sx = screen.x / InputScript::ReferenceWidth;
  const float sy = screen.y / InputScript::ReferenceHeight;
  // Releases go first and the list is emptied before new taps add to it. Each release thus comes
  // one call after its press, and ahead of a new press by the same pointer.
  for (const InputEvent& e : pendingReleases_) Input::Queue(e);
  pendingReleases_.clear();

  // A little slack so that a time written as 0.5 is not missed by float rounding
  // of the accumulated frame steps.
  const double now = Time::unscaledTime + 1e-6;
  const auto& events = script_.events();
  // A long frame catches up by queueing every due event in file order. Stopping at the first later
  // one is enough because the times are sorted.
  while (next_ < events.size() && events[next_].time <= now) {
    const ScriptedInput& item = events[next_++];
    InputEvent e = item.event;
    // On a 1080 x 1920 screen both factors are 2, so (270, 860) becomes (540, 1720). Axes are not
    // scaled.
    e.position = {e.position.x * sx, e.position.y * sy};
    Input::Queue(e);
    if (item.tap) {
      // Copied after scaling, so the release keeps the pointer id and lands where the press did.
      InputEvent up = e;
      up.kind = InputEvent::Kind::PointerUp;
      pendingReleases_.push_back(up);
    }
  }
}

}  // namespace fl
