#pragma once
// Builders for the coin economy: the figure's two coin stacks with their contact
// logic, and the saved currency table.
namespace fl {
class GameObject;
class Transform;
class coincolid;
class GameCurrencyManager;
}  // namespace fl

namespace fl::content {

// The persistent key of the saved gold (entry 0 of the currency table).
inline constexpr const char* kGoldSaveName = "GoldCoins";

// Adds the silver ("grisbug") and gold ("goldbug") holders on the figure's back,
// the coincolid contact logic and the developer's gold spawner (space key with --dev).
coincolid* AddCoinCarrying(GameObject* figure);

// A currency manager whose entry 0 is the saved gold.
GameCurrencyManager* AddCurrencyManager(Transform* parent);

}  // namespace fl::content
