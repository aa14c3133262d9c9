#pragma once
// The nuke site: holding its launch trigger fires a ballistic missile at the
// enemy zone nearest to the site, on the high arc through the zone's centre.
// After a shot it reloads for `waitTime` seconds; asking during the reload offers
// a rewarded video that readies it one second later.
#include <optional>

#include "engine/core/GameObject.h"
#include "game/buildings/ITriggerable.h"
#include "game/services/IAdsRewardHolder.h"

namespace fl {

class Animator;
class Text;
struct Prefab;

class NukeBuilding : public Behaviour, public ITriggerable, public IAdsRewardHolder {
 public:
  Ref<GameObject> showcaseProjectile;         // the loaded missile on the rail
  const Prefab* actualProjectile = nullptr;   // the flying missile: NukeBullet and a body of mass 1
  Ref<Transform> projectileSpawnPoint;        // launch point; the site itself when empty
  Ref<Text> timerText;                        // reload countdown; may be empty
  float waitTime = 300.0f;                    // reload seconds
  float initialVelocity = 20.0f;              // launch speed, units per second
  int nukeDamage = 30;                        // unused: the missile carries its damage
  Vector3 currentTarget;                      // the point aimed at
  float nextShotTime = 0.0f;                  // game time the launcher is ready; 0 starts ready
  Ref<Animator> nukeAnim;                     // triggers "Open" and "Close"; found on this object
  int launches() const { return launches_; }  // missiles fired, for summaries

  static constexpr float kRewardDelay = 1.0f;  // seconds from a watched video to ready

  // The high-arc elevation (radians) that carries a body launched at speed v
  // under gravity g over horizontal distance d down to a point h below the
  // launch point; nothing when the point is out of reach (or is the launch point).
  static std::optional<float> HighArcElevation(float d, float h, float v, float g);

  void ShootBomb();
  // Creates and launches the missile at currentTarget; false when out of range.
  bool CalculateShotAngle();
  void OnWaitDone() override;
  void ActivateAdvertisementReward() override;
  void UpdateTimerText();
  bool IsReady() const;

 protected:
  void Awake() override;
  void OnEnable() override;
  void Update() override;

 private:
  Vector3 LaunchPoint() const;
  int launches_ = 0;
};

}  // namespace fl
