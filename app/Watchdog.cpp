/*
 * Measures unscaled time since the last sign of progress and reports when it reaches a limit.
 * OnNamedCallback sets the file-wide gProgress flag for listed events; Stalled, polled each frame,
 * uses up that flag or treats a new scene generation as progress.
 */
#include "app/Watchdog.h"

#include <cstdio>
#include <string_view>

#include "engine/core/Callback.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace fl::app {

namespace {

// Level events: something happened in the run. UI clicks and effects do not count,
// so a bot tapping a dead button is still stuck.
constexpr std::string_view kProgressEvents[] = {
    "onGameStateChanged",   "onTileActivate",  "onNextTileActivate", "onTileWon",
    "onTileClear",          "onFightStart",    "onFightOver",        "onEnemyKill",
    "onEnemyZoneDestroyed", "onUnitDead",      "onSoldierSpawn",     "onTankSpawn",
    "onPlayerDead",         "onLevelComplete", "onGameComplete",     "onSilverCoinChange",
    "onGoldCoinChange",
};

bool gProgress = false;
std::string gLastEvent;  // name of the last level event, for the report
double gLastEventTime = -1;

void OnNamedCallback(const std::string& name) {
  for (std::string_view e : kProgressEvents) {
    if (name != e) continue;
    gProgress = true;
    if (gLastEvent != name) gLastEvent = name;
    gLastEventTime = Time::unscaledTime;
    return;
  }
}

}  // namespace

Watchdog::Watchdog(double limitSeconds) : limit_(limitSeconds) {
  if (limit_ > 0) namedCallbackObserver = OnNamedCallback;
  lastProgress_ = Time::unscaledTime;
}

Watchdog::~Watchdog() {
  // The hook is cleared only while it is still this function, so an observer installed later by
  // other code stays in place.
  if (namedCallbackObserver == OnNamedCallback) namedCallbackObserver = nullptr;
}

bool Watchdog::Stalled(std::string& report) {
  if (limit_ <= 0) return false;
  const double now = Time::unscaledTime;
  if (World* w = World::TryGet(); w && w->sceneGeneration != sceneGeneration_) {
    sceneGeneration_ = w->sceneGeneration;
    sceneName_ = SceneManager::GetActiveScene().name;
    gProgress = true;
  }
  // The timer restarts at this poll: with a limit of 60, progress seen at 100 gives the first
  // report at 160.
  if (gProgress) {
    gProgress = false;
    lastProgress_ = now;
    return false;
  }
  // Reporting does not reset lastProgress_, so later calls keep returning true until progress is
  // seen.
  if (now - lastProgress_ < limit_) return false;
  char line[512];
  // The temporary string behind c_str() lives until this full expression ends, so its pointer is
  // valid during the call; longer text is cut to 511 characters.
  std::snprintf(line, sizeof line,
                "flagline: no progress for %.0f s of unscaled time: stuck in scene '%s' at frame %lld, game "
                "time %.1f s; last level event: %s",
                now - lastProgress_, sceneName_.c_str(), static_cast<long long>(Time::frameCount), Time::time,
                gLastEvent.empty()
                    ? "none"
                    : (gLastEvent + " at " + std::to_string(static_cast<int>(gLastEventTime)) + " s unscaled").c_str());
  report = line;
  return true;
}

}  // namespace fl::app
