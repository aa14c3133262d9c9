#include "engine/core/Time.h"
#include "game/presentation/GlowRotate.h"
#include "game/presentation/ParticleTest.h"

namespace fl {

// Frame time is 0 while paused, so both stand still then.
void GlowRotate::Update() { transform()->Rotate(Vector3::forward(), rotationSpeed * Time::deltaTime, Space::Self); }

void ParticleTest::Update() { transform()->Rotate(Vector3::up(), rotationSpeed * Time::deltaTime, Space::Self); }

}  // namespace fl
