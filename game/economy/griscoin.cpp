/*
 * Leaves each frame's movement to the shared StepCoinMotion, passing the silver holder's name.
 */
#include "game/economy/griscoin.h"

#include "game/economy/CoinHolders.h"
#include "game/economy/CoinMotion.h"

namespace fl {

void griscoin::Start() {
  v = Vector3(0.0f, 0.0f, 0.0f);
  r = Vector3(0.0f, 0.0f, 0.0f);
}

void griscoin::Update() { StepCoinMotion(transform(), holders::kSilver, v); }

}  // namespace fl
