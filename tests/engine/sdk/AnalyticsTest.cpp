// Analytics: the wrapper's and the SDK's events in the local log (parameter order
// kept), the --trace lines, the dependency check's threads, messaging and the
// `flagline analytics` listing.
#include <gtest/gtest.h>

#include <sstream>
#include <thread>

#include "engine/core/Json.h"
#include "engine/core/MainThread.h"
#include "engine/core/Trace.h"
#include "engine/sdk/AnalyticsSdk.h"
#include "engine/sdk/AnalyticsStore.h"
#include "engine/sdk/AnalyticsTool.h"
#include "engine/sdk/AnalyticsWrapper.h"
#include "tests/engine/sdk/SdkFixture.h"

namespace fl {
namespace {

using namespace std::chrono_literals;

class AnalyticsTest : public test::SdkFixture {
 protected:
  // Makes the SDK available through a dependency check, as the game's start-up does.
  void MakeSdkAvailable() {
    // The check starts in the next frame and is answered on another thread, so one Step() is
    // followed by sleeping, not by more frames. The loop gives up after 500 * 2 ms, about 1 s of
    // real time. A failed ASSERT returns from this helper alone.
    DependencyTask task = AnalyticsSdk::CheckAndFixDependenciesAsync();
    Step();
    for (int i = 0; i < 500 && !task.isCompleted(); ++i) std::this_thread::sleep_for(2ms);
    ASSERT_TRUE(task.isCompleted());
    ASSERT_TRUE(AnalyticsSdk::isAvailable());
  }
};

// Mixes integer, string, bool and double values, so the tests cover types as well as order. A
// sorted container would put level_name before level_number and be noticed.
AnalyticsParams LevelParams() {
  // Deliberately not in alphabetical order.
  return AnalyticsParams{{"level_number", 2},     {"level_name", "Green Valley"},
                         {"level_random", false}, {"level_type", "normal"},
                         {"result", "win"},       {"value", 0.5}};
}

TEST_F(AnalyticsTest, WrapperEventsAreLoggedWithTheirParametersInOrder) {
  // The SDK isn't made available here: the wrapper's events are logged without it.
  AnalyticsWrapper::Initialize();
  AnalyticsWrapper::CustomEvent("level_finish", LevelParams(), true);
  AnalyticsWrapper::CustomEvent("video_ads_started", AnalyticsParams{{"ad_type", "Rewarded"}, {"connection", true}},
                                false);
  Step();  // the end of the frame commits unflushed events
  // Rows() is called after Close(), so it has to be able to read the log again once it was closed.
  AnalyticsStore::Close();

  const std::vector<AnalyticsRow> rows = AnalyticsStore::Rows();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].source, "wrapper");
  EXPECT_EQ(rows[0].name, "level_finish");
  // The stored flag is the third argument of CustomEvent().
  EXPECT_TRUE(rows[0].flush);
  EXPECT_EQ(rows[0].params,
            R"({"level_number":2,"level_name":"Green Valley","level_random":false,"level_type":"normal",)"
            R"("result":"win","value":0.5})");
  EXPECT_EQ(rows[1].name, "video_ads_started");
  EXPECT_FALSE(rows[1].flush);
  EXPECT_EQ(rows[1].params, R"({"ad_type":"Rewarded","connection":true})");
  EXPECT_FALSE(rows[0].wallTime.empty());

  // The JSON reader sees the keys in the same order.
  std::optional<JsonValue> json = JsonValue::Parse(rows[0].params);
  ASSERT_TRUE(json);
  EXPECT_EQ(json->keys(),
            (std::vector<std::string>{"level_number", "level_name", "level_random", "level_type", "result", "value"}));
}

// A double without a fraction keeps its ".0", so that a reader can tell 2.0 from the integer 2.
// String literals must be stored as strings, although a pointer would also convert to bool. A line
// break in a value is written as a backslash and an n, which keeps the JSON on one line.
TEST_F(AnalyticsTest, ParameterValuesKeepTheirTypes) {
  struct Case {
    AnalyticsParams params;
    const char* json;
  };
  const Case cases[] = {
      {AnalyticsParams{{"n", -7}}, R"({"n":-7})"},
      {AnalyticsParams{{"d", 2.0}}, R"({"d":2.0})"},
      {AnalyticsParams{{"d", 1e-7}}, R"({"d":1e-07})"},
      {AnalyticsParams{{"b", true}}, R"({"b":true})"},
      {AnalyticsParams{{"s", std::string("quote \" and \\ and \n")}}, R"({"s":"quote \" and \\ and \n"})"},
      {AnalyticsParams{{"s", ""}}, R"({"s":""})"},
      {AnalyticsParams{}, "{}"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.params.ToJson(), c.json);
}

