/*
 * Leaves each frame's movement to the shared StepCoinMotion, passing the gold holder's name.
 */
#include "game/economy/goldcoin.h"

#include "game/economy/CoinHolders.h"
#include "game/economy/CoinMotion.h"

namespace fl {

void goldcoin::Start() {
  v = Vector3(0.0f, 0.0f, 0.0f);
  r = Vector3(0.0f, 0.0f, 0.0f);
}

void goldcoin::Update() { StepCoinMotion(transform(), holders::kGold, v); }

}  // namespace fl
