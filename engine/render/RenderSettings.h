#pragma once
// Scene-wide lighting and atmosphere. Scene builders set these; they go back to
// the defaults (the game's soft outdoor look) when the engine ends or on Reset.
#include "engine/core/Math.h"

namespace fl {

struct RenderSettings {
  // Fill light added to every lit surface (cool, so shadows read blue-grey).
  static inline Color ambientLight = Color::Hex(0x626F86);
  // Fog thickens with distance as exp(-(density * distance)^2) toward fogColor.
  static inline bool fog = true;
  static inline Color fogColor = Color::Hex(0xCFE6F5);
  static inline float fogDensity = 0.006f;  // per world unit
  // Top of the sky for cameras that clear with CameraClearFlags::Skybox; the
  // horizon blends into fogColor.
  static inline Color skyColor = Color::Hex(0x7DBEF0);
  // Shadows of the directional light cover a square of this half size (world
  // units) around the point the main camera looks at.
  static inline float shadowDistance = 32.0f;
  static inline int shadowResolution = 1024;  // texels per side
  static inline float shadowStrength = 0.65f;  // 0 no darkening, 1 black

  static void Reset();
};

}  // namespace fl
