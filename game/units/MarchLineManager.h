#pragma once
// The row of waiting points where new soldiers line up; its capacity grows with
// the saved soldier level (8 at level 0, 2 more per level, at most 40).
#include <vector>

#include "engine/core/GameObject.h"

namespace fl {

class MarchLineManager : public Behaviour {
 public:
  static inline Ref<MarchLineManager> instance;

  std::vector<Ref<Transform>> waitPoints;  // every descendant tagged "WaitPoint", depth first
  int activatedDotNumber = 0;              // points in use: the line's capacity
  int occupiedDotNumber = 0;               // points handed out since the line was last cleared
  int startingPoints = 8;                  // the capacity at soldier level 0, > 0
  int pointsPerLevel = 2;                  // capacity added per soldier level, >= 0
  Ref<Transform> waitAreaBackground;       // ground marking stretched to the line's length

  static constexpr int kMaxWaitPoints = 40;

  // Claims the next waiting point (raises onMarchLineFull with the last one).
  Transform* GiveNextWaitPointTransform();
  Vector3 GiveNextWaitPoint();
  bool IsMarchLineFull() const { return occupiedDotNumber >= activatedDotNumber; }
  // Capacity from the saved soldier level "solidlvl"; shows the points, stretches the background.
  void UpdateWaitPoints();
  void FightStarted() { occupiedDotNumber = 0; }

 protected:
  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void ClearMarchLine() { occupiedDotNumber = 0; }
  Routine SubscribeWhenReady();
  bool subscribed_ = false;
};

}  // namespace fl
