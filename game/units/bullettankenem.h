#pragma once
// Shell of the direct-steering enemy tank: on a hit everything on `layer` within 6
// loses 5 hit points and the unit it struck another 5. Child 1 is the burst; the
// other children are looks, one shown at random.
#include <cstdint>

#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"

namespace fl {

struct Prefab;

class bullettankenem : public Behaviour {
 public:
  static constexpr float kFlightHeight = 1.0f;  // metres above the ground at launch
  static constexpr float kRayLength = 0.4f;     // metres ahead that count as a hit
  static constexpr float kLifetime = 2.0f;      // seconds a shell that hits nothing lives
  static constexpr float kBlastRadius = 6.0f;   // metres
  static constexpr int kDamage = 5;             // to each in the blast, and again to the one struck

  uint32_t layer = 0;  // layers the ray and the blast hit
  Ref<GameObject> g;   // target
  bool hited = false;
  bool enemarmy = false;                       // not used
  const Prefab* destroyedParticles = nullptr;  // created where the shell goes

 protected:
  void Start() override;
  void Update() override;

 private:
  void DestroyShell();
  Routine Expire();
  bool gone_ = false;
};

}  // namespace fl
