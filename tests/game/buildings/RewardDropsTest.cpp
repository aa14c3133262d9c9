/*
 * Steps a simulated game clock through timed reward boxes and the gold storage box, checking the
 * scene at chosen moments. The first fixture sets up a spawn manager with a 60 s wait and a figure
 * the level takes as its player; tests then let a box fall, hold it, answer the ad prompt and see
 * the manager's schedule restart. The second builds a storage box from a saved gold amount and
 * follows that amount as it drains into coins on the figure.
 */
#include "content/buildings/StrikeSites.h"
#include "content/buildings/StrikeSitesData.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Text.h"
#include "game/buildings/NukeTrigger.h"
#include "game/buildings/RewardBox.h"
#include "game/buildings/RewardBoxSpawnManager.h"
#include "game/buildings/StorageBoxScript.h"
#include "game/core/SaveKeys.h"
#include "game/economy/GameCurrencyManager.h"
#include "game/economy/goldcoin.h"
#include "game/player/ParachuteScript.h"
#include "tests/game/buildings/SitesFixture.h"

namespace fl::test {
namespace {

class RewardDropsTest : public SitesFixture {
 protected:
  void SetUp() override {
    SitesFixture::SetUp();
    Log::BeginCapture();
    GameObject* go = GameObject::Create("Drops");
    // The object is off while the manager is added and configured, and comes on once the wait and
    // height are set.
    go->SetActive(false);
    drops = go->AddComponent<RewardBoxSpawnManager>();
    // The content's values go in first, so the two assignments below have the last word; the
    // tests' times and heights depend on them.
    content::SetUpRewardDrops(drops);
    drops->TimeToSpawnNext = 60.0f;
    drops->boxSpawnHeight = 5.0f;
    go->SetActive(true);
    figure = MakeFigure();
    level->playerTransform = figure->transform();
    Step();
  }
  void TearDown() override {
    Log::EndCapture();
    SitesFixture::TearDown();
  }

  RewardBox* Box() const { return FindObjectOfType<RewardBox>(); }
  // The name must match exactly, so a prefab instance is counted with its "(Clone)" suffix; freed
  // and inactive objects are skipped.
  int Count(const std::string& name) const {
    int n = 0;
    for (GameObject* g : AllGameObjects())
      if (!g->freed() && g->activeInHierarchy() && g->name() == name) ++n;
    return n;
  }
  // The figure is placed once, at the box's position at that moment, so tests wait for stopFalling
  // before calling this.
  void Hold(RewardBox* box) {
    MoveTo(figure, box->transform()->position());
    StepSeconds(1.3f);
  }

