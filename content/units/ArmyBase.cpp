/*
 * Assembles the army base under one root: the spawn manager with its unit templates, the march
 * line, the barracks and the tank factory. Each building is an object at a layout position that
 * gets mesh children, a carving obstacle and a production component with its spawn point. The
 * starting barracks and the registered upgrade share one builder, so a change there reaches both.
 * Unit templates are looked up by id while BuildArmyBase runs, so they have to be registered
 * before it.
 */
#include "content/units/ArmyBase.h"

#include "content/art/Models.h"
#include "content/economy/BaseTuning.h"
#include "content/units/UnitStats.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/render/MeshFactory.h"
#include "game/core/Tags.h"
#include "game/units/ArmySpawnManager.h"
#include "game/units/MarchLineManager.h"
#include "game/units/WaitPoint.h"
#include "game/units/instantarmy.h"
#include "game/units/tankinstant.h"

namespace fl::content {

namespace {

GameObject* Child(Transform* parent, const char* name, Vector3 local) {
  GameObject* go = GameObject::Create(name, parent);
  go->transform()->SetLocalPosition(local);
  return go;
}

// The box is centred at half its height, so it stands on the building's origin: a height of 3
// covers 0 to 3. Carving cuts it out of the navigation mesh, which makes paths lead around the
// building.
void AddObstacle(GameObject* building, Vector3 size) {
  auto* obstacle = building->AddComponent<NavMeshObstacle>();
  obstacle->shape = NavMeshObstacleShape::Box;
  obstacle->size = size;
  obstacle->center = {0, size.y * 0.5f, 0};
  obstacle->carving = true;
}

void BuildMarchLine(Transform* baseRoot) {
  const BaseLayout& layout = Layout();
  const int columns = layout.marchLineColumns;    // waiting points per row of the march line
  const float spacing = layout.marchLineSpacing;  // metres between two waiting points
  // One step of the background's y scale (0.13) covers one row of points.
  const float backgroundDepth = spacing / 0.13f;
  // The background below starts half a spacing ahead of this origin, so the first row, at z = 0,
  // lies in the middle of its strip.
  GameObject* line = Child(baseRoot, "MarchLine", layout.marchLineOrigin);
  // The background's local y runs along the line (towards -z), so stretching
  // its y scale lengthens the marking row by row.
  GameObject* background = Child(line->transform(), "WaitAreaBackground", {0, 0.02f, spacing * 0.5f});
  background->transform()->SetLocalRotation(Quaternion::Euler({-90, 0, 0}));
  // A spacing of 1.3, for example, gives a depth of 10, so a y scale of 0.13 shows 1.3 units, one
  // row, and 0.26 shows two.
  background->transform()->SetLocalScale({1, 0.13f, 1});
  // The child's 90 degree turn cancels the parent's -90, so the plane lies flat while the parent's
  // y scale still stretches its depth. Offsetting it by half the depth keeps the near edge fixed,
  // so the marking grows away from the start only. The extra 0.8 leaves 0.4 on either side.
  art::AddModelChild(background->transform(), "Marking", MeshFactory::Plane(columns * spacing + 0.8f, backgroundDepth),
                     art::SharedMaterial("march_line", Color::Hex(0x244C9E, 0.35f)), {0, backgroundDepth * 0.5f, 0},
                     Quaternion::Euler({90, 0, 0}));
  auto dotMesh = MeshFactory::Disc(0.35f, 16);
  auto dotMaterial = art::SharedMaterial("wait_point", Color::Hex(0xF2F4F7, 0.8f));
  for (int i = 0; i < MarchLineManager::kMaxWaitPoints; ++i) {
    // Points fill row by row, centred on x, with later rows further towards -z. With 5 columns,
    // point 7 is in column 2 of row 1, so x is 0 and z is one spacing back. The column count must
    // not be zero, as it divides here.
    const float x = (static_cast<float>(i % columns) - (columns - 1) * 0.5f) * spacing;
    const float z = -static_cast<float>(i / columns) * spacing;
    GameObject* point = Child(line->transform(), "WaitPoint", {x, 0.0f, z});
    point->SetTag(tags::kWaitPoint);
    point->AddComponent<WaitPoint>();
    art::AddModelChild(point->transform(), "Dot", dotMesh, dotMaterial, {0, 0.03f, 0});
  }
  // Added last: its creation hook collects the points when built outside a scene build.
  auto* manager = line->AddComponent<MarchLineManager>();
  manager->startingPoints = layout.marchLineStart;
  manager->pointsPerLevel = layout.marchLinePerLevel;
  manager->waitAreaBackground = background->transform();
}

// Barracks: a box hall under a tent roof with a blue banner. The upgraded hall is
// taller, has a second banner and a gold roof ridge, and trains soldiers faster.
void BuildBarracksOn(GameObject* barracks, bool upgraded) {
  // Roof, banners and obstacle are all placed from this height. At 2.8 the banners are centred at
  // 2.1 and the obstacle is 3.8 high.
  const float hallHeight = upgraded ? 2.8f : 2.0f;
  // Shared materials are requested by name, so each wall colour has a name of its own.
  auto stone = art::SharedMaterial(upgraded ? "barracks_wall_upgraded" : "barracks_wall",
                                   Color::Hex(upgraded ? 0xCDBB9C : 0xB9A58A));
  art::AddModelChild(barracks->transform(), "Hall", MeshFactory::Box({4.0f, hallHeight, 4.0f}), stone,
                     {0, hallHeight * 0.5f, 0});
  art::AddModelChild(barracks->transform(), "TentRoof", MeshFactory::Cone(3.2f, 2.2f, 4),
                     art::SharedMaterial("tent", Color::Hex(0x3B7DFF)), {0, hallHeight, 0},
                     Quaternion::Euler({0, 45, 0}));
  auto trim = art::SharedMaterial("ally_trim", art::TeamTrim(art::Team::Ally));
  // The hall's front face is at z = 2.0 and the banner's back at 2.005, a thin gap that keeps the
  // two surfaces from flickering through each other.
  art::AddModelChild(barracks->transform(), "Banner", MeshFactory::Box({0.8f, 1.2f, 0.05f}), trim,
                     {1.2f, hallHeight - 0.7f, 2.03f});
  if (upgraded) {
    art::AddModelChild(barracks->transform(), "Banner2", MeshFactory::Box({0.8f, 1.2f, 0.05f}), trim,
                       {-1.2f, hallHeight - 0.7f, 2.03f});
    art::AddModelChild(barracks->transform(), "RoofTip", MeshFactory::Sphere(0.35f),
                       art::SharedMaterial("gold_trim", Color::Hex(0xF5C542)), {0, hallHeight + 2.25f, 0});
  }
  AddObstacle(barracks, {4.2f, hallHeight + 1.0f, 4.2f});
  auto* production = barracks->AddComponent<instantarmy>();
  production->spawnInterval = upgraded ? Buildings().upgradedSpawnInterval : Buildings().barracksSpawnInterval;
  // The spawn point is a child, so its layout value is an offset from the barracks and moves along
  // with it.
  production->unitSpawnPoint = Child(barracks->transform(), "UnitSpawnPoint", Layout().barracksSpawnPoint)->transform();
}

void BuildBarracks(Transform* baseRoot) { BuildBarracksOn(Child(baseRoot, "Barracks", Layout().barracks), false); }

// Tank factory: a wide hall with a dark garage door.
void BuildTankFactory(Transform* baseRoot) {
  GameObject* factory = Child(baseRoot, "TankFactory", Layout().tankFactory);
  art::AddModelChild(factory->transform(), "Hall", MeshFactory::Box({6.0f, 2.6f, 4.5f}),
                     art::SharedMaterial("factory_wall", Color::Hex(0xB9A58A)), {0, 1.3f, 0});
  art::AddModelChild(factory->transform(), "Roof", MeshFactory::Box({6.4f, 0.3f, 4.9f}),
                     art::SharedMaterial("ally_trim", art::TeamTrim(art::Team::Ally)), {0, 2.75f, 0});
  // The door's front is at z = 2.32, just ahead of the hall's face at 2.25, so it stays visible.
  art::AddModelChild(factory->transform(), "GarageDoor", MeshFactory::Box({4.2f, 2.0f, 0.1f}),
                     art::SharedMaterial("garage_door", Color::Hex(0x3A3A3C)), {0, 1.0f, 2.27f});
  AddObstacle(factory, {6.2f, 3.0f, 4.7f});
  auto* production = factory->AddComponent<tankinstant>();
  // Both spots are offsets from the factory, not from the base root.
  production->spawnPos = Child(factory->transform(), "TankSpawnPoint", Layout().tankSpawnPoint)->transform();
  production->marchingPosition = Child(factory->transform(), "TankWaitingSpot", Layout().tankWaitingSpot)->transform();
}

}  // namespace

// The first call registers the template and later calls return the registered one, so repeated use
// is fine. It stores a builder rather than a finished hall, and the tuning is read when that
// builder runs.
const Prefab* UpgradedBarracksTemplate() {
  static const char* kId = "barracks_upgraded";
  if (const Prefab* p = PrefabRegistry::Find(kId)) return p;
  return PrefabRegistry::Register(kId,
                                  Prefab{"BarracksUpgraded", [](GameObject* root) { BuildBarracksOn(root, true); }});
}

void BuildArmyBase(Transform* baseRoot) {
  auto* army = GameObject::Create("ArmySpawnManager", baseRoot)->AddComponent<ArmySpawnManager>();
  // Both lists keep the order of their ids. An id that the registry does not know still takes a
  // slot, holding null, so positions stay in step with the id list.
  for (const std::string& id : Units().armySoldiers) army->armySoldiers.push_back(PrefabRegistry::Find(id));
  for (const std::string& id : Units().armyTanks) army->tankSoldiers.push_back(PrefabRegistry::Find(id));
  BuildMarchLine(baseRoot);
  BuildBarracks(baseRoot);
  BuildTankFactory(baseRoot);
}

}  // namespace fl::content
