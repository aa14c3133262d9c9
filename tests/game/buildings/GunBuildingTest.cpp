// The gun building: buying bullets at its pay trigger one purchase per visit,
// arming on every reveal, the collider switch on later levels, the spinning sign
// and the gun manager.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/tween/TweenPlayer.h"
#include "game/buildings/GunBuilding.h"
#include "game/buildings/GunBuildingBoxColliderActivation.h"
#include "game/buildings/GunBuildingModelRotation.h"
#include "game/core/Tags.h"
#include "game/economy/EnterUpgradeArea.h"
#include "game/player/PlayerShooting.h"
#include "tests/game/buildings/ArmoryFixture.h"

namespace fl::test {
namespace {

class GunBuildingTest : public ArmoryFixture {
 protected:
  // The figure stays on the pad afterwards, so any further stepping still belongs to the same
  // visit until Leave is called.
  void Visit(coincolid* figure, GunBuildingTrigger* pad, float seconds) {
    MoveTo(figure, pad->transform()->position());
    StepSeconds(seconds);
  }
  // The steps after the move give the trigger time to notice the exit, which clears its FilledOnce
  // latch; without that the next visit could not buy.
  void Leave(coincolid* figure) {
    MoveTo(figure, kAway);
    Step(2);
  }
};

// At a price of ten, the 25 coins go 25, 15, 5: two visits buy, and the third hands over the last
// five and leaves the label at 5/10.
TEST_F(GunBuildingTest, TwentyFiveCoinsInOneVisitBuyOnceAndEachNewVisitBuysAgain) {
  coincolid* figure = MakeFigure();
  GiveCoins(figure, tags::kSilverCoin, 25);
  GunBuildingTrigger* pad = MakeGunPad();
  Step();
  EXPECT_EQ(pad->coinText->text, "0/10");

  Visit(figure, pad, 1.05f);
  EXPECT_EQ(pad->coinText->text, "1/10");
  // Still the first visit. The figure holds enough for a second purchase, but the latch set by the
  // first one stops the transfer until it leaves.
  StepSeconds(4.0f);
  EXPECT_EQ(bullets, (std::vector<int>{50}));
  EXPECT_EQ(pad->coinText->text, "0/10");
  EXPECT_EQ(pad->currentCoins, 0);
  EXPECT_TRUE(pad->FilledOnce());
  EXPECT_EQ(Carried(figure), 15) << "the purchase ended the transfer";

  Leave(figure);
  EXPECT_FALSE(pad->FilledOnce()) << "leaving clears the visit's latch";
  Visit(figure, pad, 4.0f);
  EXPECT_EQ(bullets, (std::vector<int>{50, 50}));
  EXPECT_EQ(Carried(figure), 5);

  Leave(figure);
  Visit(figure, pad, 3.0f);
  EXPECT_EQ(bullets.size(), 2u) << "five coins buy nothing";
  EXPECT_EQ(pad->coinText->text, "5/10");
  EXPECT_EQ(pad->ShareRemainingCoins(), 5);
  EXPECT_EQ(Carried(figure), 0);
}

// Coins are fed in by direct CollectCoin calls, with no figure or walking, so the state can be
// checked between one coin and the next. At a price of two the first coin changes nothing on the
// gun and the second arms it with the pad's own bulletAmount.
TEST_F(GunBuildingTest, ThePurchaseArmsTheFiguresGun) {
  GameObject* gunHolder = GameObject::Create("Range");
  auto* shooting = gunHolder->AddComponent<PlayerShooting>();
  GunBuildingTrigger* pad = MakeGunPad();
  pad->priceToActivate = 2;
  pad->bulletAmount = 120;
  Step();
  EXPECT_EQ(pad->coinText->text, "0/2");
  pad->CollectCoin();
  EXPECT_FALSE(shooting->shootingActive());
  EXPECT_EQ(pad->ShareRemainingCoins(), 1);
  pad->CollectCoin();
  EXPECT_TRUE(shooting->shootingActive());
  EXPECT_EQ(shooting->ammo, 120);
  EXPECT_EQ(bullets, (std::vector<int>{120}));
  EXPECT_FALSE(pad->isFull()) << "the count starts afresh after a purchase";
  EXPECT_TRUE(pad->FilledOnce());
  pad->ResetFilledOnce();
  EXPECT_FALSE(pad->FilledOnce());
  EXPECT_EQ(pad->ShareCoinDestination()->CompareTag(tags::kCoinTarget), true);
  // With no destination set, the pad offers its own object, so flying coins still have somewhere
  // to go.
  pad->coinDestination = nullptr;
  EXPECT_EQ(pad->ShareCoinDestination(), pad->gameObject());
}

TEST_F(GunBuildingTest, ATriggerWithoutALabelOnlyLogs) {
  struct Case {
    bool withLabel;
    bool logs;
  };
  for (const Case c : {Case{false, true}, Case{true, false}}) {
    GameObject* pad = MakeZone("GunPad", {0, 0, 0});
    // The pad sleeps until the label is assigned and the capture has begun, so the trigger's
    // start-up check for a label runs inside the capture and sees the final wiring.
    pad->SetActive(false);
    auto* trigger = pad->AddComponent<GunBuildingTrigger>();
    if (c.withLabel) trigger->coinText = GameObject::Create("Price")->AddComponent<Text>();
    Log::BeginCapture();
    pad->SetActive(true);
    Step();
    EXPECT_EQ(Log::CapturedContains("No text is set for Gun Building"), c.logs) << c.withLabel;
    Log::EndCapture();
    // Runs in both cases: a coin paid to a pad without a label has to get through with no text to
    // update.
    trigger->CollectCoin();
    if (c.withLabel) {
      EXPECT_EQ(trigger->coinText->text, "1/10");
    }
    Destroy(pad);
    Step();
  }
}

TEST_F(GunBuildingTest, EveryShowingOfTheBuildingHandsOutFiftyBulletsAndReplaysItsTween) {
  GameObject* building = GameObject::Create("GunBuilding");
  building->SetActive(false);
  GameObject* model = GameObject::Create("Model", building->transform());
  // Starting at a hundredth of full size lets the checks tell a finished tween (scale 1) from one
  // that has just restarted (below 0.5).
  model->transform()->SetLocalScale(Vector3::one() * 0.01f);
  auto* tween = model->AddComponent<TweenPlayer>();
  tween->Add(TweenStep::ScaleTo(1.0f, 0.5f));
  // Added while the building is inactive, so the tween is in place before the first showing and no
  // bullets are handed out yet.
  building->AddComponent<GunBuilding>()->tweenAnimation = tween;
  EXPECT_TRUE(bullets.empty());

  building->SetActive(true);
  EXPECT_EQ(bullets, (std::vector<int>{50}));
  StepSeconds(0.6f);
  EXPECT_EQ(model->transform()->localScale(), Vector3::one());

  building->SetActive(false);
  EXPECT_EQ(bullets.size(), 1u);
  building->SetActive(true);
  EXPECT_EQ(bullets, (std::vector<int>{50, 50}));
  Step();
  EXPECT_TRUE(tween->isPlaying());
  EXPECT_LT(model->transform()->localScale().x, 0.5f) << "the scale-in starts again from small";

  // A base under a hidden parent: the building shows again with it.
  GameObject* base = GameObject::Create("Base");
  // Joining an active base is not a showing in itself. The single extra 50 comes from switching
  // the base off and on, although the building's own active flag is not touched.
  building->transform()->SetParent(base->transform());
  base->SetActive(false);
  base->SetActive(true);
  EXPECT_EQ(bullets, (std::vector<int>{50, 50, 50}));
}

TEST_F(GunBuildingTest, BoxColliderIsSwitchedOnWheneverShownExceptOnTheFirstLevel) {
  struct Case {
    int levelIndex;
    bool switchedOn;
  };
  for (const Case c : {Case{0, false}, Case{1, true}, Case{4, true}}) {
    LevelLoadManager* levels = MakeLevelList(1, c.levelIndex);
    GameObject* pad = MakeZone("GunPad", {0, 0, 0});
    pad->SetActive(false);
    auto* box = pad->GetComponent<BoxCollider>();
    // Switched off before the component first wakes, so a collider found on afterwards can only
    // have been switched on by it.
    box->SetEnabled(false);
    pad->AddComponent<GunBuildingBoxColliderActivation>();
    pad->SetActive(true);
    EXPECT_EQ(box->enabled(), c.switchedOn) << "level index " << c.levelIndex;
    // Switched off again (by the tutorial, say) while shown, then hidden and shown.
    box->SetEnabled(false);
    pad->SetActive(false);
    pad->SetActive(true);
    EXPECT_EQ(box->enabled(), c.switchedOn) << "level index " << c.levelIndex << ", shown again";
    // The pad and the level list both go before the next case, which builds its own list with
    // another level index.
    Destroy(pad);
    Destroy(levels->gameObject());
    Step();
  }
}

// Together with the index 0 case above, this shows that the component leaves the collider as it
// finds it on the first level: off stays off and on stays on.
TEST_F(GunBuildingTest, OnTheFirstLevelAnEnabledColliderStaysOn) {
  MakeLevelList(1, 0);
  GameObject* pad = MakeZone("GunPad", {0, 0, 0});
  pad->SetActive(false);
  pad->AddComponent<GunBuildingBoxColliderActivation>();
  pad->SetActive(true);
  EXPECT_TRUE(pad->GetComponent<BoxCollider>()->enabled());
}

TEST_F(GunBuildingTest, SignTurnsAboutItsOwnUpAxisByItsSpeedPerSecond) {
  GameObject* sign = GameObject::Create("Sign");
  // The tilt separates the sign's own up axis from the world's; on an upright sign a turn about
  // either would look the same.
  const Quaternion tilt = Quaternion::Euler({30, 0, 0});
  sign->transform()->SetRotation(tilt);
  auto* rotation = sign->AddComponent<GunBuildingModelRotation>();
  EXPECT_FLOAT_EQ(rotation->rotationSpeed, 5.0f);
  // The starting pose is read after one step, so only the next two seconds are measured: 2 s at 5
  // degrees per second is 10 degrees.
  Step();
  const Quaternion start = sign->transform()->rotation();
  StepSeconds(2.0f);
  const Quaternion turned = sign->transform()->rotation();
  const float degrees = Quaternion::Angle(start, turned);
  EXPECT_NEAR(degrees, 10.0f, 0.2f);
  // The turn multiplies on the right, which applies it in the sign's own frame; on the left it
  // would swing the tilted sign around the world's up axis.
  EXPECT_EQ(turned, start * Quaternion::AngleAxis(10.0f, Vector3::up())) << "about the sign's own up axis";
  EXPECT_EQ(turned * Vector3::up(), tilt * Vector3::up());

  Time::timeScale = 0.0f;
  StepSeconds(1.0f);
  // The time scale is shared by the whole program, so it is put back before anything else runs.
  Time::timeScale = 1.0f;
  EXPECT_NEAR(Quaternion::Angle(turned, sign->transform()->rotation()), 0.0f, 1e-3f) << "frozen while paused";
}

TEST_F(GunBuildingTest, ASecondGunManagerDestroysItsOwnObject) {
  GameObject* second = GameObject::Create("GunManager2");
  second->AddComponent<GunManager>();
  // The Ref turns false once its object is destroyed, so it can still be asked after the step,
  // when the raw pointer must not be used.
  Ref<GameObject> secondRef = second;
  Step();
  EXPECT_FALSE(secondRef);
  EXPECT_EQ(GunManager::instance.get(), guns);
  guns->ActivateGun(7);
  EXPECT_EQ(bullets, (std::vector<int>{7}));
}

}  // namespace
}  // namespace fl::test
