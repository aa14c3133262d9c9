#pragma once
// Shell of the direct-steering allied tank: on a hit every unit of the target's
// zone loses 3 hit points. Child 1 is the burst shown where the shell ends; the
// other children are looks, one shown at random.
#include <cstdint>

#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"

namespace fl {

struct Prefab;

class bullettank : public Behaviour {
 public:
  static constexpr float kFlightHeight = 1.0f;  // metres above the ground at launch
  static constexpr float kRayLength = 0.3f;     // metres ahead that count as a hit
  static constexpr float kLifetime = 2.0f;      // seconds a shell that hits nothing lives
  static constexpr int kZoneDamage = 3;         // to every unit of the target's zone

  uint32_t layer = 0;  // layers the ray hits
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
