/*
 * Runs the review offer and the consent gathering in a stepped engine, with SdkSettings fields
 * choosing how the outside services answer. The review tests call the manager directly and read
 * the box, the stored preferences and a count of interstitial activations. The consent tests
 * replace scene 1 with a builder that only counts, so a menu load shows up as a number. Failures
 * and repeats are given extra seconds after the first result, because a late second callback or
 * load would otherwise go unseen.
 */
#include <gtest/gtest.h>

#include "ServicesFixture.h"
#include "engine/core/Scene.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/sdk/ConsentSdk.h"
#include "engine/sdk/ReviewSdk.h"
#include "game/core/InitiatorScript.h"
#include "game/core/MainMenuLoadGate.h"
#include "game/services/ConcentManager.h"
#include "game/services/GameReviewManager.h"
#include "game/services/RateBoxScript.h"

namespace fl::test {
namespace {

class ReviewTest : public ServicesFixture {
 protected:
  void SetUp() override {
    ServicesFixture::SetUp();
    review = GameObject::Create("Review")->AddComponent<GameReviewManager>();
    box = GameObject::Create("Rate Box");
    // The box starts hidden, so finding it active later can only mean that the manager opened it.
    box->SetActive(false);
    review->rateBox = box->transform();
    hub().onInterstitialActivation.Add(this, [this] { ++activations; });
    Step(1);
  }
  MyGameEventsManager& hub() { return *MyGameEventsManager::instance; }

