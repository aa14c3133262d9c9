/*
 * Assembles the level's helper managers in one pass, each on its own object under a LevelServices
 * node. The building container goes under the base instead and is stored in the UiManager, while
 * the tutorial arrow is a sibling of the services node, built hidden and given to its manager by
 * transform. The arrow's mesh and animation are function statics, so later calls reuse them.
 */
#include "content/player/LevelServices.h"

#include "content/art/Models.h"
#include "content/buildings/StrikeSites.h"
#include "engine/core/GameObject.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/ProceduralClips.h"
#include "engine/core/Prefab.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshFactory.h"
#include "game/buildings/GunManager.h"
#include "game/buildings/RewardBoxSpawnManager.h"
#include "game/meta/TutorialArrowManager.h"
#include "game/presentation/materailctr.h"
#include "game/services/GameReviewManager.h"
#include "game/ui/older/UiManager.h"
#include "game/ui/VibrationManager.h"

namespace fl::content {

UiManager* BuildLevelServices(Transform* parent, Transform* baseRoot) {
  // Holds back Awake while the objects are put together, so the fields set below are in place
  // before it runs.
  BuildScope scope;
  GameObject* services = GameObject::Create("LevelServices", parent);
  Transform* s = services->transform();

  auto* ui = GameObject::Create("UiManager", s)->AddComponent<UiManager>();
  GameObject* buildings = GameObject::Create("Buildings", baseRoot);
  auto* container = buildings->AddComponent<materailctr>();
  container->tr = baseRoot;
  ui->allmaterial = container;

  GameObject::Create("GunManager", s)->AddComponent<GunManager>();
  GameObject::Create("VibrationManager", s)->AddComponent<VibrationManager>();
  GameObject::Create("GameReviewManager", s)->AddComponent<GameReviewManager>();
  SetUpRewardDrops(GameObject::Create("RewardBoxSpawnManager", s)->AddComponent<RewardBoxSpawnManager>());

  auto* tutorial = GameObject::Create("TutorialArrowManager", s)->AddComponent<TutorialArrowManager>();
  // A blue arrow floating over its target, tip down, bobbing gently.
  GameObject* arrow = GameObject::Create("TutorialArrow", parent);
  // A separate inner object carries the 5.5 lift and the bobbing, so they do not interfere with
  // the outer transform that the manager receives.
  GameObject* model = GameObject::Create("Arrow Model", arrow->transform());
  model->transform()->SetLocalPosition({0, 5.5f, 0});
  auto blue = art::SharedMaterial("TutorialArrow", Color::Hex(0x3B7DFF));
  // Head and shaft in one mesh, one draw; a marker casts no shadow.
  static const std::shared_ptr<Mesh> arrowMesh = [] {
    MeshBuilder b;
    // The half turn about x points the cone's tip down; the shaft sits above it.
    b.Add(*MeshFactory::Cone(0.55f, 1.0f, 12), {0, 0, 0}, Quaternion::Euler({180, 0, 0}));
    b.Add(*MeshFactory::Cylinder(0.2f, 1.2f, 10), {0, 0.6f, 0});
    return b.Build("TutorialArrow");
  }();
  art::NoShadow(art::AddModelChild(model->transform(), "Arrow", arrowMesh, blue));
  static const std::shared_ptr<AnimatorController> bob = [] {
    auto c = std::make_shared<AnimatorController>();
    c->AddState("bob", ProceduralClips::Bob("", 0.5f, 1.2f));
    return c;
  }();
  auto* animator = model->AddComponent<Animator>();
  animator->SetRuntimeAnimatorController(bob);
  animator->SetModel(model->transform());
  arrow->SetActive(false);
  tutorial->arrowTransform = arrow->transform();
  return ui;
}

}  // namespace fl::content
