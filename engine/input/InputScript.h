#pragma once
// Scripted input for headless and demo runs (--input-script FILE): a text file of
// timed key, pointer and joystick events that is played through Input exactly as
// a person's input would be. The format is described in docs/input-script.md.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"

namespace fl {

// One line of a script.
struct ScriptedInput {
  double time = 0;   // seconds of unscaled time since start-up
  InputEvent event;  // positions in reference-screen pixels, origin bottom-left
  bool tap = false;  // a PointerDown whose PointerUp follows on the next frame
};

// A parsed script: events in file order, times never decreasing.
class InputScript {
 public:
  // The screen the file's coordinates refer to; playback scales to the real one.
  static constexpr float ReferenceWidth = 540.0f;
  static constexpr float ReferenceHeight = 960.0f;

  // On failure `error` gets "input script FILE:LINE: problem" and nothing is kept.
  bool LoadFile(const std::string& path, std::string* error);
  bool Parse(std::string_view text, std::string_view fileName, std::string* error);

  const std::vector<ScriptedInput>& events() const { return events_; }
  bool empty() const { return events_.empty(); }

 private:
  std::vector<ScriptedInput> events_;
};

// Plays a script into Input. It queues from Input's frame source, at the start of
// each frame's BeginFrame, every event whose time has come: an event at time t is
// seen in the first frame whose unscaled time (Time::unscaledTime, already
// advanced for that frame) is at least t. The release of a tap follows one frame
// after its press. Unscaled time keeps scripts running through pause menus.
class InputScriptPlayer : public EngineModule {
 public:
  InputScriptPlayer();
  ~InputScriptPlayer() override;

  bool Load(const std::string& path, std::string* error);
  void SetScript(InputScript script);

  // Events not yet queued (taps count until their release is queued).
  size_t pendingCount() const { return script_.events().size() - next_ + pendingReleases_.size(); }
  bool finished() const { return pendingCount() == 0; }

 private:
  void Feed();

  InputScript script_;
  size_t next_ = 0;
  std::vector<InputEvent> pendingReleases_;  // tap releases for the next frame
};

}  // namespace fl
