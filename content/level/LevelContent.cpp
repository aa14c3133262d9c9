#include "content/level/LevelContent.h"

#include <memory>

#include "content/art/Models.h"
#include "content/level/TileTemplates.h"
#include "engine/core/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/MeshFactory.h"
#include "game/core/Layers.h"
#include "game/level/EnemyHolder.h"
#include "game/level/EnemySpawnPattern.h"
#include "game/level/SO_World.h"

namespace fl::content {

namespace {

std::vector<const Prefab*> gPatterns;
std::vector<const SO_World*> gWorlds;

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
  GameObject* marker = art::AddModelChild(zone->transform(), "TerritoryIndicator", MeshFactory::Ring(0.46f, 0.5f, 40),
                                          art::SharedMaterial("zone_marker", Color::Hex(0xE5483B, 0.35f)),
                                          {0, 0.05f, 0});
  holder->territoryIndicator = marker->transform();
  GameObject* positions = GameObject::Create(def.type == 1 ? "TankPost" : "StandPositions", zone->transform());
  holder->positionHolder = positions->transform();
  for (size_t i = 0; i < def.stands.size(); ++i) {
    GameObject* stand = GameObject::Create("Stand_" + std::to_string(i), positions->transform());
    stand->transform()->SetLocalPosition(def.stands[i]);
  }
}

std::shared_ptr<PatternDef> ReadPattern(AssetReader& r) {
  auto p = std::make_shared<PatternDef>();
  p->name = r.String("name");
  p->unlockLevel = r.Int("unlockLevel");
  if (r.ok() && p->unlockLevel < 0) r.Fail("unlockLevel", "must not be negative");
  for (AssetReader& z : r.Array("zones")) {
    ZoneDef def;
    def.type = z.Enum("type", {"FootSoldier", "Tank", "BigSoldier"});
    def.position = z.Vec3("position", {});
    def.radius = z.Float("radius", 7.0f);
    if (z.ok() && def.radius <= 0) z.Fail("radius", "must be positive");
    if (def.type != 1) {
      for (AssetReader& s : z.Array("stands")) {
        const JsonValue& v = s.value();
        if (!v.isArray() || v.size() != 3) {
          s.Fail("expected [x, y, z]");
          continue;
        }
        def.stands.push_back({v[0].AsFloat(), v[1].AsFloat(), v[2].AsFloat()});
      }
      if (z.ok() && def.stands.empty()) z.Fail("stands", "a soldier zone needs at least one stand position");
    }
    p->zones.push_back(std::move(def));
  }
  if (r.ok() && p->zones.empty()) r.Fail("zones", "a pattern needs at least one zone");
  return p;
}

template <class F>
bool LoadFolder(const std::string& folder, F&& each, std::string* error) {
  AssetErrors errors;
  const std::vector<std::string> files = AssetDatabase::ListJsonFiles(AssetDatabase::ContentRoot() + "/" + folder);
  for (const std::string& file : files) {
    JsonValue root = AssetDatabase::ReadFile(file, &errors);
    if (!errors.ok()) break;
    AssetReader r(root, file, "$", &errors);
    each(r);
    if (!errors.ok()) break;
  }
  if (errors.ok() && files.empty()) errors.messages.push_back(AssetDatabase::ContentRoot() + "/" + folder + ": no files");
  if (!errors.ok() && error) *error = errors.first();
  return errors.ok();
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

bool RegisterLevelContent(std::string* error) {
  RegisterLayers();
  RegisterTileTemplates();

  gPatterns.clear();
  bool anyOpen = false;  // a random pick must always find a pattern open from the first level
  const bool patternsOk = LoadFolder(
      "patterns",
      [&anyOpen](AssetReader& r) {
        std::shared_ptr<PatternDef> def = ReadPattern(r);
        if (!r.ok()) return;
        anyOpen = anyOpen || def->unlockLevel == 0;
        const std::string id = "pattern_" + def->name;
        gPatterns.push_back(PrefabRegistry::Register(id, Prefab{def->name, [def](GameObject* root) {
          root->AddComponent<EnemySpawnPattern>()->unlockLevel = def->unlockLevel;
          for (size_t i = 0; i < def->zones.size(); ++i)
            BuildZone(root->transform(), def->zones[i], static_cast<int>(i));
        }}));
      },
      error);
  if (!patternsOk) return false;
  if (!anyOpen) {
    if (error) *error = AssetDatabase::ContentRoot() + "/patterns: no pattern has unlockLevel 0";
    return false;
  }

  gWorlds.clear();
  return LoadFolder(
      "worlds",
      [](AssetReader& r) {
        std::shared_ptr<SO_World> world = ReadWorld(r);
        if (r.ok()) gWorlds.push_back(AssetDatabase::Add(world));
      },
      error);
}

const std::vector<const Prefab*>& EnemyPatternTemplates() { return gPatterns; }
const std::vector<const SO_World*>& Worlds() { return gWorlds; }

}  // namespace fl::content
