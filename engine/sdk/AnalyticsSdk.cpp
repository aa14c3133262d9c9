/*
 * Holds back analytics events until a dependency check, answered on a worker thread, reports the
 * SDK available. CheckAndFixDependenciesAsync queues the worker for the next frame; the worker
 * sets the shared switch, completes the task and hands out its continuations. From then on Record
 * passes events to the store, and the module's update starts the delay for the messaging token.
 * The switches sit in a SharedState held by both module and workers, while the module's callbacks
 * and thread list are used without locks.
 */
#include "engine/sdk/AnalyticsSdk.h"

#include <atomic>
#include <cctype>
#include <mutex>
#include <thread>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/sdk/AnalyticsStore.h"
#include "engine/sdk/SdkScheduler.h"
#include "engine/sdk/SdkSettings.h"

namespace fl {

namespace detail {

// The mutex guards status and both lists. Since completed is set under the same lock, a
// continuation is either queued before the worker takes the lists or sees the answer; none falls
// in between. Being atomic, completed can also be polled without the lock.
struct DependencyTaskState {
  std::mutex mutex;
  std::atomic<bool> completed{false};
  DependencyStatus status = DependencyStatus::UnavailableOther;
  std::vector<std::function<void(const DependencyTask&)>> anyThread;
  std::vector<std::function<void(const DependencyTask&)>> mainThread;
};

}  // namespace detail

namespace {

using detail::DependencyTaskState;

// What worker threads may touch: switches only.
struct SharedState {
  std::atomic<bool> available{false};
  std::atomic<bool> collectionEnabled{true};
  std::atomic<bool> crashFatal{false};
  std::atomic<bool> warnedUnavailable{false};
};

std::mutex g_currentMutex;
// Lets other threads reach the switches without touching the engine. Being weak, it does not keep
// them alive after the module and its workers are gone.
std::weak_ptr<SharedState> g_current;

// Per-engine state of the SDK: its switches (shared with worker threads), the
// messaging lists and the worker threads of dependency checks.
class AnalyticsSdkModule : public EngineModule {
 public:
  AnalyticsSdkModule() : shared(std::make_shared<SharedState>()) {
    std::lock_guard lock(g_currentMutex);
    g_current = shared;
  }
  // Workers are joined before the members go, so a ContinueWith continuation that blocks also
  // holds up this destructor. The comparison leaves the entry alone if a newer module has
  // registered itself meanwhile.
  ~AnalyticsSdkModule() override {
    for (std::thread& t : workers) t.join();
    std::lock_guard lock(g_currentMutex);
    if (g_current.lock() == shared) g_current.reset();
  }

  void OnUpdate(float) override {
    if (tokenDelivered || !shared->available) return;
    // A negative value means the delay has not begun. If the SDK is first seen available at 2.0 s
    // with a delay of 0.5, the token is due at 2.5; a listener who subscribes at 4.0 still gets it
    // on a following update.
    if (tokenDueAt < 0) tokenDueAt = Time::unscaledTime + SdkSettings::current().sdkDelay;
    if (Time::unscaledTime + 1e-9 < tokenDueAt || !tokenReceived.HasSubscribers()) return;
    // Returns before tokenDelivered is set, so the token stays pending while offline.
    if (SdkSettings::current().noNetwork) return;
    tokenDelivered = true;
    TokenReceivedEventArgs args;
    args.token = SdkSettings::current().messagingToken;
    tokenReceived.Invoke(args);
  }

