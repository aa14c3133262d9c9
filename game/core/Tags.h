#pragma once
// The object tags the game's rules look for, set on the objects content builds.
namespace fl::tags {

inline constexpr const char* kPlayer = "Player";                      // the commander figure
inline constexpr const char* kPlayerBaseHolder = "PlayerBaseHolder";  // the base's root, carried by the truck
inline constexpr const char* kWaitPoint = "WaitPoint";                // a waiting point of the march line
inline constexpr const char* kSilverCoin = "griscoin";
inline constexpr const char* kGoldCoin = "goldcoin";
inline constexpr const char* kUnlockBox = "instantbox";  // a pay spot that unlocks a building
inline constexpr const char* kLevelUpSpot = "solidlvl";  // the soldier level-up pay spot
inline constexpr const char* kFightPad = "fight";        // standing here shows the fight button
inline constexpr const char* kHealPad = "heal";          // standing here heals the figure
inline constexpr const char* kCoinTarget = "tagneeded";  // where paid coins fly to and stack
inline constexpr const char* kEnemyZone = "enemzone";    // an enemy zone, as the direct-steering units find them
inline constexpr const char* kUntagged = "Untagged";

}  // namespace fl::tags