TEST_F(AnalyticsTest, SettingAKeyAgainReplacesItInPlace) {
  AnalyticsParams p{{"a", 1}, {"b", 2}};
  // Replacing may change the type, here from integer to string, while the key keeps its first
  // position; a new key goes to the end.
  p.Set("a", "one").Set("c", 3.5);
  EXPECT_EQ(p.ToJson(), R"({"a":"one","b":2,"c":3.5})");
  ASSERT_NE(p.Find("b"), nullptr);
  // std::get throws if the variant holds another type, so this checks the stored type along with
  // the value.
  EXPECT_EQ(std::get<int32_t>(*p.Find("b")), 2);
  EXPECT_EQ(p.Find("z"), nullptr);
}

TEST_F(AnalyticsTest, EveryEventIsTracedWithOrderedPairs) {
  AnalyticsWrapper::Initialize();
  // Done before the capture starts, so that nothing traced by the check itself can disturb the
  // count of two lines.
  MakeSdkAvailable();
  Trace::BeginCapture();
  AnalyticsWrapper::CustomEvent("level_start", AnalyticsParams{{"level_number", 0}, {"level_name", "A"}}, true);
  AnalyticsSdk::LogEvent("This_is_event_1");
  const std::vector<std::string> lines = Trace::EndCapture();
  ASSERT_EQ(lines.size(), 2u);
  // The arguments are an array of pairs rather than an object, which makes their order part of the
  // format. An event without parameters has an empty array.
  EXPECT_NE(lines[0].find(R"("kind":"analytics","name":"level_start","args":[["level_number",0],["level_name","A"]])"),
            std::string::npos)
      << lines[0];
  EXPECT_NE(lines[1].find(R"("kind":"analytics","name":"This_is_event_1","args":[])"), std::string::npos) << lines[1];
}

TEST_F(AnalyticsTest, EventsWithoutANameAreDropped) {
  // The flush flag is set, so the event would be in the log at once if it were accepted.
  AnalyticsWrapper::CustomEvent("", AnalyticsParams{{"a", 1}}, true);
  EXPECT_EQ(AnalyticsStore::Count(), 0);
}

TEST_F(AnalyticsTest, TheDependencyCheckAnswersOnAWorkerAndOnTheMainThreadAsAsked) {
  const std::thread::id mainId = std::this_thread::get_id();
  struct Case {
    const char* setting;
    DependencyStatus status;
  };
  const Case cases[] = {{"available", DependencyStatus::Available},
                        {"unavailable-missing", DependencyStatus::UnavailableMissing},
                        {"unavailable-update-required", DependencyStatus::UnavailableUpdateRequired}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setting);
    settings().analyticsDependencies = c.setting;
    // Atomic because the worker writes them while this thread reads. The variables set by the
    // main-thread continuation can be plain.
    std::atomic<int> onWorker{0}, onMain{0};
    // Starts as true, so the worker has to run and clear it for the check below to pass.
    std::atomic<bool> workerWasMain{true};
    // A status that is in none of the cases, so it can't match by accident.
    DependencyStatus seenOnMain = DependencyStatus::UnavailableOther;
    bool mainInsideFrame = false;
    DependencyTask task = AnalyticsSdk::CheckAndFixDependenciesAsync();
    task.ContinueWith([&](const DependencyTask& t) {
      workerWasMain = std::this_thread::get_id() == mainId;
      EXPECT_EQ(t.result(), c.status);
      // Counted last: once the main thread sees the count, workerWasMain has been written too.
      ++onWorker;
    });
    task.ContinueWithOnMainThread([&](const DependencyTask& t) {
      EXPECT_EQ(std::this_thread::get_id(), mainId);
      seenOnMain = t.result();
      mainInsideFrame = Time::frameCount > 0;
      ++onMain;
    });
    EXPECT_FALSE(task.isCompleted()) << "the answer comes later";
    Step();  // starts the check
    for (int i = 0; i < 500 && !task.isCompleted(); ++i) std::this_thread::sleep_for(2ms);
    ASSERT_TRUE(task.isCompleted());
    EXPECT_EQ(task.result(), c.status);
    // The task can count as completed before its continuations have run, so they are waited for
    // separately. The lambda refers to locals of this loop pass, which therefore mustn't end
    // before it has run.
    for (int i = 0; i < 500 && onWorker == 0; ++i) std::this_thread::sleep_for(2ms);
    EXPECT_EQ(onWorker, 1);
    EXPECT_FALSE(workerWasMain);
    EXPECT_EQ(onMain, 0) << "main-thread continuations wait for the next frame";
    // Main-thread continuations are run from inside a frame, so this step delivers the waiting
    // one.
    Step();
    EXPECT_EQ(onMain, 1);
    EXPECT_EQ(seenOnMain, c.status);
    EXPECT_TRUE(mainInsideFrame);
    // Added after the answer: runs at once on the asking thread.
    bool late = false;
    // A plain bool is enough here, as the lambda has finished before ContinueWith() returns.
    task.ContinueWith([&](const DependencyTask&) { late = true; });
    EXPECT_TRUE(late);
    // Further frames must not run either of the earlier continuations again.
    Step(3);
    EXPECT_EQ(onMain, 1);
    EXPECT_EQ(onWorker, 1);
  }
}

