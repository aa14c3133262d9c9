#pragma once
// Lays out every enabled canvas and fills the frame's 2D draw list with their
// graphics, depth first in hierarchy order (later siblings on top), canvases by
// sorting order. Inactive objects and disabled graphics are neither drawn nor hit.
// The renderer draws the list later in the frame; headless runs (no renderer)
// build no list, and lay out only when the event system hit tests.
#include <vector>

#include "engine/core/Engine.h"
#include "engine/ui/UILayout.h"

namespace fl {

class Canvas;
class Graphic;
class GameObject;
class DrawList2D;

class UISystem : public EngineModule {
 public:
  static UISystem& Get();

  // Before the renderer (1000).
  int order() const override { return 500; }
  void OnRender() override;

  // One laid-out graphic. Pointers are valid until the hierarchy next changes.
  struct Element {
    Graphic* graphic = nullptr;
    Canvas* canvas = nullptr;
    UIPlacement placement;
    Rect clip;             // screen pixels
    bool clipped = false;  // a RectMask2D above applies `clip`
    float alpha = 1.0f;    // CanvasGroup alpha
    bool blocksRaycasts = true;
  };
  // Lays everything out now; elements in draw order (first drawn first).
  const std::vector<Element>& Layout();
  const std::vector<Element>& elements() const { return elements_; }

  // Clears FrameDrawList2D() and fills it (what OnRender does); returns it.
  DrawList2D& BuildDrawList();
  // Appends the UI's geometry to `out` (after clearing it).
  void BuildDrawList(DrawList2D& out);

  // The topmost raycast target under a screen point (fresh layout), or nullptr.
  GameObject* Raycast(Vector2 screen);
  // The same against the last Layout().
  GameObject* RaycastCurrentLayout(Vector2 screen) const;

  // Canvases register while enabled.
  void RegisterCanvas(Canvas* c);
  void UnregisterCanvas(Canvas* c);
  const std::vector<Canvas*>& canvases() const { return canvases_; }

 private:
  struct Walk;
  void Visit(Walk& w, Transform* t, const UIPlacement& parent);

  std::vector<Canvas*> canvases_;  // registration order
  std::vector<Element> elements_;
};

}  // namespace fl
