/*
 * Keeps a point total and a rank index, loaded from PlayerPrefs in Awake and saved by the two
 * Increment methods. Adding points does not promote by itself: a caller can test IsRankUP and then
 * call IncrementPlayerRank. The Share methods for ranks go through RankAt, which answers null for
 * an index outside the list.
 */
#include "game/meta/PlayerRankManager.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Singleton.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/meta/SO_Ranks.h"

namespace fl {

void PlayerRankManager::Awake() {
  // An object that fails to claim the instance loads nothing.
  if (!ClaimSingleton(instance, this)) return;
  LoadRanks();
}

const SO_Ranks* PlayerRankManager::RankAt(int index) const {
  if (index < 0 || index >= static_cast<int>(ranks.size())) return nullptr;
  return ranks[static_cast<size_t>(index)];
}

void PlayerRankManager::LoadRanks() {
  playerTotalPoints = PlayerPrefs::GetInt(TOTALPOINTSVARIABLE, 0);
  currentRankIndex = PlayerPrefs::GetInt(CURRENTRANKVARIABLE, 0);
  // A stored index from a longer ladder (or a damaged store) must not read past the list.
  const int last = std::max(0, static_cast<int>(ranks.size()) - 1);
  if (currentRankIndex < 0 || currentRankIndex > last) {
    Log::Warning("Stored rank index " + std::to_string(currentRankIndex) + " is outside the rank list; using " +
                 std::to_string(std::clamp(currentRankIndex, 0, last)));
    // Only the copy in memory is corrected; the store keeps the old index until the next
    // promotion. With an empty list the index becomes 0 and RankAt gives null.
    currentRankIndex = std::clamp(currentRankIndex, 0, last);
  }
  currentRank = RankAt(currentRankIndex);
}

void PlayerRankManager::IncrementPlayerPoints(int incrementAmount) {
  playerTotalPoints += incrementAmount;
  PlayerPrefs::SetInt(TOTALPOINTSVARIABLE, playerTotalPoints);
}

void PlayerRankManager::IncrementPlayerRank() {
  if (!IsNextRankExist()) return;
  ++currentRankIndex;
  currentRank = RankAt(currentRankIndex);
  PlayerPrefs::SetInt(CURRENTRANKVARIABLE, currentRankIndex);
}

bool PlayerRankManager::IsRankUP() const {
  const SO_Ranks* r = RankAt(currentRankIndex);
  // The whole total is compared with the current rank's own requiredPoints. This can hold at the
  // top rank too, where IncrementPlayerRank then changes nothing.
  return r && playerTotalPoints >= r->requiredPoints;
}

bool PlayerRankManager::IsNextRankExist() const { return currentRankIndex + 1 < static_cast<int>(ranks.size()); }

const SO_Ranks* PlayerRankManager::ShareCurrentRank() const { return RankAt(currentRankIndex); }
const SO_Ranks* PlayerRankManager::SharePreviousRank() const { return RankAt(currentRankIndex - 1); }
const SO_Ranks* PlayerRankManager::ShareNextRank() const { return RankAt(currentRankIndex + 1); }

// Takes off one band after another: with widths 100 and 200, a total of 250 leaves 150 after the
// first, which fits the second, so 150 is returned. A total of exactly 100 stays in the first band
// and returns 100.
int PlayerRankManager::CalculateCurrentRankPoints() const {
  int a = playerTotalPoints;
  for (const SO_Ranks* r : ranks) {
    if (!r) continue;
    const int rest = a - r->requiredPoints;
    if (rest <= 0) return a;
    a = rest;
  }
  return 0;
}

const SO_Ranks* PlayerRankManager::CalculateCurrentRank() const {
  int a = playerTotalPoints;
  for (const SO_Ranks* r : ranks) {
    if (!r) continue;
    const int rest = a - r->requiredPoints;
    if (rest <= 0) return r;
    a = rest;
  }
  // Reached when the total exceeds all bands together; the last entry then stands for the result.
  return ranks.empty() ? nullptr : ranks.back();
}

// Deletes the saved keys only; the values in memory stay until LoadRanks runs again.
void PlayerRankManager::ResetRankData() {
  PlayerPrefs::DeleteKey(CURRENTRANKVARIABLE);
  PlayerPrefs::DeleteKey(TOTALPOINTSVARIABLE);
}

}  // namespace fl