TEST_F(AnalyticsTest, AWorkerContinuationCanSwitchCollection) {
  std::atomic<bool> ran{false};
  DependencyTask task = AnalyticsSdk::CheckAndFixDependenciesAsync();
  // Switched off before the check starts in Step(), so the final value can come from the
  // continuation alone.
  AnalyticsSdk::SetAnalyticsCollectionEnabled(false);
  // What the game's revenue component does on the delivering thread.
  task.ContinueWith([&](const DependencyTask& t) {
    // DefaultInstance() must already exist when the continuation runs; if it were null, collection
    // would stay off and the test would fail.
    if (t.result() == DependencyStatus::Available && AnalyticsApp::DefaultInstance())
      AnalyticsSdk::SetAnalyticsCollectionEnabled(true);
    // Set after the switch, so a main thread that sees it also sees the new collection state.
    ran = true;
  });
  Step();
  for (int i = 0; i < 500 && !ran; ++i) std::this_thread::sleep_for(2ms);
  ASSERT_TRUE(ran);
  EXPECT_TRUE(AnalyticsSdk::analyticsCollectionEnabled());
}

TEST_F(AnalyticsTest, SdkEventsNeedAvailabilityAndCollection) {
  AnalyticsSdk::LogEvent("Level_Won", AnalyticsParams{{"Level_Number", 3}});
  EXPECT_EQ(AnalyticsStore::Count(), 0) << "dropped before any dependency check";

  MakeSdkAvailable();
  // Of the four events logged in this test two are stored: this one and NewLevel_GreenValley. The
  // others are dropped for good, not kept back until the SDK is available or collection is on
  // again.
  AnalyticsSdk::LogEvent("Level_Won", AnalyticsParams{{"Level_Number", 3}});
  AnalyticsSdk::SetAnalyticsCollectionEnabled(false);
  AnalyticsSdk::LogEvent("Level_Failed", AnalyticsParams{{"Level_Number", 4}});
  AnalyticsSdk::SetAnalyticsCollectionEnabled(true);
  AnalyticsSdk::LogEvent("NewLevel_GreenValley");
  // User properties are kept apart from the events and add no row.
  AnalyticsSdk::SetUserProperty("allow_personalized_ads", "true");
  Step();

  const std::vector<AnalyticsRow> rows = AnalyticsStore::Rows();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].source, "sdk");
  EXPECT_EQ(rows[0].name, "Level_Won");
  EXPECT_EQ(rows[0].params, R"({"Level_Number":3})");
  EXPECT_EQ(rows[1].name, "NewLevel_GreenValley");
  EXPECT_EQ(rows[1].params, "{}");
  EXPECT_EQ(AnalyticsStore::UserProperties(),
            (std::vector<std::pair<std::string, std::string>>{{"allow_personalized_ads", "true"}}));
}

TEST_F(AnalyticsTest, AnUnavailableSdkStaysOff) {
  settings().analyticsDependencies = "unavailable-disabled";
  DependencyTask task = AnalyticsSdk::CheckAndFixDependenciesAsync();
  Step();
  for (int i = 0; i < 500 && !task.isCompleted(); ++i) std::this_thread::sleep_for(2ms);
  // MakeSdkAvailable() can't be used here, since it asserts availability. The check does finish;
  // it is the answer that keeps the SDK off.
  ASSERT_TRUE(task.isCompleted());
  EXPECT_EQ(task.result(), DependencyStatus::UnavailableDisabled);
  EXPECT_FALSE(AnalyticsSdk::isAvailable());
  AnalyticsSdk::LogEvent("ad_impression", AnalyticsParams{{"value", 0.01}});
  Step();
  EXPECT_EQ(AnalyticsStore::Count(), 0);
}

