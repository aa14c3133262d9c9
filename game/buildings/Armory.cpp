#include "game/buildings/Armory.h"

#include "engine/core/Prefab.h"
#include "engine/tween/TweenPlayer.h"
#include "game/core/LevelManager.h"

namespace fl {

void Armory::Start() {
  if (LevelManager* level = LevelManager::instance.get()) level->SetArmory(this);
  // The opening "0/24" names the real capacity, so a bigger armory does not
  // show 24 until its first box.
  onBoxNumberChanged.Invoke(0, maxBoxCount);
  currentStackHeight = kBaseStackHeight;
  if (TweenPlayer* tween = spawnAnimation.get()) tween->Play();
  StartCoroutine(GiveInitialArmors());
}

Routine Armory::GiveInitialArmors() {
  co_await WaitForSeconds{initialArmorsDelay};
  for (int i = 0; i < initialArmors; ++i) SpawnBox();
}

Vector3 Armory::NextBoxPlace() const {
  Vector3 at = spawnTransform ? spawnTransform->position() : transform()->position();
  if (currentSpawnPosition >= 0 && currentSpawnPosition < SlotCount())
    if (const Transform* slot = spawnPositions[static_cast<size_t>(currentSpawnPosition)].get()) {
      at.x = slot->position().x;
      at.z = slot->position().z;
    }
  at.y = currentStackHeight;
  return at;
}

void Armory::PlaceMarker() {
  if (Transform* marker = spawnTransform.get()) marker->SetPosition(NextBoxPlace());
}

// Without slots every box is a layer of its own, stacked over the marker.
void Armory::SpawnBox() {
  if (boxTemplate) {
    const Transform* marker = spawnTransform.get();
    const Vector3 at = marker ? marker->position() : NextBoxPlace();
    const Quaternion facing = marker ? marker->rotation() : transform()->rotation();
    Transform* parent = boxParent ? boxParent.get() : transform();
    spawnedBoxes.emplace_back(Instantiate(boxTemplate, at, facing, parent));
  }
  ++currentBoxCount;
  ++currentSpawnPosition;
  if (currentSpawnPosition >= SlotCount()) {
    currentSpawnPosition = 0;
    currentStackHeight += boxHeight;
  }
  PlaceMarker();
  onBoxNumberChanged.Invoke(currentBoxCount, maxBoxCount);
}

// A pile is empty when its count is 0. An armory without a box template keeps
// only the count, so an empty list with boxes counted still counts down. A box
// destroyed by someone else is still taken off the count: left in place, it
// would block the pile, and every new ally would get armor for nothing.
void Armory::DecreaseBox() {
  if (currentBoxCount <= 0) return;
  if (!spawnedBoxes.empty()) {
    GameObject* box = spawnedBoxes.back().get();
    spawnedBoxes.pop_back();
    if (box) Destroy(box);
  }
  --currentBoxCount;
  --currentSpawnPosition;
  if (currentSpawnPosition < 0) {
    currentSpawnPosition = SlotCount() > 0 ? SlotCount() - 1 : 0;
    currentStackHeight -= boxHeight;
  }
  PlaceMarker();
  onBoxNumberChanged.Invoke(currentBoxCount, maxBoxCount);
}

bool Armory::UseBox() {
  if (currentBoxCount <= 0) return false;
  DecreaseBox();
  return true;
}

}  // namespace fl
