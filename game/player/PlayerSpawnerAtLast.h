#pragma once
// The stand that shows the player's figure when a level ends: the selected skin,
// cheering on a win and slumping on a loss, on the layer only the stand's camera draws.
#include <memory>

#include "engine/core/GameObject.h"
#include "game/core/GameStates.h"

namespace fl {

class AnimatorController;
struct Prefab;

class PlayerSpawnerAtLast : public Behaviour {
 public:
  static constexpr int kStandLayer = 16;

  std::shared_ptr<AnimatorController> winAnimator;
  std::shared_ptr<AnimatorController> loseAnimator;
  // Shown when the skin list has no model for the selected skin; may be null.
  const Prefab* fallbackFigure = nullptr;

  void OnGameStateChanged(GameStates state);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  Routine Subscribe();
  // The model template of the selected skin, else the fallback.
  const Prefab* SelectedSkinObject() const;
  bool subscribed_ = false;
};

}  // namespace fl