  GameReviewManager* review = nullptr;
  GameObject* box = nullptr;
  int activations = 0;
};

TEST_F(ReviewTest, TheFirstOfferShowsTheBoxStoresItAndSwitchesTheTimedAdOn) {
  review->CheckForReviewBox();
  EXPECT_TRUE(box->activeSelf());
  EXPECT_EQ(PlayerPrefs::GetString("ReviewBoxShown"), "BoxShown");
  EXPECT_EQ(activations, 1);
  // Closing the box by hand makes a second offer visible: CheckForReviewBox would have to open it
  // again. The activation count staying at 1 shows that the timed ad is not switched on a second
  // time either.
  box->SetActive(false);
  LevelLoadManager::instance->ResetLevels();  // the third level is won again later
  review->CheckForReviewBox();
  EXPECT_FALSE(box->activeSelf());
  EXPECT_EQ(activations, 1);
  review->ResetRateBoxFlag();
  EXPECT_FALSE(PlayerPrefs::HasKey("ReviewBoxShown"));
}

TEST_F(ReviewTest, RateStoresTheSwitchAndRunsTheReview) {
  auto* rate = box->AddComponent<RateBoxScript>();
  rate->RateUsButton();
  EXPECT_EQ(PlayerPrefs::GetInt("DisableRateUs"), 1);
  ASSERT_TRUE(RunUntil([] { return ReviewSdk::reviewsShown() == 1; }, 3));
}

TEST_F(ReviewTest, AFailedRequestNeverLaunchesTheReview) {
  // Each pass writes both fields, so exactly one cause of failure is set: first reviewFail without
  // noNetwork, then the reverse.
  for (bool offline : {false, true}) {
    SCOPED_TRACE(offline ? "offline" : "service refused");
    SdkSettings::current().reviewFail = !offline;
    SdkSettings::current().noNetwork = offline;
    review->ShowReviewRequest();
    // Nothing reports a failed request here, so two seconds are given for a wrong launch to appear
    // before the count is read.
    StepSeconds(2);
    EXPECT_EQ(ReviewSdk::reviewsShown(), 0);
  }
}

// The boot scene: consent and the initiator both ask for the menu, which loads once.
class ConsentTest : public ServicesFixture {
 protected:
  void SetUp() override {
    ServicesFixture::SetUp();
    SdkSettings::current().consentFormSeconds = 0.5f;
    // The counter is static because the scene builder captures nothing, so it outlives a test and
    // has to be cleared for each one.
    menuBuilds = 0;
    SceneManager::Register(1, "MainMenu_WithShop", [] { ++menuBuilds; });
  }
  // The boot scene's start-up pieces, with or without the initiator.
  void Boot(bool initiator) {
    GameObject* boot = GameObject::Create("Boot");
    auto* gate = boot->AddComponent<MainMenuLoadGate>();
    // The names join before the components they stand for are added, so a request made during
    // start-up already meets the complete list and cannot load the menu too early.
    gate->Join("ConcentManager");
    if (initiator) {
      gate->Join("InitiatorScript");
      boot->AddComponent<InitiatorScript>();
    }
    boot->AddComponent<ConcentManager>();
  }
  static inline int menuBuilds = 0;
};

TEST_F(ConsentTest, EveryOutcomeCompletesOnceAndLoadsTheMenuOnce) {
  struct Case {
    const char* what;
    std::function<void(SdkSettings&)> set;
    const char* error;  // the message after "Failed to gather concent ", or nullptr
    bool formShown;
  };
  const std::vector<Case> cases = {
      {"update fails", [](SdkSettings& s) { s.consentUpdateError = "no update"; }, "no update", false},
      {"offline", [](SdkSettings& s) { s.noNetwork = true; }, "", false},
      {"no form needed", [](SdkSettings& s) { s.consentRegion = "other"; }, nullptr, false},
      {"form fails",
       [](SdkSettings& s) {
         s.consentRegion = "eea";
         s.consentFormError = "no form";
       },
       "no form", false},
      // Last: the decision given here is kept for the rest of the run.
      {"form shown", [](SdkSettings& s) { s.consentRegion = "eea"; }, nullptr, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Resetting keeps the answer chosen for one case from leaking into the next. The short form
    // time is set again afterwards, before the case makes its own changes.
    SdkSettings::Reset();
    SdkSettings::current().consentFormSeconds = 0.5f;
    c.set(SdkSettings::current());
    auto* consent = GameObject::Create("Consent")->AddComponent<ConcentManager>();
    consent->SetEnabled(false);  // its own start-up gathering would load the menu
    int completions = 0;
    std::optional<std::string> message;
    bool formSeen = false;
    // The callback writes into locals of this loop pass, so the pass waits for the answer and
    // destroys the component before they go out of scope.
    consent->GatherConcent([&](std::optional<std::string> m) {
      ++completions;
      message = m;
    });
    ASSERT_TRUE(RunUntil(
        [&] {
          // The form shows only for a while and may be closed again once the completion arrives,
          // so a single sighting is remembered.
          formSeen = formSeen || ConsentSdk::isFormShowing();
          return completions > 0;
        },
        5));
    // Completion has been counted at least once by now; the extra time would expose a second call.
    StepSeconds(2);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(message.has_value(), c.error != nullptr);
    if (c.error && *c.error) {
      EXPECT_EQ(*message, c.error);
    }
    EXPECT_EQ(formSeen, c.formShown);
    EXPECT_EQ(menuBuilds, 0);
    Destroy(consent->gameObject());
    Step(1);
  }
}

TEST_F(ConsentTest, TheMenuWaitsForBothStepsAndLoadsOnce) {
  // A failed consent update still counts as a finished step: the error is logged and the menu
  // loads all the same.
  SdkSettings::current().consentUpdateError = "boom";
  Boot(true);
  ASSERT_TRUE(RunUntil([] { return menuBuilds > 0; }, 5));
  StepSeconds(2);
  EXPECT_EQ(menuBuilds, 1);
  EXPECT_TRUE(Logged("Failed to gather concent boom"));
}

TEST_F(ConsentTest, AWrapperThatNeverGetsReadyKeepsTheBootSceneUp) {
  SdkSettings::current().adsNeverReady = true;
  Boot(true);
  StepSeconds(5);
  EXPECT_EQ(menuBuilds, 0);
  // The gate still being there shows that the boot scene was not replaced.
  EXPECT_TRUE(FindObjectOfType<MainMenuLoadGate>());
}

TEST_F(ConsentTest, LaterRequestsAreIgnored) {
  // With a single name joined, the first request completes the list and the second one comes after
  // the load was already asked for.
  GameObject::Create("Boot")->AddComponent<MainMenuLoadGate>()->Join("ConcentManager");
  MainMenuLoadGate::RequestMainMenu("ConcentManager");
  MainMenuLoadGate::RequestMainMenu("ConcentManager");
  StepSeconds(1);
  EXPECT_EQ(menuBuilds, 1);
}

}  // namespace
}  // namespace fl::test
