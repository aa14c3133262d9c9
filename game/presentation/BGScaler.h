#pragma once
// A background picture that follows the screen's shape: the portrait picture
// while its rectangle is taller than wide, the landscape one otherwise.
#include <string>

#include "engine/core/GameObject.h"

namespace fl {

class Image;
class RectTransform;
struct Sprite;

class BGScaler : public Behaviour {
 public:
  Ref<RectTransform> Scaler_Img_RT;   // its shape decides the orientation
  Ref<Image> backgroundImage;         // may be empty
  const Sprite* potraitBg = nullptr;  // UI sprites live for the whole process
  const Sprite* landscapeBg = nullptr;
  std::string Current_Orientation;           // "P" or "L"
  float scaleFactorX = 1, scaleFactorY = 1;  // not read

 protected:
  void Update() override;
};

}  // namespace fl
