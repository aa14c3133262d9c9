// What the autopilot sees and what it picks from it: loose coins only (not the
// carried ones, not those flying into a pay spot), prices as the labels show
// them, safety from enemy zones and enemies, and the order in which coins and pay
// spots are worth walking to.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "autopilot/AutoPilot.h"
#include "autopilot/AutoPilotView.h"
#include "engine/physics/BoxCollider.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/Tags.h"
#include "game/economy/CoinHolders.h"
#include "game/economy/LevelBasedFreeUnlock.h"
#include "game/economy/UpgradeBuilding.h"
#include "game/economy/coincolid.h"
#include "game/economy/instantbox.h"
#include "game/economy/solidlvlup.h"
#include "game/units/instantarmy.h"
#include "support/GameFixture.h"

namespace fl::test {
namespace {

// The tests work in two ways. The first two build tagged scene objects and let Look() gather them.
// The others fill the view's zones, enemies, coins and spots by hand and ask it for a choice, so
// the distances are exact and no game script has a say in the answer.
class AutoPilotViewTest : public GameFixture {
 protected:
  // The tag is what makes this a coin and tells gold from silver. The parent is set first and the
  // world position afterwards, so a coin placed at {} under a stack sits at the world's origin,
  // not at the stack's own place.
  static GameObject* Coin(const char* name, bool gold, Vector3 at, Transform* parent = nullptr) {
    GameObject* coin = GameObject::Create(name, parent);
    coin->SetTag(gold ? tags::kGoldCoin : tags::kSilverCoin);
    coin->transform()->SetPosition(at);
    return coin;
  }
  // A pad with a trigger box whose middle is `at`, inactive so its parts can be wired first.
  static GameObject* Pad(const char* name, const char* tag, Vector3 at) {
    // The pad goes off before it gets its first component and comes back off. The caller adds its
    // script, wires the label and then switches it on, so the script wakes with its fields filled.
    GameObject* pad = GameObject::Create(name);
    pad->SetActive(false);
    pad->SetTag(tag);
    pad->transform()->SetPosition(at);
    auto* box = pad->AddComponent<BoxCollider>();
    box->SetIsTrigger(true);
    box->SetSize({3, 2, 3});
    // The box is 2 high and its centre is raised by 1, so it stands on the ground from y 0 to y 2.
    // Its middle therefore shares x and z with `at` but lies 1 higher, which is why the position
    // check further down compares x and z alone.
    box->SetCenter({0, 1, 0});
    return pad;
  }
  static Text* Label(GameObject* pad, const char* text) {
    auto* label = RectTransform::Create("Number", pad->transform())->gameObject()->AddComponent<Text>();
    label->text = text;
    return label;
  }
  // The names are sorted because the order in which coins are found is not part of what is tested.
  // The gold mark is joined to the name so that one comparison checks both which coins were seen
  // and how each was classed.
  static std::vector<std::string> CoinNames(const AutoPilotView& view) {
    std::vector<std::string> names;
    for (const SeenCoin& c : view.coins) names.push_back(c.coin->name() + (c.gold ? " (gold)" : ""));
    std::sort(names.begin(), names.end());
    return names;
  }
  // The result points into view.spots, so it holds as long as that list is left unchanged. A name
  // that is not there gives null, which the tests assert on before reading any field.
  static const SeenSpot* SpotNamed(const AutoPilotView& view, const char* name) {
    for (const SeenSpot& s : view.spots)
      if (s.spot && s.spot->name() == name) return &s;
    return nullptr;
  }
};

TEST_F(AutoPilotViewTest, SeesLooseCoinsTheStacksAndThePaySpots) {
  GameObject* figure = GameObject::Create("Player");
  figure->SetTag(tags::kPlayer);
  GameObject* silverStack = GameObject::Create(holders::kSilver, figure->transform());
  GameObject* goldStack = GameObject::Create(holders::kGold, figure->transform());
  // The two stacks exist before this component is added, so they are there whenever it looks for
  // them.
  figure->AddComponent<coincolid>();
  // Carried coins have the same tags as loose ones; what sets them apart is the stack they hang
  // under. They must raise the counts (silver 2, gold 1) and stay out of the list of coins to
  // fetch.
  Coin("carried 1", false, {}, silverStack->transform());
  Coin("carried 2", false, {}, silverStack->transform());
  Coin("carried gold", true, {}, goldStack->transform());
  Coin("loose", false, {5, 0, 0});
  Coin("loose gold", true, {-4, 0, 2});
  GameObject* target = GameObject::Create("CoinTarget");
  target->SetTag(tags::kCoinTarget);
  // This coin is active and tagged silver, but its parent has the coin target tag, so it counts as
  // already paid and must not be walked after.
  Coin("paid", false, {9, 0, 9}, target->transform());
  Coin("hidden", false, {2, 0, 2})->SetActive(false);

  // A barracks box (its building is hidden until paid), a box that is free on
  // this level, the soldier level-up spot, an upgrade pad and a paid-up one, the fight pad.
  GameObject* barracksBox = Pad("Barracks Box", tags::kUnlockBox, {10, 0, 10});
  // The part that makes this a barracks sits on a child of a building that is switched off. The
  // box can thus be told from a plain unlock box only by looking through its `gm` into inactive
  // objects.
  GameObject* barracks = GameObject::Create("Barracks");
  barracks->SetActive(false);
  GameObject::Create("Tent", barracks->transform())->AddComponent<instantarmy>();
  auto* box = barracksBox->AddComponent<instantbox>();
  box->numbertag = Label(barracksBox, "7");
  box->gm = barracks;
  barracksBox->SetActive(true);
  GameObject* freeBox = Pad("Free Box", tags::kUnlockBox, {-10, 0, 10});
  freeBox->AddComponent<instantbox>()->numbertag = Label(freeBox, "3");
  // With a required level of 0 the box is free at once. Its label still says 3, and the checks
  // below expect both facts side by side: price 3 and free.
  freeBox->AddComponent<LevelBasedFreeUnlock>()->requiredLevel = 0;
  freeBox->SetActive(true);
  GameObject* levelUp = Pad("Level Up", tags::kLevelUpSpot, {0, 0, -6});
  // The test sets no price for this spot. The 20 expected below has to come from the game's own
  // code.
  levelUp->AddComponent<solidlvlup>()->numbertag = Label(levelUp, "");
  levelUp->SetActive(true);
  GameObject* upgrade = Pad("Upgrade", tags::kUntagged, {-9, 0, -8});
  // This pad is untagged and has no label, so it has to be recognised by its component, and its
  // price of 14 comes from the coins it needs.
  upgrade->AddComponent<UpgradeBuilding>()->coinsNeeded = 14;
  upgrade->SetActive(true);
  GameObject* paidUp = Pad("Paid Up", tags::kUntagged, {9, 0, -8});
  paidUp->AddComponent<UpgradeBuilding>()->filledCompletely = true;
  paidUp->SetActive(true);
  GameObject* fight = Pad("Fight Pad", tags::kFightPad, {7, 0, 3});
  fight->SetActive(true);
  // The box's price as its label shows it after two coins went in.
  box->numbertag->text = "5";

  AutoPilotView view;
  // No frame is stepped between the wiring and this call, so the view has to find everything from
  // the state the objects are in right now.
  ASSERT_TRUE(view.Look());
  EXPECT_EQ(view.figure.get(), figure->transform());
  EXPECT_EQ(view.silver, 2);
  EXPECT_EQ(view.gold, 1);
  EXPECT_EQ(CoinNames(view), (std::vector<std::string>{"loose", "loose gold (gold)"}));

  // Six pads stand in the scene. The paid-up one is dropped and the fight pad goes to its own
  // field, which leaves the barracks box, the free box, the level-up spot and the upgrade.
  EXPECT_EQ(view.spots.size(), 4u) << "the paid-up pad asks for nothing";
  const SeenSpot* b = SpotNamed(view, "Barracks Box");
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->kind, SpotKind::BarracksBox);
  // The label said 7 when the box woke and 5 when the view looked. The 5 shows that the price is
  // read at the time of looking.
  EXPECT_EQ(b->price, 5);
  EXPECT_FALSE(b->free);
  EXPECT_EQ(Vector2(b->position.x, b->position.z), Vector2(10, 10)) << "the middle of its trigger";
  const SeenSpot* f = SpotNamed(view, "Free Box");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->kind, SpotKind::UnlockBox);
  EXPECT_EQ(f->price, 3);
  EXPECT_TRUE(f->free);
  const SeenSpot* l = SpotNamed(view, "Level Up");
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(l->kind, SpotKind::LevelUp);
  EXPECT_EQ(l->price, 20) << "a fresh game's first level-up price";
  const SeenSpot* u = SpotNamed(view, "Upgrade");
  ASSERT_NE(u, nullptr);
  EXPECT_EQ(u->kind, SpotKind::Upgrade);
  EXPECT_EQ(u->price, 14);
  EXPECT_EQ(view.fightPad.get(), fight);
}

