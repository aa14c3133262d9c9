/*
 * Builds the boost field that the figure carries and the matching receiver on each soldier passed
 * in. BuildPowerupField makes a trigger sphere and a ground ring of the same radius, then hands
 * the icon template and the graphics to PlayerPowerupRad, which ends up switched off.
 * AddAlliesBooster prepares the other side: two shooting speeds and an anchor for the icon. Both
 * take their numbers from SpecialBuildings().powerUpField, so that data must be loaded before
 * either is called.
 */
#include "content/player/PowerupField.h"

#include "content/art/Models.h"
#include "content/buildings/SiteKit.h"
#include "content/buildings/StrikeSitesData.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/ProceduralClips.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshFactory.h"
#include "game/player/PlayerPowerupRad.h"

namespace fl::content {

namespace {

constexpr Color kOrange = Color::Hex(0xFF9F0A);
constexpr float kIconHeight = 2.5f;  // over a soldier about 1.8 tall

// Two stacked chevrons pointing up, in the x-y plane.
std::shared_ptr<Mesh> ChevronMesh() {
  // Built on the first call and then shared, so the two copies in every icon use one mesh.
  static std::shared_ptr<Mesh> mesh = [] {
    MeshBuilder b;
    for (float y : {0.0f, 0.3f})
      for (float side : {-1.0f, 1.0f})
        b.Add(*MeshFactory::Box({0.38f, 0.1f, 0.1f}), {side * 0.13f, y, 0}, Quaternion::Euler({0, 0, side * 40.0f}),
              Vector3::one(), kOrange);
    return b.Build("powerup_chevron");
  }();
  return mesh;
}

// The same flat mesh is added twice, the second turned 90 degrees about the vertical, so the icon
// still shows its shape when seen edge-on to the first. Both hang under "Chevron", the node the
// animator drives, so they move as one and the root keeps the position its owner gives it.
void BuildIcon(GameObject* root) {
  GameObject* model = GameObject::Create("Chevron", root->transform());
  art::NoShadow(art::AddModelChild(model->transform(), "Front", ChevronMesh(), site::PlainMaterial()));
  art::NoShadow(art::AddModelChild(model->transform(), "Side", ChevronMesh(), site::PlainMaterial(), {},
                     Quaternion::Euler({0, 90, 0})));
  static const std::shared_ptr<AnimatorController> bob = [] {
    auto c = std::make_shared<AnimatorController>();
    c->AddState("bob", ProceduralClips::Bob("", 0.15f, 0.8f));
    return c;
  }();
  auto* animator = model->AddComponent<Animator>();
  animator->SetRuntimeAnimatorController(bob);
  animator->SetModel(model->transform());
}

}  // namespace

const Prefab* PowerupIconTemplate() {
  // The static makes registration happen once, on the first call; later calls return the same
  // template.
  static const Prefab* p = PrefabRegistry::Register("powerup_icon", Prefab{"PowerupIcon", BuildIcon});
  return p;
}

GameObject* BuildPowerupField(Transform* figure) {
  // Comes before SetLayer, so the field's layer is set up by the time the object is put on it.
  site::RegisterLayers();
  const PowerupFieldTuning& t = SpecialBuildings().powerUpField;
  GameObject* field = GameObject::Create("PowerupField", figure);
  field->SetLayer(site::kPowerupFieldLayer);
  auto* sphere = field->AddComponent<SphereCollider>();
  sphere->SetRadius(t.radius);
  sphere->SetIsTrigger(true);
  field->AddComponent<PowerupRadHandler>();
  GameObject* graphics = GameObject::Create("FieldGraphics", field->transform());
  // The ring's outer edge is the trigger radius, so the drawn circle shows the real reach. With a
  // radius of 5 the ring spans 4.65 to 5 and the glow disc fills 0 to 4.65, so the two translucent
  // surfaces meet without doubling up. The radius has to stay above 0.35. The small heights lift
  // both off the ground.
  art::AddModelChild(graphics->transform(), "Ring", MeshFactory::Ring(t.radius - 0.35f, t.radius, 48),
                     art::SharedMaterial("powerup_ring", Color::Hex(0x3B7DFF, 0.55f)), {0, 0.06f, 0});
  art::AddModelChild(graphics->transform(), "Glow", MeshFactory::Disc(t.radius - 0.35f, 48),
                     art::SharedMaterial("powerup_disc", Color::Hex(0x3B7DFF, 0.12f)), {0, 0.05f, 0});
  auto* rad = field->AddComponent<PlayerPowerupRad>();
  rad->powerUpCanvas = PowerupIconTemplate();
  rad->fieldGraphics = graphics->transform();
  // Off until the first fight, also when built outside a scene build.
  rad->SwitchOff();
  return field;
}

void AddAlliesBooster(GameObject* soldier) {
  const PowerupFieldTuning& t = SpecialBuildings().powerUpField;
  auto* booster = soldier->AddComponent<AlliesBooster>();
  booster->boostedShootingSpeed = t.boostedShootingSpeed;
  booster->normalShootingSpeed = t.normalShootingSpeed;
  // A child of the soldier, so the icon position moves with it; at 2.5 it leaves about 0.7 of
  // clearance over a 1.8 tall body.
  GameObject* anchor = GameObject::Create("IconPosition", soldier->transform());
  anchor->transform()->SetLocalPosition({0, kIconHeight, 0});
  booster->iconPosition = anchor->transform();
}

}  // namespace fl::content
