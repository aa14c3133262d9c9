#include "game/core/InitiatorScript.h"

#include "engine/core/Scene.h"
#include "engine/sdk/AdMediation.h"
#include "engine/sdk/AnalyticsWrapper.h"
#include "game/core/MainMenuLoadGate.h"

namespace fl {

void InitiatorScript::OnEnable() {
  if (started_) return;
  started_ = true;
  StartCoroutine(Boot());
}

Routine InitiatorScript::Boot() {
  // No time limit: without a ready ad service the boot scene simply stays up.
  co_await WaitWhile{[] { return !AdMediation::IsReady(); }};
  AnalyticsWrapper::Initialize();
  MainMenuLoadGate::RequestMainMenu("InitiatorScript");
}

}  // namespace fl
