#include "game/units/UnitShooting.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Prefab.h"
#include "engine/core/Random.h"
#include "game/presentation/SoundManager.h"
#include "game/units/BulletScript.h"

namespace fl {

// Many units fire at once, so their shots are quiet; with sound effects off they are silent.
void UnitShooting::Awake() {
  AudioSource* s = bulletSound.get();
  if (!s || shotSoundName.empty()) return;
  if (auto clip = SoundManager::FindClip(shotSoundName)) s->SetClip(clip);
  s->SetVolume(SoundManager::SoundSetting() ? shotVolume : 0.0f);
}

void UnitShooting::Start() {
  if (!bulletSound) bulletSound = GetComponent<AudioSource>();
}

// The projectile's own area flag stays when this unit's is off.
GameObject* UnitShooting::Shoot(Transform* targetTransform) {
  if (!bulletTemplate) return nullptr;
  Transform* spawn = bulletSpawnPoint ? bulletSpawnPoint.get() : transform();
  const Vector3 at = spawn->position();
  GameObject* bullet = Instantiate(bulletTemplate, at, Quaternion::identity());
  if (auto* b = bullet->GetComponent<BulletScript>()) {
    b->currentTarget = targetTransform;
    b->canMove = true;
    b->bulletDamage = bulletDamage;
    b->AOERadius = AOERadius;
    if (isAOE) b->isAOE = true;
  }
  if (AudioSource* s = bulletSound.get()) {
    s->SetPitch(Random::Range(0.8f, 1.2f));
    s->Play();
  }
  if (shootingParticles) Instantiate(shootingParticles, at, Quaternion::identity());
  return bullet;
}

}  // namespace fl
