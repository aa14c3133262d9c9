/*
 * Supplies the parts that the special-building builders have in common. RegisterLayers sets up the
 * collision rules their objects rely on, while the other functions attach finished pieces to a
 * parent or object given by the caller. Hold pads and labels both get their floating canvas from
 * WorldCanvas, so they share one scale. Pads are returned inactive, and the caller switches them
 * on once its own wiring is done.
 */
#include "content/buildings/SiteKit.h"

#include "content/art/Models.h"
#include "content/level/LevelContent.h"
#include "content/ui/UiKit.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/render/MeshFactory.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/buildings/NukeTrigger.h"
#include "game/core/Layers.h"
#include "game/units/UnitEffect.h"

namespace fl::content::site {

namespace {
constexpr float kLabelScale = 0.7f;

RectTransform* WorldCanvas(Transform* parent, const std::string& name, Vector3 localPosition, Vector2 size) {
  return ui::MakeWorldCanvas(name, parent, localPosition, size, kLabelScale);
}
}  // namespace

void RegisterLayers() {
  LayerMask::SetLayerName(kMissileLayer, layers::kMissile);
  LayerMask::SetLayerName(kDroneSensorLayer, layers::kDroneSensor);
  LayerMask::SetLayerName(kPowerupFieldLayer, layers::kPowerupField);
  // Writes a rule for all 32 layers, so nothing depends on earlier settings. The last argument
  // means ignore: for the drone sensor it is false just at kEnemyLayer, which leaves that one pair
  // colliding.
  for (int layer = 0; layer < 32; ++layer) {
    Physics::IgnoreLayerCollision(kMissileLayer, layer, true);
    Physics::IgnoreLayerCollision(kDroneSensorLayer, layer, layer != kEnemyLayer);
    Physics::IgnoreLayerCollision(kPowerupFieldLayer, layer, layer != kArmyLayer);
  }
}

std::shared_ptr<Material> PlainMaterial() { return art::SharedMaterial("special_building", Color::white()); }

GameObject* MakeHoldPad(Transform* parent, const std::string& name, Vector3 localPosition, float size, Color color,
                        float holdSeconds, bool storage) {
  GameObject* pad = GameObject::Create(name, parent);
  pad->SetActive(false);
  pad->transform()->SetLocalPosition(localPosition);
  art::NoShadow(art::AddModelChild(pad->transform(), "Plate", MeshFactory::Box({size, 0.05f, size}),
                     art::SharedMaterial("holdpad_" + name, Color::Lerp(color, Color::white(), 0.6f)), {0, 0.03f, 0}));
  // Lies at y = 0.07, above the plate's top at 0.055, or the plate would hide it. For size 3 the
  // ring runs from 0.96 to 1.26, inside the half side of 1.5.
  art::NoShadow(art::AddModelChild(pad->transform(), "Ring", MeshFactory::Ring(size * 0.32f, size * 0.42f, 32),
                     art::SharedMaterial("holdpad_ring_" + name, color), {0, 0.07f, 0}));
  auto* box = pad->AddComponent<BoxCollider>();
  box->SetIsTrigger(true);
  box->SetSize({size, 2.0f, size});
  // Lifts the 2 high box so that it spans y 0 to 2, where a standing player is.
  box->SetCenter({0, 1.0f, 0});
  // StorageBoxTrigger derives from NukeTrigger, so the lines below wire both kinds through the
  // base pointer.
  NukeTrigger* trigger = storage ? pad->AddComponent<StorageBoxTrigger>() : pad->AddComponent<NukeTrigger>();
  trigger->waitTime = holdSeconds;
  RectTransform* rt = WorldCanvas(pad->transform(), "HoldRing", {0, 2.6f, 0}, {200, 200});
  Image* fill = ui::MakeImage("Fill", rt->transform(), ui::Place::Fill(), "ring", color);
  fill->type = ImageType::Filled;
  fill->fillMethod = FillMethod::Radial360;
  fill->fillAmount = 0.0f;
  // Switches off the fill image's own object and leaves its canvas on, so showing progress means
  // activating the fill object again.
  fill->gameObject()->SetActive(false);
  trigger->fillImage = fill;
  return pad;
}

// Returns the inner text, so callers can change the words later without searching the canvas for
// it.
Text* MakeLabel(Transform* parent, const std::string& name, Vector3 localPosition, const std::string& text,
                float fontSize, Color pill) {
  RectTransform* rt = WorldCanvas(parent, name, localPosition, {320, 120});
  ui::MakeImage("Pill", rt->transform(), ui::Place::Fill(), "pill", pill);
  return ui::MakeWorldText("Text", rt->transform(), ui::Place::Fill(), text, fontSize);
}

void BuildBurst(GameObject* root, Color color, Color color2, int count, float speed, float size, float life,
                float radius, bool additive) {
  auto* ps = root->AddComponent<ParticleSystem>();
  ps->looping = false;
  ps->duration = 0.2f;
  ps->rateOverTime = 0.0f;
  ps->bursts = {ParticleBurst{0.0f, count, 1, 0.01f}};
  // The arguments are upper limits and the particles vary below them. The nuke's fireball, with
  // life 1.3 and speed 12, gets lifetimes of 0.65 to 1.3 and speeds of 4.8 to 12.
  ps->startLifetime = ParticleRange(life * 0.5f, life);
  ps->startSpeed = ParticleRange(speed * 0.4f, speed);
  ps->startSize = ParticleRange(size * 0.6f, size);
  ps->startColor = color;
  ps->startColor2 = color2;
  ps->shape = ParticleShape::Sphere;
  ps->radius = radius;
  ps->drag = 1.5f;
  ps->blend = additive ? ParticleBlend::Additive : ParticleBlend::Alpha;
  // Room for the full burst; a lower cap would cut it short.
  ps->maxParticles = count;
  // Outlasts the longest particle by 0.3 seconds, so 1.6 for a life of 1.3. A UnitEffect already
  // on the object keeps its own lifetime.
  if (!root->GetComponent<UnitEffect>()) root->AddComponent<UnitEffect>()->lifetime = life + 0.3f;
}

}  // namespace fl::content::site
