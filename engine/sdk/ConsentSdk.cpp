/*
 * Simulates a consent flow driven by SdkSettings. Update must succeed first, as it sets the
 * status; LoadAndShowConsentFormIfRequired then shows a form if that status is Required, and
 * Dismiss stores the choice and delivers the owed answer. The state lives in a ConsentModule per
 * engine, and answers go out through SdkScheduler instead of inside the call that caused them.
 */
#include "engine/sdk/ConsentSdk.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/sdk/SdkScheduler.h"
#include "engine/sdk/SdkSettings.h"

namespace fl {

namespace {

// Per-engine state of the consent SDK.
class ConsentModule : public EngineModule {
 public:
  ConsentStatus status = ConsentStatus::Unknown;
  // Set by an Update that ended without error; no form is shown before that.
  bool updated = false;
  bool updating = false;
  bool formShowing = false;  // loading or on screen: the answer is owed
  bool formVisible = false;  // on screen
  bool consent = false;
  double formAnswersAt = -1;   // unscaled time a headless form answers; < 0 waits for AnswerForm
  ConsentSdk::Answer pending;  // the answer owed for the form on screen

  void OnUpdate(float) override {
    // The small tolerance lets the form answer on the intended frame when rounding leaves the
    // clock a hair short.
    if (formVisible && formAnswersAt >= 0 && Time::unscaledTime + 1e-9 >= formAnswersAt) Dismiss(true);
  }

