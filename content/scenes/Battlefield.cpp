#include "content/scenes/Battlefield.h"

#include "content/art/Models.h"
#include "content/economy/PaySpots.h"
#include "content/meta/Guidance.h"
#include "content/player/HealGlow.h"
#include "content/player/LevelServices.h"
#include "content/presentation/GuideCameras.h"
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
#include "engine/render/ParticleSystem.h"
#include "game/presentation/FireworksAudio.h"
#include "game/buildings/TruckManager.h"
#include "game/core/LevelManager.h"
#include "game/level/EnemySpawnManager.h"
#include "game/level/LevelSpawnManager.h"

namespace fl::content {

namespace {

// The enemy templates by UnitType: soldier, tank, big soldier.
constexpr const char* kEnemyTemplateIds[] = {"enemy_soldier", "enemy_tank", "enemy_big_soldier"};

// Fireworks over a captured flag: four shells bursting in turn in the team's
// colours and gold, repeating while the holder is shown (the next tile hides it).
GameObject* BuildCelebration(Transform* parent) {
  GameObject* holder = GameObject::Create("CelebrationParticles", parent);
  holder->SetActive(false);
  struct Shell {
    Vector3 at;
    Color a, b;
    float delay;
  };
  const Shell shells[] = {
      {{-3.0f, 8.0f, 1.0f}, Color::Hex(0x3B7DFF), Color::Hex(0xF2F4F7), 0.0f},
      {{3.0f, 9.5f, -1.0f}, Color::Hex(0xF5C542), Color::Hex(0xFFE38A), 0.35f},
      {{0.5f, 11.0f, 2.0f}, Color::Hex(0x35C759), Color::Hex(0xF2F4F7), 0.7f},
      {{-1.5f, 7.0f, -2.0f}, Color::Hex(0xFF9F0A), Color::Hex(0xFFE38A), 1.05f},
  };
  for (const Shell& shell : shells) {
    GameObject* burst = GameObject::Create("Shell", holder->transform());
    burst->transform()->SetLocalPosition(shell.at);
    auto* ps = burst->AddComponent<ParticleSystem>();
    ps->looping = true;
    ps->duration = 1.4f;
    ps->startDelay = shell.delay;
    ps->rateOverTime = 0.0f;
    ps->bursts = {ParticleBurst{0.0f, 48, 1, 0.01f}};
    ps->startLifetime = ParticleRange(0.8f, 1.3f);
    ps->startSpeed = ParticleRange(5.0f, 8.0f);
    ps->startSize = ParticleRange(0.35f, 0.6f);
    ps->startColor = shell.a;
    ps->startColor2 = shell.b;
    ps->gravityModifier = 0.35f;
    ps->drag = 1.2f;
    ps->shape = ParticleShape::Sphere;
    ps->radius = 0.3f;
    ps->blend = ParticleBlend::Alpha;  // keeps the colours over bright sand and sky
    ps->maxParticles = 48;
    auto* audio = burst->AddComponent<FireworksAudio>();
    audio->particleSys = ps;
  }
  return holder;
}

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
  BuildGuideCameras(r, rig.lookCamTarget, rig.joystick);
  BuildGuidance(r, base->transform());
  BuildBaseSpawn(base->transform());
  AddHealGlow(rig.figure, base->transform());
  lm->celebrationParticlesHolder = BuildCelebration(r)->transform();

  // The real camera: the director puts it where the live virtual camera says.
  GameObject* cam = art::BuildCameraAndLight(tile::kPlayerSpawn);
  cam->AddComponent<CameraDirector>();
}

}  // namespace fl::content
