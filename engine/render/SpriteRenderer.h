#pragma once
// A flat picture in the world: a sprite (or a plain colour) on a rectangle at its
// object's transform, optionally turned to face the camera. Always blended, drawn
// with the transparent objects.
#include "engine/core/GameObject.h"
#include "engine/render/Texture2D.h"

namespace fl {

class SpriteRenderer : public Behaviour {
 public:
  Sprite sprite;  // texture may be null: a plain rectangle of `color`
  Color color = Color::white();
  Vector2 size{1, 1};        // world units before the transform's scale
  Vector2 pivot{0.5f, 0.5f};  // point of the rectangle at the transform, in [0, 1]
  // Faces the camera (upright, turning about every axis). Otherwise the picture
  // lies in the transform's XY plane, seen from either side.
  bool billboard = false;
  // Drawn over everything of the scene (markers that must not hide behind walls).
  bool alwaysOnTop = false;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  int slot_ = -1;
};

}  // namespace fl
