/*
 * Counts vibrations in a per-engine module and logs each request.
 */
#include "engine/sdk/Handheld.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace fl {

namespace {

// Per-engine count of vibrations.
class VibrationModule : public EngineModule {
 public:
  int count = 0;
};

}  // namespace

void Handheld::Vibrate() {
  // Without a running engine nothing is counted, but the request is still logged.
  if (Engine* e = Engine::TryGet()) ++e->GetModule<VibrationModule>().count;
  Log::Info("Handheld: vibrate");
}

int Handheld::vibrations() {
  Engine* e = Engine::TryGet();
  VibrationModule* m = e ? e->FindModule<VibrationModule>() : nullptr;
  return m ? m->count : 0;
}

}  // namespace fl
