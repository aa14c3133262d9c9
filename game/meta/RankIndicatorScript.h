#pragma once
// The win screen's rank widget: the current badge, the next one, and a slider
// that fills to the share of the current rank's band already earned.
#include "engine/core/GameObject.h"

namespace fl {

class Image;
class Slider;

class RankIndicatorScript : public Behaviour {
 public:
  Ref<Image> rankImage;
  Ref<GameObject> nextRankObject;  // hidden at the top rank
  Ref<Image> nextRankImage;
  Ref<Slider> rankSlider;
  float sliderSpeed = 1.0f;  // the slider fills in 1 / sliderSpeed seconds
  float rankMaxPoints = 0;
  float rankCurrentPoints = 0;
  float tempRankPoints = 0;  // the slider's animated value
  bool animateSlider = false;
  float currentRankPercentage = 0;  // target of the animation, 0..1

  void SetSlider();
  void ActivateSlider();

 protected:
  void OnEnable() override;
  void Update() override;
};

}  // namespace fl
