#pragma once
// Confetti bursts around the base when it has appeared: one copy of the burst
// template at each spawn position.
#include <vector>

#include "engine/core/GameObject.h"

namespace fl {

struct Prefab;

class SpawnCelebrationParticles : public Behaviour {
 public:
  std::vector<Ref<Transform>> spawnPositions;    // entries may be empty (skipped)
  const Prefab* celebrationParticles = nullptr;  // the burst; may be null (nothing is made)

  void SpawnParticles();
};

}  // namespace fl
