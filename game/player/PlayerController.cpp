/*
 * Drives the figure from the joystick. Update handles turning, animation states, footsteps and the
 * heal effect once per frame, while FixedUpdate keeps the position inside the playable rectangle
 * and sets the body's velocity. The two are linked by `move`, which Update writes and FixedUpdate
 * reads. Update also writes the shooting component's `canShoot`, so walking holds fire and a
 * centred stick releases it. KillPlayer sets `die`, after which both loops return early.
 */
#include "game/player/PlayerController.h"

#include <algorithm>

#include "game/economy/coincolid.h"

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Time.h"
#include "engine/input/Joystick.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/sdk/AnalyticsWrapper.h"
#include "game/core/GameManager.h"
#include "game/core/LevelLoadManager.h"
#include "game/core/LevelManager.h"
#include "game/core/SaveKeys.h"
#include "game/player/PlayerShooting.h"
#include "game/presentation/SoundManager.h"

namespace fl {

namespace {
constexpr float kFootstepVolume = 0.4f;
}

void PlayerController::Awake() {
  Time::targetFrameRate = 60;
  canMove = true;
  die = false;
  if (LevelManager::instance) LevelManager::instance->SetPlayerTransform(transform());
  if (!footstepAudioSource) footstepAudioSource = GetComponent<AudioSource>();
  if (AudioSource* s = footstepAudioSource.get(); s && !footstepSoundName.empty())
    s->SetClip(SoundManager::FindClip(footstepSoundName));
  if (!thisRigidbody) thisRigidbody = GetComponent<Rigidbody>();
  if (!animator) animator = GetComponentInChildren<Animator>(true);
  if (!shootingScript) shootingScript = GetComponentInChildren<PlayerShooting>(true);
}

Vector2 PlayerController::StickAxes() const {
  if (!joystick) return {};
  return {joystick->Horizontal(), joystick->Vertical()};
}

// Update asks for a state every frame; the request reaches the animator only when that state is
// not the current one.
void PlayerController::PlayState(const char* state) {
  if (animator && !animator->IsInState(state)) animator->Play(state);
}

// The volume is written on every call, not just on a switch, so a change of the sound setting is
// heard while the figure is already walking.
void PlayerController::SetFootstepStatus(bool on) {
  if (!footstepAudioSource) return;
  if (footstepAudioSource->enabled() != on) footstepAudioSource->SetEnabled(on);
  footstepAudioSource->SetVolume(save::Get(save::kSound) == 1 ? kFootstepVolume : 0.0f);
}

void PlayerController::Update() {
  // Returns before any PlayState call, so the "die" state started by KillPlayer is not replaced by
  // idle or run.
  if (die) {
    SetFootstepStatus(false);
    return;
  }
  if (!canMove) {
    SetFootstepStatus(false);
    PlayState("idle");
    return;
  }
  const Vector2 axes = StickAxes();
  if (axes.x != 0.0f || axes.y != 0.0f) {
    if (LevelManager::instance) LevelManager::instance->SetLookCamera(false);
    move = true;
    if (shootingScript) shootingScript->canShoot = false;
    // With the default speed of 25 and a frame of 1/60 s, t is about 0.42, so each frame covers a
    // bit under half of the turn that remains. The clamp keeps a long frame from turning past the
    // stick.
    const float t = Mathf::Clamp01(rotationSpeed * Time::deltaTime);
    const Vector3 facing = Vector3::Slerp(transform()->forward(), Vector3(axes.x, 0.0f, axes.y), t);
    // A vector of almost no length has no direction to face, so the old facing is kept.
    if (facing.sqrMagnitude() > 1e-8f) transform()->SetForward(facing);
    PlayState("run");
    SetFootstepStatus(true);
  } else {
    move = false;
    SetFootstepStatus(false);
    PlayerShooting* shooting = shootingScript.get();
    if (shooting) shooting->canShoot = true;
    if (shooting && shooting->shootingActive()) {
      PlayState("RifleIdle");
      if (shooting->IsTargetAvailable() && currentTarget) {
        const Vector3 toTarget = currentTarget->position() - transform()->position();
        // A target at the figure's own position gives no direction to look in, so the turn is
        // skipped.
        if (toTarget.sqrMagnitude() > 1e-8f) {
          const Quaternion look = Quaternion::LookRotation(toTarget, Vector3::up());
          transform()->SetLocalRotation(
              Quaternion::Slerp(transform()->localRotation(), look, rotationSpeed * Time::deltaTime));
        }
      }
    } else {
      PlayState("idle");
    }
  }
  if (heal) {
    // Near a healer, or standing in a heal zone (the coin collector knows).
    const coincolid* coins = GetComponent<coincolid>();
    // With no layers set the physics query is skipped and the collector's flag alone decides.
    const bool healing = (lr != 0 && Physics::CheckSphere(transform()->position(), kHealEffectRadius, lr)) ||
                         (coins && coins->startheal);
    if (heal->activeSelf() != healing) heal->SetActive(healing);
  }
}

void PlayerController::FixedUpdate() {
  Rigidbody* body = thisRigidbody.get();
  // Velocity is zeroed on every step here, so that leftover motion cannot carry a dead or held
  // figure onward.
  if (die || !canMove) {
    if (body) body->SetVelocity(Vector3::zero());
    return;
  }
  const Vector3 p = transform()->position();
  // Row limits can only narrow the general bounds: with maxZ 400, rowMinZ -30 and rowMaxZ 520, z
  // may run from -30 to 400.
  const float lowZ = rowLimited ? std::max(-maxZ, rowMinZ) : -maxZ;
  const float highZ = rowLimited ? std::min(maxZ, rowMaxZ) : maxZ;
  const Vector3 clamped(Mathf::Clamp(p.x, -maxX, maxX), p.y, Mathf::Clamp(p.z, lowZ, highZ));
  // Transform and body both get the corrected position, so they agree within this step; the height
  // is left as it was.
  if (clamped.x != p.x || clamped.z != p.z) {
    transform()->SetPosition(clamped);
    if (body) body->SetPosition(clamped);
  }
  if (move)
    Move();
  else if (body)
    body->SetVelocity(Vector3::zero());
}

void PlayerController::Move() {
  Rigidbody* body = thisRigidbody.get();
  if (!body) return;
  const Vector2 axes = StickAxes();
  const float dt = Time::deltaTime;
  // The step time is part of the target velocity, so top speed depends on the length of the
  // physics step. At full stick, the default speed and a step of 0.02 s, the target is 300 * 0.02
  // = 6 units per second; the blend share is 10 * 0.02 = 0.2, so the velocity goes from 0 to 1.2,
  // then to 2.16.
  const Vector3 target(axes.x * moveSpeed * dt, 0.0f, axes.y * moveSpeed * dt);
  const float a = Mathf::Clamp01(acceleration * dt);
  const Vector3 v = body->velocity();
  body->SetVelocity(v + (target - v) * a);
}

void PlayerController::KillPlayer() {
  // healthctr calls this for every hit that leaves the figure at or below zero, so the guard keeps
  // the loss from being reported again. `die` is set first, so code run by the state change
  // already finds the figure dead.
  if (die) return;
  die = true;
  PlayState("die");
  if (GameManager::instance) GameManager::instance->ChangeGameState(GameStates::GameOver);
  if (shootingScript) shootingScript->canShoot = false;
  AnalyticsParams params;
  LevelLoadManager* levels = LevelLoadManager::instance.get();
  params.Set("level_number", levels ? levels->ShareCurrentLevelIndex() : 0)
      .Set("level_name", levels ? levels->ShareCurrentLevelName() : std::string())
      .Set("level_random", false)
      .Set("level_type", "normal")
      .Set("result", "lose");
  AnalyticsWrapper::CustomEvent("level_finish", params, true);
}

void PlayerController::SetGunHoldingPosition(Transform* newGunHoldingPosition) {
  gunHoldingPosition = newGunHoldingPosition;
  SetGun();
}

void PlayerController::SetGun() {
  if (shootingScript && gunHoldingPosition) shootingScript->SetGunPosition(gunHoldingPosition.get());
}

}  // namespace fl
