/*
 * Turns the field on and off with the fight and passes a boost to soldiers that enter it. Once
 * connected, the level's fight events call SwitchOn and SwitchOff, and trigger calls boost or
 * release allies and keep `inside_` up to date. AlliesBooster does the part on the soldier: it
 * swaps the shooting interval and manages the icon.
 */
#include "game/player/PlayerPowerupRad.h"

#include "engine/core/Prefab.h"
#include "engine/physics/Collider.h"
#include "game/core/LevelManager.h"
#include "game/units/ai/SoldierStateController.h"

namespace fl {

void PlayerPowerupRad::OnEnable() {
  // Brings collider and graphics into the off state, however the scene was set up.
  SwitchOff();
  StartCoroutine(Connect());
}

Routine PlayerPowerupRad::Connect() {
  co_await WaitForEndOfFrame{};
  LevelManager* level = LevelManager::instance.get();
  if (!level || source_) co_return;
  level->onFightStart.Add(this, &PlayerPowerupRad::SwitchOn);
  level->onFightOver.Add(this, &PlayerPowerupRad::SwitchOff);
  // Keeping the manager subscribed to lets OnDisable detach from that same one, even if `instance`
  // has changed since.
  source_ = level;
}

void PlayerPowerupRad::OnDisable() {
  if (LevelManager* level = source_.get()) {
    level->onFightStart.Remove(this, &PlayerPowerupRad::SwitchOn);
    level->onFightOver.Remove(this, &PlayerPowerupRad::SwitchOff);
  }
  source_ = nullptr;
}

void PlayerPowerupRad::SetField(bool on) {
  on_ = on;
  if (auto* field = GetComponent<Collider>()) field->SetEnabled(on);
  if (Transform* graphics = fieldGraphics.get()) graphics->gameObject()->SetActive(on);
}

void PlayerPowerupRad::SwitchOn() { SetField(true); }

// A switched-off collider reports no exits, so the allies it boosted are let go here.
void PlayerPowerupRad::SwitchOff() {
  SetField(false);
  for (auto& booster : inside_)
    if (AlliesBooster* b = booster.get()) b->DeactivateBooster();
  inside_.clear();
}

void PlayerPowerupRad::OnTriggerEnter(Collider* other) {
  if (!other) return;
  AlliesBooster* booster = other->gameObject()->GetComponent<AlliesBooster>();
  if (!booster) return;
  booster->ActivateBooster(powerUpCanvas);
  inside_.emplace_back(booster);
}

void PlayerPowerupRad::OnTriggerExit(Collider* other) {
  if (!other) return;
  AlliesBooster* booster = other->gameObject()->GetComponent<AlliesBooster>();
  if (!booster) return;
  booster->DeactivateBooster();
  for (auto it = inside_.begin(); it != inside_.end(); ++it)
    if (it->get() == booster) {
      // One entry goes per exit, matching the one added per entry; erasing invalidates the
      // iterator, so the loop must end here.
      inside_.erase(it);
      break;
    }
}

void AlliesBooster::ActivateBooster(const Prefab* iconCanvas) {
  if (auto* sc = GetComponent<SoldierStateController>()) sc->shootingSpeed = boostedShootingSpeed;
  // An icon still shown is kept, so a second activation sets the rate again without stacking
  // icons.
  if (icon || !iconCanvas) return;
  Transform* holder = iconPosition ? iconPosition.get() : transform();
  icon = Instantiate(iconCanvas, holder)->transform();
}

void AlliesBooster::DeactivateBooster() {
  if (auto* sc = GetComponent<SoldierStateController>()) sc->shootingSpeed = normalShootingSpeed;
  if (Transform* shown = icon.get()) Destroy(shown->gameObject());
  // Destroying is deferred, so the reference is cleared at once; otherwise a soldier coming back
  // in the same frame would seem to have an icon and get no new one.
  icon = nullptr;
}

}  // namespace fl
