#pragma once
// Older enemy placement: creates one enemy group by the older level counter "level".
#include <vector>

#include "engine/core/GameObject.h"

namespace fl {

struct Prefab;

class instantenemplace : public Behaviour {
 public:
  const Prefab* g1 = nullptr;        // group of counter 0
  const Prefab* g2 = nullptr;        // group of counter 1
  std::vector<const Prefab*> enems;  // random groups of later counters
  bool lvl = false;                  // placement by counter (true) or random from counter 1 on

 protected:
  void Start() override;
};

}  // namespace fl
