/*
 * Builds the healing effect, a ground ring with rising sparks, as a hidden child of the figure,
 * and hands it to the PlayerController with the layer mask of the heal pad. The controller has to
 * be on the figure first, since without one nothing is built and the pad keeps its layer; a
 * missing base or pad skips just the last step.
 */
#include "content/player/HealGlow.h"

#include "content/art/Models.h"
#include "engine/physics/Physics.h"
#include "engine/render/MeshFactory.h"
#include "engine/render/ParticleSystem.h"
#include "game/player/PlayerController.h"

namespace fl::content {

void AddHealGlow(GameObject* figure, Transform* baseRoot) {
  auto* controller = figure ? figure->GetComponent<PlayerController>() : nullptr;
  if (!controller) return;
  LayerMask::SetLayerName(kHealerLayer, "Healer");
  GameObject* glow = GameObject::Create("Heal Glow", figure->transform());
  art::AddModelChild(glow->transform(), "Ring", MeshFactory::Ring(0.9f, 1.25f),
                     art::SharedMaterial("HealGlow", Color::Hex(0x35C759, 0.7f)), {0, 0.06f, 0});
  GameObject* sparks = GameObject::Create("Sparks", glow->transform());
  auto* ps = sparks->AddComponent<ParticleSystem>();
  ps->looping = true;
  ps->rateOverTime = 14.0f;
  // At 14 sparks a second living at most 1 second, about 14 are alive at once, below the cap of
  // 24.
  ps->startLifetime = ParticleRange(0.6f, 1.0f);
  ps->startSpeed = ParticleRange(1.2f, 2.0f);
  ps->startSize = ParticleRange(0.12f, 0.22f);
  ps->startColor = Color::Hex(0x35C759);
  ps->startColor2 = Color::Hex(0xC8FFD4);
  ps->shape = ParticleShape::Cone;
  ps->radius = 0.9f;
  ps->blend = ParticleBlend::Additive;
  ps->maxParticles = 24;
  sparks->transform()->SetLocalRotation(Quaternion::Euler({-90, 0, 0}));  // up
  glow->SetActive(false);
  controller->heal = glow;
  // A mask with one bit per layer, not the layer number: layer 17 gives 131072.
  controller->lr = 1u << kHealerLayer;
  if (Transform* pad = baseRoot ? baseRoot->Find("HealPad") : nullptr) {
    // Off and on again, so its collider enters the world on its new layer.
    GameObject* padObject = pad->gameObject();
    // Remembered so that a pad that was inactive stays inactive.
    const bool active = padObject->activeSelf();
    padObject->SetActive(false);
    padObject->SetLayer(kHealerLayer);
    padObject->SetActive(active);
  }
}

}  // namespace fl::content
