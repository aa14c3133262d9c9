/*
 * Advances the registered particle systems on each late update, in two passes: the first steps
 * them and keeps the results that have something to report, the second raises the callbacks, a
 * system's triggers before its stop.
 */
#include "engine/render/RenderWorld.h"

#include "engine/core/Time.h"
#include "engine/render/RenderSettings.h"

namespace fl {

RenderWorld::RenderWorld() = default;

RenderWorld::~RenderWorld() { RenderSettings::Reset(); }

RenderWorld* RenderWorld::Get() {
  Engine* e = Engine::TryGet();
  return e ? &e->GetModule<RenderWorld>() : nullptr;
}

void RenderWorld::OnLateUpdate(float /*dt*/) { StepParticles(Time::deltaTime); }

void RenderWorld::StepParticles(float dt) {
  // Step everything first, raise afterwards: a handler may stop, disable or destroy
  // any system, including ones not yet stepped.
  stepList_.clear();
  for (ParticleSystem* ps : particleSystems.items()) stepList_.push_back(ps);
  size_t used = 0;
  for (const Ref<ParticleSystem>& ref : stepList_) {
    ParticleSystem* ps = ref.get();
    if (!ps) continue;
    // A slot is claimed only when its step reported something; otherwise the next system reuses
    // it, which works because Step clears the events first.
    if (pending_.size() <= used) pending_.emplace_back();
    PendingStep& slot = pending_[used];
    ps->Step(dt, slot.events);
    if (slot.events.stopped || !slot.events.triggered.empty()) {
      slot.system = ps;
      ++used;
    }
  }
  for (size_t i = 0; i < used; ++i) {
    PendingStep& p = pending_[i];
    for (const auto& [index, count] : p.events.triggered) {
      // Looked up again before each call, since an earlier handler may have destroyed the system.
      if (ParticleSystem* ps = p.system.get()) ps->onParticleTrigger.Invoke(index, count);
    }
    if (p.events.stopped) {
      if (ParticleSystem* ps = p.system.get()) ps->onStopped.Invoke(ps);
    }
  }
}

}  // namespace fl
