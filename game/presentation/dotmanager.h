#pragma once
// Shows as many dots (its children, in order) as the march line of the saved soldier level holds.
#include "engine/core/GameObject.h"

namespace fl {

class dotmanager : public Behaviour {
 public:
  static constexpr int kStartingDots = 8;  // shown at soldier level 0
  static constexpr int kDotsPerLevel = 2;
  static constexpr int kMaxDots = 40;

  int getlvlarmy = 0;  // not used
  int dotlvl = 0;      // dots shown: 2 x "solidlvl" + 8, at most 40
  int dotvide = 0;     // not used

  // Reads the soldier level and shows the first `dotlvl` children; with fewer children, all of them.
  void editdot();

 protected:
  void Start() override { editdot(); }
};

}  // namespace fl
