/*
 * Places a copy of the burst at each filled position, turned the way that position is.
 */
#include "game/player/SpawnCelebrationParticles.h"

#include "engine/core/Prefab.h"

namespace fl {

void SpawnCelebrationParticles::SpawnParticles() {
  if (!celebrationParticles) return;
  for (const Ref<Transform>& at : spawnPositions)
    if (at) Instantiate(celebrationParticles, at->position(), at->rotation());
}

}  // namespace fl
