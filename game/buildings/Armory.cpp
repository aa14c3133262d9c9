#include "game/buildings/Armory.h"

#include "engine/core/Prefab.h"
#include "game/core/LevelManager.h"

namespace fl {

void Armory::Start() {
  currentStackHeight = 1.3f;
  if (LevelManager::instance) LevelManager::instance->currentArmory = this;
}

void Armory::SpawnBox() {
  if (isFull()) return;
  if (boxTemplate) {
    Transform* parent = boxParent ? boxParent.get() : transform();
    Vector3 at = spawnTransform ? spawnTransform->position() : transform()->position();
    if (!spawnPositions.empty()) {
      if (currentSpawnPosition >= static_cast<int>(spawnPositions.size())) {
        currentSpawnPosition = 0;
        currentStackHeight += boxHeight;
      }
      if (Transform* slot = spawnPositions[currentSpawnPosition].get()) at = slot->position();
      ++currentSpawnPosition;
    }
    at.y = currentStackHeight;
    spawnedBoxes.emplace_back(Instantiate(boxTemplate, at, Quaternion::identity(), parent));
  }
  ++currentBoxCount;
  onBoxNumberChanged.Invoke(currentBoxCount, maxBoxCount);
}

void Armory::DecreaseBox() {
  if (currentBoxCount <= 0) return;
  --currentBoxCount;
  if (!spawnedBoxes.empty()) {
    if (GameObject* box = spawnedBoxes.back().get()) Destroy(box);
    spawnedBoxes.pop_back();
    if (currentSpawnPosition > 0) {
      --currentSpawnPosition;
    } else if (!spawnPositions.empty() && currentStackHeight > 1.3f) {
      currentSpawnPosition = static_cast<int>(spawnPositions.size()) - 1;
      currentStackHeight -= boxHeight;
    }
  }
  onBoxNumberChanged.Invoke(currentBoxCount, maxBoxCount);
}

bool Armory::UseBox() {
  if (currentBoxCount <= 0) return false;
  DecreaseBox();
  return true;
}

}  // namespace fl
