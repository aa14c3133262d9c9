#pragma once
// The analytics SDK stand-in, with its crash reporting switch and push messaging.
//
// The SDK is usable once a dependency check has answered Available (the answer is
// SdkSettings::analyticsDependencies). The check runs on a worker thread started in
// the frame after the call: ContinueWith continuations run on that worker,
// ContinueWithOnMainThread ones on the main thread in the frame after the answer. Events go to the local analytics log
// (source "sdk") and, from the main thread, to the --trace stream as kind "analytics".
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Callback.h"
#include "engine/core/Routine.h"
#include "engine/sdk/AnalyticsParams.h"

namespace fl {

// Answer of the dependency check.
enum class DependencyStatus {
  Available,
  UnavailableDisabled,
  UnavailableInvalid,
  UnavailableMissing,
  UnavailablePermission,
  UnavailableUpdateRequired,
  UnavailableUpdating,
  UnavailableOther,
};
const char* DependencyStatusName(DependencyStatus status);  // "Available", "UnavailableMissing", ...

namespace detail {
struct DependencyTaskState;
}

// The asynchronous answer of AnalyticsSdk::CheckAndFixDependenciesAsync.
class DependencyTask {
 public:
  bool isCompleted() const;
  DependencyStatus result() const;  // UnavailableOther until completed

  // `fn` runs on the thread that delivers the answer (a worker thread), or at once
  // on the calling thread when the answer is already there.
  void ContinueWith(std::function<void(const DependencyTask&)> fn) const;
  // `fn` runs on the main thread in a later frame.
  void ContinueWithOnMainThread(std::function<void(const DependencyTask&)> fn) const;

  bool await_ready() const { return isCompleted(); }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}

 private:
  friend class AnalyticsSdk;
  explicit DependencyTask(std::shared_ptr<detail::DependencyTaskState> s) : state_(std::move(s)) {}
  std::shared_ptr<detail::DependencyTaskState> state_;
};

// The SDK's application object.
struct AnalyticsApp {
  std::string name = "default";
  // Always the same object; safe from any thread.
  static AnalyticsApp* DefaultInstance();
};

// Static access to the analytics SDK of the running engine.
class AnalyticsSdk {
 public:
  static DependencyTask CheckAndFixDependenciesAsync();
  // True once a dependency check answered Available.
  static bool isAvailable();

  // Any thread. On by default; events logged while off are dropped.
  static void SetAnalyticsCollectionEnabled(bool enabled);
  static bool analyticsCollectionEnabled();
  static void SetUserProperty(std::string_view name, std::string_view value);
  static void LogEvent(std::string_view name);
  static void LogEvent(std::string_view name, const AnalyticsParams& parameters);
};

// How crashes would be reported.
class CrashReporting {
 public:
  static void SetReportUncaughtExceptionsAsFatal(bool fatal);
  static bool reportUncaughtExceptionsAsFatal();
};

// A messaging registration token.
struct TokenReceivedEventArgs {
  std::string token;
};

// A pushed message.
struct MessageReceivedEventArgs {
  std::string from;
  std::string messageId;
  std::vector<std::pair<std::string, std::string>> data;
  std::string notificationTitle;
  std::string notificationBody;
};

// Push messaging: the registration token arrives once (SdkSettings::sdkDelay after
// the SDK became available, and not before someone listens; never offline).
class Messaging {
 public:
  static Callback<const TokenReceivedEventArgs&>& onTokenReceived();
  static Callback<const MessageReceivedEventArgs&>& onMessageReceived();
  // Delivers `message` as if pushed to the device, next frame (tools and tests).
  static void Receive(MessageReceivedEventArgs message);
};

}  // namespace fl