// A loose coin is there to be seen, yet the list must stay empty: with no figure, Look() reports
// failure and leaves nothing half filled.
TEST_F(AutoPilotViewTest, WithoutAFigureThereIsNothingToSee) {
  Coin("loose", false, {5, 0, 0});
  AutoPilotView view;
  EXPECT_FALSE(view.Look());
  EXPECT_TRUE(view.coins.empty());
  EXPECT_FALSE(view.figure);
}

TEST_F(AutoPilotViewTest, SafetyKeepsOutOfOccupiedZonesAndAwayFromEnemies) {
  AutoPilotView view;
  view.zones.push_back({{0, 0, 20}, 15.0f, 4});
  view.enemies.push_back({30, 0, 0});
  struct Case {
    Vector3 at;
    bool safe;
  };
  // The zone reaches 15 from z 20, down to z 5, and the margin of 3 extends that to z 2. So z 3 is
  // 17 away and refused, while z 1.9 is 18.1 away and accepted. The enemy at x 30 keeps 12 clear,
  // which puts the limit at x 18: 17.9 passes. The point at x 20 is over 28 from the zone's
  // middle, so it is the enemy alone that rules it out.
  const Case cases[] = {
      {{0, 0, 20}, false},    // the zone's middle
      {{0, 0, 6}, false},     // inside the zone's reach
      {{0, 0, 3}, false},     // outside the reach but within the margin
      {{0, 0, 1.9f}, true},   // just past the margin
      {{0, 0, -20}, true},    // the base
      {{20, 0, 0}, false},    // 10 from an enemy
      {{17.9f, 0, 0}, true},  // 12.1 from it
      {{0, 9, 1}, true},      // height does not count
  };
  for (const Case& c : cases)
    EXPECT_EQ(view.IsSafe(c.at, 3.0f, 12.0f), c.safe) << c.at.x << ", " << c.at.y << ", " << c.at.z;
  // A walk past the zone's side is safe, one across it is not.
  EXPECT_TRUE(view.IsSafeWalk({-20, 0, 0}, {20, 0, 0}, 3.0f));
  // Both refused walks start and end 20 from the zone's middle, beyond the 18 that counts, so
  // testing the ends would let them through; the whole line has to be measured. The accepted walk
  // comes no nearer than 20, at the origin. It also ends 10 from the enemy, a point IsSafe refused
  // above, because a walk is judged by zones and not by enemies.
  EXPECT_FALSE(view.IsSafeWalk({-20, 0, 20}, {20, 0, 20}, 3.0f));
  EXPECT_FALSE(view.IsSafeWalk({0, 0, 0}, {0, 0, 40}, 3.0f));
  const SeenZone* nearest = view.NearestZone({0, 0, 0});
  ASSERT_NE(nearest, nullptr);
  Vector3 enemy;
  // From x 25 the enemy is 5 away and its position is written to the last argument. From the
  // origin it is 30 away, beyond the range of 10, and the call returns false.
  EXPECT_TRUE(view.NearestEnemy({25, 0, 0}, 10.0f, enemy));
  EXPECT_EQ(enemy, Vector3(30, 0, 0));
  EXPECT_FALSE(view.NearestEnemy({0, 0, 0}, 10.0f, enemy));
}

