/*
 * Polls the SDK every frame and switches the panel only when its state differs; the buttons answer
 * with true or false.
 */
#include "game/services/ConsentFormView.h"

#include "engine/sdk/ConsentSdk.h"

namespace fl {

void ConsentFormView::Update() {
  GameObject* panel = form.get();
  if (!panel) return;
  const bool asking = ConsentSdk::isFormShowing();
  if (panel->activeSelf() != asking) panel->SetActive(asking);
}

void ConsentFormView::Agree() { ConsentSdk::AnswerForm(true); }
void ConsentFormView::Decline() { ConsentSdk::AnswerForm(false); }

}  // namespace fl
