#pragma once
// A picture: a sprite (or a plain rectangle of `color` without one), stretched,
// nine-sliced on the sprite's borders, or filled part-way for bars and timers.
#include "engine/render/Texture2D.h"
#include "engine/ui/Graphic.h"

namespace fl {

enum class ImageType { Simple, Sliced, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };

class Image : public Graphic {
 public:
  // Fill origins, by method.
  static constexpr int kOriginLeft = 0, kOriginRight = 1;                                     // Horizontal
  static constexpr int kOriginBottom = 0, kOriginTop = 1;                                     // Vertical
  static constexpr int kRadialBottom = 0, kRadialRight = 1, kRadialTop = 2, kRadialLeft = 3;  // Radial360

  // The sprite's texture must outlive the image (the UI sprites and fonts live
  // for the whole process). nullptr draws a plain rectangle.
  const Sprite* sprite = nullptr;
  ImageType type = ImageType::Simple;
  // Simple and Filled: keep the sprite's aspect, centred in the rectangle.
  bool preserveAspect = false;
  // Sliced: draw the middle part (off leaves a frame).
  bool fillCenter = true;
  // Sliced: sprite pixels per canvas unit for the borders (2 halves them).
  float pixelsPerUnitMultiplier = 1.0f;

  FillMethod fillMethod = FillMethod::Radial360;
  int fillOrigin = 0;
  bool fillClockwise = true;  // Radial360
  float fillAmount = 1.0f;    // [0, 1]; 0 draws nothing

  // Sizes the rectangle to the sprite's size in pixels.
  void SetNativeSize();

  void Populate(UIMesh& mesh, const Rect& rect) override;
};

}  // namespace fl
