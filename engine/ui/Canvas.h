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
//   pause->anchorMin = pause->anchorMax = pause->pivot = {1, 1};  // top-right corner
//   pause->anchoredPosition = {-20, -20};
//   pause->sizeDelta = {120, 120};
//   pause->gameObject()->AddComponent<Image>()->sprite = UISprites::Get("icon_pause");
//   pause->gameObject()->AddComponent<Button>()->onClick.Add(this, &Hud::Pause);
#include "engine/core/GameObject.h"
#include "engine/ui/UILayout.h"

namespace fl {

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

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace fl
