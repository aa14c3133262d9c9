#include "content/scenes/Battlefield.h"

#include "content/art/Models.h"
#include "content/economy/PaySpots.h"
#include "content/player/LevelServices.h"
#include "engine/camera/CameraDirector.h"

#include "content/level/LevelContent.h"
#include "content/level/TileTemplates.h"
#include "content/player/PlayerFigure.h"
#include "content/units/ArmyBase.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/GameObject.h"
#include "engine/input/Joystick.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "game/buildings/TruckManager.h"
#include "game/core/LevelManager.h"
#include "game/level/EnemySpawnManager.h"
#include "game/level/LevelSpawnManager.h"

namespace fl::content {

namespace {

// The enemy templates by UnitType: soldier, tank, big soldier.
constexpr const char* kEnemyTemplateIds[] = {"enemy_soldier", "enemy_tank", "enemy_big_soldier"};

}  // namespace

void BuildBattlefield(GameObject* root) {
  Transform* r = root->transform();

  GameObject* spawnerObj = GameObject::Create("LevelSpawnManager", r);
  auto* spawner = spawnerObj->AddComponent<LevelSpawnManager>();
  spawner->worlds = Worlds();
  spawner->tileSpawnPos = GameObject::Create("TileSpawnPos", spawnerObj->transform())->transform();
  spawner->distanceBetweenTwoTiles = tile::kRowDepth;

  auto* enemies = GameObject::Create("EnemySpawnManager", r)->AddComponent<EnemySpawnManager>();
  for (const char* id : kEnemyTemplateIds) {
    const Prefab* p = PrefabRegistry::Find(id);
    if (!p) LogError(std::string("Enemy template \"") + id + "\" is not registered");
    enemies->enemyTypes.push_back(p);
  }
  enemies->EnemySpawnPatterns = EnemyPatternTemplates();

  // The base stands on tile 0 (the row starts at the origin); the truck moves it on.
  GameObject* base = GameObject::Create("PlayerBase", r);
  base->SetTag("PlayerBaseHolder");
  base->transform()->SetPosition(tile::kBasePosition);
  BuildArmyBase(base->transform());
  BuildLevelServices(r, base->transform());
  BuildBaseUnlocks(base->transform());
  LayStarterCoins(r, tile::kBasePosition + layout::kStarterCoins, price::kStarterCoins);

  auto* lm = GameObject::Create("LevelManager", r)->AddComponent<LevelManager>();
  GameObject::Create("TruckManager", r)->AddComponent<TruckManager>();
  lm->playerBaseParent = base->transform();
  const PlayerRig rig = BuildPlayerRig(r, tile::kPlayerSpawn);
  lm->playerCam = rig.playerCam;
  lm->lookCam = rig.lookCam;
  lm->lookCamTarget = rig.lookCamTarget;
  lm->nukeCam = rig.nukeCam;
  lm->joystick = rig.joystick;
  GameObject* fireworks = GameObject::Create("CelebrationParticles", r);
  fireworks->SetActive(false);
  lm->celebrationParticlesHolder = fireworks->transform();

  // The real camera: the director puts it where the live virtual camera says.
  GameObject* cam = art::BuildCameraAndLight(tile::kPlayerSpawn);
  cam->AddComponent<CameraDirector>();
}

}  // namespace fl::content
