/*
 * Aims and launches a ballistic missile and manages the reload. OnWaitDone checks that there is a
 * target, ShootBomb checks readiness, and CalculateShotAngle solves the arc and creates the
 * missile; only then does the reload start. Update shows the loaded missile again once
 * nextShotTime is reached. From launch on, the NukeBullet flies and ends by itself.
 */
#include "game/buildings/NukeBuilding.h"

#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Text.h"
#include "game/buildings/Countdown.h"
#include "game/buildings/NukeBullet.h"
#include "game/buildings/RewardAnalytics.h"
#include "game/core/LevelManager.h"
#include "game/core/MyGameEventsManager.h"
#include "game/level/EnemySpawnManager.h"
#include "game/services/AdvertisementRewardsManager.h"
#include "game/ui/UIManager.h"

namespace fl {

namespace {
constexpr float kRadToDeg = 57.29578f;
}  // namespace

// Putting the target into the flight parabola and using double angles gives d*sin(2a) + h*cos(2a)
// = d*d*g/(v*v) - h for elevation a. The left side equals range * cos(2a - phi), so a = (phi +
// acos(c)) / 2, and adding acos picks the higher of two arcs. With d = 20, h = 0, v = 20, g = 10:
// c = 0.5, phi = 90 and beta = 60 degrees, so the elevation is 75 degrees; the low arc would be
// 15.
std::optional<float> NukeBuilding::HighArcElevation(float d, float h, float v, float g) {
  const float range = std::sqrt(d * d + h * h);
  if (!(range > 1e-6f) || !(v > 0.0f)) return std::nullopt;
  float c = (d * d * g / (v * v) - h) / range;
  // Above 1 the speed cannot carry that far. Written as a negated test so that NaN is refused too.
  if (!(c <= 1.0f)) return std::nullopt;
  // Rounding can put a straight-down shot a hair below -1.
  if (c < -1.0f) c = -1.0f;
  const float phi = std::atan2(d, h);
  const float beta = std::acos(c);
  return (phi + beta) * 0.5f;
}

void NukeBuilding::Awake() {
  if (!nukeAnim) nukeAnim = GetComponent<Animator>();
}

void NukeBuilding::OnEnable() {
  // Enabled in the middle of a reload, the launcher is sent to its closed pose.
  if (!IsReady())
    if (Animator* anim = nukeAnim.get()) anim->SetTrigger("Close");
}

bool NukeBuilding::IsReady() const { return Time::time >= nextShotTime; }

Vector3 NukeBuilding::LaunchPoint() const {
  return projectileSpawnPoint ? projectileSpawnPoint->position() : transform()->position();
}

void NukeBuilding::Update() {
  // The hidden showcase missile doubles as the "still reloading" mark, so "Open" is triggered once
  // per reload and not every frame.
  if (IsReady())
    if (GameObject* showcase = showcaseProjectile.get(); showcase && !showcase->activeSelf()) {
      showcase->SetActive(true);
      if (Animator* anim = nukeAnim.get()) anim->SetTrigger("Open");
    }
  UpdateTimerText();
}

void NukeBuilding::UpdateTimerText() {
  if (Text* text = timerText.get()) text->SetText(CountdownText(nextShotTime - static_cast<float>(Time::time)));
}

void NukeBuilding::OnWaitDone() {
  EnemySpawnManager* enemies = EnemySpawnManager::instance.get();
  if (!enemies) return;
  const Vector3 zone = enemies->ShareNearestEnemyZone(transform()->position());
  // A zone at the world origin is taken as "no target": neither a shot nor the advert follows.
  if ((zone - Vector3::zero()).sqrMagnitude() < 1e-10f) return;
  ShootBomb();
}

void NukeBuilding::ShootBomb() {
  // During the reload the request turns into an advert offer, with this site registered as the
  // reward's receiver before the UI opens.
  if (!IsReady()) {
    LogInfo("Not ready for launch");
    if (AdvertisementRewardsManager* rewards = AdvertisementRewardsManager::instance.get())
      rewards->SetCurrentRewardFunction(this);
    if (UIManager* ui = UIManager::instance.get()) ui->ActivateAdvertUI();
    return;
  }
  EnemySpawnManager* enemies = EnemySpawnManager::instance.get();
  currentTarget = enemies ? enemies->ShareNearestEnemyZone(transform()->position()) : Vector3::zero();
  // A shot out of reach costs nothing: no reload, no launch for the music.
  if (!CalculateShotAngle()) return;
  nextShotTime = static_cast<float>(Time::time) + waitTime;
  if (GameObject* showcase = showcaseProjectile.get()) showcase->SetActive(false);
  if (MyGameEventsManager* hub = MyGameEventsManager::instance.get()) hub->ActivateMissileLaunch();
  if (Animator* anim = nukeAnim.get()) anim->SetTrigger("Close");
  // NukeBullet makes the matching call with 2 when the missile explodes or expires.
  if (LevelManager* level = LevelManager::instance.get()) level->ChangeCameraUpdateMethod(0);
}

bool NukeBuilding::CalculateShotAngle() {
  LogInfo("Calculating launch angle");
  const Vector3 p = LaunchPoint();
  const Vector3 t = currentTarget;
  const float v = initialVelocity;
  const float g = std::fabs(Physics::gravity().y);
  const float d = std::sqrt((p.x - t.x) * (p.x - t.x) + (p.z - t.z) * (p.z - t.z));
  // Positive when the target lies below the launch point, as HighArcElevation expects.
  const float h = p.y - t.y;
  const std::optional<float> theta = HighArcElevation(d, h, v, g);
  if (!theta) {
    LogInfo("Target out of range");
    return false;
  }
  if (!actualProjectile) return false;
  GameObject* missile = Instantiate(actualProjectile, p, Quaternion::identity());
  NukeBullet* bullet = missile->GetComponent<NukeBullet>();
  // The bullet measures its detonation distance to this point, so it must be set before its first
  // check.
  if (bullet) bullet->targetPosition = t;
  if (LevelManager* level = LevelManager::instance.get()) level->ActivateNukeMode(missile->transform());
  Transform* m = missile->transform();
  // Straight down (d = 0) there is no horizontal heading to face.
  if (d > 1e-4f) m->LookAt(Vector3(t.x, m->position().y, t.z));
  // The missile is level and faces the target here, and the negative pitch lifts its nose by the
  // elevation. With d = 0 the elevation is 90 degrees: it goes straight up and falls back.
  m->Rotate(Vector3(-*theta * kRadToDeg, 0, 0));
  // An impulse changes speed by impulse / mass, so the launch speed equals v only for a body of
  // mass 1; another mass would miss the computed arc.
  if (Rigidbody* body = missile->GetComponent<Rigidbody>()) body->AddForce(m->forward() * v, ForceMode::Impulse);
  ++launches_;
  return true;
}

void NukeBuilding::ActivateAdvertisementReward() {
  // Shortens the reload only; the shot itself has to be asked for again.
  nextShotTime = static_cast<float>(Time::time) + kRewardDelay;
  LogRewardedVideoWatched("On_Nuke_Reward");
}

}  // namespace fl
