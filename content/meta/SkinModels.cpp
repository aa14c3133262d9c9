/*
 * Turns a SkinLook into a prefab the player figure can wear. Two helpers bake the look's colours
 * into a body mesh and an optional hat mesh, and the prefab's build function puts both on one
 * shared white material, so skins differ in their meshes and not in materials. A built skin also
 * gets a gun holder and an Animator on the controller from FigureController(), which lets it play
 * the figure's states.
 */
#include "content/meta/SkinModels.h"

#include <string>

#include "content/art/Models.h"
#include "content/player/PlayerFigure.h"
#include "engine/anim/Animator.h"
#include "engine/core/Prefab.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshFactory.h"
#include "game/meta/PlayerSkin.h"

namespace fl::content {

namespace {

constexpr Color kSkin = Color::Hex(0xF2C6A0);
constexpr float kScale = 1.1f;  // the figure stands a little taller than the soldiers

// The look colours the torso, belt and legs; the head keeps a fixed skin tone. HatMesh's offsets
// fit the head placed here at y 1.55, so moving or resizing it means adjusting them too.
std::shared_ptr<Mesh> BodyMesh(const SkinLook& look, int skinID) {
  MeshBuilder b;
  b.Add(*MeshFactory::Capsule(0.32f, 1.2f, 10, 2), {0, 0.75f, 0}, Quaternion::identity(), Vector3::one(), look.body);
  b.Add(*MeshFactory::Box({0.7f, 0.12f, 0.45f}), {0, 0.95f, 0}, Quaternion::identity(), Vector3::one(), look.trim);
  b.Add(*MeshFactory::Sphere(0.24f, 10, 6), {0, 1.55f, 0}, Quaternion::identity(), Vector3::one(), kSkin);
  for (int side = -1; side <= 1; side += 2)
    b.Add(*MeshFactory::Box({0.14f, 0.5f, 0.16f}), {side * 0.14f, 0.2f, 0}, Quaternion::identity(), Vector3::one(),
          look.trim * 0.8f);
  return b.Build("Skin Body " + std::to_string(skinID));
}

// Returns null for kind 4 and for numbers outside the listed cases, and the caller then adds no
// hat child.
std::shared_ptr<Mesh> HatMesh(const SkinLook& look, int skinID) {
  MeshBuilder b;
  switch (look.hatKind) {
    case 0:  // helmet: a wide dome with a rim
      b.Add(*MeshFactory::Sphere(0.29f, 12, 6), {0, 1.66f, -0.02f}, Quaternion::identity(), {1, 0.62f, 1}, look.hat);
      b.Add(*MeshFactory::Cylinder(0.33f, 0.04f, 14), {0, 1.62f, 0}, Quaternion::identity(), Vector3::one(), look.hat);
      break;
    case 1:  // beret: a flat disc tipped to one side
      b.Add(*MeshFactory::Cylinder(0.27f, 0.09f, 14), {-0.05f, 1.76f, 0}, Quaternion::Euler(0, 0, 12), Vector3::one(),
            look.hat);
      break;
    case 2:  // cap: a crown and a peak to the front
      b.Add(*MeshFactory::Cylinder(0.25f, 0.16f, 14), {0, 1.74f, 0}, Quaternion::identity(), Vector3::one(), look.hat);
      b.Add(*MeshFactory::Box({0.34f, 0.03f, 0.2f}), {0, 1.68f, 0.26f}, Quaternion::identity(), Vector3::one(),
            look.hat);
      break;
    case 3:  // bandana: a band round the head with a knot behind
      // Slightly wider than the head, 0.255 against 0.24, so the band is not buried in it; the
      // knot sits at -z, opposite the cap's peak.
      b.Add(*MeshFactory::Cylinder(0.255f, 0.08f, 14), {0, 1.66f, 0}, Quaternion::identity(), Vector3::one(), look.hat);
      b.Add(*MeshFactory::Sphere(0.07f, 6, 4), {0, 1.66f, -0.27f}, Quaternion::identity(), Vector3::one(), look.hat);
      break;
    default:
      return nullptr;
  }
  return b.Build("Skin Hat " + std::to_string(skinID));
}

}  // namespace

const Prefab* RegisterSkinTemplate(int skinID, const SkinLook& look) {
  const std::string id = "Skin_" + std::to_string(skinID);
  auto body = BodyMesh(look, skinID);
  auto hat = HatMesh(look, skinID);
  auto white = art::SharedMaterial("White", Color::white());
  // The lambda holds the shared pointers by value, so the meshes outlive this call and skins built
  // from one registration share them.
  return PrefabRegistry::Register(id, Prefab{id, [body, hat, white](GameObject* root) {
                                               root->transform()->SetLocalScale({kScale, kScale, kScale});
                                               art::AddModel(root, body, white);
                                               if (hat) art::AddModelChild(root->transform(), "Hat", hat, white);
                                               GameObject* hand = GameObject::Create("Gun Holder", root->transform());
                                               // The root's scale applies here too: 1.1 times this
                                               // offset is about (0.35, 1.16, 0.35), close to the
                                               // figure's own Gun Holding Position.
                                               hand->transform()->SetLocalPosition({0.32f, 1.05f, 0.32f});
                                               auto* animator = root->AddComponent<Animator>();
                                               animator->SetRuntimeAnimatorController(FigureController());
                                               root->AddComponent<PlayerSkin>()->gunHolder = hand->transform();
                                             }});
}

}  // namespace fl::content
