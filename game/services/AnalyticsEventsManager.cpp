/*
 * Waits for the SDK's dependency check, then switches on collection and fatal crash reports and
 * subscribes to messaging events. The level events go straight to the SDK without consulting the
 * result of that start-up. City and new-level events carry the level name inside the event name,
 * while win and fail events have fixed names and pass the level number as a parameter.
 */
#include "game/services/AnalyticsEventsManager.h"

#include "engine/core/Log.h"
#include "engine/sdk/AnalyticsSdk.h"
#include "game/core/LevelLoadManager.h"

namespace fl {

void AnalyticsEventsManager::Awake() {
  if (!instance) instance = this;
}

void AnalyticsEventsManager::Start() {
  Ref<AnalyticsEventsManager> self(this);
  // Continues on the main thread because the callback writes to this object; the weak reference
  // covers its destruction during the wait.
  AnalyticsSdk::CheckAndFixDependenciesAsync().ContinueWithOnMainThread([self](const DependencyTask& task) {
    // On failure nothing below runs: app stays null and no messaging handler is attached.
    if (task.result() != DependencyStatus::Available) {
      Log::Error(std::string("[MyLog] Could not resolve all analytics dependencies: ") +
                 DependencyStatusName(task.result()));
      return;
    }
    AnalyticsEventsManager* me = self.get();
    if (!me) return;
    me->app = AnalyticsApp::DefaultInstance();
    AnalyticsSdk::SetUserProperty("allow_personalized_ads", "true");
    AnalyticsSdk::SetAnalyticsCollectionEnabled(true);
    CrashReporting::SetReportUncaughtExceptionsAsFatal(true);
    Messaging::onTokenReceived().Add(me, &AnalyticsEventsManager::OnTokenReceived);
    Messaging::onMessageReceived().Add(me, &AnalyticsEventsManager::OnMessageReceived);
    LogInfo("[MyLog] Analytics, messaging and crash reporting initialised");
  });
}

// The token is a credential of this device: its value stays out of the log.
void AnalyticsEventsManager::OnTokenReceived(const TokenReceivedEventArgs&) {
  LogInfo("Received Registration Token: ");
}

void AnalyticsEventsManager::OnMessageReceived(const MessageReceivedEventArgs& message) {
  LogInfo("Received a new message from: " + message.from);
}

std::string AnalyticsEventsManager::LevelNameWithoutSpaces() {
  std::string name = LevelLoadManager::instance ? LevelLoadManager::instance->ShareCurrentLevelName() : std::string();
  std::string out;
  // Only the space character is dropped; tabs and punctuation stay. "Old Town 2" becomes
  // "OldTown2", and without a level loader the result is empty.
  for (char c : name)
    if (c != ' ') out += c;
  return out;
}

void AnalyticsEventsManager::TestEvent1() { AnalyticsSdk::LogEvent("This_is_event_1"); }
void AnalyticsEventsManager::TestEvent2() { AnalyticsSdk::LogEvent("This_is_event_2"); }

void AnalyticsEventsManager::NewCityEvent(int currentLevel, int currentCity) {
  // Both indices count from zero and are reported from one: level 0, city 2 in "Old Town" gives
  // "L1_OldTown_C3".
  const std::string name =
      "L" + std::to_string(currentLevel + 1) + "_" + LevelNameWithoutSpaces() + "_C" + std::to_string(currentCity + 1);
  LogInfo(name);
  AnalyticsSdk::LogEvent(name);
}

void AnalyticsEventsManager::NewLevelLoaded(int /*currentLevel*/) {
  const std::string name = "NewLevel_" + LevelNameWithoutSpaces();
  LogInfo(name);
  AnalyticsSdk::LogEvent(name);
}

void AnalyticsEventsManager::GameSuccessEvent(int currentLevel) {
  // The index counts from zero, so the first level is reported as 1.
  AnalyticsSdk::LogEvent("Level_Won", AnalyticsParams{{"Level_Number", currentLevel + 1}});
}

void AnalyticsEventsManager::GameFailedEvent(int currentLevel) {
  AnalyticsSdk::LogEvent("Level_Failed", AnalyticsParams{{"Level_Number", currentLevel + 1}});
}

}  // namespace fl
