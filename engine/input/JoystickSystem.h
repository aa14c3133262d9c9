#pragma once
#include <vector>

#include "engine/core/Engine.h"

namespace fl {

class Joystick;

// Reads every enabled joystick at frame start (after Input::BeginFrame) and, when
// there is a screen (not headless), has `draw` put each into the frame's 2D list.
class JoystickSystem : public EngineModule {
 public:
  // Draws after the UI has cleared and filled the list (500), before the renderer
  // draws it (1000).
  int order() const override { return 600; }
  void OnFrameStart() override;
  void OnRender() override;

  void Register(Joystick* j);
  void Unregister(Joystick* j);
  const std::vector<Joystick*>& joysticks() const { return joysticks_; }

  // Set by the renderer when it starts: draws one stick (base, ring and knob) into
  // the frame's 2D list. Nothing is drawn while it is unset.
  static inline void (*draw)(const Joystick& stick) = nullptr;

 private:
  std::vector<Joystick*> joysticks_;  // enabled and active; removed in OnDisable
};

}  // namespace fl
