/*
 * Flies the launched missile, detonates it near targetPosition and cleans up after it. Update and
 * FixedUpdate both feed CheckDetonation, which calls Explode within distanceToDetonate. The
 * scheduled_ coroutine first limits the flight time and, after a blast, is replaced by one that
 * delays removal. Both paths end in DestroyThisBullet, which closes nuke mode.
 */
#include "game/buildings/NukeBullet.h"

#include "engine/audio/AudioSource.h"
#include "engine/camera/Camera.h"
#include "engine/camera/CameraDirector.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "game/core/LevelManager.h"
#include "game/core/MyGameEventsManager.h"
#include "game/presentation/SoundManager.h"
#include "game/ui/VibrationManager.h"
#include "game/units/AlliesHealth.h"

namespace fl {

namespace {

// Distance from `p` to the segment a..b.
float SegmentDistance(Vector3 a, Vector3 b, Vector3 p) {
  // Projects p onto the line and clamps to the ends; a segment of no length counts as a point.
  // From (0,5,0) to (0,-3,0) with p = (1,0,0), t = 40 / 64 = 0.625, the nearest point is the
  // origin and the distance 1, though both ends are over 3 away.
  const Vector3 ab = b - a;
  const float len2 = ab.sqrMagnitude();
  float t = len2 > 1e-12f ? Vector3::Dot(p - a, ab) / len2 : 0.0f;
  t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
  return (a + ab * t - p).magnitude();
}

}  // namespace

void NukeBullet::Awake() {
  if (!rb) rb = GetComponent<Rigidbody>();
  scheduled_ = StartCoroutine(DestroyAfter(kLifetime));
  // Checked once at creation, so switching sound later does not alter a missile in flight.
  if (SoundManager* sound = SoundManager::instance.get(); sound && !sound->IsSoundOn())
    for (AudioSource* source : GetComponentsInChildren<AudioSource>(true)) source->SetVolume(0.0f);
}

Routine NukeBullet::DestroyAfter(float seconds) {
  co_await WaitForSeconds{seconds};
  // This coroutine is about to finish, so its handle is dropped first.
  scheduled_ = {};
  DestroyThisBullet();
}

void NukeBullet::Update() {
  if (exploded) return;
  if (Rigidbody* body = rb.get()) {
    const Vector3 v = body->velocity();
    // Points the nose along the path; at almost no speed there is no direction to face.
    if (v.sqrMagnitude() > 1e-8f) transform()->LookAt(transform()->position() + v);
  }
  CheckDetonation();
}

void NukeBullet::FixedUpdate() {
  // Shares lastPosition_ with Update, so each check covers only the stretch since the previous
  // one, whichever of the two made it.
  if (!exploded) CheckDetonation();
}

// Checked along the way travelled since the last check, so a fast missile or a
// long frame cannot step over the detonation sphere.
void NukeBullet::CheckDetonation() {
  const Vector3 now = transform()->position();
  // The first check has no earlier position and tests the current point alone.
  const Vector3 from = hasLast_ ? lastPosition_ : now;
  lastPosition_ = now;
  hasLast_ = true;
  if (SegmentDistance(from, now, targetPosition) <= distanceToDetonate) Explode();
}

void NukeBullet::Explode() {
  LogInfo("Nuke Exploded");
  if (Rigidbody* body = rb.get()) {
    body->SetVelocity(Vector3::zero());
    body->SetIsKinematic(true);
  }
  // Cancels the flight limit, which could otherwise remove the object before the after-blast delay
  // is over.
  if (scheduled_) StopCoroutine(scheduled_);
  scheduled_ = {};
  // The blast is centred where the missile is now, not at the path's nearest point to the target.
  const Vector3 at = transform()->position();
  if (destroyParticles) Instantiate(destroyParticles, at, Quaternion::identity());
  // Only the model is hidden; the object lives on to run the delayed removal, and nuke mode lasts
  // until then.
  if (GameObject* skin = skinHolder.get()) skin->SetActive(false);
  for (Collider* c : Physics::OverlapSphere(at, blastRadius, enemyLayer))
    if (AlliesHealth* health = c->gameObject()->GetComponent<AlliesHealth>()) health->TakeDamage(nukeDamage);
  if (LevelManager* level = LevelManager::instance.get()) level->ChangeCameraUpdateMethod(2);
  if (MyGameEventsManager* hub = MyGameEventsManager::instance.get()) hub->ActivateMissileHit();
  if (SoundManager* sound = SoundManager::instance.get()) sound->Play("ExplosionNuke");
  if (VibrationManager* vibration = VibrationManager::instance.get()) vibration->VibrateDevice();
  if (Camera* cam = Camera::main())
    if (auto* director = cam->GetComponent<CameraDirector>()) director->Shake(kShakeAmplitude, kShakeSeconds);
  // Stops further checks and tells DestroyThisBullet that the camera and hit calls were already
  // made.
  exploded = true;
  scheduled_ = StartCoroutine(DestroyAfter(kAfterBlastSeconds));
}

void NukeBullet::DestroyThisBullet() {
  if (ended_) return;
  ended_ = true;
  // Unexploded at the end of its life: the music and the camera rig still hear of its end.
  if (!exploded) {
    if (LevelManager* level = LevelManager::instance.get()) level->ChangeCameraUpdateMethod(2);
    if (MyGameEventsManager* hub = MyGameEventsManager::instance.get()) hub->ActivateMissileHit();
  }
  // Made for exploded and expired missiles alike, as the counterpart of ActivateNukeMode at
  // launch.
  if (LevelManager* level = LevelManager::instance.get()) level->DeactivateNukeMode();
  Destroy(gameObject());
}

}  // namespace fl
