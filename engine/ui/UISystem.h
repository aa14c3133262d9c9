#pragma once
// Lays out every enabled canvas and fills the frame's 2D draw list with their
// graphics, depth first in hierarchy order (later siblings on top), canvases by
// sorting order. Inactive objects and disabled graphics are neither drawn nor hit.
// The renderer draws the list later in the frame; headless runs (no renderer)
// build no list, and lay out only when the event system hit tests.
//
// Layouts are kept per root canvas, relative to the canvas, and redone only when
// something they were made from changed: a RectTransform's fields, a transform's
// rotation, scale, activity or children, a canvas group's values, the canvas's
// rectangle (screen size) or a UI part being enabled, disabled or destroyed. Where
// the canvas sits on the screen (a world label as the camera moves) is applied to
// the kept layout. Changes are reported, not searched for: RectTransform and
// CanvasGroup setters call MarkLayoutChanged(), the transforms a layout was made
// from are watched (Transform::watchedChangeCount()), and parts coming and going
// call MarkStructureChanged(). A Layout() call after nothing was reported only
// places the canvases; otherwise a kept layout is compared with what it was made
// from before it is redone, so a change made anywhere in the frame is seen by the
// next hit test or draw list.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/ui/UILayout.h"

namespace fl {

class Canvas;
class CanvasGroup;
class Graphic;
class GameObject;
class DrawList2D;
class RectMask2D;
class RectTransform;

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
  // The layout as it is now (redone where something changed); elements in draw
  // order (first drawn first).
  const std::vector<Element>& Layout() { return Layout(false); }
  // The same for hit tests: canvases that take no pointer events (world labels)
  // are left out, neither placed nor checked, so elements() lists only what a
  // pointer can hit until the next Layout().
  const std::vector<Element>& LayoutForHits() { return Layout(true); }
  // Layout() calls that had to lay at least one canvas out again (tests, benchmarks).
  uint64_t layoutPasses() const { return layoutPasses_; }
  // Something the per-canvas check cannot see changed (a UI part enabled, disabled
  // or destroyed, a canvas added or removed): every canvas is laid out again.
  static void MarkStructureChanged() { ++structureVersion_; }
  // A value a layout is made from changed (a RectTransform's or CanvasGroup's setters).
  static void MarkLayoutChanged() { ++layoutChanges_; }
  // Layout() calls that compared kept layouts with what they were made from (tests).
  uint64_t layoutChecks() const { return layoutChecks_; }
  const std::vector<Element>& elements() const { return elements_; }

  // Clears FrameDrawList2D() and fills it (what OnRender does); returns it.
  DrawList2D& BuildDrawList();
  // Appends the UI's geometry to `out` (after clearing it).
  void BuildDrawList(DrawList2D& out);

  // The topmost raycast target under a screen point (LayoutForHits()), or nullptr.
  GameObject* Raycast(Vector2 screen);
  // The same against the last Layout(), without checking it is current.
  GameObject* RaycastCurrentLayout(Vector2 screen) const;

  // Canvases register while enabled.
  void RegisterCanvas(Canvas* c);
  void UnregisterCanvas(Canvas* c);
  const std::vector<Canvas*>& canvases() const { return canvases_; }

 private:
  struct Walk;
  // What one transform's layout was made from, in the order the walk met them
  // (inactive children are recorded, but not what is below them).
  struct Node {
    Transform* transform = nullptr;
    uint32_t id = 0, generation = 0;  // the object's identity: a new object at the same address differs
    RectTransform* rect = nullptr;
    bool active = false;  // activeSelf
    uint32_t childCount = 0;
    Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    Quaternion rotation;
    Vector3 scale;
    Graphic* graphic = nullptr;
    CanvasGroup* group = nullptr;
    RectMask2D* mask = nullptr;
    float groupAlpha = 1.0f;
    bool groupBlocks = true, groupIgnoresParents = false;
  };
  // One canvas's layout and what it was made from. Element placements and clips
  // are relative to the canvas: its root map (a scale and a translation, never
  // a rotation) takes them to the screen.
  struct CanvasLayout {
    Canvas* canvas = nullptr;
    Rect rootRect;
    bool visible = false;
    uint64_t structureVersion = 0;
    bool valid = false;
    // MarkLayoutChanged() and watched transform counts when the layout was last
    // made or found current: while both hold nothing it was made from changed.
    uint64_t seenLayoutChanges = 0, seenWatchedChanges = 0;
    std::vector<Node> nodes;
    std::vector<Element> elements;
    // Whether the canvas is a root (no enabled canvas above), as of this transform
    // change stamp and structure version.
    bool isRoot = false;
    uint32_t rootCheckStamp = 0;
    uint64_t rootCheckVersion = 0;
    // Where it is on the screen now, and when elements_ was joined.
    Affine2D world, joinedWorld;
  };
  const std::vector<Element>& Layout(bool hitsOnly);
  static void RecordNode(CanvasLayout& out, Transform* t, bool active);
  void Visit(Walk& w, CanvasLayout& out, Transform* t, const UIPlacement& parent);
  static bool Unchanged(const CanvasLayout& c, size_t& i, Transform* t, bool root);

  std::vector<Canvas*> canvases_;                       // registration order
  std::vector<std::unique_ptr<CanvasLayout>> layouts_;  // one per canvases_ entry
  std::vector<CanvasLayout*> drawOrder_;                // root canvases elements_ was joined from, in order
  std::vector<Element> elements_;
  bool joinedForHits_ = false;  // elements_ leaves out canvases that take no pointer events
  uint64_t layoutPasses_ = 0;
  uint64_t layoutChecks_ = 0;
  inline static uint64_t structureVersion_ = 1;
  inline static uint64_t layoutChanges_ = 0;
};

}  // namespace fl
