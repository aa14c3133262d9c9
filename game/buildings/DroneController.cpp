/*
 * Runs the drone from parked to destroyed, together with its bomb bay and bombs. Awake registers
 * the drone with DroneManager and switches its effects off; ActivateFlying starts the flight, and
 * Update first climbs for takeOffTime and then steers. DroneShooting keeps a list of colliders
 * inside its volume and drops bombs while that list is not empty. Each BombScript then explodes by
 * itself, on contact or at ground height.
 */
#include "game/buildings/DroneController.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Prefab.h"
#include "engine/core/Time.h"
#include "engine/input/Joystick.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/buildings/DroneManager.h"
#include "game/core/LevelManager.h"
#include "game/presentation/FanScript.h"
#include "game/presentation/SoundManager.h"
#include "game/units/AlliesHealth.h"

namespace fl {

namespace {
// Keeps the smoothing factor within 0..1, so a long frame lands on the goal instead of
// overshooting it: speed 6 over 0.02 s gives 0.12, over 0.25 s it gives 1.5, cut to 1.
float Clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }
}  // namespace

void DroneController::Awake() {
  if (DroneManager* manager = DroneManager::instance.get()) manager->SetCurrentDrone(transform());
  if (LevelManager* level = LevelManager::instance.get()) joystick = level->ShareActiveJoystick();
  SetRotors(false);
  for (auto& fx : activationParticles)
    if (GameObject* g = fx.get()) g->SetActive(false);
  if (auto* audio = GetComponent<AudioSource>()) audio->SetEnabled(false);
  SetTimeIndicator(false);
}

void DroneController::SetRotors(bool spinning) {
  for (auto& fan : fanTransforms)
    if (Transform* t = fan.get())
      if (auto* spinner = t->GetComponent<FanScript>()) spinner->SetEnabled(spinning);
}

void DroneController::ActivateFlying() {
  canFly = true;
  // Taken before the first climbing frame, because the climb goal is measured from this point.
  initialPos = transform()->position();
  SetRotors(true);
  for (auto& fx : activationParticles)
    if (GameObject* g = fx.get()) g->SetActive(true);
  if (auto* audio = GetComponent<AudioSource>()) {
    // Like the missile, silent while sound is switched off.
    if (SoundManager* sound = SoundManager::instance.get(); sound && !sound->IsSoundOn()) audio->SetVolume(0.0f);
    audio->SetEnabled(true);
  }
  SetTimeIndicator(true);
}

void DroneController::SetTimeIndicator(bool newStatus) {
  if (Text* text = timeIndicator.get()) text->gameObject()->SetActive(newStatus);
  if (Image* fill = fillImage.get()) fill->gameObject()->SetActive(newStatus);
}

// Called by DroneManager::Update on each frame of the flight; fillAmount is the share of flight
// time left.
void DroneController::UpdateTimeIndicator(int TextValue, float fillAmount) {
  if (Text* text = timeIndicator.get()) text->SetText(std::to_string(TextValue));
  if (Image* fill = fillImage.get()) fill->fillAmount = fillAmount;
}

void DroneController::Update() {
  if (!canFly) return;
  const float dt = Time::deltaTime;
  const float f = Clamp01(movementSpeed * dt);
  Transform* t = transform();
  // Each frame covers the share f of the remaining height, so the climb slows towards its end: at
  // speed 6 and 0.02 s frames, 0.12 per frame leaves about 0.02 of 10 units after one second. The
  // goal is relative to the take-off point, while steering below treats droneHeight as a world
  // height; the two agree for a pad at y = 0.
  if (takeOffTime > 0.0f) {
    const Vector3 goal = initialPos + Vector3(0, droneHeight, 0);
    t->SetPosition(t->position() + (goal - t->position()) * f);
    takeOffTime -= dt;
    return;
  }
  const Joystick* stick = joystick.get();
  const Vector3 raw(stick ? stick->Horizontal() : 0.0f, 0.0f, stick ? stick->Vertical() : 0.0f);
  // Any tilt above the threshold counts as full tilt, since only the direction is kept. The
  // threshold avoids normalising a vector of almost no length.
  inputVector = raw.magnitude() < 1e-5f ? Vector3::zero() : raw.normalized();
  const Vector3 p = t->position();
  // The target lies movementSpeed units ahead and f scales with movementSpeed too, so ground speed
  // grows with its square: 6 * 0.12 = 0.72 units per 0.02 s frame, or 36 units per second. With
  // the stick released the target is the drone's own x and z, so it stops at once.
  tempVector = Vector3(p.x + inputVector.x * movementSpeed, droneHeight, p.z + inputVector.z * movementSpeed);
  t->SetPosition(p + (tempVector - p) * f);
  // A zero direction has no heading, so a released stick keeps the last one.
  if (inputVector.sqrMagnitude() > 0.0f) t->SetRotation(Quaternion::LookRotation(inputVector));
}

void DroneController::DestroyDrone() {
  // A repeated call must not play the particles and sound twice.
  if (destroyed_) return;
  destroyed_ = true;
  if (destructionParticles) Instantiate(destructionParticles, transform()->position(), Quaternion::identity());
  if (SoundManager* sound = SoundManager::instance.get()) sound->Play("DroneDestroy");
  Destroy(gameObject());
}

void DroneShooting::OnTriggerEnter(Collider* other) {
  if (other) targets.emplace_back(other);
}

void DroneShooting::OnTriggerExit(Collider* other) {
  for (auto it = targets.begin(); it != targets.end(); ++it)
    if (it->get() == other) {
      // Removes one entry per exit, so a collider listed twice needs two exits. The return
      // matters: erase invalidates the iterator.
      targets.erase(it);
      return;
    }
}

void DroneShooting::Update() {
  if (Time::time >= nextFireTime && !targets.empty() && bombNumber > 0) Shoot();
}

void DroneShooting::Shoot() {
  if (bombTemplate) {
    const Vector3 at = bombSpawnPoint ? bombSpawnPoint->position() : transform()->position();
    Instantiate(bombTemplate, at, Quaternion::identity());
  }
  --bombNumber;
  ++dropped_;
  // Counted from the actual drop, so a full load of 10 at 0.75 s takes at least 6.75 s from first
  // bomb to last.
  nextFireTime = static_cast<float>(Time::time) + fireRate;
}

std::vector<Collider*> DroneShooting::UpdateTargets() const {
  return Physics::OverlapSphere(transform()->position(), 2.0f, enemyLayer);
}

// A bomb that times out goes without a blast, because Explode is not called.
void BombScript::Awake() { Destroy(gameObject(), destroyTime); }

void BombScript::Update() {
  if (!exploded_ && transform()->position().y <= kGroundHeight) Explode();
}

void BombScript::OnCollisionEnter(const Collision& /*collision*/) {
  if (!exploded_) Explode();
}

void BombScript::Explode() {
  // Set first, so a further contact or ground check cannot set off a second blast.
  exploded_ = true;
  const Vector3 at = transform()->position();
  if (blastParticles) Instantiate(blastParticles, at, Quaternion::identity());
  // Damage is the same at any distance within the radius. The health is looked up on the
  // collider's own object, so a collider without AlliesHealth beside it is passed over.
  for (Collider* c : Physics::OverlapSphere(at, blastRadius, enemiesLayer))
    if (AlliesHealth* health = c->gameObject()->GetComponent<AlliesHealth>()) health->TakeDamage(damage);
  if (SoundManager* sound = SoundManager::instance.get()) sound->Play("ExplosionNormal");
  Destroy(gameObject());
}

void DroneTarget::Awake() { controller = GetComponentInParent<DroneController>(); }

}  // namespace fl