TEST_F(AutoPilotViewTest, TheNearestSafeCoinIsPicked) {
  GameObject* near = GameObject::Create("near");
  GameObject* nearer = GameObject::Create("nearer but in the zone");
  GameObject* across = GameObject::Create("behind the zone");
  GameObject* guarded = GameObject::Create("by an enemy");
  GameObject* far = GameObject::Create("far");
  AutoPilotView view;
  // Look() is not called here, so the place that distances and walks are measured from is set by
  // hand.
  view.figurePosition = {0, 0, 0};
  view.zones.push_back({{0, 0, 20}, 15.0f, 4});
  view.enemies.push_back({-30, 0, 0});
  // Each coin but two fails for its own reason. "nearer" is 4.1 from the figure but about 16 from
  // the zone's middle, inside the 18 kept clear. "across" is 20 from that middle, fine in itself,
  // but the walk to it goes straight through the zone. "guarded" is 4 from the enemy. That leaves
  // "near" at 6.3 and "far" at 31.6.
  view.coins = {
      {near, {6, 0, -2}}, {nearer, {1, 0, 4}}, {across, {0, 0, 40}}, {guarded, {-26, 0, 0}}, {far, {30, 0, -10}}};
  const std::vector<Ref<GameObject>> none;
  const SeenCoin* pick = view.NearestSafeCoin(Mathf::Infinity, 3.0f, 12.0f, none);
  ASSERT_NE(pick, nullptr);
  EXPECT_EQ(pick->coin.get(), near);
  // Left alone for a while: the next one out of the fire.
  pick = view.NearestSafeCoin(Mathf::Infinity, 3.0f, 12.0f, {near});
  ASSERT_NE(pick, nullptr);
  EXPECT_EQ(pick->coin.get(), far);
  // The reach is now 20, less than the 31.6 to the far coin, and the near one is on the list to
  // leave alone, so nothing remains.
  EXPECT_EQ(view.NearestSafeCoin(20.0f, 3.0f, 12.0f, {near}), nullptr) << "the far one is out of reach";
  // Once the zone has fallen its coins are fair game.
  view.zones.clear();
  // Without the zone, the coin 4.1 away beats the one at 6.3, which shows that the zone alone had
  // held it back.
  pick = view.NearestSafeCoin(Mathf::Infinity, 3.0f, 12.0f, none);
  ASSERT_NE(pick, nullptr);
  EXPECT_EQ(pick->coin.get(), nearer);
}

