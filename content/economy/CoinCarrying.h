#pragma once
// Builders for the coin economy: the figure's two coin stacks with their contact
// logic, and the saved currency table.
#include <string_view>

#include "game/core/SaveKeys.h"

namespace fl {
class GameObject;
class coincolid;
class GameCurrencyManager;
}  // namespace fl

namespace fl::content {

// The persistent key of the saved gold (entry 0 of the currency table).
inline constexpr std::string_view kGoldSaveName = save::kGoldCoins.name;

// Adds the silver ("grisbug") and gold ("goldbug") holders on the figure's back,
// the coincolid contact logic, the collector payments (EnterUpgradeArea) and the
// developer's gold spawner (space key with --dev).
coincolid* AddCoinCarrying(GameObject* figure);

// A root object with the currency manager (it survives scene changes); entry 0 is the saved gold.
GameCurrencyManager* AddCurrencyManager();

}  // namespace fl::content
