#pragma once
// Builders of the game's scenes, registered by build index and name:
//   0 "Boot"               the start-up scene (InitiatorScript)
//   1 "MainMenu_WithShop"  the title screen; also creates the kept-alive System object
//   2 "Gameplay"           the battlefield (also at the content address "Assets/Scenes/game")
//   3 "Menu"               the older menu
#include <vector>

#include "engine/core/GameObject.h"

namespace fl {
struct SO_Level;
class SoundLibrary;
}

namespace fl::content {

void BuildBootScene();
// The object kept alive by SystemScript that carries the managers: the event hub,
// GameManager, LevelLoadManager, SoundManager, BackgroundSoundManager and the
// loading overlay (LoadingScreenNew). A second copy destroys itself.
GameObject* BuildSystemObject();
void BuildMainMenuScene();
// Called by every main-menu build right after the kept-alive System object, so a
// tool that plays the game (the --autoplay bot) can join at the same point of the
// object order on every run. Unset by default.
void SetMainMenuHook(void (*hook)());
void BuildGameplayScene();
void BuildOlderMenuScene();

// The level list the System object's LevelLoadManager receives.
void SetLevels(std::vector<const SO_Level*> levels);
const std::vector<const SO_Level*>& Levels();
// The effects and music the System object's sound managers receive (may be unset in tests).
void SetSounds(const SoundLibrary* library);

void RegisterScenes();

}  // namespace fl::content
