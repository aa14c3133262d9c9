#include "content/player/LevelServices.h"

#include "content/art/Models.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/render/MeshFactory.h"
#include "game/buildings/GunManager.h"
#include "game/buildings/RewardBoxSpawnManager.h"
#include "game/meta/TutorialArrowManager.h"
#include "game/presentation/materailctr.h"
#include "game/services/GameReviewManager.h"
#include "game/ui/UiManager.h"
#include "game/ui/VibrationManager.h"

namespace fl::content {

UiManager* BuildLevelServices(Transform* parent, Transform* baseRoot) {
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
  // Reward boxes arrive with their template in a later build; until then the
  // schedule runs without dropping anything.
  GameObject::Create("RewardBoxSpawnManager", s)->AddComponent<RewardBoxSpawnManager>();

  auto* tutorial = GameObject::Create("TutorialArrowManager", s)->AddComponent<TutorialArrowManager>();
  GameObject* arrow = GameObject::Create("TutorialArrow", parent);
  art::AddModelChild(arrow->transform(), "Arrow Model", MeshFactory::Cone(0.8f, 1.6f),
                     art::SharedMaterial("TutorialArrow", Color::Hex(0xFF9F0A)), {0, 5, 0},
                     Quaternion::Euler({180, 0, 0}));
  arrow->SetActive(false);
  tutorial->arrowTransform = arrow->transform();
  return ui;
}

}  // namespace fl::content
