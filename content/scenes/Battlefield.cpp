/*
 * Assembles the world half of a level run and wires it together. The tile spawner and enemy
 * spawner come first, then the base with what stands on it, then the LevelManager and the player
 * rig whose cameras and joystick it receives. Guidance, heal glow, effects and the real camera
 * follow, since several of them need the base or the figure. Most positions and spacings are read
 * from Layout(), so the content data has to be loaded beforehand.
 */
#include "content/scenes/Battlefield.h"

#include "content/art/Models.h"
#include "content/buildings/StrikeSites.h"
#include "content/economy/BaseTuning.h"
#include "content/economy/PaySpots.h"
#include "content/economy/RescueTuning.h"
#include "content/effects/Effects.h"
#include "content/meta/Guidance.h"
#include "content/player/HealGlow.h"
#include "content/effects/Presentation.h"
#include "content/player/LevelServices.h"
#include "content/presentation/GuideCameras.h"
#include "engine/camera/Camera.h"
#include "engine/camera/CameraDirector.h"

#include "content/level/LevelContent.h"
#include "content/level/TileTemplates.h"
#include "content/player/PlayerFigure.h"
#include "content/units/ArmyBase.h"
#include "content/units/UnitStats.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/input/Joystick.h"
#include "engine/render/ParticleSystem.h"
#include "game/buildings/TruckManager.h"
#include "game/core/LevelManager.h"
#include "game/core/Tags.h"
#include "game/level/EnemySpawnManager.h"
#include "game/level/LevelSpawnManager.h"
#include "game/presentation/FireworksAudio.h"

namespace fl::content {

namespace {

// Fireworks over a captured flag: the shells of effects.json bursting in turn,
// repeating while the holder is shown (the next tile hides it).
GameObject* BuildCelebration(Transform* parent) {
  // The holder is switched off before any shell is added, so no burst plays or sounds while the
  // level is being built. Whoever shows the holder starts all the shells together, and their start
  // delays then spread them out.
  GameObject* holder = GameObject::Create("CelebrationParticles", parent);
  holder->SetActive(false);
  const CelebrationDef& fw = Effects().celebration;
  for (const ShellDef& shell : fw.shells) {
    GameObject* burst = GameObject::Create("Shell", holder->transform());
    burst->transform()->SetLocalPosition(shell.at);
    auto* ps = burst->AddComponent<ParticleSystem>();
    ps->looping = true;
    ps->duration = fw.duration;
    ps->startDelay = shell.delay;
    // No steady stream: every particle comes from the single burst at time 0 of each loop, and
    // maxParticles below is set to the size of that one burst.
    ps->rateOverTime = 0.0f;
    ps->bursts = {ParticleBurst{0.0f, fw.count, 1, 0.01f}};
    ps->startLifetime = ParticleRange(fw.lifetime[0], fw.lifetime[1]);
    ps->startSpeed = ParticleRange(fw.speed[0], fw.speed[1]);
    ps->startSize = ParticleRange(fw.size[0], fw.size[1]);
    ps->startColor = shell.colour;
    ps->startColor2 = shell.colour2;
    ps->gravityModifier = fw.gravity;
    ps->drag = fw.drag;
    ps->shape = ParticleShape::Sphere;
    ps->radius = fw.radius;
    ps->blend = ParticleBlend::Alpha;  // keeps the colours over bright sand and sky
    ps->maxParticles = fw.count;
    auto* audio = burst->AddComponent<FireworksAudio>();
    // Each sound component watches the particle system of its own shell, so the audio can keep to
    // that shell's delay.
    audio->particleSys = ps;
  }
  return holder;
}

}  // namespace

// The order matters here: the base precedes everything that takes its transform, and the
// LevelManager precedes the player rig.
void BuildBattlefield(GameObject* root) {
  Transform* r = root->transform();

  GameObject* spawnerObj = GameObject::Create("LevelSpawnManager", r);
  auto* spawner = spawnerObj->AddComponent<LevelSpawnManager>();
  spawner->worlds = Worlds();
  spawner->tileSpawnPos = GameObject::Create("TileSpawnPos", spawnerObj->transform())->transform();
  // The spacing equals the depth of a tile row, so neighbouring tiles meet edge to edge.
  spawner->distanceBetweenTwoTiles = Layout().tile.rowDepth;

  auto* enemies = GameObject::Create("EnemySpawnManager", r)->AddComponent<EnemySpawnManager>();
  // The enemy templates by UnitType: soldier, tank, big soldier.
  for (const std::string& id : Units().enemyForType) {
    // A missing template is logged and still pushed as null. Skipping it would shift the later
    // entries, and the list is indexed by unit type: without the soldier, the tank would land at
    // index 0.
    const Prefab* p = PrefabRegistry::Find(id);
    if (!p) LogError("Enemy template \"" + id + "\" is not registered");
    enemies->enemyTypes.push_back(p);
  }
  enemies->EnemySpawnPatterns = EnemyPatternTemplates();

  // The base stands on tile 0 (the row starts at the origin); the truck moves it on.
  GameObject* base = GameObject::Create("PlayerBase", r);
  base->SetTag(tags::kPlayerBaseHolder);
  // Set before the builders below run, so anything they place by world position starts from the
  // right spot.
  base->transform()->SetPosition(Layout().tile.basePosition);
  BuildArmyBase(base->transform());
  BuildLevelServices(r, base->transform());
  BuildBaseUnlocks(base->transform());
  BuildSpecialSites(base->transform());
  // These coins go under the root and not under the base, so they stay where they lie when the
  // base moves on. That is why the base position is added to the centre by hand.
  LayStarterCoins(r, Layout().tile.basePosition + Layout().starterCoinsCentre, Price().starterCoins);
  BuildEconomyRescue(r, base->transform());

  // Created ahead of BuildPlayerRig, which fills the slots of a registered LevelManager. The
  // figure slot depends on this, as it is not assigned here; the cameras and the joystick are also
  // set explicitly below.
  auto* lm = GameObject::Create("LevelManager", r)->AddComponent<LevelManager>();
  BuildSupplyTruck(GameObject::Create("TruckManager", r)->AddComponent<TruckManager>());
  lm->playerBaseParent = base->transform();
  const PlayerRig rig = BuildPlayerRig(r, Layout().tile.playerSpawn);
  lm->playerCam = rig.playerCam;
  lm->lookCam = rig.lookCam;
  lm->lookCamTarget = rig.lookCamTarget;
  lm->nukeCam = rig.nukeCam;
  lm->joystick = rig.joystick;
  // Needs the finished rig: the drag area feeds the rig's look target and stops above its
  // joystick.
  BuildGuideCameras(r, rig.lookCamTarget, rig.joystick);
  BuildGuidance(r, base->transform());
  BuildBaseSpawn(base->transform());
  AddHealGlow(rig.figure, base->transform());
  // Parented to the root, apart from the base, and handed over as a transform so the run
  // controller can show it at a capture.
  lm->celebrationParticlesHolder = BuildCelebration(r)->transform();
  if (rig.figure) BuildWinCelebration(rig.figure->transform());
  BuildWarSmoke(base->transform());

  // The real camera: the director puts it where the live virtual camera says.
  GameObject* cam = art::BuildCameraAndLight(Layout().tile.playerSpawn);
  cam->AddComponent<CameraDirector>();
  // Over the field the camera clears to the level's world sky (zenith to horizon).
  if (auto* c = cam->GetComponent<Camera>()) c->clearFlags = CameraClearFlags::Skybox;
}

}  // namespace fl::content
