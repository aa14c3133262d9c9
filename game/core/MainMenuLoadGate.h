#pragma once
// The boot scene's one way to the main menu: every start-up step that joined asks
// for the menu when it is done; the menu loads once, when all of them have asked.
// Later requests are ignored.
#include <set>
#include <string>

#include "engine/core/GameObject.h"

namespace fl {

class MainMenuLoadGate : public Behaviour {
 public:
  static constexpr const char* kMainMenuScene = "MainMenu_WithShop";

  // A step that will ask later; called while the boot scene is built.
  void Join(std::string step);
  // The step is done. Without a gate in the scene the menu loads at once.
  static void RequestMainMenu(const std::string& step);

  bool loaded() const { return loaded_; }

 private:
  void Request(const std::string& step);

  std::set<std::string> joined_;
  std::set<std::string> asked_;
  bool loaded_ = false;
};

}  // namespace fl
