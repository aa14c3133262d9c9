#include "content/level/TileTemplates.h"

#include "content/level/LevelContent.h"

#include "content/art/Models.h"
#include "content/ui/UiKit.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/nav/NavMeshSource.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/MeshFactory.h"
#include "engine/spline/SplinePath.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/level/FlagScript.h"
#include "game/level/NextLevelButton.h"
#include "game/level/TilesScript.h"

namespace fl::content {

namespace {

constexpr Color kStone = Color::Hex(0xB9A58A);
constexpr float kBorderHeight = 1.6f;  // above the ground while raised; it sinks 5

Transform* Empty(Transform* parent, const std::string& name, Vector3 localPosition) {
  GameObject* go = GameObject::Create(name, parent);
  go->transform()->SetLocalPosition(localPosition);
  return go->transform();
}

void BuildGroundStrips(Transform* root, const TileStyle& style, int variant) {
  Transform* ground = Empty(root, "Ground", {});
  const int stripes = 6;
  const float stripe = tile::kGrassDepth / stripes;
  auto plane = MeshFactory::Plane(tile::kGrassWidth, stripe, 4, 1);
  const std::string look = std::to_string(static_cast<unsigned>(style.grassA.r * 255)) + "_" +
                           std::to_string(static_cast<unsigned>(style.grassA.g * 255));
  for (int i = 0; i < stripes; ++i) {
    const float z = -tile::kGrassDepth * 0.5f + stripe * (static_cast<float>(i) + 0.5f);
    art::AddModelChild(ground, "Grass", plane,
                       art::SharedMaterial("tile_grass_" + look + (i % 2 ? "_b" : "_a"), i % 2 ? style.grassB : style.grassA),
                       {0, 0, z});
  }
  // Sand between this tile and its neighbours, so the row is one walkable strip.
  const float margin = (tile::kRowDepth - tile::kGrassDepth) * 0.5f;
  auto sand = MeshFactory::Plane(tile::kGrassWidth, margin, 4, 1);
  auto sandMat = art::SharedMaterial("tile_margin_" + look, style.margin);
  art::AddModelChild(ground, "Margin Rear", sand, sandMat, {0, -0.01f, -(tile::kGrassDepth + margin) * 0.5f});
  art::AddModelChild(ground, "Margin Front", sand, sandMat, {0, -0.01f, (tile::kGrassDepth + margin) * 0.5f});
  auto* nav = ground->gameObject()->AddComponent<NavMeshSource>();
  nav->walkable = true;
  nav->center = {0, -0.1f, 0};
  nav->size = {tile::kGrassWidth, 0.2f, tile::kRowDepth};
  art::ScatterScenery(root, {0, 0, 0}, tile::kGrassWidth + 50, tile::kRowDepth, {-52, -50, 104, 100},
                      style.sceneryCount, 11u + static_cast<unsigned>(variant) * 7u);
}

// A low stone ring round the grass; the tile's routine sinks it into the ground.
Transform* BuildBorder(Transform* root) {
  Transform* border = Empty(root, "Border", {});
  auto mat = art::SharedMaterial("border_stone", kStone);
  const float w = tile::kGrassWidth, d = tile::kGrassDepth, t = 0.8f;
  auto longWall = MeshFactory::Box({w + t, kBorderHeight, t});
  auto shortWall = MeshFactory::Box({t, kBorderHeight, d});
  const float y = kBorderHeight * 0.5f;
  art::AddModelChild(border, "Wall Rear", longWall, mat, {0, y, -d * 0.5f});
  art::AddModelChild(border, "Wall Front", longWall, mat, {0, y, d * 0.5f});
  art::AddModelChild(border, "Wall Left", shortWall, mat, {-w * 0.5f, y, 0});
  art::AddModelChild(border, "Wall Right", shortWall, mat, {w * 0.5f, y, 0});
  return border;
}

// Pole with the enemy cloth at the top and the ally cloth waiting at the bottom.
Transform* BuildFlag(Transform* root) {
  GameObject* flag = art::AddModelChild(root, "Flag", art::FlagPoleMesh(), art::SharedMaterial("flagpole", Color::white()),
                                        tile::kFlag);
  Transform* top = Empty(flag->transform(), "TopPosition", {0, 4.3f, 0});
  Transform* bottom = Empty(flag->transform(), "BottomPosition", {0, 0.6f, 0});
  GameObject* enemyCloth = art::AddModelChild(flag->transform(), "EnemyCloth", art::ClothMesh(),
                                              art::SharedMaterial("enemy_cloth", art::TeamColor(art::Team::Enemy)),
                                              top->localPosition());
  GameObject* allyCloth = art::AddModelChild(flag->transform(), "AllyCloth", art::ClothMesh(),
                                             art::SharedMaterial("ally_cloth", art::TeamColor(art::Team::Ally)),
                                             bottom->localPosition());
  auto* script = flag->AddComponent<FlagScript>();
  script->enemyFlagCloth = enemyCloth->transform();
  script->allyFlagCloth = allyCloth->transform();
  script->bottomPosition = bottom;
  script->topPosition = top;
  flag->SetLayer(kFlagLayer);
  auto* trigger = flag->AddComponent<BoxCollider>();
  trigger->SetIsTrigger(true);
  trigger->SetSize({3, 4, 3});
  trigger->SetCenter({0, 2, 0});
  flag->SetActive(false);
  return flag->transform();
}

Transform* BuildNextLevelTrigger(Transform* root) {
  GameObject* go = GameObject::Create("NextLevelButton", root);
  go->transform()->SetLocalPosition(tile::kNextLevelTrigger);
  auto* box = go->AddComponent<BoxCollider>();
  box->SetIsTrigger(true);
  box->SetSize({12, 3, 4});
  box->SetCenter({0, 1.5f, 0});
  go->AddComponent<NextLevelButton>();
  art::AddModelChild(go->transform(), "Pad", MeshFactory::Box({12, 0.06f, 4}),
                     art::SharedMaterial("next_level_pad", Color(0.21f, 0.78f, 0.35f, 0.6f)), {0, 0.03f, 0});
  go->SetActive(false);
  return go->transform();
}

// The supply truck's road: from this tile's base position to the next tile's,
// swinging out to the open side and back.
SplinePath* BuildTruckPath(Transform* root, bool right) {
  GameObject* go = GameObject::Create("TruckPath", root);
  auto* path = go->AddComponent<SplinePath>();
  const float side = right ? 1.0f : -1.0f;
  const Vector3 base = tile::kBasePosition;
  path->AddNode(base);
  path->AddNode(base + Vector3(side * 12, 0, tile::kRowDepth * 0.33f));
  path->AddNode(base + Vector3(-side * 8, 0, tile::kRowDepth * 0.66f));
  path->AddNode(base + Vector3(0, 0, tile::kRowDepth));
  return path;
}

Text* BuildNameLabel(Transform* root) {
  RectTransform* rt = RectTransform::Create("City Name", root);
  rt->transform()->SetLocalPosition({0, 7, tile::kGrassDepth * 0.5f - 2});
  rt->sizeDelta = {900, 160};
  auto* canvas = rt->gameObject()->AddComponent<Canvas>();
  canvas->renderMode = RenderMode::WorldSpace;
  canvas->receivesPointerEvents = false;
  rt->gameObject()->SetLayer(5);
  return ui::MakeWorldText("City Name Text", rt->transform(), ui::Place::Fill(), "", 72);
}

}  // namespace

void BuildTile(GameObject* root, const TileStyle& style, bool right, int variant) {
  Transform* t = root->transform();
  BuildGroundStrips(t, style, variant);
  auto* script = root->AddComponent<TilesScript>();
  script->tileType = right ? TileType::right : TileType::left;
  script->border = BuildBorder(t);
  script->flag = BuildFlag(t);
  script->nextLevelButton = BuildNextLevelTrigger(t);
  script->basePosition = Empty(t, "BasePosition", tile::kBasePosition);
  script->enemySpawnPoint = Empty(t, "EnemySpawnPoint", tile::kEnemySpawn);
  script->playerSpawnPoint = Empty(t, "PlayerSpawnPoint", tile::kPlayerSpawn);
  script->truckPath = BuildTruckPath(t, right);
  script->tileNameText = BuildNameLabel(t);
}

void RegisterTileTemplates() {
  struct World {
    const char* id;
    TileStyle style;
  };
  const World worlds[] = {
      {"green", {Color::Hex(0x7BC86C), Color::Hex(0x6AB65C), Color::Hex(0xE9D8A6), 24}},
      {"desert", {Color::Hex(0xD9C27E), Color::Hex(0xCDB36C), Color::Hex(0xE9D8A6), 14}},
  };
  for (int wi = 0; wi < 2; ++wi) {
    const World& w = worlds[wi];
    for (int side = 0; side < 2; ++side) {
      for (int variant = 0; variant < 2; ++variant) {
        const bool right = side == 0;
        const std::string id = std::string("tile_") + w.id + (right ? "_right_" : "_left_") + std::to_string(variant);
        const TileStyle style = w.style;
        const int seed = variant + (right ? 0 : 2) + wi * 4;
        PrefabRegistry::Register(id, Prefab{id, [style, right, seed](GameObject* root) {
                                              BuildTile(root, style, right, seed);
                                            }});
      }
    }
  }
}

}  // namespace fl::content
