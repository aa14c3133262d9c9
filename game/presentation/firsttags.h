#pragma once
// Marks the objects that stage the first level's guided introduction.
#include "engine/core/GameObject.h"

namespace fl {

class firsttags : public Behaviour {};

}  // namespace fl
