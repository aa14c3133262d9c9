#pragma once
// The scene decorations that run on their own: the win celebration, the smoke and
// fires of the battlefield between fights and the spinning glows of the pay spots,
// tuned in content/effects/presentation.json.
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace fl {
struct AssetErrors;
class GameObject;
class Transform;
}  // namespace fl

namespace fl::content {

struct CelebrationParticlesDef {
  float height = 0;                            // above the holder, units
  std::vector<Vector3> offsets;                // one fountain each, local to the holder
  std::vector<Color> colours;                  // the fountains take them in turn
  float rate = 0;                              // particles per second, > 0
  float speed[2]{}, size[2]{}, lifetime[2]{};  // low, high, > 0
  float gravity = 0;                           // times the world's gravity, >= 0
  float radius = 0;                            // emitting sphere, > 0
  float spin = 0;                              // degrees per second the group turns about its up axis
};

struct WarSmokeDef {
  std::vector<Vector3> offsets;  // one smoking fire each, local to the base
  Color smokeColour, smokeColour2, fireColour, fireColour2;
  float smokeRate = 0, fireRate = 0;  // particles per second, > 0
  float smokeSpeed[2]{}, smokeSize[2]{}, smokeLifetime[2]{};
  float fireSpeed[2]{}, fireSize[2]{}, fireLifetime[2]{};
};

struct PayGlowDef {
  Color colour;
  float rotationSpeed = 0;                        // degrees per second
  int rays = 0;                                   // 1 .. 12
  float rayLength = 0, rayWidth = 0, height = 0;  // units, > 0
};

struct PresentationTuning {
  CelebrationParticlesDef celebration;
  WarSmokeDef warSmoke;
  PayGlowDef payGlow;
};

bool LoadPresentation(AssetErrors* errors);
const PresentationTuning& Presentation();

// Confetti fountains above `parent`, shown once the level is won.
GameObject* BuildWinCelebration(Transform* parent);
// Smoking fires round the base, shown between fights.
GameObject* BuildWarSmoke(Transform* base);
// A spinning star of light lying on a pay spot.
void AddPaySpotGlow(Transform* pad);

}  // namespace fl::content
