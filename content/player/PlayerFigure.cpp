/*
 * Assembles the player's figure and the rig around it from the tuning in Units().figure, which has
 * to be loaded first. PlayerController is the hub: it is handed the body, animator, gun position,
 * shooting script and joystick, while PlayerShooting gets the gun, the controller and the popup
 * template. Parts that move with the figure are its children, but the health bar, joystick and
 * cameras hang under the given parent. Bullet and popup templates are registered on first use.
 */
#include "content/player/PlayerFigure.h"

#include <cmath>

#include "content/art/FieldView.h"
#include "content/economy/CoinCarrying.h"

#include "content/art/Models.h"
#include "content/player/PowerupField.h"
#include "content/level/LevelContent.h"
#include "content/ui/UiKit.h"
#include "content/units/UnitStats.h"
#include "content/units/UnitTemplates.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/ProceduralClips.h"
#include "engine/audio/AudioSource.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/core/Prefab.h"
#include "engine/input/Joystick.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/MeshFactory.h"
#include "engine/ui/Image.h"
#include "game/core/Layers.h"
#include "game/core/LevelManager.h"
#include "game/core/Tags.h"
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

// The figure's tuning is units.json's "figure": maxX is half the tile width less
// a margin for the border; along the row tiles sit 100 apart on +z, a blank tile
// at -100, the cities from 0 and a blank tile after the last, so with at most 4
// cities the row ends by z = 450 and a maxZ of 550 keeps every tile reachable.

// The range sees enemy units only.
void SetRangeLayerMatrix() {
  LayerMask::SetLayerName(kPlayerRangeLayer, layers::kPlayerRange);
  const int enemy = LayerMask::NameToLayer(layers::kEnemy);
  // Ignoring is switched on for the 31 other layers and off for the enemy layer. A negative index
  // means there is no such layer; then all 32 are ignored and the range detects nothing.
  for (int layer = 0; layer < 32; ++layer)
    Physics::IgnoreLayerCollision(kPlayerRangeLayer, layer, layer != enemy || enemy < 0);
}

void BuildHealthBar(Transform* parent) {
  GameObject* canvas = MakeCanvas("Player Health", parent, 5);
  Image* back = MakeImage("Health Bar", canvas->transform(), Place::At({0.5f, 1}, {-60, -178}, {560, 26}), "pixel",
                          Color(0, 0, 0, 0.45f));
  Image* fill = MakeImage("Health Fill", back->transform(), Place::Fill(), "pixel", palette::kGo);
  // As a filled image it can show a share of health by its fill amount, without being resized.
  fill->type = ImageType::Filled;
  fill->fillMethod = FillMethod::Horizontal;
  auto* indicator = back->gameObject()->AddComponent<PlayerHealthIndicator>();
  indicator->healthFill = fill;
  indicator->healthBar = back->transform();
}

}  // namespace

// The figure's animator states come from units.json ("figure"."animator"); every
// skin's model is driven by the same controller.
std::shared_ptr<AnimatorController> FigureController() { return UnitController(Units().figure.animator); }

// The sensor is a child object because a GameObject has one layer: the body stays on the army
// layer while this trigger has its own. Its centre is at half the body height, so a height of 2
// would put it at y 1.
void AddFlagSensor(GameObject* figure) {
  GameObject* sensor = GameObject::Create("Flag Sensor", figure->transform());
  sensor->SetLayer(kFlagSensorLayer);
  auto* sphere = sensor->AddComponent<SphereCollider>();
  const FigureDef& tuning = Units().figure;
  sphere->SetRadius(tuning.flagSensorRadius);
  sphere->SetCenter({0, tuning.bodyHeight * 0.5f, 0});
  sphere->SetIsTrigger(true);
}

const Prefab* PlayerBulletTemplate() {
  static const char* kId = "PlayerBullet";
  // A second call returns the registered template instead of replacing it. Speed and damage are
  // read inside the build function, so they come from the unit data as it stands when a bullet is
  // built.
  if (const Prefab* p = PrefabRegistry::Find(kId)) return p;
  return PrefabRegistry::Register(kId, Prefab{kId, [](GameObject* root) {
                                                art::AddModel(root, MeshFactory::Sphere(0.14f),
                                                              art::SharedMaterial("PlayerBullet", palette::kGold));
                                                auto* bullet = root->AddComponent<BulletScript>();
                                                bullet->bulletSpeed = Units().figure.bulletSpeed;
                                                bullet->bulletDamage = Units().figure.bulletDamage;
                                                bullet->targetLayers = LayerMask::GetMask({layers::kEnemy});
                                              }});
}

const Prefab* PlayerPopupTemplate() {
  static const char* kId = "PlayerPopup";
  if (const Prefab* p = PrefabRegistry::Find(kId)) return p;
  return PrefabRegistry::Register(kId, Prefab{kId, [](GameObject* root) { root->AddComponent<PopupScript>(); }});
}

