#pragma once
// The names the game plays its sounds by: every one must have an entry in
// content/audio (sounds.json for effects, music.json for music), or it stays silent.
#include <array>
#include <string_view>

namespace fl::sound {

// One-shot effects (SoundManager::Play).
inline constexpr std::array<std::string_view, 21> kEffectNames = {
    "tag",           "tagto",           "tent",         "up",       "solid", "flag", "win",    "wingame",
    "ExplosionNuke", "ExplosionNormal", "DroneDestroy", "Firework", "hurt",  "lose", "charge", "alarm",
    "click",         "ButtonClick",     "Whoosh",       "shot",     "step"};

// Music tracks (BackgroundSoundManager::PlayBackgroundMusic).
inline constexpr std::array<std::string_view, 6> kMusicNames = {"MainMenu",  "Gameplay", "Fight",
                                                                "FlagMusic", "Win",      "Lose"};

}  // namespace fl::sound
