// The small classes the level loop calls into: older HUD fight start, vibration,
// review box, armory pile, look target limits and popups.
#include "content/player/LevelServices.h"
#include "engine/sdk/Handheld.h"
#include "game/buildings/GunManager.h"
#include "game/buildings/RewardBoxSpawnManager.h"
#include "game/core/LevelManager.h"
#include "game/core/MyGameEventsManager.h"
#include "game/core/SaveKeys.h"
#include "game/meta/TutorialArrowManager.h"
#include "game/presentation/MoveLookCamTarget.h"
#include "game/presentation/SoundLibrary.h"
#include "game/presentation/SoundManager.h"
#include "game/presentation/materailctr.h"
#include "game/services/GameReviewManager.h"
#include "game/ui/PopupScript.h"
#include "game/ui/VibrationManager.h"
#include "game/ui/older/UiManager.h"
#include "game/units/MarchLineManager.h"
#include "tests/game/core/SpineFixture.h"

namespace fl::test {
namespace {

// The fixture puts the event hub and the sound manager on one object that stays inactive until the
// sound list is filled in. Tests reach the hub through the pointer kept here and read played
// sounds back through audio().
class StandInsTest : public SpineFixture {
 protected:
  void SetUp() override {
    SpineFixture::SetUp();
    GameObject* sys = GameObject::Create("System");
    // The object is switched off before its components are added and switched on only after the
    // sounds are assigned, so both components come to life with the list already in place.
    sys->SetActive(false);
    hub = sys->AddComponent<MyGameEventsManager>();
    auto* sm = sys->AddComponent<SoundManager>();
    SoundLibrary lib;
    std::string error;
    // A fatal failure here leaves SetUp at once, and gtest then skips the test body, so no test
    // runs with an empty sound list.
    ASSERT_TRUE(lib.Load(&error)) << error;
    sm->sounds = lib.effects();
    sys->SetActive(true);
    Step();
  }
  MyGameEventsManager* hub = nullptr;
};

TEST_F(StandInsTest, FightStartPlaysItsSoundsOnceButEmptiesTheMarchLineEveryTime) {
  auto* ui = GameObject::Create("UiManager")->AddComponent<UiManager>();
  auto* line = GameObject::Create("MarchLine")->AddComponent<MarchLineManager>();
  Step();
  // The count is set by hand because no soldier claims a point in this test. Only a non-zero start
  // can show that the fight start emptied the line.
  line->occupiedDotNumber = 6;
  ui->fightstart();
  Step();
  EXPECT_TRUE(ui->fight);
  EXPECT_EQ(line->occupiedDotNumber, 0);
  EXPECT_EQ(audio().CountPlays("charge"), 1);
  EXPECT_EQ(audio().CountPlays("alarm"), 1);

  line->occupiedDotNumber = 3;
  // No fight end lies between the two calls. The play counts are running totals, so staying at 1
  // means the second call played nothing, while the line still goes from 3 to 0.
  ui->fightstart();
  Step();
  EXPECT_EQ(line->occupiedDotNumber, 0);
  EXPECT_EQ(audio().CountPlays("charge"), 1);
  EXPECT_EQ(audio().CountPlays("alarm"), 1);
}

TEST_F(StandInsTest, LaterUiManagersNeitherRegisterNorGoAway) {
  auto* first = GameObject::Create("UiManager")->AddComponent<UiManager>();
  auto* second = GameObject::Create("UiManager 2")->AddComponent<UiManager>();
  // Two frames give the second manager time to start and to be freed if it had destroyed itself as
  // a duplicate.
  Step(2);
  EXPECT_EQ(UiManager::instance.get(), first);
  EXPECT_FALSE(second->gameObject()->freed());
}

TEST_F(StandInsTest, VibrationFollowsItsStoredSwitch) {
  auto* vibration = GameObject::Create("Vibration")->AddComponent<VibrationManager>();
  Step();
  EXPECT_EQ(vibration->IsVibrationOn(), 1) << "on when never stored";
  // The counter is static and may already have moved, so the checks compare with this starting
  // value rather than with zero.
  const int before = Handheld::vibrations();
  vibration->VibrateDevice();
  EXPECT_EQ(Handheld::vibrations(), before + 1);
  vibration->SetVibrations();
  // The default of -1 tells a stored 0 apart from a key that was never written.
  EXPECT_EQ(PlayerPrefs::GetInt(save::kVibration.name, -1), 0);
  vibration->VibrateDevice();
  EXPECT_EQ(Handheld::vibrations(), before + 1);
  save::Set(save::kVibration, 7);  // anything but 1 is off, and toggles back to on
  vibration->VibrateDevice();
  EXPECT_EQ(Handheld::vibrations(), before + 1);
  vibration->SetVibrations();
  EXPECT_EQ(vibration->IsVibrationOn(), 1);
}

TEST_F(StandInsTest, ReviewBoxIsOfferedOncePerInstallationWithoutWaiting) {
  auto* review = GameObject::Create("Review")->AddComponent<GameReviewManager>();
  GameObject* box = GameObject::Create("Rate Box");
  // The box starts hidden so that its active flag can only come from the review manager.
  box->SetActive(false);
  review->rateBox = box->transform();
  int interstitialSwitches = 0;
  hub->onInterstitialActivation.Add(this, [&] { ++interstitialSwitches; });
  Step();
  // There is no Step between this call and the checks, so showing the box, storing the flag and
  // raising the event must all happen inside the call.
  review->CheckForReviewBox();
  EXPECT_TRUE(box->activeSelf()) << "shown at once: the caller's sequence goes on in the same frame";
  EXPECT_EQ(PlayerPrefs::GetString(GameReviewManager::REVIEWBOXSHOWNFLAG), "BoxShown");
  EXPECT_EQ(interstitialSwitches, 1);
  // Closing the box by hand makes a second opening visible. The stored flag must hold back both
  // the box and the event.
  box->SetActive(false);
  review->CheckForReviewBox();
  EXPECT_FALSE(box->activeSelf());
  EXPECT_EQ(interstitialSwitches, 1);
  review->ResetRateBoxFlag();
  review->CheckForReviewBox();
  EXPECT_EQ(interstitialSwitches, 2);
}

TEST_F(StandInsTest, LookTargetStaysOnTheCurrentTile) {
  auto* target = GameObject::Create("Look Target")->AddComponent<MoveLookCamTarget>();
  target->SetMovementLimit(150.0f);
  EXPECT_FLOAT_EQ(target->zMin, 150.0f);
  EXPECT_FLOAT_EQ(target->zMax, 250.0f) << "one tile spacing of 100 without a row";
  target->transform()->SetPosition({0, 5, 200});
  // The drag is far larger than the allowed area, so the result is the limits themselves: x stops
  // at 45 and z at zMax, 150 + 100 = 250. The height of 5 is left alone.
  target->touchDist = {-50000, -50000};  // a long drag left and down pushes toward +x and +z
  Step();
  EXPECT_EQ(target->transform()->position(), Vector3(45, 5, 250));
  target->touchDist = {50000, 50000};
  Step();
  EXPECT_EQ(target->transform()->position(), Vector3(-45, 5, 150));
}

TEST_F(StandInsTest, PopupKeepsItsMessageAndGoesAfterFourSeconds) {
  GameObject* go = GameObject::Create("Popup");
  auto* popup = go->AddComponent<PopupScript>();
  popup->SetMessage("Player Armed");
  EXPECT_EQ(popup->message, "Player Armed");
  // The Ref turns false once the popup is freed, whereas the raw pointer would dangle.
  Ref<GameObject> ref = go;
  // The two waits bracket the lifetime: still there after 3.9 s, gone after 4.2 s.
  StepSeconds(3.9f);
  EXPECT_TRUE(ref);
  StepSeconds(0.3f);
  EXPECT_FALSE(ref);
}

TEST_F(StandInsTest, LevelServicesRegisterEveryManagerAndPutTheBuildingContainerUnderTheBase) {
  GameObject* base = GameObject::Create("PlayerBase");
  base->transform()->SetPosition({0, 0, 100});
  UiManager* ui = content::BuildLevelServices(nullptr, base->transform());
  Step();
  EXPECT_EQ(UiManager::instance.get(), ui);
  // This is an assertion because the next line goes through the pointer.
  ASSERT_TRUE(ui->allmaterial);
  EXPECT_EQ(ui->allmaterial->transform()->parent(), base->transform());
  EXPECT_TRUE(GunManager::instance);
  EXPECT_TRUE(VibrationManager::instance);
  EXPECT_TRUE(GameReviewManager::instance);
  EXPECT_TRUE(RewardBoxSpawnManager::instance);
  ASSERT_TRUE(TutorialArrowManager::instance);
  EXPECT_FALSE(TutorialArrowManager::instance->arrowTransform->gameObject()->activeSelf());

  // A building placed in the container moves with the base.
  GameObject* barracks = GameObject::Create("Barracks");
  // The world position is set before parenting and parenting keeps it, so the barracks sits 97 -
  // 100 = -3 from the base in z. When the base moves to 200, that gives 197.
  barracks->transform()->SetPosition({-9, 0, 97});
  barracks->transform()->SetParent(ui->allmaterial->transform());
  base->transform()->SetPosition({0, 0, 200});
  EXPECT_EQ(barracks->transform()->position(), Vector3(-9, 0, 197));
}

TEST_F(StandInsTest, TutorialArrowMarksAPlaceAndRaisesTheObjectiveLine) {
  GameObject* base = GameObject::Create("PlayerBase");
  content::BuildLevelServices(nullptr, base->transform());
  std::vector<std::string> objectives;
  int cleared = 0;
  hub->onObjectiveChanged.Add(this, [&](std::string m) { objectives.push_back(m); });
  hub->onObjectiveDeativation.Add(this, [&] { ++cleared; });
  Step();
  TutorialArrowManager* arrows = TutorialArrowManager::instance.get();
  ASSERT_NE(arrows, nullptr);
  arrows->ActivateArrow({3, 0, 40}, "Capture the flag", "");
  Transform* arrow = arrows->arrowTransform.get();
  EXPECT_TRUE(arrow->gameObject()->activeSelf());
  EXPECT_EQ(arrow->position(), Vector3(3, 0, 40));
  arrows->DeactivateArrow("");
  EXPECT_FALSE(arrow->gameObject()->activeSelf());
  // The arrow is already hidden here, yet the new line must still reach the objective listeners.
  arrows->DeactivateArrow("Go to next battle");
  EXPECT_EQ(objectives, (std::vector<std::string>{"Capture the flag", "Go to next battle"}));
  EXPECT_EQ(cleared, 1);
}

}  // namespace
}  // namespace fl::test
