#pragma once
// The game's own interface sprites (coins, badge and icons), drawn in code and
// handed to the engine's sprite atlas, which adds its generic shapes.
#include <array>
#include <string_view>

namespace fl::content {

inline constexpr std::array<std::string_view, 18> kSpriteNames = {
    "badge",        // red notification disc with a white rim
    "coin_silver",  // silver face with a light rim
    "coin_gold",    // gold face with a light rim
    "icon_play",     "icon_pause",     "icon_home",     "icon_retry",     "icon_settings",
    "icon_sound_on", "icon_sound_off", "icon_music_on", "icon_music_off", "icon_star",
    "icon_shield",   "icon_lock",      "icon_arrow",    "icon_flag",      "icon_hand",
};

// Hands every sprite of kSpriteNames to the atlas; later calls do nothing.
void RegisterSprites();

}  // namespace fl::content
