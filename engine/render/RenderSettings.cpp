/*
 * Puts the scene-wide light, fog, sky and shadow settings back to values that repeat the header's
 * initialisers, so change both together.
 */
#include "engine/render/RenderSettings.h"

namespace fl {

void RenderSettings::Reset() {
  ambientLight = Color::Hex(0x626F86);
  fog = true;
  fogColor = Color::Hex(0xCFE6F5);
  fogDensity = 0.006f;
  skyColor = Color::Hex(0x7DBEF0);
  shadowDistance = 32.0f;
  shadowResolution = 1024;
  shadowStrength = 0.65f;
}

}  // namespace fl
