// Pay spots of the base: unlock boxes revealing their building, the soldier
// level-up spot and its prices, and the level-based free unlock and gating.
#include "engine/physics/BoxCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/sdk/Handheld.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/SaveKeys.h"
#include "game/core/Tags.h"
#include "game/economy/LevelBasedBuildingActivation.h"
#include "game/economy/LevelBasedFreeUnlock.h"
#include "game/economy/instantbox.h"
#include "game/economy/solidlvlup.h"
#include "game/meta/TutorialArrowManager.h"
#include "game/ui/VibrationManager.h"
#include "game/units/MarchLineManager.h"
#include "tests/game/level/FlagsFixture.h"

namespace fl::test {
namespace {

class UnlockTest : public FlagsFixture {
 protected:
  void SetUp() override {
    FlagsFixture::SetUp();
    GameObject::Create("Vibration")->AddComponent<VibrationManager>();
    base = GameObject::Create("Base");
    base->SetTag(tags::kPlayerBaseHolder);
    // The base sits away from the origin so that reparenting errors show: a building at z 5 that
    // kept its local position would land at z -15.
    base->transform()->SetPosition({0, 0, -20});
  }

  // A box priced by its label, standing for a hidden building at (3, 0, 5).
  instantbox* MakeBox(const std::string& label, bool withFill = true) {
    GameObject* boxObj = GameObject::Create("Box");
    // The box stays inactive while label, fill and building are wired, so that its activation at
    // the end finds them all in place.
    boxObj->SetActive(false);
    boxObj->SetTag(tags::kUnlockBox);
    auto* box = boxObj->AddComponent<instantbox>();
    box->numbertag = GameObject::Create("Price", boxObj->transform())->AddComponent<Text>();
    box->numbertag->SetText(label);
    if (withFill) box->fillingImage = GameObject::Create("Fill", boxObj->transform())->AddComponent<Image>();
    GameObject* building = GameObject::Create("Barracks");
    building->transform()->SetPosition({3, 0, 5});
    building->SetActive(false);
    box->gm = building;
    boxObj->SetActive(true);
    return box;
  }
  // One coin paid in, the way the silver transfer pays it.
  static void PayCoin(instantbox* box) {
    // The count drops before the label and fill are refreshed, since both show the new value: with
    // a price of 3, one coin leaves 2 and fills a third. Nothing is revealed here; that waits for
    // the box's next frame.
    --box->numbercointag;
    box->numbertag->SetText(std::to_string(box->numbercointag));
    box->SetFillVisuals();
  }

