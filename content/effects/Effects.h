#pragma once
// The tuning of the combat bursts (muzzle flashes, impacts, explosions) and of the
// fireworks over a captured flag, read from content/effects/effects.json.
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace fl {
struct AssetErrors;
}

namespace fl::content {

// A one-shot burst: `count` particles at once, each living lifetime*lifetimeLow ..
// lifetime seconds (speed and size likewise), then the object goes.
struct BurstDef {
  std::string id, name;
  Color colour, colour2;                             // particles take a colour between the two
  int count = 0;                                     // particles, > 0
  float speed = 0, size = 0, lifetime = 0;           // the largest of each, > 0
  float lifetimeLow = 0, speedLow = 0, sizeLow = 0;  // the smallest as a fraction of the largest, 0 .. 1
  float duration = 0;                                // seconds the system runs, > 0
  float radius = 0;                                  // emitting sphere, units
  float linger = 0;                                  // seconds the object outlives its longest particle, >= 0
};

// One firework shell over the flag.
struct ShellDef {
  Vector3 at;  // above the flag, local to the holder
  Color colour, colour2;
  float delay = 0;  // seconds after the holder shows, >= 0
};

struct CelebrationDef {
  float duration = 0;                          // seconds of one loop, > 0
  int count = 0;                               // particles per shell, > 0
  float lifetime[2]{}, speed[2]{}, size[2]{};  // low, high
  float gravity = 0, drag = 0, radius = 0;
  std::vector<ShellDef> shells;
};

struct EffectTuning {
  std::vector<BurstDef> bursts;
  CelebrationDef celebration;
};

// Loads content/effects/effects.json, recording every problem in `errors`; false on any.
bool LoadEffects(AssetErrors* errors);
// The loaded tuning (loads the shipped file on first use when no loader ran).
const EffectTuning& Effects();
const BurstDef* FindBurst(const std::string& id);
// True when the last LoadEffects succeeded (other files check their references to it only then).
bool EffectsLoaded();

}  // namespace fl::content