  RewardBoxSpawnManager* drops = nullptr;
  coincolid* figure = nullptr;
};

// The first box falls 60 s in, lands about 5 s later at exactly 0 and shows its
// trigger; left alone it goes after 60 s, and the next drop is 60 s after that.
TEST_F(RewardDropsTest, DropsLandsExpiresOnceAndComesAgain) {
  StepSeconds(59.5f);
  EXPECT_EQ(Box(), nullptr);
  ASSERT_TRUE(RunUntil([&] { return Box() != nullptr; }, 1.0f));
  const double dropAt = Time::time;
  // This compares absolute time, so the clock must start near zero for the test, with the set-up's
  // steps inside the 0.05 s tolerance.
  EXPECT_NEAR(dropAt, 60.0, 0.05);
  RewardBox* box = Box();
  EXPECT_NEAR(box->transform()->position().y, 5.0f, 0.05f);
  EXPECT_FALSE(box->triggerHoldingObject->activeSelf());
  // The reference turns false when the object is destroyed, which lets the expiry be checked
  // without touching the raw box pointer.
  Ref<GameObject> first = box->gameObject();

  ASSERT_TRUE(RunUntil([&] { return box->stopFalling; }, 8.0f));
  EXPECT_NEAR(Time::time - dropAt, 4.9, 0.1);
  // Exact equality holds if landing sets the height to 0; a box that merely stopped at its last
  // falling step could rest slightly off.
  EXPECT_EQ(box->transform()->position().y, 0.0f);
  EXPECT_TRUE(box->triggerHoldingObject->activeSelf());
  Step(3);
  EXPECT_FALSE(box->parachuteScript) << "the parachute folds away";

  // The 60 s of waiting count from the landing, not the drop: the box is still there at about 59.8
  // s and gone by about 60.2 s.
  StepSeconds(59.8f);
  EXPECT_TRUE(first);
  StepSeconds(0.4f);
  EXPECT_FALSE(first);
  EXPECT_FALSE(drops->boxSpawned);
  // This is read up to roughly 0.2 s after the box really went, so the measured gap comes out a
  // little under 60; hence the 0.3 tolerance.
  const double endedAt = Time::time;
  ASSERT_TRUE(RunUntil([&] { return Box() != nullptr; }, 65.0f));
  EXPECT_NEAR(Time::time - endedAt, 60.0, 0.3);
  EXPECT_EQ(drops->boxesDropped(), 2);
}

// The 60 s mark passes while the state is GameOver. Back in Gameplay the overdue drop comes within
// two steps instead of waiting another 60 s.
TEST_F(RewardDropsTest, NoDropOutsideGameplay) {
  drops->CheckCanSpawn(GameStates::GameOver);
  StepSeconds(70.0f);
  EXPECT_EQ(Box(), nullptr);
  drops->CheckCanSpawn(GameStates::Gameplay);
  Step(2);
  EXPECT_NE(Box(), nullptr);
}

// With enemies over the whole drop area the drop is skipped (thirty draws, no
// hang) and tried again a full wait later.
TEST_F(RewardDropsTest, BlockedAreaSkipsTheDrop) {
  GameObject* crowd = MakeUnit({0, 0, 0})->gameObject();
  crowd->GetComponent<SphereCollider>()->SetRadius(60.0f);
  StepSeconds(61.0f);
  EXPECT_EQ(Box(), nullptr);
  EXPECT_EQ(LogCount("the drop is skipped"), 1);
  // The failed try at about 60 s moves the next one to about 120 s, so the 60 s stepped after the
  // 61 s above reach it.
  EXPECT_NEAR(drops->nextSpawnTime, 60.0f + 60.0f, 0.2f);
  Destroy(crowd);
  StepSeconds(60.0f);
  EXPECT_NE(Box(), nullptr);
}

// Holding the landed box asks for a video; No leaves it, Yes opens it into its
// one reward, logs the watch and restarts the schedule.
TEST_F(RewardDropsTest, WatchedVideoOpensTheBoxIntoItsReward) {
  StepSeconds(61.0f);
  RewardBox* box = Box();
  ASSERT_NE(box, nullptr);
  // With a single entry in the list, whichever reward the box picks is this one; its builder adds
  // nothing to the object.
  const Prefab* only = PrefabRegistry::Register("test_reward", Prefab{"TestReward", [](GameObject*) {}});
  box->rewardsList = {only};
  ASSERT_TRUE(RunUntil([&] { return box->stopFalling; }, 8.0f));
  Hold(box);
  ASSERT_TRUE(prompt->activeSelf());
  AnswerPrompt(false);
  StepSeconds(1.0f);
  ASSERT_EQ(Box(), box);
  EXPECT_EQ(Count("TestReward(Clone)"), 0);

  // The figure leaves for two steps so that the second prompt comes from a new hold rather than
  // the one already answered.
  MoveTo(figure, kAway);
  Step(2);
  Hold(box);
  ASSERT_TRUE(prompt->activeSelf());
  // The position is copied now because the box is gone once the answer has been handled.
  const Vector3 at = box->transform()->position();
  AnswerPrompt(true);
  Step();
  EXPECT_EQ(Box(), nullptr);
  EXPECT_EQ(Count("TestReward(Clone)"), 1);
  GameObject* reward = GameObject::Find("TestReward(Clone)");
  ASSERT_NE(reward, nullptr);
  EXPECT_EQ(reward->transform()->position(), at);
  EXPECT_FALSE(drops->boxSpawned);
  EXPECT_NEAR(drops->nextSpawnTime, Time::time + 60.0f, 0.1f);
  EXPECT_EQ(WatchedRows("On_DropBox_Reward").size(), 1u);
}

// A box with nothing to give says so and still hands the schedule back.
TEST_F(RewardDropsTest, EmptyRewardListStillEndsTheBox) {
  StepSeconds(61.0f);
  RewardBox* box = Box();
  ASSERT_NE(box, nullptr);
  box->rewardsList.clear();
  // The box is registered as the reward holder directly, skipping the hold and prompt. At 61 s it
  // is still falling, as a drop takes about 4.9 s.
  rewards->SetCurrentRewardFunction(box);
  rewards->SuccessfullAdWatch();
  Step();
  EXPECT_EQ(LogCount("No rewards are set up in RewardBox(Clone)"), 1);
  EXPECT_EQ(Box(), nullptr);
  EXPECT_FALSE(drops->boxSpawned);
}

// The gold reward falls and leaves a pile of gold coins where it lands.
TEST_F(RewardDropsTest, GoldRewardLandsAsAPileOfGold) {
  RewardBox* box = nullptr;
  StepSeconds(61.0f);
  box = Box();
  ASSERT_NE(box, nullptr);
  const Prefab* gold = nullptr;
  for (const Prefab* p : box->rewardsList)
    if (p && p->name == "GoldRewardBox") gold = p;
  ASSERT_NE(gold, nullptr) << "the content's list holds a gold reward";
  GameObject* falling = Instantiate(gold, {3, 3, 3}, Quaternion::identity());
  // The falling box frees itself on landing, so the wait below watches this reference, not the
  // pointer.
  Ref<GameObject> ref = falling;
  StepSeconds(0.9f);
  EXPECT_TRUE(ref);
  ASSERT_TRUE(RunUntil([&] { return !ref; }, 1.0f));
  int coins = 0;
  for (goldcoin* c : FindObjectsOfType<goldcoin>()) {
    // Each coin must lie 0.4 to 1.6 units from the point on the ground right below the start, so
    // the pile is spread around the landing spot.
    EXPECT_NEAR((c->transform()->position() - Vector3(3, 0, 3)).magnitude(), 1.0f, 0.6f);
    ++coins;
  }
  // The expected number comes from the last configured reward, so the gold entry has to stay last
  // in the content's list.
  EXPECT_EQ(coins, content::SpecialBuildings().drops.rewards.back().coins);
}

class StorageTest : public SitesFixture {
 protected:
  void SetUp() override {
    SitesFixture::SetUp();
    bank = GameObject::Create("Currencies")->AddComponent<GameCurrencyManager>();
    // Currency 0 uses the same save key that MakeStorage writes, so LoadCurrencyAmount(0) shows
    // what is left in the storage.
    bank->gameCurrencies = {GameCurrency{"Gold", std::string(save::kGoldCoins.name), 0}};
    figure = MakeFigure();
    level->playerTransform = figure->transform();
  }
  // Call this once per test before using storage or pad, which are null until then. The gold is
  // saved before the box is built.
  void MakeStorage(int savedGold) {
    PlayerPrefs::SetInt(save::kGoldCoins.name, savedGold);
    GameObject* root = content::BuildStorageBox(base);
    storage = root->GetComponent<StorageBoxScript>();
    pad = root->GetComponentInChildren<NukeTrigger>()->gameObject();
    Step();
  }
  int Carried() const { return figure->goldbug->transform()->childCount(); }