TEST_F(AutoPilotViewTest, PaySpotsAreChosenByWorthThenPriceThenDistance) {
  struct Spot {
    const char* name;
    SpotKind kind;
    int price;
    Vector3 at;
    bool free;
  };
  // `silver` and `gold` are what the figure carries, `what` labels a failure, and `pick` is the
  // name of the spot expected to win.
  struct Case {
    const char* what;
    int silver, gold;
    bool spendGold;
    std::vector<Spot> spots;
    const char* pick;  // nullptr: none
  };
  // In each ranking case the loser is ahead on a lower rule, so only the rule under test can
  // decide. The barracks at price 6 and 20 away beats a box at price 4 and 2 away; the cheap box
  // is the more distant one. Prices may exceed the coins in hand: 3 silver still pick the barracks
  // at 6, since a spot can be paid in parts.
  const std::vector<Case> cases = {
      {"the barracks before a cheaper box",
       3,
       0,
       true,
       {{"box", SpotKind::UnlockBox, 4, {2, 0, 0}, false}, {"barracks", SpotKind::BarracksBox, 6, {20, 0, 0}, false}},
       "barracks"},
      {"the cheaper of two boxes",
       3,
       0,
       true,
       {{"dear", SpotKind::UnlockBox, 10, {2, 0, 0}, false}, {"cheap", SpotKind::UnlockBox, 4, {20, 0, 0}, false}},
       "cheap"},
      {"the nearer of two alike",
       3,
       0,
       true,
       {{"far", SpotKind::UnlockBox, 4, {20, 0, 0}, false}, {"near", SpotKind::UnlockBox, 4, {-5, 0, 0}, false}},
       "near"},
      {"boxes before upgrades, the gun and the armory",
       3,
       0,
       true,
       {{"armory", SpotKind::Armory, 19, {1, 0, 0}, false},
        {"gun", SpotKind::Gun, 10, {1, 0, 0}, false},
        {"upgrade", SpotKind::Upgrade, 14, {1, 0, 0}, false},
        {"box", SpotKind::UnlockBox, 10, {30, 0, 0}, false}},
       "box"},
      {"no silver: only a free unlock",
       0,
       0,
       true,
       {{"barracks", SpotKind::BarracksBox, 6, {2, 0, 0}, false}, {"free", SpotKind::UnlockBox, 6, {20, 0, 0}, true}},
       "free"},
      {"no coins at all", 0, 0, true, {{"barracks", SpotKind::BarracksBox, 6, {2, 0, 0}, false}}, nullptr},
      {"gold goes to the level-up spot",
       0,
       2,
       true,
       {{"level up", SpotKind::LevelUp, 20, {0, 0, -6}, false}},
       "level up"},
      {"gold kept when not spending it",
       0,
       2,
       false,
       {{"level up", SpotKind::LevelUp, 20, {0, 0, -6}, false}},
       nullptr},
      {"silver spots rank before the gold one",
       5,
       5,
       true,
       {{"level up", SpotKind::LevelUp, 20, {0, 0, -6}, false}, {"armory", SpotKind::Armory, 19, {30, 0, 0}, false}},
       "armory"},
      {"a spot under fire is left",
       5,
       0,
       true,
       {{"exposed", SpotKind::BarracksBox, 6, {0, 0, 20}, false}, {"box", SpotKind::UnlockBox, 6, {0, 0, -20}, false}},
       "box"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AutoPilotView view;
    view.silver = c.silver;
    view.gold = c.gold;
    // The zone stands in every case but matters in the last one, where the exposed barracks lie at
    // its very middle. The other spots are all more than 18 from it.
    view.zones.push_back({{0, 0, 20}, 15.0f, 4});
    for (const Spot& s : c.spots) {
      // Objects from earlier cases stay in the scene, some under the same name. That does no harm,
      // because the choice is made from this view's own list.
      GameObject* go = GameObject::Create(s.name);
      view.spots.push_back({go, s.at, s.kind, s.price, s.free});
    }
    const SeenSpot* pick = view.BestSpot(c.spendGold, 3.0f, 12.0f, {});
    if (!c.pick) {
      EXPECT_EQ(pick, nullptr);
    } else {
      ASSERT_NE(pick, nullptr);
      EXPECT_EQ(pick->spot->name(), c.pick);
      // Left alone for a while, it is not picked again.
      const SeenSpot* next = view.BestSpot(c.spendGold, 3.0f, 12.0f, {pick->spot});
      // With a single spot nothing is left and the answer is null; with several, another may
      // follow. Either is right as long as the one just set aside does not come back.
      EXPECT_TRUE(next == nullptr || next->spot.get() != pick->spot.get());
    }
  }
}

// The result is plain data, so no scene is needed. The time is cut to one decimal (212.44 becomes
// 212.4), and the same object is changed between checks, so figures not touched must print as
// before.
TEST(AutoPilotResultTest, TheSummaryLineNamesEveryFigure) {
  AutoPilotResult r;
  r.levelNumber = 1;
  r.levelName = "Green Valley";
  r.outcome = AutoPilotResult::Outcome::Won;
  r.gameSeconds = 212.44;
  r.silverPicked = 41;
  r.goldPicked = 6;
  r.goldCarried = 6;
  r.goldBanked = 6;
  r.kills = 24;
  r.alliesLost = 5;
  r.nukes = 1;
  r.drones = 2;
  r.boxes = 3;
  r.storageCoins = 4;
  r.truckTrips = 5;
  EXPECT_EQ(r.Line(),
            "level 1 \"Green Valley\" won: game seconds 212.4, silver 41, gold 6, banked 6, kills 24, allies lost 5, "
            "nukes 1, drones 2, boxes 3, storage coins 4, truck trips 5");
  r.outcome = AutoPilotResult::Outcome::Lost;
  r.levelNumber = 3;
  // Gold picked, carried and banked were all 6 so far. Setting one to 0 shows which number in the
  // line is the banked one.
  r.goldBanked = 0;
  EXPECT_EQ(r.Line(),
            "level 3 \"Green Valley\" lost: game seconds 212.4, silver 41, gold 6, banked 0, kills 24, allies lost 5, "
            "nukes 1, drones 2, boxes 3, storage coins 4, truck trips 5");
  r.outcome = AutoPilotResult::Outcome::GaveUp;
  // Searching backwards from position 0 can match only at the very start, so this tests the
  // beginning of the line and leaves the rest open.
  EXPECT_EQ(r.Line().rfind("level 3 \"Green Valley\" gave up: game seconds 212.4, ", 0), 0u) << r.Line();
}

}  // namespace
}  // namespace fl::test
