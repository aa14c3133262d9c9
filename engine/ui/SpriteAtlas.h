#pragma once
// The interface's sprites, drawn in code at the 1080 x 1920 reference resolution
// and packed into one atlas texture. Shapes are white (tint them with the image
// colour) except the coins and the badge, which carry their own colours.
#include <array>
#include <string_view>
#include <vector>

#include "engine/render/Texture2D.h"

namespace fl {

class UISprites {
 public:
  // Every sprite, by name. Nine-slice borders are set where the shape stretches:
  // panel, panel_shadow, pill, progress_bg, progress_fill.
  static constexpr std::array<std::string_view, 27> kNames = {
      "pixel",          // 1 x 1 white, for plain rectangles and lines
      "panel",          // white rounded rectangle, corner radius 24
      "panel_shadow",   // soft blurred rounded rectangle, to sit under a panel
      "circle",         // filled disc
      "ring",           // circle outline, 10 px thick at 128 px
      "pill",           // button shape with fully rounded ends
      "badge",          // red notification disc with a white rim
      "progress_bg",    // bar track with rounded ends
      "progress_fill",  // bar fill with rounded ends and a light top
      "coin_silver",    // silver face with a light rim
      "coin_gold",      // gold face with a light rim
      "icon_play",      "icon_pause",    "icon_home",      "icon_retry", "icon_settings", "icon_sound_on",
      "icon_sound_off", "icon_music_on", "icon_music_off", "icon_close", "icon_star",     "icon_shield",
      "icon_lock",      "icon_arrow",    "icon_flag",      "icon_hand",
  };

  // The sprite of that name; nullptr (and a warning) for an unknown name. The
  // atlas is drawn on first use and lives for the whole process.
  static const Sprite* Get(std::string_view name);
  static const Texture2D& Texture();
  static const std::vector<Sprite>& All();  // in kNames order
};

}  // namespace fl
