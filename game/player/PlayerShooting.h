#pragma once
// The figure's automatic gun: while armed and standing still, fires at the
// nearest enemy inside its trigger range every `shootingRate` seconds until the
// bullets run out.
#include <string>
#include <vector>

#include "engine/core/GameObject.h"

namespace fl {

class AudioSource;
class PlayerController;
class PlayerGun;
struct Prefab;

class PlayerShooting : public Behaviour {
 public:
  Ref<PlayerGun> playerGun;                  // the gun object
  Ref<PlayerController> playerController;    // owner figure; found among the ancestors on first activation
  const Prefab* popupTemplate = nullptr;     // floating text carrying a PopupScript; may be null
  Ref<Transform> rangeIndicator;             // ground marking of the range, shown while armed; may be empty
  int ammo = 0;                              // bullets left
  float shootingRate = 0.2f;                 // seconds between two shots
  std::vector<Ref<Transform>> validTargets;  // enemy units inside the range, in order of entry
  bool canShoot = false;                     // the figure stands still (written by PlayerController every frame)
  float nextShotTime = 0.0f;                 // game time of the earliest next shot
  Ref<AudioSource> gunshotAudio;             // shot sound; looked up on first activation; may be empty
  std::string gunshotSoundName;              // effect the shot plays, set up on first activation; empty: as built

  bool shootingActive() const { return shootingActive_; }  // the figure is armed

  void ActivateShooting(int _ammo);
  void DeactivateShooting();
  // The entry of validTargets nearest to the range; among equal distances the earliest. Null when empty.
  Transform* SelectTarget() const;
  bool IsTargetAvailable() const { return !validTargets.empty(); }
  void SetGunPosition(Transform* newGunPosition);
  void SpawnPopup(const std::string& messageString);
  void RemoveTargetFromList(Transform* target);
  void Shoot(Transform* target);

  void OnTriggerEnter(Collider* other) override;
  void OnTriggerExit(Collider* other) override;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  bool shootingActive_ = false;
  bool subscribed_ = false;  // ActivateShooting is on GunManager's OnActiatingGun
};

}  // namespace fl