  GameObject* base = nullptr;
};

TEST_F(UnlockTest, BoxLabelledZeroRevealsAtOnceWithSoundAndVibration) {
  const int vibrations = Handheld::vibrations();
  instantbox* box = MakeBox("0");
  // The box destroys itself on revealing, so it is watched through a Ref. The building outlives it
  // and a plain pointer is enough.
  Ref<GameObject> boxObj = box->gameObject();
  GameObject* building = box->gm.get();
  Step();
  EXPECT_TRUE(building->activeSelf());
  EXPECT_EQ(building->transform()->parent(), base->transform());
  EXPECT_EQ(building->transform()->position(), Vector3(3, 0, 5)) << "keeps its place in the world";
  EXPECT_EQ(audio().CountPlays("tent"), 1);
  EXPECT_EQ(Handheld::vibrations(), vibrations + 1);
  EXPECT_FALSE(boxObj) << "the box is gone";
}

TEST_F(UnlockTest, BoxRevealsOnTheFrameAfterItsLastCoin) {
  instantbox* box = MakeBox("3");
  Ref<GameObject> boxObj = box->gameObject();
  GameObject* building = box->gm.get();
  // One frame passes before any coin is paid, so the price and the initial price, which the fill
  // is measured against, are settled at 3.
  Step();
  EXPECT_EQ(box->numbercointag, 3);
  EXPECT_FLOAT_EQ(box->initialPrice, 3.0f);
  EXPECT_FLOAT_EQ(box->fillingImage->fillAmount, 0.0f);
  // The fill is the share already paid, (3 - 2) / 3 and then (3 - 1) / 3. The third coin is left
  // out of the loop because it ends the box.
  const float fills[] = {1.0f / 3.0f, 2.0f / 3.0f};
  for (float fill : fills) {
    PayCoin(box);
    Step();
    EXPECT_NEAR(box->fillingImage->fillAmount, fill, 1e-5f);
    EXPECT_FALSE(building->activeSelf());
    EXPECT_TRUE(boxObj);
  }
  EXPECT_EQ(box->numbertag->text, "1");
  PayCoin(box);
  EXPECT_FALSE(building->activeSelf()) << "revealed by the box's own frame update";
  Step();
  EXPECT_TRUE(building->activeSelf());
  EXPECT_FALSE(boxObj) << "the box is gone";
  EXPECT_EQ(audio().CountPlays("tent"), 1);
}

TEST_F(UnlockTest, BoxWithoutFillOrTweenStillReveals) {
  // With no fill image, PayCoin still calls SetFillVisuals, which has to cope with the empty
  // reference.
  instantbox* box = MakeBox("1", false);
  GameObject* building = box->gm.get();
  Step();
  PayCoin(box);
  Step();
  EXPECT_TRUE(building->activeSelf());
}

// Adds a march line to the unlock scene, because levelling up also lengthens that line.
class LevelUpTest : public UnlockTest {
 protected:
  void SetUp() override {
    UnlockTest::SetUp();
    GameObject* lineObj = GameObject::Create("MarchLine");
    // The line is switched on after its 40 tagged points exist, so it can find them when it
    // starts.
    lineObj->SetActive(false);
    for (int i = 0; i < 40; ++i)
      GameObject::Create("Point" + std::to_string(i), lineObj->transform())->SetTag(tags::kWaitPoint);
    line = lineObj->AddComponent<MarchLineManager>();
    lineObj->SetActive(true);
  }
  // Builds the spot inactive and activates it once the label and effects are set. Activation fixes
  // the price, so saved values a test depends on must be stored before this call.
  solidlvlup* MakeSpot() {
    GameObject* spotObj = GameObject::Create("LevelUp");
    spotObj->SetActive(false);
    spotObj->SetTag(tags::kLevelUpSpot);
    auto* spot = spotObj->AddComponent<solidlvlup>();
    spot->numbertag = GameObject::Create("Price", spotObj->transform())->AddComponent<Text>();
    for (int i = 0; i < 2; ++i) {
      GameObject* effect = GameObject::Create("Effect" + std::to_string(i), spotObj->transform());
      // Effects start switched off; a level-up turns them on, which the tests read back from their
      // active flags.
      effect->SetActive(false);
      spot->upgradeEffect.emplace_back(effect);
    }
    spotObj->SetActive(true);
    return spot;
  }
  MarchLineManager* line = nullptr;
};

TEST_F(LevelUpTest, FreshGameAsksTwentyThenFortyThenFiftyAndTheLineGrows) {
  solidlvlup* spot = MakeSpot();
  Step();
  EXPECT_EQ(spot->numbercointag, 20);
  EXPECT_EQ(spot->numbertag->text, "20");
  EXPECT_EQ(line->activatedDotNumber, 8);
  struct Up {
    int level, price, linePoints;
  };
  // Level, next price and line points after each level-up. The line starts at 8 points and gains 2
  // per level, so level 3 gives 8 + 6 = 14. The price jumps by 20 the first time and by 10 after
  // that.
  const Up steps[] = {{1, 40, 10}, {2, 50, 12}, {3, 60, 14}};
  int ups = 0;
  for (const Up& s : steps) {
    SCOPED_TRACE(s.level);
    spot->LevelUp();
    ++ups;
    EXPECT_EQ(save::Get(save::kSolidLevel), s.level);
    EXPECT_EQ(spot->numbercointag, s.price);
    EXPECT_EQ(spot->numbertag->text, std::to_string(s.price));
    // The new price is also stored, so a spot made later opens with it.
    EXPECT_EQ(PlayerPrefs::GetInt(solidlvlup::kPriceKey), s.price);
    EXPECT_EQ(line->activatedDotNumber, s.linePoints);
    // Points are indexed from zero, so with 10 active points the last one lit is index 9.
    EXPECT_TRUE(line->waitPoints[static_cast<size_t>(s.linePoints - 1)]->gameObject()->activeSelf());
    EXPECT_TRUE(spot->instantobject);
    // The count is cumulative and the spot has two effects, so the plays go 2, 4, 6.
    EXPECT_EQ(audio().CountPlays("up"), 2 * ups) << "one per level-up effect";
  }
  for (auto& effect : spot->upgradeEffect) EXPECT_TRUE(effect->activeSelf());
}

TEST_F(LevelUpTest, OpeningPriceComesFromTheStoreOrFromTheLevel) {
  struct Case {
    int solidlvl;
    int storedPrice;  // -1: key absent
    int price;
  };
  // A stored price wins over the level: 17 is kept at level 4, where an absent key gives 60. A
  // stored 0 is a real price and does not fall back to 20.
  const Case cases[] = {{0, -1, 20}, {4, -1, 60}, {4, 17, 17}, {0, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.solidlvl << "/" << c.storedPrice);
    // The key is cleared for each row, otherwise a price stored by an earlier row would hide the
    // price derived from the level.
    PlayerPrefs::DeleteKey(solidlvlup::kPriceKey);
    save::Set(save::kSolidLevel, c.solidlvl);
    if (c.storedPrice >= 0) PlayerPrefs::SetInt(solidlvlup::kPriceKey, c.storedPrice);
    solidlvlup* spot = MakeSpot();
    EXPECT_EQ(spot->numbercointag, c.price);
    EXPECT_EQ(spot->numbertag->text, std::to_string(c.price));
  }
}

TEST_F(LevelUpTest, LineStopsGrowingAtForty) {
  // At level 15 the line stands at 8 + 30 = 38 points, so the first level-up reaches exactly 40.
  // The second would ask for 42, but the line holds at 40 while the level still rises to 17.
  save::Set(save::kSolidLevel, 15);
  solidlvlup* spot = MakeSpot();
  spot->LevelUp();
  EXPECT_EQ(line->activatedDotNumber, 40);
  spot->LevelUp();
  EXPECT_EQ(save::Get(save::kSolidLevel), 17);
  EXPECT_EQ(line->activatedDotNumber, 40);
}

TEST_F(UnlockTest, FreeUnlockOpensTheBoxOnlyOnItsLevelAndOnlyForThePlayer) {
  auto* llm = GameObject::Create("LevelLoadManager")->AddComponent<LevelLoadManager>();
  auto* arrows = GameObject::Create("Arrows")->AddComponent<TutorialArrowManager>();
  GameObject* arrow = GameObject::Create("Arrow");
  arrows->arrowTransform = arrow->transform();
  struct Case {
    int level;
    const char* tag;
    bool opens;
  };
  // The first row opens the box; the others change one thing at a time, either the level or the
  // visitor's tag.
  const Case cases[] = {
      {0, tags::kPlayer, true}, {1, tags::kPlayer, false}, {0, tags::kUntagged, false}, {0, tags::kUnlockBox, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.level << " " << c.tag);
    // Switched on again for each row, because a row that opens the box puts the arrow away.
    arrow->SetActive(true);
    llm->currentLevelIndex = c.level;
    instantbox* box = MakeBox("5");
    auto* free = box->gameObject()->AddComponent<LevelBasedFreeUnlock>();
    // The required level is set before the first frame and before any visitor arrives.
    free->requiredLevel = 0;
    GameObject* building = box->gm.get();
    Step();
    GameObject* visitor = GameObject::Create("Visitor");
    visitor->SetTag(c.tag);
    free->OnTriggerEnter(visitor->AddComponent<SphereCollider>());
    Step();
    EXPECT_EQ(building->activeSelf(), c.opens);
    EXPECT_EQ(arrow->activeSelf(), !c.opens) << "the arrow is put away when the box opens";
    // An opened box has already destroyed itself, so the box pointer may be used only in the rows
    // where it stayed shut.
    if (!c.opens) {
      EXPECT_EQ(box->numbercointag, 5) << "left to be paid normally";
      Destroy(box->gameObject());
    }
    Destroy(visitor);
    Step();
  }
}

TEST_F(UnlockTest, BuildingExistsFromItsActivationLevelOrOnAnException) {
  auto* llm = GameObject::Create("LevelLoadManager")->AddComponent<LevelLoadManager>();
  struct Case {
    int level, activationLevel;
    std::vector<int> exceptions;
    bool active;
  };
  // Columns are level, activation level, exceptions and the expected state. A building exists when
  // the level has reached the activation level or is on the exception list: level 1 with
  // activation level 2 and exceptions 0 and 3 meets neither, so it stays off.
  const Case cases[] = {
      {0, 2, {}, false}, {1, 2, {}, false},     {2, 2, {}, true}, {5, 2, {}, true},
      {0, 2, {0}, true}, {1, 2, {0, 3}, false}, {3, 0, {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "level " << c.level << " from " << c.activationLevel);
    llm->currentLevelIndex = c.level;
    GameObject* building = GameObject::Create("GunBox");
    // Inactive until the gate has its levels, because the gate decides when the object is
    // activated.
    building->SetActive(false);
    auto* gate = building->AddComponent<LevelBasedBuildingActivation>();
    gate->activationLevel = c.activationLevel;
    gate->exceptionLevels = c.exceptions;
    building->SetActive(true);
    // Checked without stepping a frame: the gate must have switched its own object off again by
    // the time SetActive returns.
    EXPECT_EQ(building->activeSelf(), c.active);
  }
}

}  // namespace
}  // namespace fl::test
