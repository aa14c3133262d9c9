#pragma once
// The armory: a pile of armor boxes, one per silver coin paid, up to maxBoxCount.
// Every new ally takes one box, if any is left (through LevelManager::IsArmoured).
//
// The pile grows layer by layer over the slots in spawnPositions; the marker
// spawnTransform always stands where the next box goes, so the scene must place
// it at slot 0 at world height 1.3 (the base stands at y 0).
#include <vector>

#include "engine/core/Callback.h"
#include "engine/core/GameObject.h"

namespace fl {

struct Prefab;
class TweenPlayer;

class Armory : public Behaviour {
 public:
  const Prefab* boxTemplate = nullptr;         // one armor box; null keeps a count-only pile (no box objects)
  Ref<Transform> boxParent;                    // parent of the spawned boxes; the armory's own object when empty
  Ref<Transform> spawnTransform;               // marker where the next box goes; may be empty (boxes go to the slots)
  std::vector<Ref<Transform>> spawnPositions;  // slots of one layer; only their x and z are used
  std::vector<Ref<GameObject>> spawnedBoxes;   // the boxes of the pile, oldest first
  Ref<TweenPlayer> spawnAnimation;             // played when the armory is revealed; may be empty
  int currentBoxCount = 0;                     // boxes in the pile
  int maxBoxCount = 24;                        // capacity, tested by the pay trigger (SpawnBox itself does not)
  float boxHeight = 0.3f;                      // world height of one layer
  Callback<int, int> onBoxNumberChanged{"onBoxNumberChanged"};  // count, maximum; raised on every change
  int currentSpawnPosition = 0;                                 // slot index of the next box, 0 .. slots - 1
  float currentStackHeight = 1.3f;  // world height of the current layer; 1.3 when the armory starts

  static constexpr float kBaseStackHeight = 1.3f;  // world height of the first layer
  int initialArmors = 5;                           // free boxes initialArmorsDelay after the armory is revealed, >= 0
  float initialArmorsDelay = 1.0f;                 // seconds of game time, >= 0

  // Adds one box where the marker stands and moves the marker on (no capacity test).
  void SpawnBox();
  // Removes the newest box and moves the marker back onto its place; nothing on an empty pile.
  void DecreaseBox();
  bool IsBoxAvailable() const { return currentBoxCount > 0; }
  // Removes one box and answers true, or answers false on an empty pile.
  bool UseBox();
  bool isFull() const { return currentBoxCount >= maxBoxCount; }
  // Waits a second, then adds the free boxes.
  Routine GiveInitialArmors();

 protected:
  void Start() override;

 private:
  int SlotCount() const { return static_cast<int>(spawnPositions.size()); }
  // Slot currentSpawnPosition at currentStackHeight (x and z of the marker, or of
  // the armory, when there are no slots).
  Vector3 NextBoxPlace() const;
  void PlaceMarker();
};

}  // namespace fl
