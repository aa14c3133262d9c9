#pragma once
// The player's rank points and rank, saved in "TotalRankPoints" and "CurrentRankIndex".
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"
#include "game/core/SaveKeys.h"

namespace fl {

struct SO_Ranks;

class PlayerRankManager : public Behaviour {
 public:
  static inline Ref<PlayerRankManager> instance;
  static constexpr std::string_view CURRENTRANKVARIABLE = save::kCurrentRankIndex.name;
  static constexpr std::string_view TOTALPOINTSVARIABLE = save::kTotalRankPoints.name;

  int playerTotalPoints = 0;              // every point ever earned
  std::vector<const SO_Ranks*> ranks;     // lowest first; never empty in a real scene
  const SO_Ranks* currentRank = nullptr;  // ranks[currentRankIndex]
  // Always a position in `ranks` once loaded: a stored index outside the list is clamped.
  int currentRankIndex = 0;
  const SO_Ranks* calculatedRank = nullptr;  // not used

  void LoadRanks();
  void IncrementPlayerPoints(int incrementAmount);
  void IncrementPlayerRank();
  // 50 points for each level before the one won, plus 100.
  int CalculateIncrementPoints(int completedLevelIndex) const { return 50 * completedLevelIndex + 100; }
  bool IsRankUP() const;
  bool IsNextRankExist() const;
  const SO_Ranks* ShareCurrentRank() const;
  const SO_Ranks* SharePreviousRank() const;  // none at the lowest rank
  const SO_Ranks* ShareNextRank() const;      // none at the top rank
  int ShareTotalPoints() const { return playerTotalPoints; }
  // The points inside the current band when the ranks are read as consecutive
  // bands of width requiredPoints; 0 once every band is passed.
  int CalculateCurrentRankPoints() const;
  // The rank the total falls into under the band reading (no caller in the game).
  const SO_Ranks* CalculateCurrentRank() const;
  int CalculateLevelUpReward() const { return 10 * currentRankIndex + 20; }
  void ResetRankData();

 protected:
  void Awake() override;

 private:
  const SO_Ranks* RankAt(int index) const;
};

}  // namespace fl
