#pragma once
// The game's scenes: the build index and name each is registered under (content
// builds them) and the content address the gameplay scene is also loaded by.
namespace fl::scenes {

inline constexpr int kBootIndex = 0;
inline constexpr int kMainMenuIndex = 1;
inline constexpr int kGameplayIndex = 2;
inline constexpr int kOlderMenuIndex = 3;

inline constexpr const char* kBoot = "Boot";                   // start-up (InitiatorScript)
inline constexpr const char* kMainMenu = "MainMenu_WithShop";  // the title screen
inline constexpr const char* kGameplay = "Gameplay";           // the battlefield
inline constexpr const char* kOlderMenu = "Menu";              // the older menu
inline constexpr const char* kGameplayAddress = "Assets/Scenes/game";

}  // namespace fl::scenes
