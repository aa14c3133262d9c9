#pragma once
// The root of a UI tree. Overlay canvases cover the screen, scaled from the
// 1080 x 1920 reference resolution; world-space canvases follow their object's
// world position on the screen (labels over units) and hide behind the camera.
// Canvases draw in sortingOrder (higher on top); overlay canvases draw above
// world-space ones. A canvas inside another canvas's tree is part of that tree.
//
//   RectTransform* hud = RectTransform::Create("HUD");
//   hud->gameObject()->AddComponent<Canvas>();
//   RectTransform* pause = RectTransform::Create("Pause", hud->transform());
//   pause->SetAnchors({1, 1}, {1, 1});  // top-right corner
//   pause->SetPivot({1, 1});
//   pause->SetAnchoredPosition({-20, -20});
//   pause->SetSizeDelta({120, 120});
//   pause->gameObject()->AddComponent<Image>()->sprite = UISprites::Get("icon_pause");
//   pause->gameObject()->AddComponent<Button>()->onClick.Add(this, &Hud::Pause);
#include "engine/core/GameObject.h"
#include "engine/ui/UILayout.h"

namespace fl {

class Camera;

enum class RenderMode { ScreenSpaceOverlay, WorldSpace };
enum class WorldScaleMode {
  ConstantPixelSize,  // a canvas unit is as large as on an overlay canvas, at any distance
  ScaleWithDistance,  // a canvas unit is worldUnitsPerCanvasUnit world units, seen in perspective
};

class Canvas : public Behaviour {
 public:
  RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
  int sortingOrder = 0;
  // Pointer events reach this canvas's graphics (off for labels that must never catch touches).
  bool receivesPointerEvents = true;

  // Scaling of overlay canvases (and of ConstantPixelSize world canvases).
  Vector2 referenceResolution{1080, 1920};
  float matchWidthOrHeight = 0.5f;  // 0 follows the width, 1 the height

  // World space. The canvas rectangle is the sizeDelta and pivot of the object's
  // RectTransform (100 x 100 around the position without one); the object's local
  // scale applies, so labels can pop in.
  WorldScaleMode worldScaleMode = WorldScaleMode::ConstantPixelSize;
  float constantScale = 1.0f;             // ConstantPixelSize: multiplies the screen scale factor
  float worldUnitsPerCanvasUnit = 0.01f;  // ScaleWithDistance

  // Screen pixels per canvas unit now: for world-space canvases at the current
  // camera distance (0 when hidden).
  float scaleFactor() const;
  // The canvas on the screen, and whether it is drawn (world-space canvases
  // behind the camera or without a main camera are not).
  UIPlacement RootPlacement() const;
  // Distance in front of the main camera (world space; 0 for overlay canvases).
  float cameraDistance() const;
  bool isRootCanvas() const;

  // Where the canvas is on the screen as seen from `camera` (the main camera for
  // the queries above): its root placement and its distance in front of the camera.
  struct ScreenPlace {
    UIPlacement placement;
    float distance = 0;       // world units in front of the camera; 0 for overlay canvases
    float pixelsPerUnit = 0;  // screen pixels per canvas unit; 0 when hidden
  };
  const ScreenPlace& PlaceOnScreen(const Camera* camera) const;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  // Everything PlaceOnScreen reads, as of the kept place_: equal inputs give the
  // same place, so the projection is not redone. Plain floats, compared exactly.
  struct PlaceInputs {
    RenderMode mode = RenderMode::ScreenSpaceOverlay;
    WorldScaleMode scaleMode = WorldScaleMode::ConstantPixelSize;
    // screen w, h; reference w, h; match; constant scale; units per canvas unit;
    // rect size w, h; pivot x, y; local scale x, y
    float canvas[13] = {};
    uint32_t stamp = 0;  // this canvas's transform change stamp
    const void* rect = nullptr;
    // The camera: identity, transform stamp and lens (fov, near, far, orthographic
    // size, viewport x, y, w, h).
    const Camera* camera = nullptr;
    uint32_t cameraId = 0, cameraGeneration = 0, cameraStamp = 0;
    float lens[8] = {};
    bool orthographic = false;
    bool operator==(const PlaceInputs&) const = default;
  };
  mutable PlaceInputs placeOf_{};
  mutable ScreenPlace place_;
  mutable bool placeValid_ = false;
};

}  // namespace fl