  // Obtained means the user has answered, not agreed: a refusal sets it too, and only consent
  // tells the two apart. The answer is moved out and pending cleared before it is scheduled, so it
  // runs once and its handler finds the form already closed.
  void Dismiss(bool given) {
    formShowing = false;
    formVisible = false;
    consent = given;
    status = ConsentStatus::Obtained;
    Log::Info(given ? "Consent form: consent given" : "Consent form: consent refused");
    ConsentSdk::Answer answer = std::move(pending);
    pending = nullptr;
    if (answer) SdkScheduler::NextFrame([answer = std::move(answer)] { answer(std::nullopt); });
  }
};

ConsentModule* Module() {
  Engine* e = Engine::TryGet();
  return e ? &e->GetModule<ConsentModule>() : nullptr;
}

// For queries and late callbacks, which must cope with the engine or the module being absent.
ConsentModule* Find() {
  Engine* e = Engine::TryGet();
  return e ? e->FindModule<ConsentModule>() : nullptr;
}

void AnswerLater(float delay, ConsentSdk::Answer answer, std::optional<FormError> error) {
  // Callers may pass an empty callback; nothing is scheduled for it.
  if (!answer) return;
  SdkScheduler::After(delay, [answer = std::move(answer), error = std::move(error)] { answer(error); });
}

FormError Error(int code, std::string message) {
  FormError e;
  e.errorCode = code;
  e.message = std::move(message);
  return e;
}

}  // namespace

const char* ConsentStatusName(ConsentStatus status) {
  switch (status) {
    case ConsentStatus::Unknown:
      return "Unknown";
    case ConsentStatus::NotRequired:
      return "NotRequired";
    case ConsentStatus::Required:
      return "Required";
    case ConsentStatus::Obtained:
      return "Obtained";
  }
  return "?";
}

void ConsentSdk::Update(const ConsentRequestParameters&, Answer onUpdated) {
  ConsentModule* m = Module();
  if (!m) return;
  const SdkSettings& s = SdkSettings::current();
  m->updating = true;
  // The outcome is decided when the delay ends, with the settings of that moment. The module is
  // looked up again because the engine may have gone in the meantime.
  SdkScheduler::After(s.sdkDelay, [onUpdated = std::move(onUpdated)] {
    ConsentModule* mod = Find();
    if (!mod) return;
    mod->updating = false;
    const SdkSettings& now = SdkSettings::current();
    std::optional<FormError> error;
    // Offline wins over a configured error, and either one leaves status and updated as they were.
    if (now.noNetwork) {
      error = Error(2, "Error making request: the device is offline.");
    } else if (!now.consentUpdateError.empty()) {
      error = Error(1, now.consentUpdateError);
    } else if (mod->status != ConsentStatus::Obtained) {
      mod->updated = true;
      if (now.consentStatus == "obtained") {
        mod->status = ConsentStatus::Obtained;
        mod->consent = true;
      } else if (now.consentStatus == "not-required" || now.consentRegion != "eea") {
        mod->status = ConsentStatus::NotRequired;
      } else {
        mod->status = ConsentStatus::Required;
      }
    } else {
      // An answer already obtained is kept: a repeated Update does not ask again.
      mod->updated = true;
    }
    if (onUpdated) onUpdated(error);
  });
}

void ConsentSdk::LoadAndShowConsentFormIfRequired(Answer onDismissed) {
  ConsentModule* m = Module();
  if (!m) return;
  const SdkSettings& s = SdkSettings::current();
  // Covers the loading time as well, so a second call cannot replace the pending answer of the
  // first.
  if (m->formShowing) {
    AnswerLater(0, std::move(onDismissed), Error(1, "A consent form is already showing."));
    return;
  }
  if (!m->updated) {
    AnswerLater(0, std::move(onDismissed), Error(1, "Consent information has not been updated."));
    return;
  }
  // Nothing to ask, which counts as success: the callback gets no error.
  if (m->status != ConsentStatus::Required) {
    AnswerLater(0, std::move(onDismissed), std::nullopt);
    return;
  }
  if (s.noNetwork) {
    AnswerLater(s.sdkDelay, std::move(onDismissed), Error(2, "The consent form could not be loaded: offline."));
    return;
  }
  if (!s.consentFormError.empty()) {
    AnswerLater(s.sdkDelay, std::move(onDismissed), Error(3, s.consentFormError));
    return;
  }
  // Loading takes sdkDelay; then the form is on screen until answered.
  m->formShowing = true;
  m->pending = std::move(onDismissed);
  // Clears the deadline of an earlier headless form, which would otherwise dismiss this one as
  // soon as it appeared.
  m->formAnswersAt = -1;
  SdkScheduler::After(s.sdkDelay, [] {
    ConsentModule* mod = Find();
    if (!mod || !mod->formShowing) return;
    Engine* e = Engine::TryGet();
    const bool headless = !e || e->config().headless;
    mod->formVisible = true;
    Log::Info("Consent form on screen");
    // Only a headless form answers itself, with consent given: shown at 10 with consentFormSeconds
    // 2, it closes at 12. Otherwise the deadline stays at -1 and the form waits for AnswerForm.
    if (headless) mod->formAnswersAt = Time::unscaledTime + SdkSettings::current().consentFormSeconds;
  });
}

ConsentStatus ConsentSdk::consentStatus() {
  ConsentModule* m = Find();
  return m ? m->status : ConsentStatus::Unknown;
}

// Also true after a refusal, since that leaves the status at Obtained; consentGiven tells whether
// the user agreed.
bool ConsentSdk::canRequestAds() {
  const ConsentStatus s = consentStatus();
  return s == ConsentStatus::Obtained || s == ConsentStatus::NotRequired;
}

// False while the form is still loading, although formShowing is already set.
bool ConsentSdk::isFormShowing() {
  ConsentModule* m = Find();
  return m && m->formVisible;
}

// Returns false, changing nothing, unless the form is on screen.
bool ConsentSdk::AnswerForm(bool consent) {
  ConsentModule* m = Find();
  if (!m || !m->formVisible) return false;
  m->Dismiss(consent);
  return true;
}

// False for NotRequired too, as no one was asked.
bool ConsentSdk::consentGiven() {
  ConsentModule* m = Find();
  return m && m->status == ConsentStatus::Obtained && m->consent;
}

}  // namespace fl
