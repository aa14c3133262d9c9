// Skins: the saved unlocks and selection, the shop, dressing the figure and the
// unlock progress screen after a won level.
#include <gtest/gtest.h>

#include <fstream>

#include "content/level/LevelContent.h"
#include "content/meta/MetaContent.h"
#include "content/meta/SkinModels.h"
#include "content/player/PlayerFigure.h"
#include "engine/anim/Animator.h"
#include "engine/core/Prefab.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/SaveKeys.h"
#include "game/meta/PlayerSkin.h"
#include "game/meta/PlayerSkinHandler.h"
#include "game/meta/PlayerSkinShop.h"
#include "game/meta/PlayerUnlockUI.h"
#include "game/meta/SkinManager.h"
#include "game/player/PlayerController.h"
#include "game/player/PlayerGun.h"
#include "game/player/PlayerShooting.h"
#include "tests/game/meta/MetaFixture.h"

namespace fl::test {
namespace {

// Follows a skin from the list through the saved state to the shop, the figure and the unlock bar.
// SkinManager keeps unlocks and the selection in PlayerPrefs, and the shop and the unlock screen
// both act through that state: buying a skin or filling the bar unlocks it and puts it on at once.
// The order of set-up matters, since MakeUnlockScreen takes screens[5] and so needs MakeScreens
// first, and Show needs ui_ to be set. Each Show counts as one won level and adds one step to the
// bar. The file tests check the skin lists read from JSON.
class SkinsTest : public MetaFixture {
 protected:
  // `count` skins with ids 10, 11, ... priced 100 each; `unavailable` marks coming-soon ones.
  SkinManager* MakeSkins(int count, std::vector<int> unavailable = {}) {
    // This frees the skins of an earlier call, to which that call's manager was given bare
    // pointers, so the earlier manager must be gone by then.
    skinStore.clear();
    GameObject* go = GameObject::Create("SkinManager");
    go->SetActive(false);
    auto* m = go->AddComponent<SkinManager>();
    for (int i = 0; i < count; ++i) {
      auto s = std::make_shared<SO_PlayerSkin>();
      s->name = "Skin " + std::to_string(i);
      // Ids start at 10 while list positions start at 0, so a mix-up of the two shows: the skin at
      // index 2 is saved under id 12.
      s->skinID = 10 + i;
      s->price = 100;
      s->skinDescription = "about " + s->name;
      s->SkinObject = content::RegisterSkinTemplate(s->skinID, {Color::white(), Color::white(), Color::white(), i % 5});
      // The flag turns false as soon as one listed index matches and stays false for the rest of
      // the list.
      for (int u : unavailable) s->isAvailable &= u != i;
      m->playerSkins.push_back({s.get(), true});
      skinStore.push_back(s);
    }
    // Enabling the manager reads the stored selection and unlocks the first skin, so the list has
    // to be complete by now.
    go->SetActive(true);
    return m;
  }
  PlayerSkinShop* MakeShop() {
    GameObject* go = GameObject::Create("Shop");
    go->SetActive(false);
    auto* shop = go->AddComponent<PlayerSkinShop>();
    auto part = [&](const char* name) { return GameObject::Create(name, go->transform()); };
    shop->modelParent = part("Preview")->transform();
    shop->skinName = part("Name")->AddComponent<Text>();
    shop->skinDescription = part("Description")->AddComponent<Text>();
    shop->priceIndicatorTransform = part("Price")->transform();
    shop->priceText = part("Price Text")->AddComponent<Text>();
    shop->selectButton = part("Select");
    shop->unlockButton = part("Unlock");
    shop->alreadySelectedButton = part("Selected");
    shop->lockedIcon = part("Locked")->AddComponent<Image>();
    shop->comingSoonIcon = part("Coming Soon")->transform();
    go->SetActive(true);
    return shop;
  }
  // Which of lockedIcon, comingSoonIcon, alreadySelected, select, unlock and price show.
  std::string Row(PlayerSkinShop* s) {
    // One digit stands for each part in the order above, so "100011" means the lock, the unlock
    // button and the price are showing and the rest is hidden.
    std::string r;
    for (GameObject* g : {s->lockedIcon->gameObject(), s->comingSoonIcon->gameObject(), s->alreadySelectedButton.get(),
                          s->selectButton.get(), s->unlockButton.get(), s->priceIndicatorTransform->gameObject()})
      r += g->activeSelf() ? '1' : '0';
    return r;
  }
  PlayerUnlockUI* MakeUnlockScreen() {
    // The unlock screen is one of the switcher's own screens, so that activating screen 5 enables
    // the script added here.
    unlockScreen = screens[5];
    auto* ui = unlockScreen->AddComponent<PlayerUnlockUI>();
    auto part = [&](const char* name) { return GameObject::Create(name, unlockScreen->transform()); };
    ui->sliderFill = part("Fill")->AddComponent<Image>();
    ui->sliderBorder = part("Border")->AddComponent<Image>();
    ui->sliderBackground = part("Background")->AddComponent<Image>();
    ui->unlockPercentageIndicator = part("Percent")->AddComponent<Text>();
    ui->sliderObject = part("Bar");
    ui->unlockObject = part("Unlocked");
    ui->unlockCharacterImage = part("Character")->AddComponent<Image>();
    ui->sliderSpeed = 5;
    return ui;
  }
  // One showing of the unlock screen, run until its bar has settled.
  void Show() {
    // An earlier showing may have passed on to screen 1. With it hidden, a later sighting of
    // screen 1 comes from this showing.
    screens[1]->SetActive(false);
    // Screen 5 may still be up from the last call; activating it again must count as a new
    // showing, or the bar would not advance.
    ui_->ActivateScreen(5);
    StepSeconds(0.5f);
  }
  // The default of -1 tells an absent key apart from a stored 0.
  float Stored() { return PlayerPrefs::GetFloat(save::kExistingUnlockAmount.name, -1); }