// The switch starts off, so the later true can come from the setter alone.
TEST_F(AnalyticsTest, CrashReportingSwitchIsKept) {
  EXPECT_FALSE(CrashReporting::reportUncaughtExceptionsAsFatal());
  CrashReporting::SetReportUncaughtExceptionsAsFatal(true);
  EXPECT_TRUE(CrashReporting::reportUncaughtExceptionsAsFatal());
}

TEST_F(AnalyticsTest, TheMessagingTokenArrivesOnceToItsListeners) {
  settings().sdkDelay = 0.3f;
  settings().messagingToken = "token-123";
  std::vector<std::string> tokens;
  Messaging::onTokenReceived().Add(this, [&](const TokenReceivedEventArgs& e) { tokens.push_back(e.token); });
  // More than three times the delay of 0.3 s, and still no token: the delay counts from the moment
  // the SDK is available, not from the start.
  StepSeconds(1);
  EXPECT_TRUE(tokens.empty()) << "no token before the SDK is available";
  MakeSdkAvailable();
  // 0.2 s after availability is too early; the second step makes it 0.4 s and the token is there.
  StepSeconds(0.2f);
  EXPECT_TRUE(tokens.empty());
  StepSeconds(0.2f);
  EXPECT_EQ(tokens, std::vector<std::string>{"token-123"});
  StepSeconds(2);
  EXPECT_EQ(tokens.size(), 1u);
}

TEST_F(AnalyticsTest, NoTokenOffline) {
  settings().noNetwork = true;
  int tokens = 0;
  Messaging::onTokenReceived().Add(this, [&](const TokenReceivedEventArgs&) { ++tokens; });
  // The dependency check succeeds offline too, so the missing network is what holds back the
  // token.
  MakeSdkAvailable();
  StepSeconds(3);
  EXPECT_EQ(tokens, 0);
}

TEST_F(AnalyticsTest, PushedMessagesReachTheirListenersNextFrame) {
  std::vector<std::string> from;
  Messaging::onMessageReceived().Add(this, [&](const MessageReceivedEventArgs& m) { from.push_back(m.from); });
  MessageReceivedEventArgs m;
  m.from = "campaign";
  // Queues the message; listeners are called from the next frame, not from inside Receive().
  Messaging::Receive(m);
  EXPECT_TRUE(from.empty());
  Step();
  EXPECT_EQ(from, std::vector<std::string>{"campaign"});
}

TEST_F(AnalyticsTest, TheToolListsAndExportsTheLog) {
  AnalyticsWrapper::CustomEvent("level_start", AnalyticsParams{{"level_number", 0}}, true);
  AnalyticsWrapper::CustomEvent("level_finish", AnalyticsParams{{"result", "lose"}}, true);
  // Closes the log before the tool opens the same data directory.
  AnalyticsStore::Close();

  std::ostringstream out, err;
  ASSERT_EQ(AnalyticsCommand({"analytics", "--data-dir", dataDir}, out, err), 0) << err.str();
  const std::string text = out.str();
  EXPECT_NE(text.find("2 events"), std::string::npos) << text;
  // The listing shows the flush mark and the parameters as stored, oldest event first, which the
  // comparison of the two positions checks.
  const size_t start = text.find(R"(level_start  [flush]  {"level_number":0})");
  const size_t finish = text.find(R"(level_finish  [flush]  {"result":"lose"})");
  ASSERT_NE(start, std::string::npos) << text;
  ASSERT_NE(finish, std::string::npos) << text;
  EXPECT_LT(start, finish);

  std::ostringstream json;
  // The subcommand's name is left out this time, and the command accepts both forms. With --last 1
  // the newest event remains.
  ASSERT_EQ(AnalyticsCommand({"--json", "--last", "1", "--data-dir", dataDir}, json, err), 0);
  std::istringstream lines(json.str());
  std::string line;
  int count = 0;
  while (std::getline(lines, line)) {
    ++count;
    // Each line is a complete JSON object, with the parameters nested as an object instead of
    // quoted as a string.
    std::optional<JsonValue> v = JsonValue::Parse(line);
    ASSERT_TRUE(v) << line;
    EXPECT_EQ((*v)["name"].AsString(), "level_finish");
    EXPECT_EQ((*v)["params"]["result"].AsString(), "lose");
    EXPECT_TRUE((*v)["flush"].AsBool());
  }
  // Without this count an empty output would skip the loop and pass.
  EXPECT_EQ(count, 1);
  // A value that isn't a number gives exit code 2 instead of falling back to a default.
  EXPECT_EQ(AnalyticsCommand({"--last", "zero"}, out, err), 2);
}

}  // namespace
}  // namespace fl
