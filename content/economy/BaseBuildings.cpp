#include "content/economy/BaseBuildings.h"

#include <cmath>
#include <string>

#include "content/art/Models.h"
#include "content/economy/BaseTuning.h"
#include "content/ui/UiKit.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshFactory.h"
#include "engine/tween/TweenPlayer.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/buildings/ArmorAddTrigger.h"
#include "game/buildings/ArmorNumberIndicator.h"
#include "game/buildings/Armory.h"
#include "game/buildings/GunBuilding.h"
#include "game/buildings/GunBuildingBoxColliderActivation.h"
#include "game/buildings/GunBuildingModelRotation.h"
#include "game/buildings/GunBuildingTrigger.h"
#include "game/core/Tags.h"

namespace fl::content {

namespace {

constexpr float kLabelScale = 0.7f;    // floating labels: the same size on screen as the pay spots' prices
constexpr float kPadSize = 3.2f;       // square pay pad, world units
constexpr float kAppearScale = 0.01f;  // models start this small and scale in with an overshoot
constexpr float kAppearSeconds = 0.5f;
constexpr float kCratePopSeconds = 0.25f;

// Colours of the two buildings (walls and team trim follow the barracks).
constexpr Color kStone = Color::Hex(0xB9A58A);
constexpr Color kConcrete = Color::Hex(0xCBC5B8);
constexpr Color kWood = Color::Hex(0xA0703C);
constexpr Color kWoodDark = Color::Hex(0x7A5230);
constexpr Color kDark = Color::Hex(0x3A3A3C);
constexpr Color kMetal = Color::Hex(0x5A5F66);
constexpr Color kOlive = Color::Hex(0x6B7B3A);
constexpr Color kOliveDark = Color::Hex(0x4C5829);
constexpr Color kKhaki = Color::Hex(0xD9C98C);
constexpr Color kSandbag = Color::Hex(0xC8B27A);
constexpr Color kWhite = Color::Hex(0xF2F4F7);

// The armory's deck: its top carries the pile's first layer (crate centres at 1.3).
constexpr float kFoundationTop = 0.2f;
constexpr float kDeckTop = 1.15f;
constexpr float kDeckCentreZ = 0.5f;

// Crate size: a layer is 0.3 high, so crates of 0.28 leave a thin gap between layers.
constexpr Vector3 kCrateSize{0.58f, 0.28f, 0.52f};

constexpr float kGunSignHeight = 4.3f;
constexpr float kSignScale = 1.5f;  // the rifle sign reads from the camera above

Quaternion Yaw(float degrees) { return Quaternion::Euler({0, degrees, 0}); }
Quaternion Roll(float degrees) { return Quaternion::Euler({0, 0, degrees}); }
Quaternion Pitch(float degrees) { return Quaternion::Euler({degrees, 0, 0}); }

// Models are merged from coloured parts and drawn with a white material.
std::shared_ptr<Material> PlainMaterial() { return art::SharedMaterial("base_building", Color::white()); }

std::shared_ptr<Mesh> CrateMesh() {
  static std::shared_ptr<Mesh> mesh = [] {
    MeshBuilder b;
    const Vector3 s = kCrateSize;
    b.Add(*MeshFactory::Box(s), {}, Quaternion::identity(), Vector3::one(), kOlive);
    // Two straps around the crate and a stencilled plate on the lid.
    for (float x : {-0.17f, 0.17f})
      b.Add(*MeshFactory::Box({0.07f, s.y + 0.02f, s.z + 0.02f}), {x, 0, 0}, Quaternion::identity(), Vector3::one(),
            kOliveDark);
    b.Add(*MeshFactory::Box({0.16f, 0.012f, 0.16f}), {0, s.y * 0.5f + 0.006f, 0}, Quaternion::identity(),
          Vector3::one(), kKhaki);
    b.Add(*MeshFactory::Box({0.2f, 0.1f, 0.012f}), {0, 0, s.z * 0.5f + 0.006f}, Quaternion::identity(), Vector3::one(),
          kKhaki);
    return b.Build("armor_box");
  }();
  return mesh;
}

// The depot: a foundation slab, a stone shed with a roll-up door and a team
// banner, an open wooden loading deck in front (the pile stays in view from the
// camera above), and steps.
std::shared_ptr<Mesh> ArmoryMesh() {
  static std::shared_ptr<Mesh> mesh = [] {
    const Quaternion id = Quaternion::identity();
    const Vector3 one = Vector3::one();
    const Color trim = art::TeamTrim(art::Team::Ally);
    const Color team = art::TeamColor(art::Team::Ally);
    MeshBuilder b;
    b.Add(*MeshFactory::Box({6.4f, kFoundationTop, 5.2f}), {0, kFoundationTop * 0.5f, 0}, id, one, kConcrete);
    // Shed along the back, z -2.5 .. -0.5.
    b.Add(*MeshFactory::Box({6.0f, 2.6f, 2.0f}), {0, kFoundationTop + 1.3f, -1.5f}, id, one, kStone);
    b.Add(*MeshFactory::Box({6.4f, 0.3f, 2.7f}), {0, kFoundationTop + 2.75f, -1.35f}, id, one, trim);
    b.Add(*MeshFactory::Box({6.5f, 0.12f, 0.5f}), {0, kFoundationTop + 2.55f, -0.15f}, Pitch(18), one, team);
    b.Add(*MeshFactory::Box({2.9f, 1.4f, 0.08f}), {0, kDeckTop + 0.7f, -0.47f}, id, one, kDark);
    for (float y : {kDeckTop + 0.45f, kDeckTop + 0.95f})
      b.Add(*MeshFactory::Box({2.9f, 0.05f, 0.1f}), {0, y, -0.46f}, id, one, kMetal);
    // Banner with a white shield on the shed front, right of the door.
    b.Add(*MeshFactory::Box({0.9f, 1.4f, 0.05f}), {2.35f, 1.85f, -0.47f}, id, one, team);
    b.Add(*MeshFactory::Box({0.44f, 0.34f, 0.04f}), {2.35f, 2.05f, -0.44f}, id, one, kWhite);
    b.Add(*MeshFactory::Box({0.31f, 0.31f, 0.04f}), {2.35f, 1.88f, -0.44f}, Roll(45), one, kWhite);
    // Loading deck, z -0.5 .. 1.5, with plank seams and a darker front edge.
    const float deckHeight = kDeckTop - kFoundationTop;
    b.Add(*MeshFactory::Box({3.4f, deckHeight, 2.0f}), {0, kFoundationTop + deckHeight * 0.5f, kDeckCentreZ}, id, one,
          kWood);
    for (float z : {-0.1f, 0.5f, 1.1f})
      b.Add(*MeshFactory::Box({3.42f, 0.02f, 0.04f}), {0, kDeckTop, z}, id, one, kWoodDark);
    b.Add(*MeshFactory::Box({3.5f, 0.14f, 0.14f}), {0, kDeckTop - 0.07f, 1.5f}, id, one, kWoodDark);
    b.Add(*MeshFactory::Box({1.4f, 0.62f, 0.4f}), {0, kFoundationTop + 0.31f, 1.7f}, id, one, kWoodDark);
    b.Add(*MeshFactory::Box({1.4f, 0.31f, 0.4f}), {0, kFoundationTop + 0.155f, 2.1f}, id, one, kWoodDark);
    // A low rail on both sides of the deck keeps the pile open to the sky.
    for (float x : {-1.65f, 1.65f}) {
      for (float z : {-0.35f, 0.55f, 1.45f})
        b.Add(*MeshFactory::Box({0.1f, 0.5f, 0.1f}), {x, kDeckTop + 0.25f, z}, id, one, kWoodDark);
      b.Add(*MeshFactory::Box({0.1f, 0.08f, 1.9f}), {x, kDeckTop + 0.46f, 0.55f}, id, one, kWoodDark);
    }
    // Spare crates stacked beside the deck.
    const std::shared_ptr<Mesh> crate = CrateMesh();
    b.Add(*crate, {-2.45f, kFoundationTop + 0.14f, 0.2f}, id, one);
    b.Add(*crate, {-2.45f, kFoundationTop + 0.43f, 0.25f}, Yaw(12), one);
    b.Add(*crate, {-2.45f, kFoundationTop + 0.14f, 0.85f}, Yaw(-6), one);
    b.Add(*crate, {2.45f, kFoundationTop + 0.14f, 0.6f}, Yaw(80), one);
    return b.Build("armory");
  }();
  return mesh;
}

// The gun hut: a concrete plinth ringed by sandbags, a stone hut with a blue
// band, a flat trim roof and a turntable for the rifle sign.
std::shared_ptr<Mesh> GunHutMesh() {
  static std::shared_ptr<Mesh> mesh = [] {
    const Quaternion id = Quaternion::identity();
    const Vector3 one = Vector3::one();
    MeshBuilder b;
    b.Add(*MeshFactory::Cylinder(2.4f, 0.3f, 8), {0, 0.15f, 0}, Yaw(22.5f), one, kConcrete);
    b.Add(*MeshFactory::Box({2.8f, 2.1f, 2.4f}), {0, 0.3f + 1.05f, -0.2f}, id, one, kStone);
    b.Add(*MeshFactory::Box({2.84f, 0.28f, 2.44f}), {0, 2.05f, -0.2f}, id, one, art::TeamColor(art::Team::Ally));
    b.Add(*MeshFactory::Box({3.2f, 0.25f, 2.8f}), {0, 2.525f, -0.2f}, id, one, art::TeamTrim(art::Team::Ally));
    b.Add(*MeshFactory::Box({1.0f, 1.45f, 0.06f}), {0, 0.3f + 0.725f, 1.02f}, id, one, kDark);
    for (float x : {-0.95f, 0.95f}) b.Add(*MeshFactory::Box({0.55f, 0.16f, 0.06f}), {x, 1.55f, 1.02f}, id, one, kDark);
    // Sandbags on the plinth's rim, open at the front.
    const std::shared_ptr<Mesh> bag = MeshFactory::Sphere(0.3f, 10, 5);
    for (int i = 0; i < 11; ++i) {
      const float angle = 50.0f + 26.0f * static_cast<float>(i);  // degrees from +z, skipping the front
      const float rad = angle * 3.14159265f / 180.0f;
      b.Add(*bag, {2.0f * std::sin(rad), 0.42f, 2.0f * std::cos(rad)}, Yaw(angle), {1.5f, 0.6f, 1.0f}, kSandbag);
    }
    b.Add(*MeshFactory::Cylinder(0.28f, 0.7f, 8), {0, 2.65f + 0.35f, -0.2f}, id, one, kMetal);
    b.Add(*MeshFactory::Cylinder(0.6f, 0.12f, 12), {0, 3.4f, -0.2f}, id, one, art::TeamColor(art::Team::Ally));
    return b.Build("gun_hut");
  }();
  return mesh;
}

// The rifle sign, about 2.8 long along x, centred on its turning axis.
std::shared_ptr<Mesh> RifleSignMesh() {
  static std::shared_ptr<Mesh> mesh = [] {
    const Quaternion id = Quaternion::identity();
    const Vector3 one = Vector3::one();
    const Quaternion alongX = Roll(90);
    MeshBuilder b;
    b.Add(*MeshFactory::Box({1.0f, 0.32f, 0.2f}), {0, 0, 0}, id, one, kDark);
    b.Add(*MeshFactory::Cylinder(0.07f, 1.1f, 8), {1.05f, 0.06f, 0}, alongX, one, kMetal);
    b.Add(*MeshFactory::Cylinder(0.1f, 0.16f, 8), {1.6f, 0.06f, 0}, alongX, one, kDark);
    b.Add(*MeshFactory::Box({0.8f, 0.3f, 0.18f}), {-0.85f, -0.07f, 0}, Roll(-8), one, Color::Hex(0x8B5A2B));
    b.Add(*MeshFactory::Box({0.14f, 0.36f, 0.16f}), {-0.28f, -0.28f, 0}, Roll(15), one, Color::Hex(0x8B5A2B));
    b.Add(*MeshFactory::Box({0.18f, 0.44f, 0.14f}), {0.2f, -0.32f, 0}, Roll(-10), one, kMetal);
    b.Add(*MeshFactory::Cylinder(0.08f, 0.55f, 8), {0.05f, 0.29f, 0}, alongX, one, Color::Hex(0x1C1C1E));
    b.Add(*MeshFactory::Box({0.3f, 0.06f, 0.22f}), {0.42f, 0.17f, 0}, id, one, ui::palette::kGold);
    // A stand under the rifle, so it sits on the turntable.
    b.Add(*MeshFactory::Cylinder(0.06f, 0.45f, 6), {0, -0.33f, 0}, id, one, kMetal);
    return b.Build("rifle_sign");
  }();
  return mesh;
}

// The bullet drawn on the gun building's pad.
std::shared_ptr<Mesh> BulletIconMesh() {
  static std::shared_ptr<Mesh> mesh = [] {
    MeshBuilder b;
    b.Add(*MeshFactory::Cylinder(0.22f, 0.6f, 10), {0, 0, -0.1f}, Pitch(90), Vector3::one(), ui::palette::kGold);
    b.Add(*MeshFactory::Cone(0.22f, 0.4f, 10), {0, 0, 0.4f}, Pitch(90), Vector3::one(), Color::Hex(0xC98A2B));
    return b.Build("bullet_icon");
  }();
  return mesh;
}

// A flat pad with a frame, carrying a trigger box; built inactive so the caller
// can finish it before its components wake.
GameObject* MakePayPad(Transform* parent, const std::string& name, Vector3 localPosition, Color fill, Color frame) {
  GameObject* pad = GameObject::Create(name, parent);
  pad->SetActive(false);
  pad->transform()->SetLocalPosition(localPosition);
  art::NoShadow(art::AddModelChild(pad->transform(), "Pad", MeshFactory::Box({kPadSize, 0.06f, kPadSize}),
                     art::SharedMaterial(name + "_fill", fill), {0, 0.03f, 0}));
  auto frameMaterial = art::SharedMaterial(name + "_frame", frame);
  const float edge = kPadSize * 0.5f;
  for (int i = 0; i < 4; ++i) {
    const bool alongX = i < 2;
    const float offset = (i % 2 == 0 ? -1.0f : 1.0f) * (edge - 0.08f);
    const Vector3 size = alongX ? Vector3(kPadSize, 0.1f, 0.16f) : Vector3(0.16f, 0.1f, kPadSize);
    const Vector3 at = alongX ? Vector3(0, 0.05f, offset) : Vector3(offset, 0.05f, 0);
    art::NoShadow(art::AddModelChild(pad->transform(), "Frame", MeshFactory::Box(size), frameMaterial, at));
  }
  auto* trigger = pad->AddComponent<BoxCollider>();
  trigger->SetIsTrigger(true);
  trigger->SetSize({kPadSize, 2.0f, kPadSize});
  trigger->SetCenter({0, 1.0f, 0});
  return pad;
}

// Where paid coins fly to: tagged so the coins know to vanish there.
GameObject* MakeCoinTarget(Transform* parent, Vector3 localPosition) {
  GameObject* target = GameObject::Create("CoinTarget", parent);
  target->SetTag(tags::kCoinTarget);
  target->transform()->SetLocalPosition(localPosition);
  return target;
}

// A floating pill with an icon and a "n/m" counter, kept the same size on screen.
Text* MakeCounterLabel(Transform* parent, const std::string& name, Vector3 localPosition, const char* icon,
                       const std::string& text) {
  RectTransform* rt = ui::MakeWorldCanvas(name, parent, localPosition, {340, 120}, kLabelScale);
  ui::MakeImage("Back", rt->transform(), ui::Place::Fill(), "pill", Color(0, 0, 0, 0.45f));
  ui::MakeImage("Icon", rt->transform(), ui::Place::At({0, 0.5f}, {62, 0}, {84, 84}), icon, Color::white());
  ui::Place textPlace = ui::Place::Fill();
  textPlace.anchorMin = {0.3f, 0};
  Text* label = ui::MakeWorldText("Count", rt->transform(), textPlace, text, 68);
  label->wrap = false;
  return label;
}

// A scale-in with a short overshoot on `model`, which is authored small.
TweenPlayer* AddAppearTween(GameObject* model, bool playOnEnable, float seconds = kAppearSeconds) {
  model->transform()->SetLocalScale(Vector3::one() * kAppearScale);
  auto* tween = model->AddComponent<TweenPlayer>();
  tween->id = "appear";
  tween->playOnEnable = playOnEnable;
  tween->Add(TweenStep::ScaleTo(1.0f, seconds, Ease::OutBack));
  return tween;
}

void AddObstacle(GameObject* building, NavMeshObstacleShape shape, Vector3 size, Vector3 center) {
  auto* obstacle = building->AddComponent<NavMeshObstacle>();
  obstacle->shape = shape;
  obstacle->size = size;
  obstacle->radius = size.x * 0.5f;
  obstacle->height = size.y;
  obstacle->center = center;
  obstacle->carving = true;
}

// An inactive building root whose front faces the base's centre line.
GameObject* MakeRoot(Transform* baseRoot, const char* name, Vector3 localPosition) {
  GameObject* root = GameObject::Create(name, baseRoot);
  root->SetActive(false);
  root->transform()->SetLocalPosition(localPosition);
  root->transform()->SetLocalRotation(Yaw(localPosition.x < 0 ? 90.0f : -90.0f));
  return root;
}

}  // namespace

const Prefab* ArmorBoxTemplate() {
  static const char* kId = "armor_box";
  if (const Prefab* p = PrefabRegistry::Find(kId)) return p;
  return PrefabRegistry::Register(kId, Prefab{"ArmorBox", [](GameObject* root) {
                                                GameObject* model = art::AddModelChild(root->transform(), "Model",
                                                                                       CrateMesh(), PlainMaterial());
                                                AddAppearTween(model, true, kCratePopSeconds);
                                              }});
}

GameObject* BuildArmory(Transform* baseRoot, Vector3 localPosition) {
  GameObject* root = MakeRoot(baseRoot, "Armory", localPosition);
  auto* armory = root->AddComponent<Armory>();
  armory->boxTemplate = ArmorBoxTemplate();
  const BuildingTuning& tuning = Buildings();
  armory->maxBoxCount = tuning.armoryMaxBoxes;
  armory->boxHeight = tuning.armoryLayerHeight;
  armory->initialArmors = tuning.armoryFreeBoxes;
  armory->initialArmorsDelay = tuning.armoryFreeBoxesDelay;

  GameObject* model = art::AddModelChild(root->transform(), "Model", ArmoryMesh(), PlainMaterial());
  armory->spawnAnimation = AddAppearTween(model, false);
  AddObstacle(root, NavMeshObstacleShape::Box, {6.6f, 3.2f, 5.4f}, {0, 1.6f, 0});

  armory->boxParent = GameObject::Create("Pile", root->transform())->transform();
  // Slots fill the back row (by the door) first, left to right.
  GameObject* slots = GameObject::Create("SpawnPositions", root->transform());
  const int columns = tuning.armorySlotColumns;
  const int rows = tuning.armorySlotRows;
  const float spacing = tuning.armorySlotSpacing;
  for (int i = 0; i < columns * rows; ++i) {
    const float x = (static_cast<float>(i % columns) - (columns - 1) * 0.5f) * spacing;
    const float z = kDeckCentreZ + (static_cast<float>(i / columns) - (rows - 1) * 0.5f) * spacing;
    GameObject* slot = GameObject::Create("Slot" + std::to_string(i), slots->transform());
    slot->transform()->SetLocalPosition({x, Armory::kBaseStackHeight, z});
    armory->spawnPositions.emplace_back(slot->transform());
  }
  // The first box goes wherever the marker stands: slot 0 at world height 1.3.
  GameObject* marker = GameObject::Create("NextBoxMarker", root->transform());
  const Vector3 slot0 = armory->spawnPositions.front()->position();
  marker->transform()->SetPosition({slot0.x, Armory::kBaseStackHeight, slot0.z});
  armory->spawnTransform = marker->transform();

  const Vector3 padAt = Layout().armoryPad;
  GameObject* pad =
      MakePayPad(root->transform(), "ArmoryPad", padAt, Color::Hex(0x8A9A5B), art::TeamTrim(art::Team::Ally));
  art::NoShadow(art::AddModelChild(pad->transform(), "CrateIcon", CrateMesh(), PlainMaterial(), {0, 0.26f, 0}, Yaw(20),
                     {2.4f, 1.4f, 2.4f}));
  auto* trigger = pad->AddComponent<ArmorAddTrigger>();
  trigger->parentArmory = armory;
  // Paid coins fly from the pad onto the deck.
  trigger->coinDestination =
      MakeCoinTarget(pad->transform(), {-padAt.x, kDeckTop + 0.3f - padAt.y, kDeckCentreZ - padAt.z});
  pad->SetActive(true);

  Text* count = MakeCounterLabel(root->transform(), "ArmorCounter", {0, 3.7f, kDeckCentreZ}, "icon_shield",
                                 "0/" + std::to_string(armory->maxBoxCount));
  auto* indicator = count->transform()->parent()->gameObject()->AddComponent<ArmorNumberIndicator>();
  indicator->armorNumberText = count;

  root->SetActive(true);
  return root;
}

GameObject* BuildGunBuilding(Transform* baseRoot, Vector3 localPosition) {
  GameObject* root = MakeRoot(baseRoot, "GunBuilding", localPosition);
  GameObject* model = art::AddModelChild(root->transform(), "Model", GunHutMesh(), PlainMaterial());
  GameObject* sign =
      art::AddModelChild(model->transform(), "RifleSign", RifleSignMesh(), PlainMaterial(), {0, kGunSignHeight, -0.2f},
                         Quaternion::identity(), Vector3::one() * kSignScale);
  const BuildingTuning& tuning = Buildings();
  sign->AddComponent<GunBuildingModelRotation>()->rotationSpeed = tuning.gunSignTurnSpeed;
  auto* building = root->AddComponent<GunBuilding>();
  building->tweenAnimation = AddAppearTween(model, false);
  building->revealBullets = tuning.gunRevealBullets;
  AddObstacle(root, NavMeshObstacleShape::Cylinder, {4.8f, 3.0f, 4.8f}, {0, 1.5f, 0});

  GameObject* pad = MakePayPad(root->transform(), "GunPad", Layout().gunPad, art::TeamColor(art::Team::Ally),
                               art::TeamTrim(art::Team::Ally));
  art::NoShadow(art::AddModelChild(pad->transform(), "BulletIcon", BulletIconMesh(), PlainMaterial(), {0, 0.35f, 0}, Yaw(35),
                     Vector3::one() * 2.0f));
  auto* trigger = pad->AddComponent<GunBuildingTrigger>();
  trigger->priceToActivate = Price().gunPrice;
  trigger->bulletAmount = Price().gunBullets;
  trigger->coinDestination = MakeCoinTarget(pad->transform(), {0, 0.3f, 0});
  trigger->coinText = MakeCounterLabel(pad->transform(), "GunPrice", {0, 2.2f, 0}, "coin_silver",
                                       "0/" + std::to_string(trigger->priceToActivate));
  // The pad's trigger box stays on as built; on later levels this switches it on
  // again whenever the building shows, after the tutorial of the first level may
  // have held it off.
  pad->AddComponent<GunBuildingBoxColliderActivation>();
  pad->SetActive(true);

  root->SetActive(true);
  return root;
}

}  // namespace fl::content
