#pragma once
// --screenshot-panels DIR: one PNG of each full-screen panel every time it comes up
// (win, rank up, skin progress, campaign map, next level, lose, settings, shop...),
// taken once the panel's own animation has settled, named NN-<panel>.png.
#include <string>
#include <vector>

namespace fl {
class Renderer;
}

namespace fl::app {

class PanelShots {
 public:
  PanelShots(std::string folder, Renderer* renderer);
  bool ok() const { return ok_; }
  const std::string& error() const { return error_; }
  // Once per frame, after the tick and before the buffers are swapped.
  void AfterTick();

  // Seconds of real time a panel shows before its picture is taken.
  static constexpr double kSettleSeconds = 0.7;

 private:
  struct Watched {
    const char* name;
    bool showing = false;
    double since = 0;
    bool taken = false;
  };
  std::string folder_;
  Renderer* renderer_;
  std::vector<Watched> panels_;
  int count_ = 0;
  bool ok_ = true;
  std::string error_;
};

}  // namespace fl::app