// Works outward from the figure so that a component exists before another is given it. The
// returned rig refers to the figure, joystick, cameras and look target; the objects themselves
// live in the hierarchy under `parent`.
PlayerRig BuildPlayerRig(Transform* parent, Vector3 position) {
  SetRangeLayerMatrix();
  PlayerRig rig;
  BuildScope scope;  // fields are wired before any Awake runs

  GameObject* figure = GameObject::Create("Player", parent);
  figure->SetTag(tags::kPlayer);
  figure->SetLayer(layers::kArmy);
  figure->transform()->SetPosition(position);
  rig.figure = figure;

  auto* body = figure->AddComponent<Rigidbody>();
  body->SetUseGravity(false);
  // Collisions can neither tip the figure nor lift it: with gravity off and y frozen it keeps the
  // height it was placed at.
  body->SetConstraints(RigidbodyConstraints::FreezeRotation | RigidbodyConstraints::FreezePositionY);
  const FigureDef& tuning = Units().figure;
  auto* capsule = figure->AddComponent<CapsuleCollider>();
  capsule->SetRadius(tuning.bodyRadius);
  capsule->SetHeight(tuning.bodyHeight);
  // Half the height up, so the capsule stands on the figure's origin: a height of 2 spans y 0 to
  // 2.
  capsule->SetCenter({0, tuning.bodyHeight * 0.5f, 0});

  auto* footsteps = figure->AddComponent<AudioSource>();
  footsteps->SetLoop(true);
  footsteps->SetPlayOnAwake(true);
  // Starts disabled although it is set to play on awake, so the loop is silent until the source is
  // enabled.
  footsteps->SetEnabled(false);

  auto* controller = figure->AddComponent<PlayerController>();
  controller->moveSpeed = tuning.moveSpeed;
  controller->maxX = tuning.maxX;
  controller->maxZ = tuning.maxZ;
  controller->acceleration = tuning.acceleration;
  controller->rotationSpeed = tuning.turnRate;
  controller->thisRigidbody = body;
  controller->footstepAudioSource = footsteps;
  controller->footstepSoundName = tuning.footstepSound;
  auto* health = figure->AddComponent<healthctr>();
  health->maxHealth = tuning.maxHealth;
  AddCoinCarrying(figure);
  AddFlagSensor(figure);
  BuildPowerupField(figure->transform());

  // The figure's animator drives whichever skin it wears; the plain soldier stands
  // in until the skin handler dresses the figure (and where there are no skins).
  GameObject* model = GameObject::Create("Model", figure->transform());
  GameObject* plain = art::AddModelChild(model->transform(), "Default Model", art::SoldierMesh(art::Team::Ally),
                                         art::SharedMaterial("White", Color::white()), {}, Quaternion::identity(),
                                         Vector3::one() * tuning.modelScale);
  // Seen through whatever stands between it and the camera.
  if (auto* r = plain->GetComponent<MeshRenderer>()) r->silhouette = Color(0.55f, 0.75f, 1.0f, 0.65f);
  // The Animator sits on the parent of the models, not on the soldier, so it stays in place when
  // the model it drives is swapped.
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
  // Just past the barrel: half of the 0.9 length is 0.45, so bullets start 0.05 ahead of it and
  // not inside the gun.
  muzzle->transform()->SetLocalPosition({0, 0, 0.5f});
  gun->bulletTemplate = PlayerBulletTemplate();
  gun->bulletSpawnPoint = muzzle->transform();
  gunObject->SetActive(false);
  controller->gunHoldingPosition = hand->transform();

  GameObject* range = GameObject::Create("Shooting Range", figure->transform());
  // Needs the layer that SetRangeLayerMatrix restricted; on the figure's army layer the trigger
  // would follow other collision rules.
  range->SetLayer(kPlayerRangeLayer);
  auto* trigger = range->AddComponent<SphereCollider>();
  // One radius serves both the trigger and the ring drawn on the ground, so what the player sees
  // matches what is detected: a radius of 6 gives a ring from 5.7 to 6.
  const float rangeRadius = tuning.rangeRadius;
  trigger->SetRadius(rangeRadius);
  trigger->SetIsTrigger(true);
  auto* gunshot = range->AddComponent<AudioSource>();
  gunshot->SetPlayOnAwake(false);
  auto* shooting = range->AddComponent<PlayerShooting>();
  shooting->playerGun = gun;
  shooting->playerController = controller;
  shooting->gunshotAudio = gunshot;
  shooting->gunshotSoundName = tuning.gunshotSound;
  shooting->shootingRate = tuning.shotInterval;
  shooting->popupTemplate = PlayerPopupTemplate();
  GameObject* marking =
      art::AddModelChild(range->transform(), "Range Indicator", MeshFactory::Ring(rangeRadius - 0.3f, rangeRadius),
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
  // The three cameras take priorities 10, 11 and 12, and the other two start inactive, so this is
  // the one of them in use at first.
  rig.playerCam->priority = 10;
  // A fixed three-quarter view, so the picture never sways (content/art/camera.json).
  FrameOverField(rig.playerCam);

  GameObject* lookTarget = GameObject::Create("Look Cam Target", parent);
  // Starts where the figure stands, so the look camera first frames the same spot as the player's.
  lookTarget->transform()->SetPosition(position);
  lookTarget->AddComponent<MoveLookCamTarget>();
  rig.lookCamTarget = lookTarget->transform();
  GameObject* lookObject = GameObject::Create("Look Cam", parent);
  rig.lookCam = lookObject->AddComponent<VirtualCamera>();
  rig.lookCam->follow = lookTarget->transform();
  // The same framing as the player's view: dragging it only moves what is framed.
  FrameOverField(rig.lookCam);
  rig.lookCam->priority = 11;
  lookObject->SetActive(false);
  GameObject* nukeObject = GameObject::Create("Nuke Cam", parent);
  // Unlike the other two cameras, it is given no follow target or framing here.
  rig.nukeCam = nukeObject->AddComponent<VirtualCamera>();
  rig.nukeCam->priority = 12;
  nukeObject->SetActive(false);
  return rig;
}

// For callers that need just the figure; the joystick and cameras are still created, but the
// references to them are dropped.
GameObject* BuildPlayer(Transform* parent, Vector3 position) { return BuildPlayerRig(parent, position).figure; }

}  // namespace fl::content
