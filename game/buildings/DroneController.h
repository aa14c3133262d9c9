#pragma once
// The bomber drone: registers with the drone manager when it appears, climbs to
// `droneHeight` on launch and then follows the level's joystick at that height.
#include <vector>

#include "engine/core/GameObject.h"

namespace fl {

class Image;
class Joystick;
class Text;
struct Prefab;

class DroneController : public Behaviour {
 public:
  const Prefab* destructionParticles = nullptr;      // may be null
  Ref<Text> timeIndicator;                           // whole seconds left; may be empty
  Ref<Image> fillImage;                              // share of the flight left; may be empty
  float movementSpeed = 6.0f;                        // steering reach (units) and smoothing rate (per second)
  float droneHeight = 10.0f;                         // flying height, world
  float takeOffTime = 1.0f;                          // seconds of climb left
  std::vector<Ref<Transform>> fanTransforms;         // rotors, each with a FanScript
  std::vector<Ref<GameObject>> activationParticles;  // shown while flying
  bool canFly = false;
  Ref<Joystick> joystick;
  Vector3 inputVector;  // normalised steering direction (zero when released)
  Vector3 tempVector;   // current steering target
  Vector3 initialPos;   // position at take-off

  void ActivateFlying();
  void DestroyDrone();
  void SetTimeIndicator(bool newStatus);
  void UpdateTimeIndicator(int TextValue, float fillAmount);

 protected:
  void Awake() override;
  void Update() override;

 private:
  void SetRotors(bool spinning);
  bool destroyed_ = false;
};

// The drone's bomb bay: the trigger volume below the drone collects what enters
// it (its layer meets enemies only) and a bomb drops every `fireRate` seconds
// while anything is listed, `bombNumber` bombs in all.
class DroneShooting : public Behaviour {
 public:
  Ref<Transform> bombSpawnPoint;  // the drone itself when empty
  const Prefab* bombTemplate = nullptr;
  uint32_t enemyLayer = 0;  // read only by UpdateTargets
  int bombNumber = 10;      // bombs left
  float fireRate = 0.75f;   // seconds between bombs
  float nextFireTime = 0.0f;
  std::vector<Ref<Collider>> targets;  // what is inside the volume; destroyed entries stay
  int bombsDropped() const { return dropped_; }

  void Shoot();
  // The enemy-layer colliders within 2 units.
  std::vector<Collider*> UpdateTargets() const;

 protected:
  void OnTriggerEnter(Collider* other) override;
  void OnTriggerExit(Collider* other) override;
  void Update() override;

 private:
  int dropped_ = 0;
};

// A bomb: on its first solid contact (or on reaching the ground) it hurts every
// enemy-layer unit collider within `blastRadius`.
class BombScript : public Behaviour {
 public:
  const Prefab* blastParticles = nullptr;  // may be null
  float destroyTime = 4.0f;                // seconds before an unexploded bomb goes
  uint32_t enemiesLayer = 0;
  float blastRadius = 2.5f;
  int damage = 5;

  static constexpr float kGroundHeight = 0.05f;  // the tiles' ground plane (they carry no ground collider)

 protected:
  void Awake() override;
  void Update() override;
  void OnCollisionEnter(const Collision& collision) override;

 private:
  void Explode();
  bool exploded_ = false;
};

// Marks a collider of a drone; knows the drone's controller.
class DroneTarget : public Behaviour {
 public:
  Ref<DroneController> controller;

 protected:
  void Awake() override;
};

// The drone's skin slot; no behaviour.
class DroneSkinHandler : public Behaviour {};

}  // namespace fl
