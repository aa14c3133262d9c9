/*
 * Tracks start-up steps by name in two sets, so a step that asks twice still counts once.
 */
#include "game/core/MainMenuLoadGate.h"

#include "engine/core/Scene.h"

namespace fl {

void MainMenuLoadGate::Join(std::string step) { joined_.insert(std::move(step)); }

void MainMenuLoadGate::RequestMainMenu(const std::string& step) {
  if (MainMenuLoadGate* gate = FindObjectOfType<MainMenuLoadGate>(true)) {
    gate->Request(step);
    return;
  }
  SceneManager::LoadScene(kMainMenuScene);
}

void MainMenuLoadGate::Request(const std::string& step) {
  if (loaded_) return;
  asked_.insert(step);
  // With "a" and "b" joined, a request from "a" returns at "b"; the request from "b" then passes
  // both. With nothing joined, the first request loads the menu.
  for (const std::string& j : joined_)
    if (!asked_.count(j)) return;
  loaded_ = true;
  SceneManager::LoadScene(kMainMenuScene);
}

}  // namespace fl
