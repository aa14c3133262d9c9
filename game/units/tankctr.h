#pragma once
// Direct-steering allied tank: drives to the spot its factory gives it, and while a
// fight runs closes on the nearest enemy zone with units and shells one of them.
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "game/units/ITrackable.h"

namespace fl {

class NavMeshAgent;
struct Prefab;

class tankctr : public Behaviour, public ITrackable {
 public:
  static constexpr float kZoneStopMin = 9.0f;  // metres short of the zone where the tank stops, drawn per frame
  static constexpr float kZoneStopMax = 10.0f;
  static constexpr float kShotInterval = 2.0f;  // seconds between shells

  bool armyarea = false;     // the marching spot was reached, or a fight began
  bool standby = false;      // waiting at the marching spot
  Vector3 marchingPosition;  // world position of the tank's waiting spot (y forced to 0)
  Ref<NavMeshAgent> agent;
  std::vector<Ref<GameObject>> enmzon;   // objects tagged "enemzone"
  float a = 0;                           // distance to the best zone so far; the largest float without zones
  Ref<Transform> enemplace;              // the chosen zone
  uint32_t lr = 0;                       // not used
  Ref<GameObject> enem;                  // the enemy being shelled
  const Prefab* bullet = nullptr;        // template carrying a bullettank
  bool startshot = false;                // the shooting routine runs
  Ref<Transform> pos;                    // muzzle; the tank's own position when empty
  const Prefab* groundEffect = nullptr;  // scorch mark left where the tank dies
  UnitType unitType = UnitType::Tank;

  void SetMarchingPosition(Vector3 mPos) { marchingPosition = mPos; }

  UnitType ShareUnitType() const override { return unitType; }
  Transform* RemoveFromList() override { return transform(); }

 protected:
  void Start() override;
  void Update() override;

 private:
  void ChooseZone();
  Routine ShootRoutine();
};

}  // namespace fl
