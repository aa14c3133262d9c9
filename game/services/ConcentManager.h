#pragma once
// Before the main menu: asks the consent SDK for the user's consent status and lets
// it show its form where the region requires one. Whatever the answer, the menu
// loads afterwards; consent never blocks the game.
#include <functional>
#include <optional>
#include <string>

#include "engine/core/GameObject.h"

namespace fl {

struct FormError;

class ConcentManager : public Behaviour {
 public:
  // Takes the failing step's message, or nothing when both steps succeeded.
  using Completion = std::function<void(std::optional<std::string> errorMessage)>;

  // Updates the consent information, then shows the form if required; calls
  // `onComplete` exactly once.
  void GatherConcent(Completion onComplete);
  // Second entry to the form step (not used at start-up): errors go to the log.
  void OnConsentInfoUpdated(std::optional<FormError> error);

 protected:
  void Start() override;
};

}  // namespace fl
