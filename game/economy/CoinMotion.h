#pragma once
// The per-frame motion shared by the two coin kinds: carried coins line up on
// their stack holder 0.1 apart, paid coins fly into their pay spot and vanish.
#include <string_view>

#include "engine/core/Math.h"

namespace fl {

class Transform;

// Moves `coin` one frame. `holderName` is the stack holder this kind of coin
// stacks on ("grisbug" or "goldbug"); `target` receives the local position aimed at.
void StepCoinMotion(Transform* coin, std::string_view holderName, Vector3& target);

}  // namespace fl
