#pragma once
// A supply drop: falls under its parachute, lands and shows its hold trigger,
// waits `destroyWaitTime` seconds on the ground, and opens for a watched
// rewarded video into one reward picked at random from its list.
#include <vector>

#include "engine/core/GameObject.h"
#include "game/buildings/ITriggerable.h"
#include "game/services/IAdsRewardHolder.h"

namespace fl {

class ParachuteScript;
struct Prefab;

class RewardBox : public Behaviour, public ITriggerable, public IAdsRewardHolder {
 public:
  std::vector<const Prefab*> rewardsList;   // the possible rewards (null entries give nothing)
  const Prefab* revealParticles = nullptr;  // may be null
  Ref<GameObject> triggerHoldingObject;     // the hold trigger, hidden until the box lands
  Ref<ParachuteScript> parachuteScript;     // may be empty
  float downFallingSpeed = 1.0f;            // units per second
  float destroyWaitTime = 60.0f;            // seconds on the ground before the box leaves
  bool triggerActivated = false;
  bool stopFalling = false;   // landed
  float tempWaitTime = 0.0f;  // ground seconds left

  static constexpr float kLandingHeight = 0.1f;

  void OnWaitDone() override;
  void ActivateAdvertisementReward() override;
  void GiveRewards();
  void RevealRewards();
  void ActivateRewardTrigger();
  // Tells the drop schedule this box has ended (once) and removes the box.
  void ThisBoxIsDestroyed();

 protected:
  void Awake() override;
  void Update() override;

 private:
  void Particles();
  bool ended_ = false;
};

// A falling gold reward: on reaching the ground it leaves its gold pile.
class GoldRewardBox : public Behaviour {
 public:
  const Prefab* GoldReward = nullptr;       // what it releases on landing
  const Prefab* fallenParticles = nullptr;  // may be null
  float downFallingSpeed = 3.0f;            // units per second
  bool stopFalling = false;

 protected:
  void Update() override;
};

}  // namespace fl
