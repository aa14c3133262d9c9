// Consent, in-app review and social SDKs: every configured outcome answers once.
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "engine/core/GameObject.h"
#include "engine/sdk/ConsentSdk.h"
#include "engine/sdk/ReviewSdk.h"
#include "engine/sdk/SocialSdk.h"
#include "tests/engine/sdk/SdkFixture.h"

namespace fl {
namespace {

// Every answer one call received.
struct Answers {
  // One entry is pushed per callback run, so the size counts the answers and an empty optional
  // inside means an answer without an error.
  std::vector<std::optional<FormError>> got;
  ConsentSdk::Answer Take() {
    // The callback keeps a pointer to this object, so an Answers has to stay alive and in place
    // for as long as a call it was passed to may still answer.
    return [this](std::optional<FormError> e) { got.push_back(std::move(e)); };
  }
};

// formError and formShown are compared only when updateError is empty, because a failed update
// skips the form step. FormFails, for instance, expects a clean update, then form error 3, and a
// status that stays Required.
struct ConsentCase {
  const char* name;
  std::function<void(SdkSettings&)> configure;
  std::optional<int> updateError;  // error code of the update, if it fails
  bool formShown;
  std::optional<int> formError;  // error code of the form step, if it fails
  ConsentStatus finalStatus;
};

class ConsentTest : public test::SdkFixture, public ::testing::WithParamInterface<ConsentCase> {};

// The start-up gathering: update, then (without an error) the form if required.
TEST_P(ConsentTest, EachStepAnswersExactlyOnce) {
  const ConsentCase& c = GetParam();
  // Both times are set before the case's own configure runs, so a case could still override them.
  // The delay keeps the update from answering in the frame that asked.
  settings().sdkDelay = 0.2f;
  settings().consentFormSeconds = 1.0f;
  // OutsideConsentRegion passes nullptr, which makes an empty std::function; calling it would
  // throw std::bad_function_call.
  if (c.configure) c.configure(settings());
  Answers update, form;
  bool sawForm = false;
  ConsentSdk::Update({}, update.Take());
  EXPECT_TRUE(update.got.empty()) << "answers come in a later frame";
  // The fatal ASSERT forms matter here: the checks below index got[0], which must not happen on an
  // empty vector.
  ASSERT_TRUE(StepUntil([&] { return !update.got.empty(); }, 5));
  ASSERT_EQ(update.got.size(), 1u);
  EXPECT_EQ(update.got[0].has_value(), c.updateError.has_value());
  if (c.updateError) {
    EXPECT_EQ(update.got[0]->errorCode, *c.updateError);
    EXPECT_FALSE(update.got[0]->message.empty());
  } else {
    ConsentSdk::LoadAndShowConsentFormIfRequired(form.Take());
    // The wait's result is not looked at, since a form that never answers leaves form.got empty
    // and fails the size check below.
    StepUntil(
        [&] {
          // The predicate also samples the form while waiting. By the time the answer is in, the
          // form may be gone again, so a single look afterwards could miss it.
          sawForm = sawForm || ConsentSdk::isFormShowing();
          return !form.got.empty();
        },
        10);
    ASSERT_EQ(form.got.size(), 1u);
    EXPECT_EQ(form.got[0].has_value(), c.formError.has_value());
    if (c.formError) {
      EXPECT_EQ(form.got[0]->errorCode, *c.formError);
    }
    EXPECT_EQ(sawForm, c.formShown);
  }
  // Extra time with nothing requested gives a late second answer the chance to show up in the
  // counts below.
  StepSeconds(5);
  EXPECT_EQ(update.got.size(), 1u);
  // Zero answers is right when the update failed, as the form was then never asked for. After a
  // good update the count was already checked to be 1, so this catches a repeat.
  EXPECT_LE(form.got.size(), 1u);
  EXPECT_EQ(ConsentSdk::consentStatus(), c.finalStatus) << ConsentStatusName(ConsentSdk::consentStatus());
  EXPECT_FALSE(ConsentSdk::isFormShowing());
}

// The last argument turns each case's name into the test's suffix, as in
// Outcomes/ConsentTest.EachStepAnswersExactlyOnce/Offline. GoogleTest accepts only letters, digits
// and underscores there, and names must not repeat.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, ConsentTest,
    ::testing::Values(ConsentCase{"OutsideConsentRegion", nullptr, std::nullopt, false, std::nullopt,
                                  ConsentStatus::NotRequired},
                      ConsentCase{"ConsentRequired", [](SdkSettings& s) { s.consentRegion = "eea"; }, std::nullopt,
                                  true, std::nullopt, ConsentStatus::Obtained},
                      ConsentCase{"DecisionAlreadyStored",
                                  [](SdkSettings& s) {
                                    // Same region as ConsentRequired, but with a decision already
                                    // stored: the form step still answers without an error, yet no
                                    // form appears.
                                    s.consentRegion = "eea";
                                    s.consentStatus = "obtained";
                                  },
                                  std::nullopt, false, std::nullopt, ConsentStatus::Obtained},
                      ConsentCase{"Offline", [](SdkSettings& s) { s.noNetwork = true; }, 2, false, std::nullopt,
                                  ConsentStatus::Unknown},
                      ConsentCase{"UpdateFails", [](SdkSettings& s) { s.consentUpdateError = "misconfigured app id"; },
                                  1, false, std::nullopt, ConsentStatus::Unknown},
                      ConsentCase{"FormFails",
                                  [](SdkSettings& s) {
                                    // The update succeeds here and only the form step fails, so
                                    // the status gets as far as Required and not to Obtained.
                                    s.consentRegion = "eea";
                                    s.consentFormError = "no form configured";
                                  },
                                  std::nullopt, false, 3, ConsentStatus::Required}),
    [](const auto& info) { return std::string(info.param.name); });

class ConsentMisuseTest : public test::SdkFixture {};

TEST_F(ConsentMisuseTest, TheFormBeforeAnUpdateIsAnErrorAnsweredOnce) {
  Answers form;
  ConsentSdk::LoadAndShowConsentFormIfRequired(form.Take());
  // A fixed stretch of time instead of waiting for the first answer, so that a repeated answer
  // would be counted too.
  StepSeconds(2);
  ASSERT_EQ(form.got.size(), 1u);
  ASSERT_TRUE(form.got[0]);
  EXPECT_EQ(form.got[0]->errorCode, 1);
}

TEST_F(ConsentMisuseTest, ASecondFormRequestWhileOneShowsIsRefusedAndTheFirstStillAnswers) {
  settings().consentRegion = "eea";
  Answers update, first, second;
  ConsentSdk::Update({}, update.Take());
  // The update has to be answered first; otherwise the first request would itself end in the error
  // that the previous test expects.
  StepSeconds(1);
  ConsentSdk::LoadAndShowConsentFormIfRequired(first.Take());
  // No frame passes between the two requests, so the first is still unanswered when the second
  // arrives.
  ConsentSdk::LoadAndShowConsentFormIfRequired(second.Take());
  StepSeconds(5);
  ASSERT_EQ(first.got.size(), 1u);
  // The refusal of the second request must not leak into the first: that one ends without an
  // error, and the second one carries it.
  EXPECT_FALSE(first.got[0]);
  ASSERT_EQ(second.got.size(), 1u);
  EXPECT_TRUE(second.got[0]);
}

// In a window the form waits for the player's answer.
class ConsentWindowTest : public test::SdkFixture {
 protected:
  // The base fixture builds its engine first, and this replaces it with one that is not headless.
  // The reset comes before make_unique because a plain assignment would construct the new engine
  // while the old one still existed.
  void SetUp() override {
    SdkFixture::SetUp();
    EngineConfig cfg;
    cfg.headless = false;
    engine.reset();
    engine = std::make_unique<Engine>(cfg);
  }
};

TEST_F(ConsentWindowTest, TheFormWaitsForAnAnswer) {
  settings().consentRegion = "eea";
  Answers update, form;
  ConsentSdk::Update({}, update.Take());
  StepSeconds(1);
  ConsentSdk::LoadAndShowConsentFormIfRequired(form.Take());
  EXPECT_FALSE(ConsentSdk::AnswerForm(true)) << "not on screen while it loads";
  // Nobody answers during these ten seconds. The form must still be up afterwards with its
  // callback silent, unlike in the headless tests above, where it answers by itself.
  StepSeconds(10);
  EXPECT_TRUE(ConsentSdk::isFormShowing());
  EXPECT_TRUE(form.got.empty());
  EXPECT_TRUE(ConsentSdk::AnswerForm(false));
  // The form takes one answer. The second call returns false and must not turn the refusal into
  // consent, which the last check confirms.
  EXPECT_FALSE(ConsentSdk::AnswerForm(true));
  Step();
  ASSERT_EQ(form.got.size(), 1u);
  // Declining is not an error. The status becomes Obtained because a decision exists, while
  // consentGiven tells which decision it was.
  EXPECT_FALSE(form.got[0]);
  EXPECT_EQ(ConsentSdk::consentStatus(), ConsentStatus::Obtained);
  EXPECT_FALSE(ConsentSdk::consentGiven());
}

struct ReviewCase {
  const char* name;
  std::function<void(SdkSettings&)> configure;
  ReviewErrorCode request;
  ReviewErrorCode launch;  // only when the request succeeded
  int shown;
};

// The review routine of the game: request, wait, launch, wait.
class Reviewer : public Behaviour {
 public:
  // Both stay empty until their step has ended, so an empty launchError after the routine finished
  // means that no launch was tried.
  std::optional<ReviewErrorCode> requestError, launchError;
  bool finished = false;
  Routine Review() {
    ReviewOperation request = ReviewSdk::RequestReviewFlow();
    co_await request;
    requestError = request.error();
    // The request's result is handed on only after NoError; on any other code the routine goes
    // straight to the end.
    if (request.error() == ReviewErrorCode::NoError) {
      ReviewOperation launch = ReviewSdk::LaunchReviewFlow(request.result());
      co_await launch;
      launchError = launch.error();
    }
    // Set on both paths, so the test can wait for this flag whether or not a launch took place.
    finished = true;
  }
};

class ReviewTest : public test::SdkFixture, public ::testing::WithParamInterface<ReviewCase> {};

TEST_P(ReviewTest, TheFlowEndsWithTheConfiguredCodes) {
  const ReviewCase& c = GetParam();
  if (c.configure) c.configure(settings());
  Reviewer* r = GameObject::Create("review")->AddComponent<Reviewer>();
  r->StartCoroutine(r->Review());
  // Starting the coroutine must not carry it through to the end: the request needs later frames to
  // complete.
  EXPECT_FALSE(r->finished);
  ASSERT_TRUE(StepUntil([&] { return r->finished; }, 5));
  ASSERT_TRUE(r->requestError);
  EXPECT_EQ(*r->requestError, c.request) << ReviewErrorCodeName(*r->requestError);
  if (c.request == ReviewErrorCode::NoError) {
    ASSERT_TRUE(r->launchError);
    EXPECT_EQ(*r->launchError, c.launch) << ReviewErrorCodeName(*r->launchError);
  } else {
    // For a failed request the case's launch code is just a filler, so the check is that no launch
    // code was recorded at all.
    EXPECT_FALSE(r->launchError);
  }
  EXPECT_EQ(ReviewSdk::reviewsShown(), c.shown);
}

// RequestFails and Offline both stop at the request but with different codes. LaunchFails passes
// the request and still counts no review as shown.
INSTANTIATE_TEST_SUITE_P(Outcomes, ReviewTest,
                         ::testing::Values(ReviewCase{"Works", nullptr, ReviewErrorCode::NoError,
                                                      ReviewErrorCode::NoError, 1},
                                           ReviewCase{"RequestFails", [](SdkSettings& s) { s.reviewFail = true; },
                                                      ReviewErrorCode::ServiceUnavailable, ReviewErrorCode::NoError, 0},
                                           ReviewCase{"Offline", [](SdkSettings& s) { s.noNetwork = true; },
                                                      ReviewErrorCode::NetworkError, ReviewErrorCode::NoError, 0},
                                           ReviewCase{"LaunchFails", [](SdkSettings& s) { s.reviewLaunchFail = true; },
                                                      ReviewErrorCode::NoError, ReviewErrorCode::InternalError, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

class ReviewInfoTest : public test::SdkFixture {};

TEST_F(ReviewInfoTest, ReviewInformationIsGoodForOneLaunch) {
  ReviewOperation request = ReviewSdk::RequestReviewFlow();
  ASSERT_TRUE(StepUntil([&] { return request.isDone(); }, 5));
  ReviewOperation first = ReviewSdk::LaunchReviewFlow(request.result());
  // Launched with the same information before any frame has passed, so the information must count
  // as used from the first launch call, not from its completion.
  ReviewOperation again = ReviewSdk::LaunchReviewFlow(request.result());
  ReviewOperation forged = ReviewSdk::LaunchReviewFlow(ReviewInfo{999});
  ASSERT_TRUE(StepUntil([&] { return first.isDone() && again.isDone() && forged.isDone(); }, 5));
  EXPECT_EQ(first.error(), ReviewErrorCode::NoError);
  EXPECT_EQ(again.error(), ReviewErrorCode::InvalidRequest);
  EXPECT_EQ(forged.error(), ReviewErrorCode::InvalidRequest);
  // Three launches were made and one was valid, so one review is counted.
  EXPECT_EQ(ReviewSdk::reviewsShown(), 1);
}

class SocialTest : public test::SdkFixture {};

TEST_F(SocialTest, InitialisesOnceAndSaysSo) {
  settings().sdkDelay = 0.3f;
  int done = 0;
  SocialSdk::Init([&] { ++done; });
  EXPECT_FALSE(SocialSdk::IsInitialized());
  // The two waits straddle the delay of 0.3: after 0.2 the SDK is not ready yet, after 0.4 in
  // total it is.
  StepSeconds(0.2f);
  EXPECT_FALSE(SocialSdk::IsInitialized());
  StepSeconds(0.2f);
  EXPECT_TRUE(SocialSdk::IsInitialized());
  EXPECT_EQ(done, 1);
  // Asking again answers next frame without initialising twice.
  SocialSdk::Init([&] { ++done; });
  // A single step is enough this time, as the delay is not served again. The count reaches 2
  // because each call's callback runs once.
  Step();
  EXPECT_EQ(done, 2);
}

}  // namespace
}  // namespace fl
