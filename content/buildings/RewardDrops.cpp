/*
 * Builds the parachuted reward crate with the prefabs it can yield, fills in the spawn manager
 * that drops it, and builds the base's gold storage box. The tuned reward list becomes a list of
 * prefabs on the crate: a silver reward is a ring of coins with a sparkle, a gold one is a small
 * falling chest that holds a further prefab for its pile. Prefabs that depend on a coin count are
 * registered under an id containing that count and looked up before being made. The coin prefabs
 * must be registered by other code before they are needed here.
 */
#include <string>

#include "content/art/Models.h"
#include "content/buildings/SiteKit.h"
#include "content/buildings/StrikeSites.h"
#include "content/buildings/StrikeSitesData.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshFactory.h"
#include "engine/ui/Text.h"
#include "game/buildings/NukeTrigger.h"
#include "game/buildings/RewardBox.h"
#include "game/buildings/RewardBoxSpawnManager.h"
#include "game/buildings/StorageBoxScript.h"
#include "game/core/Layers.h"
#include "game/player/ParachuteScript.h"

namespace fl::content {

namespace {

constexpr Color kWood = Color::Hex(0xA0703C);
constexpr Color kWoodDark = Color::Hex(0x7A5230);
constexpr Color kOffer = Color::Hex(0xFF9F0A);
constexpr Color kCanopy = Color::Hex(0xF2F4F7);
constexpr Color kCanopyStripe = Color::Hex(0xFF9F0A);
constexpr Color kCord = Color::Hex(0x8E8E93);
constexpr Color kGold = Color::Hex(0xF5C542);
constexpr Color kGoldRim = Color::Hex(0xFFE38A);
constexpr Color kChestWood = Color::Hex(0x6B4423);

const Quaternion kId = Quaternion::identity();
const Vector3 kOne = Vector3::one();

// A supply crate, about 1.4 wide, bottom at y = 0, with orange bands.
std::shared_ptr<Mesh> CrateMesh() {
  static std::shared_ptr<Mesh> mesh = [] {
    MeshBuilder b;
    b.Add(*MeshFactory::Box({1.4f, 1.2f, 1.4f}), {0, 0.6f, 0}, kId, kOne, kWood);
    // Bands and edge boards stick out 0.02 beyond the 1.4 wide body, which keeps their faces from
    // coinciding with the wood and flickering.
    for (float x : {-0.45f, 0.45f}) b.Add(*MeshFactory::Box({0.14f, 1.24f, 1.44f}), {x, 0.6f, 0}, kId, kOne, kOffer);
    b.Add(*MeshFactory::Box({1.44f, 0.12f, 1.44f}), {0, 1.2f, 0}, kId, kOne, kWoodDark);
    b.Add(*MeshFactory::Box({1.44f, 0.12f, 1.44f}), {0, 0.06f, 0}, kId, kOne, kWoodDark);
    return b.Build("reward_crate");
  }();
  return mesh;
}

// A striped canopy on four cords, its centre 3.4 above the crate's bottom.
std::shared_ptr<Mesh> ParachuteMesh() {
  static std::shared_ptr<Mesh> mesh = [] {
    MeshBuilder b;
    // A unit sphere flattened by its scale: 2.6 in radius sideways and 0.9 up and down, so it
    // covers y 2.5 to 4.3.
    b.Add(*MeshFactory::Sphere(1.0f, 16, 8), {0, 3.4f, 0}, kId, {2.6f, 0.9f, 2.6f}, kCanopy);
    b.Add(*MeshFactory::Cylinder(1.0f, 0.3f, 16), {0, 3.1f, 0}, kId, {2.62f, 1, 2.62f}, kCanopyStripe);
    for (float x : {-0.6f, 0.6f})
      for (float z : {-0.6f, 0.6f}) {
        const Vector3 from{x, 1.2f, z};
        const Vector3 to{x * 3.6f, 3.0f, z * 3.6f};
        const Vector3 mid = (from + to) * 0.5f;
        // A cylinder stands along y and is centred on its origin, so turning up towards the cord's
        // direction and placing it at the midpoint makes it run exactly from one end to the other.
        // Its length is the distance between them, about 2.85 for each corner.
        const Quaternion tilt = Quaternion::FromToRotation(Vector3::up(), (to - from).normalized());
        b.Add(*MeshFactory::Cylinder(0.03f, (to - from).magnitude(), 4), mid, tilt, kOne, kCord);
      }
    return b.Build("reward_parachute");
  }();
  return mesh;
}

// A chest brimming with gold, about 2 wide.
std::shared_ptr<Mesh> ChestMesh() {
  static std::shared_ptr<Mesh> mesh = [] {
    MeshBuilder b;
    b.Add(*MeshFactory::Box({2.0f, 1.0f, 1.3f}), {0, 0.5f, 0}, kId, kOne, kChestWood);
    for (float x : {-0.85f, 0.85f}) b.Add(*MeshFactory::Box({0.12f, 1.04f, 1.34f}), {x, 0.5f, 0}, kId, kOne, kGold);
    b.Add(*MeshFactory::Box({2.04f, 0.12f, 1.34f}), {0, 1.0f, 0}, kId, kOne, kGold);
    b.Add(*MeshFactory::Box({1.8f, 0.3f, 1.1f}), {0, 1.15f, 0}, kId, kOne, kGold);
    for (int i = 0; i < 7; ++i) {
      // Scatters the coins by remainders instead of random numbers, so the chest looks the same on
      // every run. Height and tilt repeat every three coins and depth every two: i = 5 gives x =
      // 0.45, y = 1.47, z = 0.1 and a tilt of 30 degrees.
      const float x = -0.7f + 0.23f * static_cast<float>(i);
      b.Add(*MeshFactory::Cylinder(0.3f, 0.08f, 12),
            {x, 1.35f + 0.06f * static_cast<float>(i % 3), (i % 2) * 0.2f - 0.1f},
            Quaternion::Euler({15.0f * static_cast<float>(i % 3), 0, 10}), kOne, kGoldRim);
    }
    // Its front, at z = 0.71, stands proud of the gold trim, which ends at 0.67.
    b.Add(*MeshFactory::Box({0.3f, 0.35f, 0.06f}), {0, 0.75f, 0.68f}, kId, kOne, kGoldRim);
    return b.Build("storage_chest");
  }();
  return mesh;
}

// Loose coins of `coinId` in a ring around the root, `count` of them.
void LayCoins(GameObject* root, const char* coinId, int count, float radius) {
  const Prefab* coin = PrefabRegistry::Find(coinId);
  // An unregistered coin id leaves the reward without coins and reports nothing, so the coin
  // prefabs have to exist before this runs.
  if (!coin) return;
  for (int i = 0; i < count; ++i) {
    // A count of zero never gets here, so there is no division by zero.
    const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(count);
    // Alternates between the full radius and 60 percent of it, so neighbours don't crowd. With
    // count 4 and radius 1.6, coin 1 sits a quarter turn round at 0.96, which is (0, 0.4, 0.96).
    const float r = radius * (i % 2 == 0 ? 1.0f : 0.6f);
    Instantiate(coin, root->transform())->transform()->SetLocalPosition({r * std::cos(a), 0.4f, r * std::sin(a)});
  }
}

// A static local could hold just one prefab, but there is one for each coin count, so the registry
// serves as the cache: 5 coins become "reward_silver_5", and a second request finds that entry.
const Prefab* SilverBurstTemplate(int coins) {
  const std::string id = "reward_silver_" + std::to_string(coins);
  if (const Prefab* p = PrefabRegistry::Find(id)) return p;
  // Captures the count by value, because the prefab keeps this builder after the function has
  // returned.
  return PrefabRegistry::Register(id, Prefab{"SilverReward", [coins](GameObject* g) {
                                               LayCoins(g, "silver_coin", coins, 1.6f);
                                               GameObject* sparkle = GameObject::Create("Sparkle", g->transform());
                                               site::BuildBurst(sparkle, Color::Hex(0xF2F4F7), Color::Hex(0xC9CFD6), 24,
                                                                4.0f, 0.5f, 0.7f, 0.5f, true);
                                             }});
}

const Prefab* GoldPileTemplate(int coins) {
  const std::string id = "gold_pile_" + std::to_string(coins);
  if (const Prefab* p = PrefabRegistry::Find(id)) return p;
  return PrefabRegistry::Register(
      id, Prefab{"GoldReward", [coins](GameObject* g) { LayCoins(g, "gold_coin", coins, 1.0f); }});
}

// The id carries the coin count alone. That is enough as long as all gold boxes share one falling
// speed, as they do in BuildRewardBox.
const Prefab* GoldRewardBoxTemplate(int coins, float speed) {
  const std::string id = "gold_reward_box_" + std::to_string(coins);
  if (const Prefab* p = PrefabRegistry::Find(id)) return p;
  return PrefabRegistry::Register(id, Prefab{"GoldRewardBox", [coins, speed](GameObject* g) {
                                               // The storage chest's mesh at half size, so about 1
                                               // wide.
                                               art::AddModelChild(g->transform(), "Chest", ChestMesh(),
                                                                  site::PlainMaterial(), {}, kId, {0.5f, 0.5f, 0.5f});
                                               auto* box = g->AddComponent<GoldRewardBox>();
                                               // The pile is a separate prefab, so its coins are
                                               // not part of the falling chest.
                                               box->GoldReward = GoldPileTemplate(coins);
                                               box->fallenParticles = RewardRevealTemplate();
                                               box->downFallingSpeed = speed;
                                             }});
}

void BuildRewardBox(GameObject* root) {
  const RewardDropTuning& t = SpecialBuildings().drops;
  art::AddModelChild(root->transform(), "Crate", CrateMesh(), site::PlainMaterial());
  GameObject* chute = art::AddModelChild(root->transform(), "Parachute", ParachuteMesh(), site::PlainMaterial());
  auto* box = root->AddComponent<RewardBox>();
  // The script sits on the canopy object, not on the crate, so it can act on the parachute by
  // itself.
  box->parachuteScript = chute->AddComponent<ParachuteScript>();
  box->downFallingSpeed = t.downFallingSpeed;
  box->destroyWaitTime = t.destroyWaitTime;
  box->revealParticles = RewardRevealTemplate();
  // Keeps the order of the tuned list and any repeats; two equal entries put the same prefab in
  // twice. Gold adds a chest that falls on its own, silver adds the coins directly.
  for (const RewardDef& r : t.rewards)
    box->rewardsList.push_back(r.gold ? GoldRewardBoxTemplate(r.coins, t.goldFallingSpeed)
                                      : SilverBurstTemplate(r.coins));
  GameObject* pad = site::MakeHoldPad(root->transform(), "OpenTrigger", {0, 0, 0}, 3.2f, kOffer, t.holdSeconds);
  pad->SetActive(true);
  // The box keeps a pointer to its pad, which is a child of the crate and so moves down with it.
  box->triggerHoldingObject = pad;
}

}  // namespace

// Shared by the crate and the gold chest, so a change here alters both effects.
const Prefab* RewardRevealTemplate() {
  static const Prefab* p = PrefabRegistry::Register(
      "reward_reveal", Prefab{"RewardReveal", [](GameObject* g) {
                                site::BuildBurst(g, kOffer, kGoldRim, 36, 5.0f, 0.7f, 0.8f, 0.8f, true);
                              }});
  return p;
}

const Prefab* RewardBoxTemplate() {
  static const Prefab* p = PrefabRegistry::Register("reward_box", Prefab{"RewardBox", BuildRewardBox});
  return p;
}

// Copies the tuning into an existing manager, which must not be null. Later changes to the tuning
// don't reach it unless this is called again.
void SetUpRewardDrops(RewardBoxSpawnManager* drops) {
  const RewardDropTuning& t = SpecialBuildings().drops;
  drops->rewardBox = RewardBoxTemplate();
  drops->TimeToSpawnNext = t.timeToSpawnNext;
  // Starts equal to the interval set just above, so change the two together.
  drops->nextSpawnTime = t.timeToSpawnNext;
  drops->boxSpawnHeight = t.boxSpawnHeight;
  drops->minX = t.minX;
  drops->maxX = t.maxX;
  drops->minZ = t.minZ;
  drops->maxZ = t.maxZ;
  drops->enemyLayer = LayerMask::GetMask({layers::kEnemy});
}

// Unlike the nuke site it gets no unlock box: the root is off while its parts are wired and
// switched on before returning.
GameObject* BuildStorageBox(Transform* baseRoot) {
  const StorageTuning& t = SpecialBuildings().storage;
  GameObject* root = GameObject::Create("StorageBox", baseRoot);
  root->SetActive(false);
  root->transform()->SetLocalPosition(t.position);
  art::AddModelChild(root->transform(), "Chest", ChestMesh(), site::PlainMaterial(), {0, 0, 1.2f});
  auto* storage = root->AddComponent<StorageBoxScript>();
  // Looked up once, while building, so the gold coin prefab must already be registered or the
  // script is left with a null template.
  storage->goldCoinTemplate = PrefabRegistry::Find("gold_coin");
  storage->transferRate = t.transferRate;
  storage->coinsIndicator =
      site::MakeLabel(root->transform(), "SavedGold", {0, 3.0f, 1.2f}, "0", 84, Color::Hex(0xF5C542, 0.85f));
  GameObject* pad =
      site::MakeHoldPad(root->transform(), "StorageTrigger", {0, 0, -1.3f}, 2.6f, kGold, t.holdSeconds, true);
  pad->SetActive(true);
  root->SetActive(true);
  return root;
}

}  // namespace fl::content
