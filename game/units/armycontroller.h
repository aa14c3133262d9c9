#pragma once
// Direct-steering allied soldier: marches to its spot, and while a fight runs walks
// to the nearest enemy zone that still has units and shoots a random unit of it.
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "game/units/ITrackable.h"

namespace fl {

class NavMeshAgent;
class dotmanager;
struct Prefab;

class armycontroller : public Behaviour, public ITrackable {
 public:
  static constexpr float kZoneStopMin = 8.0f;  // metres short of the zone where the soldier stops, drawn per frame
  static constexpr float kZoneStopMax = 10.0f;
  static constexpr float kPickRange = 9.0f;    // a target is picked once the zone is this close
  static constexpr float kFireJitter = 0.05f;  // seconds either side of the fire interval

  Ref<dotmanager> dotm;      // the scene's dot display; found on first activation
  int armypos = 0;           // not used
  bool armyarea = false;     // the marching spot was reached, or a fight began
  bool standby = false;      // waiting at the marching spot
  Vector3 marchingPosition;  // world position of the marching spot (y forced to 0)
  Ref<NavMeshAgent> agent;
  std::vector<Ref<GameObject>> enmzon;    // objects tagged "enemzone", refreshed every fight frame
  float a = 0;                            // distance to the best zone so far, metres
  Ref<Transform> enemplace;               // the chosen zone
  uint32_t lr = 0;                        // not used
  Ref<GameObject> enem;                   // the enemy being shot
  const Prefab* bullet = nullptr;         // template carrying a bulletctr
  bool startshot = false;                 // the shooting routine runs
  Ref<Transform> powerUpArrowSpawnPoint;  // where the power-up icon goes; may be empty
  float fireRate = 0.5f;                  // seconds between shots
  float boostedFireRate = 0.4f;           // seconds between shots while boosted
  float currentFireRate = 0;
  UnitType unitType = UnitType::FootSoldier;

  void SetMarchingPosition(Vector3 pos) { marchingPosition = pos; }
  void SetBoostedFireRate(bool newStatus) { currentFireRate = newStatus ? boostedFireRate : fireRate; }
  void ActivatePowerUpIcon(const Prefab* powerupIcon);
  void DeactivatePowerUpIcon();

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
