#pragma once
// Small builders for the game's screens, in the house style: white rounded panels
// on a soft shadow, pill buttons in accent colours, near-black text on panels and
// white outlined text over the world. Sizes are canvas units of the 1080 x 1920
// reference resolution.
#include <string>
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace fl::ui {

namespace palette {
inline constexpr Color kAlly = Color::Hex(0x3B7DFF);
inline constexpr Color kAllyDark = Color::Hex(0x244C9E);
inline constexpr Color kEnemy = Color::Hex(0xE5483B);
inline constexpr Color kGo = Color::Hex(0x35C759);
inline constexpr Color kOffer = Color::Hex(0xFF9F0A);
inline constexpr Color kSecondary = Color::Hex(0x8E8E93);
inline constexpr Color kPanel = Color::Hex(0xFFFFFF, 0.92f);
inline constexpr Color kShadow = Color::Hex(0x000000, 0.28f);
inline constexpr Color kDim = Color::Hex(0x000000, 0.45f);  // behind a modal panel
inline constexpr Color kText = Color::Hex(0x1C1C1E);
inline constexpr Color kGold = Color::Hex(0xF5C542);
inline constexpr Color kSilver = Color::Hex(0xC9CFD6);
}  // namespace palette

// Where a rectangle sits: anchors (both corners the same for a fixed-size box),
// pivot, position relative to the anchor and size.
struct Place {
  Vector2 anchorMin{0.5f, 0.5f};
  Vector2 anchorMax{0.5f, 0.5f};
  Vector2 position;
  Vector2 size{200, 100};
  Vector2 pivot{0.5f, 0.5f};

  static Place At(Vector2 anchor, Vector2 position, Vector2 size) {
    return {anchor, anchor, position, size, {0.5f, 0.5f}};
  }
  static Place Fill() { return {{0, 0}, {1, 1}, {0, 0}, {0, 0}, {0.5f, 0.5f}}; }
};

// The engine's "UI" layer, which every canvas and its children are on.
inline constexpr int kUiLayer = 5;

// An overlay canvas covering the screen.
GameObject* MakeCanvas(const std::string& name, Transform* parent, int sortingOrder);
// A world-space canvas of `size` canvas units floating at `localPosition` under
// `parent`, drawn at `constantScale` so it keeps its size on screen wherever it
// stands; it takes no pointers.
RectTransform* MakeWorldCanvas(const std::string& name, Transform* parent, Vector3 localPosition, Vector2 size,
                               float constantScale);
RectTransform* MakeRect(const std::string& name, Transform* parent, const Place& place);
Image* MakeImage(const std::string& name, Transform* parent, const Place& place, std::string_view sprite, Color color);
// A white rounded panel with its shadow; children go under the returned panel.
Image* MakePanel(const std::string& name, Transform* parent, const Place& place);
Text* MakeText(const std::string& name, Transform* parent, const Place& place, std::string_view text, float size,
               Color color, TextAnchor align = TextAnchor::MiddleCenter, bool bold = false);
// Text that reads over the 3D world: white with a dark outline.
Text* MakeWorldText(const std::string& name, Transform* parent, const Place& place, std::string_view text, float size);
// A pill button with a label (and an optional icon on its left).
Button* MakeButton(const std::string& name, Transform* parent, const Place& place, std::string_view label, Color color,
                   std::string_view icon = {});
// A round icon button (pause, home, settings...).
Button* MakeIconButton(const std::string& name, Transform* parent, const Place& place, std::string_view icon,
                       Color color);
// A round toggle showing `iconOn` while on and `iconOff` while off.
Toggle* MakeIconToggle(const std::string& name, Transform* parent, const Place& place, std::string_view iconOn,
                       std::string_view iconOff, Color color);

// Sets an icon toggle made by MakeIconToggle without raising onValueChanged.
void SetIconToggle(Toggle* toggle, bool on);

}  // namespace fl::ui