  std::shared_ptr<SharedState> shared;
  std::vector<std::thread> workers;
  Callback<const TokenReceivedEventArgs&> tokenReceived;
  Callback<const MessageReceivedEventArgs&> messageReceived;
  double tokenDueAt = -1;
  bool tokenDelivered = false;
};

AnalyticsSdkModule* Module() {
  Engine* e = Engine::TryGet();
  return e ? &e->GetModule<AnalyticsSdkModule>() : nullptr;
}

// The running engine's switches, from any thread (created on the main thread).
std::shared_ptr<SharedState> Shared() {
  // The engine is asked on the main thread alone; other threads, or a main thread without an
  // engine, fall back to the registered pointer, which may be null.
  if (MainThread::IsMainThread())
    if (AnalyticsSdkModule* m = Module()) return m->shared;
  std::lock_guard lock(g_currentMutex);
  return g_current.lock();
}

DependencyStatus ParseStatus(const std::string& s) {
  static const std::pair<const char*, DependencyStatus> names[] = {
      {"available", DependencyStatus::Available},
      {"unavailable-disabled", DependencyStatus::UnavailableDisabled},
      {"unavailable-invalid", DependencyStatus::UnavailableInvalid},
      {"unavailable-missing", DependencyStatus::UnavailableMissing},
      {"unavailable-permission", DependencyStatus::UnavailablePermission},
      {"unavailable-update-required", DependencyStatus::UnavailableUpdateRequired},
      {"unavailable-updating", DependencyStatus::UnavailableUpdating},
      {"unavailable-other", DependencyStatus::UnavailableOther},
  };
  for (const auto& [name, status] : names)
    if (s == name) return status;
  // An unknown setting counts as unavailable, so a misspelt value keeps the SDK off.
  return DependencyStatus::UnavailableOther;
}

// Characters go through unsigned char because the <cctype> functions are undefined for negative
// values.
bool ValidEventName(std::string_view name) {
  if (name.empty() || name.size() > 40 || !std::isalpha(static_cast<unsigned char>(name[0]))) return false;
  for (unsigned char c : name)
    if (!std::isalnum(c) && c != '_') return false;
  return true;
}

void Record(std::string_view name, const AnalyticsParams* params) {
  std::shared_ptr<SharedState> s = Shared();
  if (!s) return;
  if (!s->available) {
    // The exchange lets one caller win even when several threads log at once, so the warning
    // appears once per SharedState.
    if (!s->warnedUnavailable.exchange(true))
      Log::Warning("Analytics SDK event '" + std::string(name) +
                   "' dropped: no dependency check has found the SDK available");
    return;
  }
  if (!s->collectionEnabled) return;
  // A bad name is just warned about; the event is still recorded.
  if (!ValidEventName(name))
    Log::Warning("Analytics SDK event name '" + std::string(name) +
                 "' should be 1-40 letters, digits or '_', starting with a letter");
  static const AnalyticsParams none;
  const AnalyticsParams& p = params ? *params : none;
  if (Trace::enabled() && MainThread::IsMainThread()) Trace::Emit("analytics", name, p.ToJsonPairs());
  AnalyticsStore::Append("sdk", name, p.ToJson(), false);
}

}  // namespace

const char* DependencyStatusName(DependencyStatus status) {
  switch (status) {
    case DependencyStatus::Available:
      return "Available";
    case DependencyStatus::UnavailableDisabled:
      return "UnavailableDisabled";
    case DependencyStatus::UnavailableInvalid:
      return "UnavailableInvalid";
    case DependencyStatus::UnavailableMissing:
      return "UnavailableMissing";
    case DependencyStatus::UnavailablePermission:
      return "UnavailablePermission";
    case DependencyStatus::UnavailableUpdateRequired:
      return "UnavailableUpdateRequired";
    case DependencyStatus::UnavailableUpdating:
      return "UnavailableUpdating";
    case DependencyStatus::UnavailableOther:
      return "UnavailableOther";
  }
  return "?";
}

bool DependencyTask::isCompleted() const { return state_ && state_->completed; }

DependencyStatus DependencyTask::result() const {
  if (!state_) return DependencyStatus::UnavailableOther;
  std::lock_guard lock(state_->mutex);
  return state_->status;
}

void DependencyTask::ContinueWith(std::function<void(const DependencyTask&)> fn) const {
  if (!state_ || !fn) return;
  {
    std::lock_guard lock(state_->mutex);
    if (!state_->completed) {
      state_->anyThread.push_back(std::move(fn));
      return;
    }
  }
  // Called after the lock is released, so fn may use result() or add continuations on the same
  // task without deadlocking.
  fn(*this);
}

void DependencyTask::ContinueWithOnMainThread(std::function<void(const DependencyTask&)> fn) const {
  if (!state_ || !fn) return;
  {
    std::lock_guard lock(state_->mutex);
    if (!state_->completed) {
      state_->mainThread.push_back(std::move(fn));
      return;
    }
  }
  DependencyTask task = *this;
  // Posted even when the caller is already on the main thread, so fn does not run inside this
  // call.
  MainThread::Post([task, fn = std::move(fn)] { fn(task); });
}

void DependencyTask::await_suspend(Routine::Handle h) const {
  std::shared_ptr<DependencyTaskState> s = state_;
  // Captures the shared state instead of this, so the polling does not depend on the task object
  // staying alive. A task without state counts as finished and resumes.
  SuspendRoutineUntil(h, [s] { return !s || s->completed.load(); });
}

AnalyticsApp* AnalyticsApp::DefaultInstance() {
  static AnalyticsApp app;
  return &app;
}

DependencyTask AnalyticsSdk::CheckAndFixDependenciesAsync() {
  auto state = std::make_shared<DependencyTaskState>();
  DependencyTask task(state);
  AnalyticsSdkModule* m = Module();
  // Without an engine the returned task stays incomplete: result() gives UnavailableOther and
  // continuations are held, not run.
  if (!m) {
    Log::Error("CheckAndFixDependenciesAsync without a running engine");
    return task;
  }
  // Read here, at the call, so the worker gets a plain copy and later changes to the setting do
  // not affect this check.
  const DependencyStatus status = ParseStatus(SdkSettings::current().analyticsDependencies);
  std::shared_ptr<SharedState> shared = m->shared;
  // The check starts on a worker in the next frame, so continuations added right
  // after the call always wait for it and run where the answer is delivered.
  SdkScheduler::NextFrame([task, status, shared] {
    // Looked up again because the engine may have gone since the call; the thread must be owned by
    // the live module, which joins it.
    AnalyticsSdkModule* mod = Module();
    if (!mod) return;
    mod->workers.emplace_back([task, status, shared] {
      const std::shared_ptr<DependencyTaskState>& s = task.state_;
      // Set before the task completes, so a continuation or a polling routine that sees the answer
      // can log events at once. A later check with another answer does not clear it.
      if (status == DependencyStatus::Available) shared->available = true;
      std::vector<std::function<void(const DependencyTask&)>> anyThread, mainThread;
      {
        std::lock_guard lock(s->mutex);
        s->status = status;
        s->completed = true;
        // The lists are taken under the lock but run after it, since continuations may lock this
        // task again.
        anyThread.swap(s->anyThread);
        mainThread.swap(s->mainThread);
      }
      // Posted first, so a slow worker continuation does not delay those meant for the main
      // thread.
      for (auto& fn : mainThread) MainThread::Post([task, fn = std::move(fn)] { fn(task); });
      for (auto& fn : anyThread) fn(task);
    });
  });
  return task;
}

bool AnalyticsSdk::isAvailable() {
  std::shared_ptr<SharedState> s = Shared();
  return s && s->available;
}

void AnalyticsSdk::SetAnalyticsCollectionEnabled(bool enabled) {
  if (std::shared_ptr<SharedState> s = Shared()) s->collectionEnabled = enabled;
}

// Reads false without an engine, although the switch itself starts as true.
bool AnalyticsSdk::analyticsCollectionEnabled() {
  std::shared_ptr<SharedState> s = Shared();
  return s && s->collectionEnabled;
}

void AnalyticsSdk::SetUserProperty(std::string_view name, std::string_view value) {
  std::shared_ptr<SharedState> s = Shared();
  // Dropped silently, unlike events, which warn the first time.
  if (!s || !s->available) return;
  AnalyticsStore::SetUserProperty(name, value);
}

void AnalyticsSdk::LogEvent(std::string_view name) { Record(name, nullptr); }

void AnalyticsSdk::LogEvent(std::string_view name, const AnalyticsParams& parameters) { Record(name, &parameters); }

void CrashReporting::SetReportUncaughtExceptionsAsFatal(bool fatal) {
  if (std::shared_ptr<SharedState> s = Shared()) s->crashFatal = fatal;
}

bool CrashReporting::reportUncaughtExceptionsAsFatal() {
  std::shared_ptr<SharedState> s = Shared();
  return s && s->crashFatal;
}

Callback<const TokenReceivedEventArgs&>& Messaging::onTokenReceived() {
  // A stand-by list so that callers get a valid reference without an engine; what subscribes to it
  // is not carried over to a module created later.
  static Callback<const TokenReceivedEventArgs&> none;
  AnalyticsSdkModule* m = Module();
  return m ? m->tokenReceived : none;
}

Callback<const MessageReceivedEventArgs&>& Messaging::onMessageReceived() {
  static Callback<const MessageReceivedEventArgs&> none;
  AnalyticsSdkModule* m = Module();
  return m ? m->messageReceived : none;
}

void Messaging::Receive(MessageReceivedEventArgs message) {
  // The module is looked up at delivery, so listeners added later in this frame still hear the
  // message, and it is dropped if the engine has gone.
  SdkScheduler::NextFrame([message = std::move(message)] {
    if (AnalyticsSdkModule* m = Module()) m->messageReceived.Invoke(message);
  });
}

}  // namespace fl
