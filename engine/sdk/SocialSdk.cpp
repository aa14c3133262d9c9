/*
 * Finishes initialisation through SdkScheduler and keeps the outcome in an engine module that Init
 * and IsInitialized share.
 */
#include "engine/sdk/SocialSdk.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/sdk/SdkScheduler.h"
#include "engine/sdk/SdkSettings.h"

namespace fl {

namespace {

// Per-engine state of the social SDK.
class SocialModule : public EngineModule {
 public:
  bool initialized = false;
};

SocialModule* Find() {
  Engine* e = Engine::TryGet();
  return e ? e->FindModule<SocialModule>() : nullptr;
}

}  // namespace

void SocialSdk::Init(std::function<void()> onInitComplete) {
  Engine* e = Engine::TryGet();
  // Without an engine the callback is dropped, not called.
  if (!e) return;
  SocialModule& m = e->GetModule<SocialModule>();
  const float delay = m.initialized ? 0.0f : SdkSettings::current().sdkDelay;
  SdkScheduler::After(delay, [onInitComplete = std::move(onInitComplete)] {
    // Looked up again, since the engine may be gone by the time the answer runs.
    SocialModule* mod = Find();
    if (!mod) return;
    // Several Init calls can be pending; the first logs, and each runs its callback.
    if (!mod->initialized) Log::Info("Social SDK initialised");
    mod->initialized = true;
    if (onInitComplete) onInitComplete();
  });
}

bool SocialSdk::IsInitialized() {
  SocialModule* m = Find();
  return m && m->initialized;
}

}  // namespace fl
