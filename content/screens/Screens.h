#pragma once
// Builds the in-level interface: the coin HUD with the fight button, the six
// full-screen panels (lose, map, free, next level, win, skin progress), the
// city-captured banner and the game-complete panel.
#include <string>
#include <string_view>

namespace fl {
class Text;
class Transform;
class UIManager;
}  // namespace fl

namespace fl::content {

// Builds everything on one overlay canvas under `canvasParent` (may be null) and
// returns the screen switcher. Every screen starts hidden. When the older HUD
// holder (UiManager) already exists, its fight button, silver and gold counts and
// "Level N" label are bound to the ones built here, so pay spots and the HUD
// write the same label.
UIManager* BuildScreens(Transform* canvasParent);

// A coin chip: a white pill at the top left of `parent` (`y` from the top), with
// the coin icon and a count label, which it returns.
constexpr float kCoinChipWidth = 250;
// A coin chip with its centre `x` from the left and `y` from the top edge.
Text* MakeCoinChip(const std::string& name, Transform* parent, float y, std::string_view icon, float x = 155);

}  // namespace fl::content
