/*
 * Runs the full-screen ad as a countdown held in one engine module. Begin fills the module's state
 * and hooks, OnUpdate drains secondsLeft frame by frame and unlocks closing, and Finish, reached
 * from the countdown or from Close, ends the ad and reports through the closed hook. Outside
 * readers and the UI pointer block go through current(), which turns null as soon as active drops.
 */
#include "engine/sdk/AdOverlay.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/sdk/SdkSettings.h"
#include "engine/ui/EventSystem.h"

namespace fl {

namespace {

// Keeps the ad on screen and counts it down, in the module update of each frame.
class OverlayModule : public EngineModule {
 public:
  bool active = false;
  AdOverlayState state;
  AdOverlay::Hooks hooks;
  bool selfClosing = true;
  bool closeEarly = false;
  int64_t beganFrame = -1;  // the countdown starts in the frame after the ad appeared

  int order() const override { return -90; }

  void OnUpdate(float) override {
    if (!active || Time::frameCount == beganFrame) return;
    const float step = Time::unscaledDeltaTime;
    state.secondsLeft = std::max(0.0f, state.secondsLeft - step);
    // Tested before the reward step, so even a frame long enough to reach 0 ends the ad
    // unrewarded. A 10 s ad closes here once 5 s or less remain, and closed gets false.
    if (closeEarly && state.secondsLeft <= state.duration * 0.5f) {
      Finish();
      return;
    }
    if (state.secondsLeft <= 0 && !state.closable) {
      state.closable = true;
      if (state.rewarded) {
        state.rewardEarned = true;
        if (hooks.rewardEarned) hooks.rewardEarned();
      }
    }
    if (state.closable && selfClosing) Finish();
  }

  // The hooks are moved out and active is cleared before the callback, so closed may call Begin
  // for the next ad without that ad's hooks being wiped afterwards.
  void Finish() {
    if (!active) return;
    active = false;
    const bool earned = state.rewardEarned;
    AdOverlay::Hooks h = std::move(hooks);
    hooks = {};
    if (h.closed) h.closed(earned);
  }
};

OverlayModule* Find() {
  Engine* e = Engine::TryGet();
  return e ? e->FindModule<OverlayModule>() : nullptr;
}

bool Covered() { return AdOverlay::current() != nullptr; }

// While an ad is on screen the game's UI gets no pointers: the ad's own view takes them.
[[maybe_unused]] const bool kCoversUI = (EventSystem::screenCovered = &Covered, true);

}  // namespace

const AdOverlayState* AdOverlay::current() {
  OverlayModule* m = Find();
  return m && m->active ? &m->state : nullptr;
}

bool AdOverlay::Close() {
  OverlayModule* m = Find();
  if (!m || !m->active || !m->state.closable) return false;
  m->Finish();
  return true;
}

bool AdOverlay::Click() {
  OverlayModule* m = Find();
  if (!m || !m->active) return false;
  if (m->hooks.clicked) m->hooks.clicked();
  return true;
}

bool AdOverlay::Begin(AdFormat format, std::string placement, float duration, Hooks hooks) {
  Engine* e = Engine::TryGet();
  if (!e) return false;
  OverlayModule& m = e->GetModule<OverlayModule>();
  if (m.active) return false;
  const SdkSettings& s = SdkSettings::current();
  m.active = true;
  m.state = AdOverlayState{};
  m.state.format = format;
  m.state.placement = std::move(placement);
  m.state.duration = std::max(0.0f, duration);
  m.state.secondsLeft = m.state.duration;
  m.state.rewarded = format == AdFormat::Rewarded || format == AdFormat::RewardedInterstitial;
  m.hooks = std::move(hooks);
  // With "auto" the ad closes itself just in headless runs; a value other than "self" or "auto"
  // waits for Close.
  m.selfClosing = s.adsClose == "self" || (s.adsClose == "auto" && e->config().headless);
  m.closeEarly = s.adsCloseEarly;
  m.beganFrame = Time::frameCount;
  Log::Info(std::string("Ad on screen: ") + AdFormatName(format) +
            (m.state.placement.empty() ? "" : " (" + m.state.placement + ")"));
  return true;
}

}  // namespace fl
