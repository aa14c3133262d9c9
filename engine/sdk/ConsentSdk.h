#pragma once
// The user-consent SDK stand-in: updates the consent information (the region and a
// stored decision come from SdkSettings), then loads and shows the consent form when
// the region requires one and no decision is stored. Each call answers exactly once,
// on the main thread in a later frame, with an error or none. Headless, the form
// answers by itself (consent given) after SdkSettings::consentFormSeconds; in a
// window the UI layer shows it (isFormShowing) and calls AnswerForm.
#include <functional>
#include <optional>
#include <string>

namespace fl {

// Where the user stands on consent for personalised ads.
enum class ConsentStatus { Unknown, NotRequired, Required, Obtained };
const char* ConsentStatusName(ConsentStatus status);

// Why a consent step failed. Codes: 1 internal error or misuse, 2 network error,
// 3 form unavailable.
struct FormError {
  int errorCode = 0;
  std::string message;
};

// Options of a consent information update.
struct ConsentRequestParameters {
  bool tagForUnderAgeOfConsent = false;
};

// Static access to the consent SDK of the running engine.
class ConsentSdk {
 public:
  using Answer = std::function<void(std::optional<FormError> error)>;

  static void Update(const ConsentRequestParameters& parameters, Answer onUpdated);
  // Shows the form when the status is Required; answers when it is dismissed, or
  // (with no error) when no form was needed.
  static void LoadAndShowConsentFormIfRequired(Answer onDismissed);

  static ConsentStatus consentStatus();
  static bool canRequestAds();  // consent obtained or not required
  static bool isFormShowing();
  // The form's buttons; false when no form is showing. Either answer dismisses it;
  // the decision is kept for the rest of the run.
  static bool AnswerForm(bool consent);
  static bool consentGiven();
};

}  // namespace fl
