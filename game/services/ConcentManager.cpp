#include "game/services/ConcentManager.h"

#include <memory>

#include "engine/core/Log.h"
#include "engine/sdk/ConsentSdk.h"
#include "game/core/MainMenuLoadGate.h"

namespace fl {

void ConcentManager::Start() {
  GatherConcent([](std::optional<std::string> message) {
    // Offline or refused consent is routine on a phone: the normal log, not the error log.
    if (message) Log::Info("Failed to gather concent " + *message);
    MainMenuLoadGate::RequestMainMenu("ConcentManager");
  });
}

void ConcentManager::GatherConcent(Completion onComplete) {
  // Shared by both answers; whichever ends the gathering calls it, once.
  auto done = std::make_shared<Completion>(std::move(onComplete));
  auto finish = [done](std::optional<std::string> message) {
    if (!*done) return;
    Completion call = std::move(*done);
    *done = nullptr;
    call(std::move(message));
  };
  ConsentSdk::Update(ConsentRequestParameters{}, [finish](std::optional<FormError> updateError) {
    if (updateError) {
      finish(updateError->message);
      return;
    }
    ConsentSdk::LoadAndShowConsentFormIfRequired([finish](std::optional<FormError> formError) {
      if (formError)
        finish(formError->message);
      else
        finish(std::nullopt);
    });
  });
}

void ConcentManager::OnConsentInfoUpdated(std::optional<FormError> error) {
  if (error) {
    LogError(error->message);
    return;
  }
  ConsentSdk::LoadAndShowConsentFormIfRequired([](std::optional<FormError> formError) {
    if (formError) LogError(formError->message);
  });
}

}  // namespace fl
