#pragma once
// Marks one waiting point of the march line (the object is also tagged "WaitPoint").
#include "engine/core/GameObject.h"

namespace fl {

class WaitPoint : public Behaviour {};

}  // namespace fl
