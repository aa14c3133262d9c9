#include "content/level/LevelContent.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <unordered_map>

#include "content/art/FieldView.h"
#include "content/art/Models.h"
#include "content/art/Props.h"
#include "content/level/TileTemplates.h"
#include "engine/core/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/MeshFactory.h"
#include "game/core/Layers.h"
#include "game/core/Tags.h"
#include "game/level/EnemyHolder.h"
#include "game/level/EnemySpawnPattern.h"
#include "game/level/SO_Level.h"
#include "game/level/SO_World.h"

namespace fl::content {

namespace {

std::vector<const Prefab*> gPatterns;
std::vector<PatternInfo> gPatternInfo;
std::vector<const SO_World*> gWorlds;
std::vector<const SO_Level*> gLevels;
std::vector<std::string> gLevelFiles;

// One zone of a pattern, as read from JSON. Positions are local to the pattern
// (the tile's enemy spawn point); stands are local to the zone.
struct ZoneDef {
  int type = 0;  // UnitType: 0 foot soldier, 1 tank, 2 big soldier
  Vector3 position;
  float radius = 7;  // the marker's radius; the zone itself always reaches 15
  std::vector<Vector3> stands;
};

struct PatternDef {
  std::string name;
  int unlockLevel = 0;
  std::vector<ZoneDef> zones;
};

void BuildZone(Transform* parent, const ZoneDef& def, int index) {
  GameObject* zone = GameObject::Create("EnemyZone_" + std::to_string(index), parent);
  zone->transform()->SetLocalPosition(def.position);
  zone->SetLayer(kEnemyTerritoryLayer);
  auto* sphere = zone->AddComponent<SphereCollider>();
  sphere->SetIsTrigger(true);
  sphere->SetRadius(def.radius);
  // Units move without bodies of their own, so the zone carries the (kinematic)
  // body that lets its trigger notice them; its enemies become part of it.
  auto* body = zone->AddComponent<Rigidbody>();
  body->SetIsKinematic(true);
  body->SetUseGravity(false);
  auto* holder = zone->AddComponent<EnemyHolder>();
  holder->enemyTypeToSpawn = static_cast<UnitType>(def.type);
  holder->sphereCollider = sphere;
  // The direct-steering units find zones by tag and take every child after the
  // first for a unit: the marker and the stand positions share child 0.
  zone->SetTag(tags::kEnemyZone);
  Transform* marks = GameObject::Create("Marks", zone->transform())->transform();
  GameObject* marker =
      art::AddModelChild(marks, "TerritoryIndicator", MeshFactory::Ring(0.46f, 0.5f, 40),
                         art::SharedMaterial("zone_marker", Color::Hex(0xE5483B, 0.35f)), {0, 0.05f, 0});
  holder->territoryIndicator = marker->transform();
  GameObject* positions = GameObject::Create(def.type == 1 ? "TankPost" : "StandPositions", marks);
  holder->positionHolder = positions->transform();
  for (size_t i = 0; i < def.stands.size(); ++i) {
    GameObject* stand = GameObject::Create("Stand_" + std::to_string(i), positions->transform());
    stand->transform()->SetLocalPosition(def.stands[i]);
  }
}

std::shared_ptr<PatternDef> ReadPattern(AssetReader& r) {
  auto p = std::make_shared<PatternDef>();
  p->name = r.String("name");
  if (r.Has("name") && r.value()["name"].isString() && p->name.empty()) r.Fail("name", "must not be empty");
  p->unlockLevel = r.Int("unlockLevel", 0, std::numeric_limits<int>::max());
  std::vector<AssetReader> zones = r.Array("zones");
  if (zones.empty() && r.Has("zones") && r.value()["zones"].isArray())
    r.Fail("zones", "a pattern needs at least one zone");
  for (AssetReader& z : zones) {
    ZoneDef def;
    def.type = z.Enum("type", {"FootSoldier", "Tank", "BigSoldier"});
    const bool knownType = z.ok();  // an unknown kind says nothing about the stands it needs
    def.position = z.Vec3("position", {}, pattern::kZoneMin, pattern::kZoneMax);
    def.radius = z.Float("radius", 7.0f, pattern::kMinMarkerRadius, EnemyHolder::kZoneRadius);
    if (knownType && def.type != 1) {
      std::vector<AssetReader> stands = z.Array("stands");
      for (AssetReader& s : stands) def.stands.push_back(s.AsVec3({}, pattern::kStandMin, pattern::kStandMax));
      if (stands.empty() && z.Has("stands") && z.value()["stands"].isArray())
        z.Fail("stands", "a soldier zone needs at least one stand position");
    }
    p->zones.push_back(std::move(def));
  }
  return p;
}

// Every JSON file of <content>/<folder>, each handed to `each`; every problem of
// every file goes to `errors`. An empty or missing folder is a problem too.
template <class F>
void LoadFolder(const std::string& folder, F&& each, AssetErrors* errors) {
  const std::string path = AssetDatabase::ContentRoot() + "/" + folder;
  const std::vector<std::string> files = AssetDatabase::ListJsonFiles(path);
  for (const std::string& file : files) {
    const size_t before = errors->messages.size();
    JsonValue root = AssetDatabase::ReadFile(file, errors);
    if (errors->messages.size() != before) continue;
    AssetReader r(root, file, "$", errors);
    each(r);
  }
  if (files.empty()) errors->messages.push_back(path + ": no definition files");
}

}  // namespace

void RegisterLayers() {
  LayerMask::SetLayerName(kArmyLayer, layers::kArmy);
  LayerMask::SetLayerName(kEnemyLayer, layers::kEnemy);
  LayerMask::SetLayerName(kEnemyTerritoryLayer, layers::kEnemyTerritory);
  // Zones only need to notice allies; units of one side walk through each other
  // (the crowd keeps them apart), so only allies and enemies touch.
  for (int layer = 0; layer < 32; ++layer)
    if (layer != kArmyLayer) Physics::IgnoreLayerCollision(kEnemyTerritoryLayer, layer, true);
  Physics::IgnoreLayerCollision(kEnemyTerritoryLayer, kArmyLayer, false);
  Physics::IgnoreLayerCollision(kArmyLayer, kArmyLayer, true);
  Physics::IgnoreLayerCollision(kEnemyLayer, kEnemyLayer, true);
  // A flag is captured by the commander alone: allies marching past must not take it.
  LayerMask::SetLayerName(kFlagLayer, layers::kFlag);
  LayerMask::SetLayerName(kFlagSensorLayer, layers::kFlagSensor);
  for (int layer = 0; layer < 32; ++layer) {
    Physics::IgnoreLayerCollision(kFlagLayer, layer, layer != kFlagSensorLayer);
    Physics::IgnoreLayerCollision(kFlagSensorLayer, layer, layer != kFlagLayer);
  }
}

size_t LoadPatterns(AssetErrors* errors) {
  gPatterns.clear();
  gPatternInfo.clear();
  std::unordered_map<std::string, std::string> seen;  // name -> file
  LoadFolder(
      "patterns",
      [&seen](AssetReader& r) {
        std::shared_ptr<PatternDef> def = ReadPattern(r);
        if (!r.ok()) return;
        if (auto [it, fresh] = seen.emplace(def->name, r.file()); !fresh) {
          r.Fail("name", "duplicate name \"" + def->name + "\": already loaded from " + it->second);
          return;
        }
        const std::string id = "pattern_" + def->name;
        gPatterns.push_back(PrefabRegistry::Register(
            id, Prefab{def->name, [def](GameObject* root) {
                         root->AddComponent<EnemySpawnPattern>()->unlockLevel = def->unlockLevel;
                         for (size_t i = 0; i < def->zones.size(); ++i)
                           BuildZone(root->transform(), def->zones[i], static_cast<int>(i));
                       }}));
        gPatternInfo.push_back({r.file(), def->name, def->unlockLevel});
      },
      errors);
  return gPatterns.size();
}

size_t LoadWorlds(AssetErrors* errors) {
  gWorlds.clear();
  AssetDatabase::Retire<SO_World>();
  LoadFolder(
      "worlds",
      [](AssetReader& r) {
        std::shared_ptr<SO_World> world = ReadWorld(r);
        if (!r.ok()) return;
        if (const SO_World* added = AssetDatabase::Add(world, r)) gWorlds.push_back(added);
      },
      errors);
  return gWorlds.size();
}

size_t LoadLevels(AssetErrors* errors) {
  gLevels.clear();
  gLevelFiles.clear();
  AssetDatabase::Retire<SO_Level>();
  LoadFolder(
      "levels",
      [](AssetReader& r) {
        std::shared_ptr<SO_Level> level = ReadLevel(r);
        if (!r.ok()) return;
        if (const SO_Level* added = AssetDatabase::Add(level, r)) {
          gLevels.push_back(added);
          gLevelFiles.push_back(r.file());
        }
      },
      errors);
  return gLevels.size();
}

bool RegisterLevelContent(std::string* error) {
  RegisterLayers();
  AssetErrors errors;
  LoadProps(&errors);
  LoadFieldView(&errors);
  RegisterTileTemplates();
  LoadPatterns(&errors);
  LoadWorlds(&errors);
  if (errors.ok() &&
      std::none_of(gPatternInfo.begin(), gPatternInfo.end(), [](const PatternInfo& p) { return p.unlockLevel == 0; }))
    errors.messages.push_back(AssetDatabase::ContentRoot() + "/patterns: no pattern has unlockLevel 0");
  if (!errors.ok() && error) *error = errors.first();
  return errors.ok();
}

const std::vector<const Prefab*>& EnemyPatternTemplates() { return gPatterns; }
const std::vector<const SO_World*>& Worlds() { return gWorlds; }
const std::vector<PatternInfo>& PatternInfos() { return gPatternInfo; }
const std::vector<const SO_Level*>& LoadedLevels() { return gLevels; }
const std::vector<std::string>& LoadedLevelFiles() { return gLevelFiles; }

}  // namespace fl::content
