#include "content/player/PlayerFigure.h"

#include "content/economy/CoinCarrying.h"

#include "content/art/Models.h"
#include "content/level/LevelContent.h"
#include "content/ui/UiKit.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/ProceduralClips.h"
#include "engine/audio/AudioSource.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/Prefab.h"
#include "engine/input/Joystick.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/MeshFactory.h"
#include "engine/ui/Image.h"
#include "game/core/LevelManager.h"
#include "game/meta/PlayerSkinHandler.h"
#include "game/player/PlayerController.h"
#include "game/player/PlayerGun.h"
#include "game/player/PlayerHealthIndicator.h"
#include "game/player/PlayerShooting.h"
#include "game/player/healthctr.h"
#include "game/presentation/MoveLookCamTarget.h"
#include "game/presentation/SoundManager.h"
#include "game/ui/PopupScript.h"
#include "game/units/BulletScript.h"

namespace fl::content {

using namespace fl::ui;

namespace {

// Tuning of the figure. moveSpeed is scaled by the 0.02 s physics step, so 550
// gives a top speed of 11 units per second.
constexpr float kMoveSpeed = 550.0f;
// Half the tile width across the row, less a margin for the border.
constexpr float kMaxX = 46.0f;
// Along the row: tiles sit 100 apart on +z, a blank tile at -100, the cities
// from 0 and a blank tile after the last. A level has at most 4 cities, so the
// row ends by z = 450 and 550 keeps every tile of it reachable.
constexpr float kMaxZ = 550.0f;
constexpr int kMaxHealth = 300;

std::shared_ptr<AudioClip> SoundClip(const std::string& name) {
  if (SoundManager* sm = SoundManager::instance.get())
    for (const Sounds& s : sm->sounds)
      if (s.name == name) return s.clip;
  return nullptr;
}

// The range sees enemy units only.
void SetRangeLayerMatrix() {
  LayerMask::SetLayerName(kPlayerRangeLayer, "PlayerRange");
  const int enemy = LayerMask::NameToLayer("enem");
  for (int layer = 0; layer < 32; ++layer)
    Physics::IgnoreLayerCollision(kPlayerRangeLayer, layer, layer != enemy || enemy < 0);
}

void BuildHealthBar(Transform* parent) {
  GameObject* canvas = MakeCanvas("Player Health", parent, 5);
  Image* back = MakeImage("Health Bar", canvas->transform(), Place::At({0.5f, 1}, {0, -80}, {360, 40}), "pixel",
                          Color(0, 0, 0, 0.45f));
  Image* fill = MakeImage("Health Fill", back->transform(), Place::Fill(), "pixel", palette::kGo);
  fill->type = ImageType::Filled;
  fill->fillMethod = FillMethod::Horizontal;
  auto* indicator = back->gameObject()->AddComponent<PlayerHealthIndicator>();
  indicator->healthFill = fill;
  indicator->healthBar = back->transform();
}

}  // namespace

std::shared_ptr<AnimatorController> FigureController() {
  static std::shared_ptr<AnimatorController> controller = [] {
    auto c = std::make_shared<AnimatorController>();
    c->AddState("idle", ProceduralClips::Idle(""));
    c->AddState("run", ProceduralClips::Bob("", 0.1f, 0.32f));
    c->AddState("RifleIdle", ProceduralClips::Recoil("", 0.05f, 3.0f, 0.6f));
    c->AddState("die", ProceduralClips::Fall(""));
    // The names the unit templates use, so shared tooling can drive the figure too.
    c->AddState("Idle", ProceduralClips::Idle(""));
    c->AddState("Run", ProceduralClips::Bob("", 0.1f, 0.32f));
    c->AddState("Shoot", ProceduralClips::Recoil(""));
    return c;
  }();
  return controller;
}

void AddFlagSensor(GameObject* figure) {
  GameObject* sensor = GameObject::Create("Flag Sensor", figure->transform());
  sensor->SetLayer(kFlagSensorLayer);
  auto* sphere = sensor->AddComponent<SphereCollider>();
  sphere->SetRadius(0.6f);
  sphere->SetCenter({0, 0.9f, 0});
  sphere->SetIsTrigger(true);
}

const Prefab* PlayerBulletTemplate() {
  static const char* kId = "PlayerBullet";
  if (const Prefab* p = PrefabRegistry::Find(kId)) return p;
  return PrefabRegistry::Register(kId, Prefab{kId, [](GameObject* root) {
                                                art::AddModel(root, MeshFactory::Sphere(0.14f),
                                                              art::SharedMaterial("PlayerBullet", palette::kGold));
                                                auto* bullet = root->AddComponent<BulletScript>();
                                                bullet->bulletSpeed = 45.0f;
                                                bullet->bulletDamage = 1;
                                                bullet->targetLayers = LayerMask::GetMask({"enem"});
                                              }});
}

const Prefab* PlayerPopupTemplate() {
  static const char* kId = "PlayerPopup";
  if (const Prefab* p = PrefabRegistry::Find(kId)) return p;
  return PrefabRegistry::Register(kId, Prefab{kId, [](GameObject* root) { root->AddComponent<PopupScript>(); }});
}

PlayerRig BuildPlayerRig(Transform* parent, Vector3 position) {
  SetRangeLayerMatrix();
  PlayerRig rig;
  BuildScope scope;  // fields are wired before any Awake runs

  GameObject* figure = GameObject::Create("Player", parent);
  figure->SetTag("Player");
  figure->SetLayer("army");
  figure->transform()->SetPosition(position);
  rig.figure = figure;

  auto* body = figure->AddComponent<Rigidbody>();
  body->SetUseGravity(false);
  body->SetConstraints(RigidbodyConstraints::FreezeRotation | RigidbodyConstraints::FreezePositionY);
  auto* capsule = figure->AddComponent<CapsuleCollider>();
  capsule->SetRadius(0.5f);
  capsule->SetHeight(1.8f);
  capsule->SetCenter({0, 0.9f, 0});

  auto* footsteps = figure->AddComponent<AudioSource>();
  footsteps->SetClip(SoundClip("step"));
  footsteps->SetLoop(true);
  footsteps->SetPlayOnAwake(true);
  footsteps->SetEnabled(false);

  auto* controller = figure->AddComponent<PlayerController>();
  controller->moveSpeed = kMoveSpeed;
  controller->maxX = kMaxX;
  controller->maxZ = kMaxZ;
  controller->thisRigidbody = body;
  controller->footstepAudioSource = footsteps;
  auto* health = figure->AddComponent<healthctr>();
  health->maxHealth = kMaxHealth;
  AddCoinCarrying(figure);
  AddFlagSensor(figure);

  // The figure's animator drives whichever skin it wears; the plain soldier stands
  // in until the skin handler dresses the figure (and where there are no skins).
  GameObject* model = GameObject::Create("Model", figure->transform());
  GameObject* plain = art::AddModelChild(model->transform(), "Default Model", art::SoldierMesh(art::Team::Ally),
                                         art::SharedMaterial("White", Color::white()), {}, Quaternion::identity(),
                                         Vector3(1.1f, 1.1f, 1.1f));
  auto* animator = model->AddComponent<Animator>();
  animator->SetRuntimeAnimatorController(FigureController());
  animator->SetModel(plain->transform());
  controller->animator = animator;
  model->AddComponent<PlayerSkinHandler>()->skinParent = model->transform();

  GameObject* hand = GameObject::Create("Gun Holding Position", figure->transform());
  hand->transform()->SetLocalPosition({0.35f, 1.15f, 0.35f});
  GameObject* gunObject = art::AddModelChild(hand->transform(), "Gun", MeshFactory::Box({0.12f, 0.14f, 0.9f}),
                                             art::SharedMaterial("Gun", Color::Hex(0x2B2B2E)));
  auto* gun = gunObject->AddComponent<PlayerGun>();
  GameObject* muzzle = GameObject::Create("Muzzle", gunObject->transform());
  muzzle->transform()->SetLocalPosition({0, 0, 0.5f});
  gun->bulletTemplate = PlayerBulletTemplate();
  gun->bulletSpawnPoint = muzzle->transform();
  gunObject->SetActive(false);
  controller->gunHoldingPosition = hand->transform();

  GameObject* range = GameObject::Create("Shooting Range", figure->transform());
  range->SetLayer(kPlayerRangeLayer);
  auto* trigger = range->AddComponent<SphereCollider>();
  trigger->SetRadius(kPlayerRangeRadius);
  trigger->SetIsTrigger(true);
  auto* gunshot = range->AddComponent<AudioSource>();
  gunshot->SetClip(SoundClip("shot"));
  gunshot->SetPlayOnAwake(false);
  auto* shooting = range->AddComponent<PlayerShooting>();
  shooting->playerGun = gun;
  shooting->playerController = controller;
  shooting->gunshotAudio = gunshot;
  shooting->popupTemplate = PlayerPopupTemplate();
  GameObject* marking = art::AddModelChild(
      range->transform(), "Range Indicator", MeshFactory::Ring(kPlayerRangeRadius - 0.3f, kPlayerRangeRadius),
      art::SharedMaterial("PlayerRange", Color::Hex(0x35C759, 0.45f)), {0, 0.05f, 0});
  marking->SetActive(false);
  shooting->rangeIndicator = marking->transform();
  controller->shootingScript = shooting;

  BuildHealthBar(parent);

  GameObject* joystickObject = GameObject::Create("Joystick", parent);
  rig.joystick = joystickObject->AddComponent<Joystick>();
  controller->joystick = rig.joystick;

  GameObject* camObject = GameObject::Create("Player Cam", parent);
  rig.playerCam = camObject->AddComponent<VirtualCamera>();
  rig.playerCam->follow = figure->transform();
  rig.playerCam->followOffset = {0, 18, -14};
  rig.playerCam->priority = 10;
  // A fixed three-quarter view, so the picture never sways. It aims a few steps
  // ahead of the figure: the figure stands in the lower part of the screen and
  // the field in front of it (where the fights are) gets the room.
  camObject->transform()->SetRotation(Quaternion::LookRotation(Vector3{0, -18, 14 + 6}));

  GameObject* lookTarget = GameObject::Create("Look Cam Target", parent);
  lookTarget->transform()->SetPosition(position);
  lookTarget->AddComponent<MoveLookCamTarget>();
  rig.lookCamTarget = lookTarget->transform();
  GameObject* lookObject = GameObject::Create("Look Cam", parent);
  rig.lookCam = lookObject->AddComponent<VirtualCamera>();
  rig.lookCam->follow = lookTarget->transform();
  rig.lookCam->followOffset = {0, 34, -26};
  lookObject->transform()->SetRotation(Quaternion::LookRotation(Vector3{0, -34, 26}));
  rig.lookCam->priority = 11;
  lookObject->SetActive(false);
  GameObject* nukeObject = GameObject::Create("Nuke Cam", parent);
  rig.nukeCam = nukeObject->AddComponent<VirtualCamera>();
  rig.nukeCam->priority = 12;
  nukeObject->SetActive(false);

  if (LevelManager* level = LevelManager::instance.get()) {
    level->playerTransform = figure->transform();
    level->playerCam = rig.playerCam;
    level->lookCam = rig.lookCam;
    level->lookCamTarget = rig.lookCamTarget;
    level->nukeCam = rig.nukeCam;
    level->joystick = rig.joystick;
  }
  return rig;
}

GameObject* BuildPlayer(Transform* parent, Vector3 position) { return BuildPlayerRig(parent, position).figure; }

}  // namespace fl::content
