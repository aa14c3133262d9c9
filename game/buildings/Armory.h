#pragma once
// The armory: a pile of armor boxes (one per paid coin, up to maxBoxCount); each
// new ally takes one if any is left.
#include <vector>

#include "engine/core/Callback.h"
#include "engine/core/GameObject.h"

namespace fl {

struct Prefab;

class Armory : public Behaviour {
 public:
  const Prefab* boxTemplate = nullptr;         // one armor box; may be null (count only)
  Ref<Transform> boxParent;                    // parent of the boxes; own transform when empty
  Ref<Transform> spawnTransform;               // marker of the next box; may be empty
  std::vector<Ref<Transform>> spawnPositions;  // slots of one layer; only x and z are used
  std::vector<Ref<GameObject>> spawnedBoxes;   // oldest first
  int currentBoxCount = 0;
  int maxBoxCount = 24;
  float boxHeight = 0.3f;                                       // height of one layer
  Callback<int, int> onBoxNumberChanged{"onBoxNumberChanged"};  // count, maximum
  int currentSpawnPosition = 0;                                 // slot index of the next box
  float currentStackHeight = 1.3f;                              // world height of the current layer

  void SpawnBox();
  void DecreaseBox();
  bool IsBoxAvailable() const { return currentBoxCount > 0; }
  bool UseBox();
  bool isFull() const { return currentBoxCount >= maxBoxCount; }

 protected:
  void Start() override;
};

}  // namespace fl