  std::vector<std::shared_ptr<SO_PlayerSkin>> skinStore;
  GameObject* unlockScreen = nullptr;
  UIManager* ui_ = nullptr;
};

// The first start writes the unlock of skin 0 but not the selection: index 0 is in use while its
// key is still absent. The nearest skin to unlock is therefore number 1.
TEST_F(SkinsTest, FirstStartUnlocksAndSelectsTheFirstSkin) {
  SkinManager* m = MakeSkins(3);
  EXPECT_EQ(PlayerPrefs::GetInt(save::SkinUnlockKey(10), 0), 1);
  EXPECT_FALSE(m->ShareSkinLockStatus(0));
  EXPECT_TRUE(m->ShareSkinLockStatus(1));
  EXPECT_EQ(m->ShareCurrentSkinIndex(), 0);
  EXPECT_FALSE(PlayerPrefs::HasKey(save::kCurrentSkinIndex.name));
  EXPECT_EQ(m->GiveNearestSkinToUnlock(), 1);
  ui_ = MakeScreens();
  PlayerUnlockUI* bar = MakeUnlockScreen();
  Show();
  EXPECT_EQ(bar->currentUnlockPlayerIndex, 1) << "the bar fills for skin 1 first";
}

// The reset removes the key of id 12, keeps the one of id 10 and forgets the stored selection. The
// index in memory remains 2 even though that skin is locked again.
TEST_F(SkinsTest, ResetLocksEverySkinButTheFirstAndForgetsTheSelection) {
  SkinManager* m = MakeSkins(3);
  m->UnlockSkin(2);
  EXPECT_EQ(PlayerPrefs::GetInt(save::kCurrentSkinIndex.name), 2) << "an unlocked skin is worn at once";
  m->ResetSkinSaveFile();
  EXPECT_FALSE(PlayerPrefs::HasKey(save::SkinUnlockKey(12)));
  EXPECT_TRUE(PlayerPrefs::HasKey(save::SkinUnlockKey(10)));
  EXPECT_FALSE(PlayerPrefs::HasKey(save::kCurrentSkinIndex.name));
  EXPECT_TRUE(m->ShareSkinLockStatus(2));
  EXPECT_EQ(m->ShareCurrentSkinIndex(), 2) << "the selection in memory keeps its value";
}

// A selection of 9 among three skins falls back to 0. A bar target of 9 falls back to the nearest
// locked skin, which is 2 once skin 1 is unlocked, and the corrected index is written back to the
// store.
TEST_F(SkinsTest, StoredIndicesOutsideTheListFallBack) {
  PlayerPrefs::SetInt(save::kCurrentSkinIndex.name, 9);
  PlayerPrefs::SetInt(save::kUnlockingPlayer.name, 9);
  SkinManager* m = MakeSkins(3);
  EXPECT_EQ(m->ShareCurrentSkinIndex(), 0);
  m->UnlockSkin(1);
  // Unlocking skin 1 also put it on, so the selection is set back to 0 for the last check.
  m->ChangePlayerSkin(0);
  ui_ = MakeScreens();
  PlayerUnlockUI* bar = MakeUnlockScreen();
  Show();
  EXPECT_EQ(bar->currentUnlockPlayerIndex, 2);
  EXPECT_EQ(PlayerPrefs::GetInt(save::kUnlockingPlayer.name), 2);
  m->ChangePlayerSkin(7);
  EXPECT_EQ(m->ShareCurrentSkinIndex(), 0) << "selecting outside the list changes nothing";
}

// The four skins cover the states of a row: 0 is worn, 1 is locked and for sale, 2 is owned but
// not worn, and 3 is coming soon. Coming soon outranks everything else, even an unlock key that
// exists.
TEST_F(SkinsTest, ShopRowsFollowTheShownSkin) {
  SkinManager* m = MakeSkins(4, {3});
  m->UnlockSkin(2);
  m->ChangePlayerSkin(0);
  PlayerPrefs::SetInt(save::SkinUnlockKey(13), 1);  // a coming-soon skin whose key exists anyway
  // The manager read the keys before this one was written, so the entry is told to look again.
  m->playerSkins[3].CheckLockStatus();
  PlayerSkinShop* shop = MakeShop();
  EXPECT_EQ(shop->currentlyShowingSkinIndex, 0);
  struct Case {
    int index;
    const char* row;  // locked, coming soon, already selected, select, unlock, price
  };
  for (Case c : {Case{0, "001000"}, Case{1, "100011"}, Case{2, "000100"}, Case{3, "010000"}}) {
    shop->currentlyShowingSkinIndex = c.index;
    shop->RefreshShopUI();
    EXPECT_EQ(Row(shop), c.row) << "skin " << c.index;
  }
  shop->currentlyShowingSkinIndex = 1;
  shop->RefreshShopUI();
  EXPECT_EQ(shop->priceText->text, "100");
  EXPECT_EQ(shop->skinName->text, "Skin 1");
  EXPECT_EQ(shop->skinDescription->text, "about Skin 1");
  // Each refresh replaces the preview model, and a frame is stepped so that the replaced ones are
  // gone before the children are counted.
  Step();
  ASSERT_EQ(shop->modelParent->childCount(), 1) << "one preview model";
  EXPECT_EQ(shop->modelParent->GetChild(0)->eulerAngles(), Vector3(0, 180, 0));
  // Neither the buy nor the select control works on a coming-soon skin.
  MakeGold(1000);
  shop->currentlyShowingSkinIndex = 3;
  shop->UnlockButtonFunction();
  shop->SelectButtonFunction();
  EXPECT_EQ(Gold(), 1000);
  EXPECT_EQ(m->ShareCurrentSkinIndex(), 0);
}

// A single skin is its own neighbour in both directions. With three, next goes from 0 to 1,
// previous goes from 0 round to 2, and next from 2 comes back to 0.
TEST_F(SkinsTest, ShopWrapsBothWays) {
  for (int count : {1, 3}) {
    MakeSkins(count);
    PlayerSkinShop* shop = MakeShop();
    shop->NextSkinButton();
    EXPECT_EQ(shop->currentlyShowingSkinIndex, count == 1 ? 0 : 1);
    shop->currentlyShowingSkinIndex = 0;
    shop->PrevSkinButton();
    EXPECT_EQ(shop->currentlyShowingSkinIndex, count - 1);
    shop->NextSkinButton();
    EXPECT_EQ(shop->currentlyShowingSkinIndex, 0);
    // The manager is reached through a shared instance, so the old one is destroyed and a frame
    // stepped before the next round makes another.
    Destroy(SkinManager::instance->gameObject());
    Destroy(shop->gameObject());
    Step();
  }
}

// 99 gold against a price of 100 changes neither the gold nor the lock, while exactly 100 is
// enough. The purchase also selects the skin, so the row goes straight to already selected.
TEST_F(SkinsTest, BuyingNeedsThePriceAndWearsTheSkin) {
  SkinManager* m = MakeSkins(3);
  MakeGold(99);
  PlayerSkinShop* shop = MakeShop();
  shop->NextSkinButton();
  shop->UnlockButtonFunction();
  EXPECT_EQ(Gold(), 99);
  EXPECT_TRUE(m->ShareSkinLockStatus(1));
  PlayerPrefs::SetInt(kGoldKey, 100);
  shop->UnlockButtonFunction();
  EXPECT_EQ(Gold(), 0);
  EXPECT_FALSE(m->ShareSkinLockStatus(1));
  EXPECT_EQ(m->ShareCurrentSkinIndex(), 1);
  EXPECT_EQ(Row(shop), "001000");
  shop->UnlockButtonFunction();
  EXPECT_EQ(Gold(), 0) << "an owned skin is not sold twice";
}

// Goes from skin 1 to 2 and back to 1 within one frame, so models pile up unless each change
// removes the one before.
TEST_F(SkinsTest, DressingThreeTimesLeavesOneModelWithTheGunInItsHand) {
  content::RegisterLayers();
  MakeSkins(3);
  GameObject* figure = content::BuildPlayer(nullptr, {0, 0, 0});
  auto* handler = figure->GetComponentInChildren<PlayerSkinHandler>();
  ASSERT_NE(handler, nullptr);
  Step();
  handler->ActivateSkin(1);
  handler->ActivateSkin(2);
  handler->ActivateSkin(1);
  Step();
  Transform* parent = handler->skinParent.get();
  ASSERT_EQ(parent->childCount(), 1);
  GameObject* model = parent->GetChild(0)->gameObject();
  // Index 1 has id 11, and the suffix shows that this is an instance rather than the template
  // itself.
  EXPECT_EQ(model->name(), "Skin_11(Clone)");
  auto* skin = model->GetComponent<PlayerSkin>();
  ASSERT_NE(skin, nullptr);
  auto* controller = figure->GetComponent<PlayerController>();
  PlayerGun* gun = controller->shootingScript->playerGun.get();
  // The gun hangs below the hand of the current model, so it has to be moved to the new hand
  // before the old model is destroyed, or it would go with it.
  ASSERT_NE(gun, nullptr) << "the gun survives the old models";
  EXPECT_EQ(gun->transform()->parent(), skin->gunHolder.get());
  EXPECT_EQ(controller->gunHoldingPosition.get(), skin->gunHolder.get());
  EXPECT_FALSE(model->GetComponent<Animator>()->enabled()) << "the figure's animator drives the model";
  EXPECT_EQ(handler->playerAnim->model(), model->transform());
}

// Steps shrink as levels go by: 25 percent up to level 10, 20 from 11 to 15, and 15 from 16 on.
// The cases sit on both sides of each border. The result is in percent, whereas the stored
// progress is a fraction of 1.
TEST_F(SkinsTest, UnlockStepFollowsTheOlderLevelCounter) {
  MakeSkins(3);
  ui_ = MakeScreens();
  PlayerUnlockUI* bar = MakeUnlockScreen();
  struct Case {
    int level;
    float step;
  };
  for (Case c : {Case{0, 25}, Case{10, 25}, Case{11, 20}, Case{15, 20}, Case{16, 15}}) {
    PlayerPrefs::SetInt(save::kOlderLevel.name, c.level);
    EXPECT_FLOAT_EQ(bar->CalculateUnlockPercentage(), c.step) << c.level;
  }
}

// The number of showings is 100 divided by the step, rounded up: 100 / 25 = 4, 100 / 20 = 5, and
// for 15 the sixth showing reaches 90 and the seventh passes 100.
TEST_F(SkinsTest, ASkinUnlocksOnTheFourthFifthOrSeventhShowing) {
  struct Case {
    int level;
    int showings;
  };
  for (Case c : {Case{0, 4}, Case{11, 5}, Case{16, 7}}) {
    // Clears the unlocks and bar progress of the last case; the level has to be stored after this,
    // or it would be wiped too.
    PlayerPrefs::DeleteAll();
    PlayerPrefs::SetInt(save::kOlderLevel.name, c.level);
    SkinManager* m = MakeSkins(3);
    ui_ = MakeScreens();
    PlayerUnlockUI* bar = MakeUnlockScreen();
    for (int i = 1; i < c.showings; ++i) {
      Show();
      EXPECT_FALSE(bar->unlockEvent) << c.level << " showing " << i;
      EXPECT_TRUE(m->ShareSkinLockStatus(1));
    }
    Show();
    EXPECT_TRUE(bar->unlockEvent) << c.level;
    EXPECT_FALSE(m->ShareSkinLockStatus(1));
    EXPECT_EQ(m->ShareCurrentSkinIndex(), 1) << "the unlocked skin is worn";
    // The bar starts again from 0, so the 5 percent by which seven steps of 15 overshoot are not
    // carried over to the next skin.
    EXPECT_FLOAT_EQ(Stored(), 0);
    EXPECT_TRUE(bar->unlockObject->activeSelf());
    EXPECT_FALSE(bar->sliderObject->activeSelf());
    EXPECT_EQ(bar->unlockCharacterImage->sprite, m->playerSkins[1].skinData->unlockFill);
    Destroy(m->gameObject());
    Destroy(ui_->gameObject());
    for (GameObject* s : screens) Destroy(s);
    // MakeScreens appends to this list, so without clearing it screens[5] would still be the
    // destroyed screen of the last case.
    screens.clear();
    Step();
  }
}

// The progress is added up as a fraction in floating point, and a sum of 0.15 steps may land a
// hair below a whole percent. Cutting off the decimals could then show 44% for 45%, so the text
// has to be rounded.
TEST_F(SkinsTest, FifteenPercentStepsReadAsWholePercents) {
  PlayerPrefs::SetInt(save::kOlderLevel.name, 16);
  MakeSkins(3);
  ui_ = MakeScreens();
  PlayerUnlockUI* bar = MakeUnlockScreen();
  for (const char* expected : {"15%", "30%", "45%", "60%", "75%", "90%"}) {
    Show();
    EXPECT_EQ(bar->unlockPercentageIndicator->text, expected);
    EXPECT_FLOAT_EQ(bar->sliderFill->fillAmount, bar->unlockPercentage);
  }
}

// With no locked skin left the bar has no target, so the screen hands over to screen 1 and writes
// neither a target nor any progress.
TEST_F(SkinsTest, EverySkinUnlockedPassesStraightToTheMap) {
  SkinManager* m = MakeSkins(3);
  m->UnlockSkin(1);
  m->UnlockSkin(2);
  ui_ = MakeScreens();
  MakeUnlockScreen();
  // Removing the key first ties the check below to this showing alone.
  PlayerPrefs::DeleteKey(save::kUnlockingPlayer.name);
  Show();
  EXPECT_EQ(ShowingScreen(), 1);
  EXPECT_FALSE(PlayerPrefs::HasKey(save::kUnlockingPlayer.name));
  EXPECT_FALSE(PlayerPrefs::HasKey(save::kExistingUnlockAmount.name));
}

// Skins 1 and 3 cannot be unlocked yet, so the bar aims at 2. Once that is unlocked, skin 3 is
// still locked but does not count as a target.
TEST_F(SkinsTest, ComingSoonSkinsArePassedOver) {
  SkinManager* m = MakeSkins(4, {1, 3});
  ui_ = MakeScreens();
  PlayerUnlockUI* bar = MakeUnlockScreen();
  Show();
  EXPECT_EQ(bar->currentUnlockPlayerIndex, 2) << "skin 1 is coming soon";
  m->UnlockSkin(2);
  Show();
  EXPECT_EQ(ShowingScreen(), 1) << "only coming-soon skins are left: as if all were unlocked";
}

// Progress belongs to the bar and not to a skin. Two showings of 25 percent make 0.5 towards skin
// 1; after that skin is bought, the third showing aims at skin 2 and goes on to 0.75 instead of
// starting over.
TEST_F(SkinsTest, BuyingTheBarsTargetMovesTheBarOnAndKeepsItsProgress) {
  SkinManager* m = MakeSkins(4);
  ui_ = MakeScreens();
  PlayerUnlockUI* bar = MakeUnlockScreen();
  Show();
  Show();
  EXPECT_FLOAT_EQ(Stored(), 0.5f);
  m->UnlockSkin(1);  // bought in the shop
  Show();
  EXPECT_EQ(bar->currentUnlockPlayerIndex, 2);
  EXPECT_FLOAT_EQ(Stored(), 0.75f);
  EXPECT_EQ(bar->unlockPercentageIndicator->text, "75%");
  bar->OKButtonFunction();
  EXPECT_EQ(ShowingScreen(), 1);
  // The reset removes both the target and the progress, so the next showing begins as on a first
  // start.
  bar->ResetPlayerUnlocking();
  EXPECT_FALSE(PlayerPrefs::HasKey(save::kUnlockingPlayer.name));
  EXPECT_FALSE(PlayerPrefs::HasKey(save::kExistingUnlockAmount.name));
}

// Separates the checks of skin files from those of the screens; the JSON goes to the test's data
// directory.
class SkinFileTest : public SkinsTest {};

// An unlock is saved under the skin's id, so two skins sharing an id would share one unlock as
// well. A missing field and an unknown one such as "hat" are refused too, each with its place in
// the file.
TEST_F(SkinFileTest, LoaderRefusesEmptyListsAndRepeatedIds) {
  const std::string file = dataDir + "/skins.json";
  struct Case {
    const char* json;
    const char* problem;
  };
  for (Case c : {Case{R"({"skins": []})", "$.skins: the skin list is empty"},
                 Case{R"({"skins": [{"name": "A", "skinID": 1, "price": 0, "skinDescription": ""},
                                    {"name": "B", "skinID": 1, "price": 5, "skinDescription": ""}]})",
                      "$.skins[1].skinID: repeats skinID 1"},
                 Case{R"({"skins": [{"name": "A", "skinID": 1, "price": 0}]})", "$.skins[0].skinDescription"},
                 Case{R"({"skins": [{"name": "A", "skinID": 1, "price": 0, "skinDescription": "", "hat": "crown"}]})",
                      "$.skins[0].hat"}}) {
    std::ofstream(file) << c.json;
    AssetErrors errors;
    // The returned list is ignored, since these cases are about the reported errors.
    content::ReadSkins(file, &errors);
    ASSERT_FALSE(errors.ok()) << c.json;
    EXPECT_NE(errors.first().find(file), std::string::npos) << errors.first();
    EXPECT_NE(errors.first().find(c.problem), std::string::npos) << errors.first();
  }
}

// The first skin is unlocked on the first start without being bought, which fits its price of 0.
TEST_F(SkinFileTest, TheShippedSkinsStartWithTheFigureAndEachHasAModel) {
  AssetErrors errors;
  auto skins = content::ReadSkins(AssetDatabase::ContentRoot() + "/meta/skins.json", &errors);
  ASSERT_TRUE(errors.ok()) << errors.first();
  ASSERT_GE(skins.size(), 8u);
  EXPECT_EQ(skins[0]->price, 0);
  for (const SO_PlayerSkin* s : skins) {
    EXPECT_NE(s->SkinObject, nullptr) << s->name;
    EXPECT_NE(s->unlockFill, nullptr) << s->name;
  }
  // Starts at 2, so the first pair compared is skins 1 and 2 and the free skin stays out of it.
  // Equal prices are allowed, falling ones are not.
  for (size_t i = 2; i < skins.size(); ++i) EXPECT_GE(skins[i]->price, skins[i - 1]->price);
}

}  // namespace
}  // namespace fl::test
