#pragma once
// Owner of the game's top-level state machine (main menu, gameplay, game over,
// game success), pause and resume, and the internet checks.
#include <functional>

#include "engine/core/Callback.h"
#include "engine/core/GameObject.h"
#include "game/core/GameStates.h"

namespace fl {

class GameManager : public Behaviour {
 public:
  static inline Ref<GameManager> instance;

  GameStates currentGameState = GameStates::MainMenu;
  GameStates previousGameState = GameStates::MainMenu;
  // True only while the entry effects of a just-entered state run.
  bool stateChangedNow = false;
  // Raised on every state change, before the entry effects run.
  Callback<GameStates> onGameStateChanged{"onGameStateChanged"};

  void ChangeGameState(GameStates newState);
  void ExecuteState(GameStates state);
  void MainMenuState();
  void GamePlayState();
  void GameOverState();
  void GameSuccessState();

  void PauseGame();
  void ResumeGame();
  bool IsInternetConnected() const;
  // Really reaches the internet (a GET to the probe address) and calls back with the outcome.
  Routine CheckInternetConnection(std::function<void(bool)> callback);
  void DisableRateUsButton();

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
};

}  // namespace fl
