/*
 * Assembles a level tile in code: striped ground, stone border, flag, next-level pad, truck road
 * and name label all go under one root. BuildTile runs the small builders and stores their results
 * in the root's TilesScript, which is how the game reaches the parts. RegisterTileTemplates stores
 * one closure per style, side and variant in the PrefabRegistry, and each closure calls BuildTile
 * on the root it is given. Measurements shared by the tiles come from the layout, so a style
 * changes only colours and props.
 */
#include "content/level/TileTemplates.h"

#include "content/level/LevelContent.h"
#include "content/level/TileStyles.h"

#include "content/art/Models.h"
#include "content/art/Props.h"
#include "content/economy/BaseTuning.h"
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
#include "game/ui/HudBandFade.h"

namespace fl::content {

namespace {

constexpr Color kStone = Color::Hex(0xB9A58A);

// Asked for at each use, so no copy of the layout is kept in this file.
const TileLayout& Tile() { return Layout().tile; }
constexpr float kBorderHeight = 1.6f;  // above the ground while raised; it sinks 5

Transform* Empty(Transform* parent, const std::string& name, Vector3 localPosition) {
  GameObject* go = GameObject::Create(name, parent);
  go->transform()->SetLocalPosition(localPosition);
  return go->transform();
}

// `variant` only feeds the scenery seed; the ground itself is the same for each variant of a
// style.
void BuildGroundStrips(Transform* root, const TileStyle& style, int variant) {
  Transform* ground = Empty(root, "Ground", {});
  const int stripes = 6;
  const float stripe = Tile().grassDepth / stripes;
  auto plane = MeshFactory::Plane(Tile().grassWidth, stripe, 4, 1);
  const std::string look = std::to_string(static_cast<unsigned>(style.grassA.r * 255)) + "_" +
                           std::to_string(static_cast<unsigned>(style.grassA.g * 255));
  for (int i = 0; i < stripes; ++i) {
    // Centre of stripe i, counted from the rear edge. With a grassDepth of 12 each stripe is 2
    // deep and the centres fall at -5, -3, -1, 1, 3 and 5.
    const float z = -Tile().grassDepth * 0.5f + stripe * (static_cast<float>(i) + 0.5f);
    art::NoShadow(art::AddModelChild(ground, "Grass", plane,
                       art::SharedMaterial("tile_grass_" + look + (i % 2 ? "_b" : "_a"), i % 2 ? style.grassB : style.grassA),
                       {0, 0, z}));
  }
  // Sand between this tile and its neighbours, so the row is one walkable strip.
  const float margin = (Tile().rowDepth - Tile().grassDepth) * 0.5f;
  // Each margin is half of what the row has beyond the grass, so grass and both margins fill
  // rowDepth exactly. With a row of 30 and grass of 24 a margin is 3 deep and centred at 13.5,
  // reaching from 12 to 15.
  auto sand = MeshFactory::Plane(Tile().grassWidth, margin, 4, 1);
  auto sandMat = art::SharedMaterial("tile_margin_" + look, style.margin);
  // The sand lies 0.01 lower than the grass, so the two are never level with each other at the
  // seam.
  art::NoShadow(art::AddModelChild(ground, "Margin Rear", sand, sandMat, {0, -0.01f, -(Tile().grassDepth + margin) * 0.5f}));
  art::NoShadow(art::AddModelChild(ground, "Margin Front", sand, sandMat, {0, -0.01f, (Tile().grassDepth + margin) * 0.5f}));
  // The walkable box covers the full rowDepth, margins included, so the boxes of tiles set
  // rowDepth apart meet without a gap. Its centre is half its thickness down, which puts its top
  // at ground height 0.
  auto* nav = ground->gameObject()->AddComponent<NavMeshSource>();
  nav->walkable = true;
  nav->center = {0, -0.1f, 0};
  nav->size = {Tile().grassWidth, 0.2f, Tile().rowDepth};
  // Different variants give different seeds: 0 gives 11, 1 gives 18, 2 gives 25.
  PlaceProps(root, style.props, 11u + static_cast<unsigned>(variant) * 7u);
}

// A low stone ring round the grass; the tile's routine sinks it into the ground.
Transform* BuildBorder(Transform* root) {
  // The four walls hang from this one transform, so moving it moves the whole ring.
  Transform* border = Empty(root, "Border", {});
  auto mat = art::SharedMaterial("border_stone", kStone);
  const float w = Tile().grassWidth, d = Tile().grassDepth, t = 0.8f;
  // The long walls are one thickness longer so that they close the corners. With a width of 20
  // they reach 10.4 to each side, which is the outer face of side walls 0.8 thick centred at 10.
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
  GameObject* flag = art::AddModelChild(root, "Flag", art::FlagPoleMesh(),
                                        art::SharedMaterial("flagpole", Color::white()), Tile().flag);
  // The markers are children of the pole, like the cloths, so a marker's local position can be
  // used directly as a cloth's local position.
  Transform* top = Empty(flag->transform(), "TopPosition", {0, Tile().flagTop, 0});
  Transform* bottom = Empty(flag->transform(), "BottomPosition", {0, Tile().flagBottom, 0});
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
  const Vector3 size = Tile().flagTrigger;
  trigger->SetSize(size);
  // Raised by half its height so the box stands on the flag's origin: a height of 4 spans 0 to 4,
  // not -2 to 2.
  trigger->SetCenter({0, size.y * 0.5f, 0});
  // Handed over inactive, with its script already filled in; the flag has to be activated before
  // it can take part in the level.
  flag->SetActive(false);
  return flag->transform();
}

// Builds the trigger and a thin translucent slab with the same footprint, so what the player sees
// matches the area that reacts. It is returned inactive, like the flag.
Transform* BuildNextLevelTrigger(Transform* root) {
  GameObject* go = GameObject::Create("NextLevelButton", root);
  go->transform()->SetLocalPosition(Tile().nextLevelTrigger);
  auto* box = go->AddComponent<BoxCollider>();
  box->SetIsTrigger(true);
  const Vector3 size = Tile().nextLevelPad;
  box->SetSize(size);
  box->SetCenter({0, size.y * 0.5f, 0});
  go->AddComponent<NextLevelButton>();
  art::NoShadow(art::AddModelChild(go->transform(), "Pad", MeshFactory::Box({size.x, 0.06f, size.z}),
                     art::SharedMaterial("next_level_pad", Color(0.21f, 0.78f, 0.35f, 0.6f)), {0, 0.03f, 0}));
  go->SetActive(false);
  return go->transform();
}

// The supply truck's road: from this tile's base position to the next tile's,
// swinging out to the open side and back.
SplinePath* BuildTruckPath(Transform* root, bool right) {
  GameObject* go = GameObject::Create("TruckPath", root);
  auto* path = go->AddComponent<SplinePath>();
  // Left tiles get the mirror image in x; the z positions are the same on both sides.
  const float side = right ? 1.0f : -1.0f;
  const Vector3 base = Tile().basePosition;
  path->AddNode(base);
  // With the base at the origin, a row of 40, swing 6 at 0.3 and counter swing 2 at 0.7, a right
  // tile's nodes are (0,0,0), (6,0,12), (-2,0,28) and (0,0,40). The last is one rowDepth past the
  // first, so it falls on the first node of a tile set one row further on.
  path->AddNode(base + Vector3(side * Tile().truckSwing, 0, Tile().rowDepth * Tile().truckSwingAt));
  path->AddNode(base + Vector3(-side * Tile().truckCounterSwing, 0, Tile().rowDepth * Tile().truckCounterAt));
  path->AddNode(base + Vector3(0, 0, Tile().rowDepth));
  return path;
}

// The text starts empty and is returned so that TilesScript can hold it; the label floats 2 units
// inside the front edge of the grass.
Text* BuildNameLabel(Transform* root) {
  RectTransform* rt = ui::MakeWorldCanvas("City Name", root, {0, 7, Tile().grassDepth * 0.5f - 2}, {900, 160}, 1.0f);
  rt->gameObject()->AddComponent<HudBandFade>();
  return ui::MakeWorldText("City Name Text", rt->transform(), ui::Place::Fill(), "", 72);
}

}  // namespace

void BuildTile(GameObject* root, const TileStyle& style, bool right, int variant) {
  Transform* t = root->transform();
  BuildGroundStrips(t, style, variant);
  // The script is added before its parts exist, so nothing it runs while being added can count on
  // the fields set below.
  auto* script = root->AddComponent<TilesScript>();
  script->tileType = right ? TileType::right : TileType::left;
  script->border = BuildBorder(t);
  script->flag = BuildFlag(t);
  script->nextLevelButton = BuildNextLevelTrigger(t);
  script->basePosition = Empty(t, "BasePosition", Tile().basePosition);
  script->enemySpawnPoint = Empty(t, "EnemySpawnPoint", Tile().enemySpawn);
  script->playerSpawnPoint = Empty(t, "PlayerSpawnPoint", Tile().playerSpawn);
  script->truckPath = BuildTruckPath(t, right);
  script->tileNameText = BuildNameLabel(t);
}

void RegisterTileTemplates() {
  const TileStyles& list = TileStyleList();
  const int variants = list.variantsPerSide;
  for (size_t wi = 0; wi < list.styles.size(); ++wi) {
    const NamedTileStyle& w = list.styles[wi];
    for (int side = 0; side < 2; ++side) {
      for (int variant = 0; variant < variants; ++variant) {
        const bool right = side == 0;
        const std::string id = "tile_" + w.id + (right ? "_right_" : "_left_") + std::to_string(variant);
        // The closure outlives this loop, so it captures a copy of the style and not a reference
        // into the list.
        const TileStyle style = w.style;
        // Every tile of every style has a scenery seed of its own.
        const int seed = variant + (right ? 0 : variants) + static_cast<int>(wi) * 2 * variants;
        // With 2 variants, style 0 uses seeds 0 and 1 on the right and 2 and 3 on the left, and
        // style 1 continues with 4 to 7. The id keeps the plain variant number, so it differs from
        // the seed.
        PrefabRegistry::Register(id, Prefab{id, [style, right, seed](GameObject* root) {
                                              BuildTile(root, style, right, seed);
                                            }});
      }
    }
  }
}

}  // namespace fl::content
