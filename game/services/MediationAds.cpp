/*
 * Sends both ad formats through one Show function, which wraps the caller's completion in its own.
 * An accepted show pauses the game, and the wrapped completion resumes it before anything else
 * reaches the caller. A refused show pauses nothing, and the caller learns of it from the returned
 * result.
 */
#include "game/services/MediationAds.h"

#include <string>

#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "game/core/GameManager.h"
#include "game/core/LevelManager.h"

namespace fl {

namespace {

AdResult Show(bool rewarded, Object* owner, MediationAds::Completion onComplete, std::string_view placement) {
  const char* format = rewarded ? "Rewarded" : "Interstitial";
  // Copied into a string because the completion can run after the caller's text behind the view is
  // gone.
  const std::string where(placement);
  Ref<Object> who(owner);
  // Tells a call made without an owner, whose completion still runs, from one whose owner has
  // since gone; a null who alone could not.
  const bool hadOwner = owner != nullptr;
  // The wrapper gets no instigator: the game must be resumed even when the caller is gone.
  auto done = [who, hadOwner, format, where, onComplete = std::move(onComplete)](bool success) {
    if (Trace::enabled()) Trace::Emit("ad", std::string("wrapper.") + format + ".done", TraceArgs(where, success));
    MediationAds::ResumeGame();
    if (hadOwner && !who) return;
    if (onComplete) onComplete(success);
  };
  const AdResult result = rewarded ? AdMediation::ShowRewarded(nullptr, done, placement)
                                   : AdMediation::ShowInterstitial(nullptr, done, placement);
  if (Trace::enabled()) Trace::Emit("ad", std::string("wrapper.") + format, TraceArgs(where, AdResultName(result)));
  if (result == AdResult::OK) {
    MediationAds::PauseGame();
    if (Trace::enabled()) Trace::Emit("ad", "game.paused", TraceArgs(where, Time::timeScale));
  }
  return result;
}

}  // namespace

AdResult MediationAds::ShowInterstitial(Object* owner, Completion onComplete, std::string_view placement) {
  return Show(false, owner, std::move(onComplete), placement);
}

AdResult MediationAds::ShowRewarded(Object* owner, Completion onComplete, std::string_view placement) {
  return Show(true, owner, std::move(onComplete), placement);
}

void MediationAds::PauseGame() {
  // Uses GameManager first, then LevelManager, then the bare time scale. ResumeGame must keep the
  // same order, or it could undo a pause on a different object.
  if (GameManager* gm = GameManager::instance.get())
    gm->PauseGame();
  else if (LevelManager* level = LevelManager::instance.get())
    level->PauseGame();
  else
    Time::timeScale = 0.0f;
}

void MediationAds::ResumeGame() {
  if (GameManager* gm = GameManager::instance.get())
    gm->ResumeGame();
  else if (LevelManager* level = LevelManager::instance.get())
    level->ResumeGame();
  else
    Time::timeScale = 1.0f;
}

}  // namespace fl