  GameCurrencyManager* bank = nullptr;
  coincolid* figure = nullptr;
  StorageBoxScript* storage = nullptr;
  GameObject* pad = nullptr;
};

// Three saved gold: coins at once, 0.5 and 1 s after the hold, the label 2, 1, 0.
TEST_F(StorageTest, HoldGivesTheSavedGoldCoinByCoin) {
  MakeStorage(3);
  EXPECT_EQ(storage->coinsIndicator->text, "3");
  MoveTo(figure, pad->transform()->position());
  std::vector<double> coinTimes;
  std::vector<std::string> texts;
  int last = bank->LoadCurrencyAmount(0);
  double holdDone = -1;
  for (int i = 0; i < 200; ++i) {
    Step();
    // Caught in the same pass as the first coin, since that coin is expected 0 s after the hold to
    // within 1e-6.
    if (holdDone < 0 && storage->startCoinsTransfer) holdDone = Time::time;
    const int now = bank->LoadCurrencyAmount(0);
    if (now != last) {
      coinTimes.push_back(Time::time - holdDone);
      texts.push_back(storage->coinsIndicator->text);
    }
    last = now;
  }
  ASSERT_EQ(coinTimes.size(), 3u);
  EXPECT_NEAR(coinTimes[0], 0.0, 1e-6);
  EXPECT_NEAR(coinTimes[1], 0.5, 0.03);
  EXPECT_NEAR(coinTimes[2], 1.0, 0.03);
  EXPECT_EQ(texts, (std::vector<std::string>{"2", "1", "0"}));
  EXPECT_EQ(Carried(), 3);
  EXPECT_FALSE(storage->startCoinsTransfer);
  EXPECT_FALSE(storage->transferRoutine);
}

TEST_F(StorageTest, LeavingStopsTheTransferAtOnce) {
  MakeStorage(10);
  MoveTo(figure, pad->transform()->position());
  // Going from 10 to 8 takes two coins, the second half a second after the first, so the figure
  // leaves in mid-transfer.
  ASSERT_TRUE(RunUntil([&] { return bank->LoadCurrencyAmount(0) == 8; }, 3.0f));
  Step(2);  // the coin meets the figure
  MoveTo(figure, kAway);
  Step(2);
  EXPECT_FALSE(storage->startCoinsTransfer);
  // At one coin per half second, a transfer still running would take about four more in this time.
  StepSeconds(2.0f);
  EXPECT_EQ(bank->LoadCurrencyAmount(0), 8);
  EXPECT_EQ(Carried(), 2) << "the gold taken is on the figure";
}

TEST_F(StorageTest, NoSavedGoldEndsAtOnce) {
  MakeStorage(0);
  MoveTo(figure, pad->transform()->position());
  StepSeconds(1.5f);
  // The end of the wait is also called by hand, so the zero case is exercised whatever the hold
  // itself did.
  storage->OnWaitDone();
  EXPECT_FALSE(storage->startCoinsTransfer);
  EXPECT_FALSE(storage->transferRoutine);
  EXPECT_EQ(Carried(), 0);
  EXPECT_EQ(storage->coinsIndicator->text, "0");
}

}  // namespace
}  // namespace fl::test
