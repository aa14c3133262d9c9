#pragma once
// Development aid on the player figure: with developer mode on, each press of
// the space key drops a gold coin where the figure stands. On a desktop anyone
// has a space key, so without --dev it would hand out free gold.
#include "engine/core/GameObject.h"

namespace fl {

struct Prefab;

class SpawnGoldCoinAtPlayerPos : public Behaviour {
 public:
  const Prefab* goldCoinObject = nullptr;  // the gold coin template; nothing is spawned when empty

 protected:
  void Update() override;
};

}  // namespace fl
