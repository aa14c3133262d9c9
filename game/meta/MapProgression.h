#pragma once
// The campaign map screen after a won level: the captured state's picture and
// name, the campaign's completion in percent and a bar that fills up to it.
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/render/Texture2D.h"

namespace fl {

class Image;
class Text;

class MapProgression : public Behaviour {
 public:
  Ref<Text> progressText;
  Ref<Image> fillImage;
  Ref<Image> stateImage;
  Ref<Text> stateNameText;
  std::vector<const Sprite*> stateImages;  // one picture per state, named like its level
  Ref<Transform> captureMap;               // shown while the component is enabled
  int currentLevelIndex = 0;               // the loader's index, copied when enabled
  float targetFillAmount = 0;              // completion 0..1
  float fillSpeed = 0.2f;                  // bar units per second
  Coroutine fillRoutine;                   // the running bar routine, or none

  static constexpr int kNextLevelScreen = 3;

  void ActivateEffect();
  void UpdateProgressText();
  void UpdateMapImage();
  Routine FillSliderEffect();
  void OkButtonFunction();
  void PlayWooshSound();
  const Sprite* ShowCapturedState() const;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  std::string WonLevelName() const;  // empty before the first win
};

}  // namespace fl
