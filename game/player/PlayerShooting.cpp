/*
 * Keeps a list of enemies in range and shoots at the nearest. Trigger calls fill and empty the
 * list, and a unit's death event takes it out as well. GunManager's event arms the figure through
 * ActivateShooting; from then on Update fires whenever `canShoot`, the shot timer and the list
 * allow it, and disarms when the ammo is used up. The chosen target is handed to PlayerController,
 * which turns the figure toward it.
 */
#include "game/player/PlayerShooting.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/core/Prefab.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "game/buildings/GunManager.h"
#include "game/core/Layers.h"
#include "game/player/PlayerController.h"
#include "game/player/PlayerGun.h"
#include "game/presentation/SoundManager.h"
#include "game/ui/PopupScript.h"
#include "game/units/ai/StateController.h"

namespace fl {

namespace {
constexpr float kPopupHeight = 4.0f;
}

void PlayerShooting::Awake() {
  nextShotTime = shootingRate;
  if (!playerController) playerController = GetComponentInParent<PlayerController>(true);
  if (!gunshotAudio) gunshotAudio = GetComponent<AudioSource>();
  if (AudioSource* s = gunshotAudio.get(); s && !gunshotSoundName.empty())
    s->SetClip(SoundManager::FindClip(gunshotSoundName));
}

// The gun hand-out is followed for as long as the range is enabled, so a figure
// that is hidden and shown again (spawn animation, base move) can still be armed.
void PlayerShooting::OnEnable() {
  // Update calls this again on each frame until it succeeds, so the flag is what keeps the handler
  // from being added twice.
  if (!subscribed_ && GunManager::instance) {
    GunManager::instance->OnActiatingGun.Add(this, &PlayerShooting::ActivateShooting);
    subscribed_ = true;
  }
}

void PlayerShooting::OnDisable() {
  if (subscribed_ && GunManager::instance)
    GunManager::instance->OnActiatingGun.Remove(this, &PlayerShooting::ActivateShooting);
  subscribed_ = false;
}

void PlayerShooting::OnTriggerEnter(Collider* other) {
  if (!other || other->gameObject()->layer() != LayerMask::NameToLayer(layers::kEnemy)) return;
  validTargets.emplace_back(other->transform());
  // Dying inside the range has the same effect as leaving it; RemoveTargetFromList takes this
  // handler off again on both paths.
  if (auto* unit = other->GetComponent<StateController>())
    unit->onUnitDead.Add(this, &PlayerShooting::RemoveTargetFromList);
}

void PlayerShooting::OnTriggerExit(Collider* other) {
  if (!other || other->gameObject()->layer() != LayerMask::NameToLayer(layers::kEnemy)) return;
  RemoveTargetFromList(other->transform());
}

// Serves both the exit and the death path. Update may already have dropped the entry, so the death
// handler is removed even when the list no longer holds the target.
void PlayerShooting::RemoveTargetFromList(Transform* target) {
  auto it = std::find_if(validTargets.begin(), validTargets.end(),
                         [target](const Ref<Transform>& t) { return t.get() == target; });
  if (it != validTargets.end()) validTargets.erase(it);
  if (!target) return;
  if (auto* unit = target->GetComponent<StateController>())
    unit->onUnitDead.Remove(this, &PlayerShooting::RemoveTargetFromList);
}

void PlayerShooting::Update() {
  if (!subscribed_) OnEnable();  // the gun manager may register after the figure
  // Colliders that were destroyed or switched off report no exit: forget them.
  std::erase_if(validTargets, [](const Ref<Transform>& t) { return !t || !t->gameObject()->activeInHierarchy(); });
  // Tested after the purge, so the list stays current while the figure is unarmed or walking, and
  // IsTargetAvailable does not count vanished enemies.
  if (!shootingActive_ || !canShoot) return;
  if (Time::time < nextShotTime || validTargets.empty()) return;
  // Counted from the present moment, not from the planned one, so time spent walking or without a
  // target is not made up by a burst of shots.
  nextShotTime = static_cast<float>(Time::time) + shootingRate;
  // Cannot be null here: the purge removed empty entries and the list was found not to be empty.
  Transform* target = SelectTarget();
  Shoot(target);
  if (playerController) playerController->SetCurrentTarget(target);
  ammo -= 1;
  if (ammo <= 0) DeactivateShooting();
}

Transform* PlayerShooting::SelectTarget() const {
  const Vector3 here = transform()->position();
  Transform* best = nullptr;
  float bestDistance = 0.0f;
  for (const Ref<Transform>& t : validTargets) {
    if (!t) continue;
    const float d = Vector3::Distance(here, t->position());
    if (!best || d < bestDistance) {
      best = t.get();
      bestDistance = d;
    }
  }
  return best;
}

void PlayerShooting::Shoot(Transform* target) {
  if (AudioSource* audio = gunshotAudio.get()) {
    // One source plays all the shots, so the previous sound is cut off; the varied pitch keeps
    // quick shots from sounding identical.
    audio->Stop();
    audio->SetPitch(Random::Range(0.9f, 1.2f));
    audio->Play();
  }
  if (playerGun) playerGun->Shoot(target);
}

// Replaces the bullet count instead of adding to it. The first shot waits a full interval: with 3
// bullets, the default 0.2 s and a target in range, shots come no earlier than 0.2, 0.4 and 0.6 s
// after arming, and the third one disarms the figure.
void PlayerShooting::ActivateShooting(int _ammo) {
  shootingActive_ = true;
  ammo = _ammo;
  nextShotTime = static_cast<float>(Time::time) + shootingRate;
  if (playerGun) playerGun->gameObject()->SetActive(true);
  SpawnPopup("Player Armed");
  if (rangeIndicator) rangeIndicator->gameObject()->SetActive(true);
}

void PlayerShooting::DeactivateShooting() {
  shootingActive_ = false;
  if (playerGun) playerGun->gameObject()->SetActive(false);
  SpawnPopup("Player Disarmed");
  if (rangeIndicator) rangeIndicator->gameObject()->SetActive(false);
}

void PlayerShooting::SetGunPosition(Transform* newGunPosition) {
  if (!playerGun || !newGunPosition) return;
  Transform* gun = playerGun->transform();
  // The gun is attached first, because the zero position and rotation are meant relative to the
  // hand; its local scale is not touched.
  gun->SetParent(newGunPosition, false);
  gun->SetLocalPosition(Vector3::zero());
  gun->SetLocalRotation(Quaternion::identity());
}

void PlayerShooting::SpawnPopup(const std::string& messageString) {
  if (!popupTemplate) return;
  const Vector3 at = transform()->position() + Vector3(0.0f, kPopupHeight, 0.0f);
  // Made as a child of the range, so the text moves along with the figure.
  GameObject* popup = Instantiate(popupTemplate, at, Quaternion::identity(), transform());
  if (auto* script = popup ? popup->GetComponentInChildren<PopupScript>(true) : nullptr)
    script->SetMessage(messageString);
}

}  // namespace fl
