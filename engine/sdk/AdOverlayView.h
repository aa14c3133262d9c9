#pragma once
// Draws the full-screen ad of the SDK stand-ins in a window — a dark cover with the
// ad's card, its countdown, "Reward earned" for rewarded formats, and a close
// button once it may be closed — and takes the clicks on it. While an ad covers
// the screen no pointer reaches the game's UI underneath.
#include "engine/core/Engine.h"
#include "engine/core/Math.h"

namespace fl {

class AdOverlayView : public EngineModule {
 public:
  // Draws after the UI has filled the frame's 2D list, before the renderer.
  int order() const override { return 550; }
  void OnFrameStart() override;
  void OnRender() override;

  // Screen rectangles (pixels, bottom-left origin) of the card and the close button.
  Vector4 cardRect() const;
  Vector4 closeRect() const;
};

}  // namespace fl
