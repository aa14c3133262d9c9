#pragma once
// The four states of the game; stored as a 32-bit integer.

namespace fl {

enum class GameStates : int { MainMenu = 0, Gameplay = 1, GameOver = 2, GameSuccess = 3 };

}  // namespace fl
