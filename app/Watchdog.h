#pragma once
// Ends a headless run that makes no progress: when no scene is loaded and no level
// event is raised for a set time of unscaled seconds, the run is stuck (a boot
// screen whose ads never get ready, an ad that never closes, a bot walking into a
// wall) and stops with a line saying where it stood.
#include <string>

namespace fl::app {

class Watchdog {
 public:
  // Limit in unscaled seconds; 0 turns the watchdog off. Listens to the game's
  // named callbacks until destroyed (one watchdog at a time).
  explicit Watchdog(double limitSeconds);
  ~Watchdog();
  Watchdog(const Watchdog&) = delete;
  Watchdog& operator=(const Watchdog&) = delete;

  // Called once per frame; true (with `report` filled in) once the run is stuck.
  bool Stalled(std::string& report);

 private:
  double limit_;             // unscaled seconds without progress that end the run
  double lastProgress_ = 0;  // unscaled time of the last progress
  unsigned sceneGeneration_ = 0;
  std::string sceneName_;
};

}  // namespace fl::app
