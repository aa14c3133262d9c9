/*
 * Front end for custom events: it checks the name, warns once per engine about events sent before
 * Initialize, then passes the event to the trace stream, if enabled, and to AnalyticsStore.
 */
#include "engine/sdk/AnalyticsWrapper.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/sdk/AnalyticsStore.h"

namespace fl {

namespace {

// Per-engine state of the wrapper.
class WrapperModule : public EngineModule {
 public:
  bool initialized = false;
  bool warnedEarly = false;
};

// Null without an engine, in which case Initialize does nothing while CustomEvent still logs its
// event.
WrapperModule* Module() {
  Engine* e = Engine::TryGet();
  return e ? &e->GetModule<WrapperModule>() : nullptr;
}

}  // namespace

void AnalyticsWrapper::Initialize() {
  WrapperModule* m = Module();
  if (!m || m->initialized) return;
  m->initialized = true;
  Log::Info("Analytics wrapper initialised");
}

bool AnalyticsWrapper::isInitialized() {
  WrapperModule* m = Module();
  return m && m->initialized;
}

void AnalyticsWrapper::CustomEvent(std::string_view eventName, const AnalyticsParams& parameters, bool flush) {
  if (eventName.empty()) {
    Log::Error("Analytics event without a name dropped");
    return;
  }
  // Only a warning: the early event goes on to the trace and the log.
  if (WrapperModule* m = Module(); m && !m->initialized && !m->warnedEarly) {
    m->warnedEarly = true;
    Log::Warning("Analytics event '" + std::string(eventName) + "' sent before the analytics wrapper was initialised");
  }
  // The test comes first so that the pairs are not built when tracing is off.
  if (Trace::enabled()) Trace::Emit("analytics", eventName, parameters.ToJsonPairs());
  AnalyticsStore::Append("wrapper", eventName, parameters.ToJson(), flush);
}

}  // namespace fl
