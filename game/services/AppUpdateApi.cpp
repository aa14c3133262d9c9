/*
 * Runs a version check when the component starts. Start hands over to a coroutine that waits out
 * the frame, stops if a scene load is pending or no address is set, and then awaits the request.
 * The answer is narrowed step by step to a version text, which is compared as a float with the
 * running app's version; a step that fails ends the check with the popup left closed. Once an
 * update is found, a flag on the shared DND object keeps later starts from checking again.
 */
#include "game/services/AppUpdateApi.h"

#include <charconv>
#include <vector>

#include "engine/core/Log.h"
#include "engine/net/WebRequest.h"
#include "engine/sdk/Application.h"
#include "game/core/DND.h"
#include "game/core/LevelLoadManager.h"

namespace fl {

void AppUpdateApi::Start() {
  if (DND::instance && DND::instance->isUpdatePopupOpen) return;
  StartCoroutine(StartWhenSettled());
}

// The first menu of a launch is replaced at once by the state machine's own load of
// it: a popup opened there would vanish unseen, so that menu leaves the check to the next.
Routine AppUpdateApi::StartWhenSettled() {
  co_await WaitForEndOfFrame{};
  // Read only after the wait, so a load requested during this frame has had the chance to set the
  // flag.
  if (LevelLoadManager::instance && LevelLoadManager::instance->sceneLoadPending) co_return;
  if (URL.empty()) {
    LogInfo("No version service address is set: the version check is skipped");
    co_return;
  }
  co_await CheckAppVersion();
}

// Settings refuse quotes, backslashes and control characters, so the values can
// stand in the text unescaped.
std::string AppUpdateApi::RequestBody() const {
  return "{\"app_code\": \"" + appCode + "\",\"security_key\": \"" + securityKey + "\",\"type\": \"" +
         std::to_string(type) + "\"}";
}

Routine AppUpdateApi::CheckAppVersion() {
  checkDone = false;
  // Check leaves through several co_returns; awaiting it here brings them all to checkDone = true.
  co_await Check();
  checkDone = true;
}

Routine AppUpdateApi::Check() {
  WebRequest request = WebRequest::Post(URL, RequestBody(), "application/json");
  request.SetRequestHeader("Accept", "application/json");
  request.SetRequestHeader("Content-Type", "application/json");
  request.timeout = timeoutSeconds;
  co_await request.SendWebRequest();
  if (request.result() != WebRequestResult::Success) {
    LogInfo(request.error());
    co_return;
  }
  jsonString = request.downloadHandler().text;
  LogInfo(jsonString);
  std::string parseError;
  std::optional<JsonValue> parsed = JsonValue::Parse(jsonString, &parseError);
  if (!parsed || !parsed->isObject()) {
    LogInfo("The version service's answer is not a JSON object");
    co_return;
  }
  jsonData = *parsed;
  if (jsonData["code"].ValueAsText() != "200") co_return;
  const JsonValue data = jsonData["data"];
  if (!data.isObject() || !data["version"].isString()) {
    LogInfo("The version service's answer carries no data.version");
    co_return;
  }
  // The fields are filled as the check advances, so a later failure leaves the earlier ones set.
  getVersionFromResponse = data["version"].AsString();
  const std::optional<float> service = ConvertVersionToFloat(getVersionFromResponse);
  if (!service) co_return;
  version = *service;
  const std::optional<float> running =
      ConvertVersionToFloat(runningVersion.empty() ? Application::version() : runningVersion);
  if (!running) co_return;
  appVersion = *running;
  // Equal versions count as up to date.
  if (appVersion >= version) {
    LogInfo("You are already using an updated version");
    co_return;
  }
  // Set even when no popup is assigned, so the next Start returns at its first line either way.
  if (DND::instance) DND::instance->isUpdatePopupOpen = true;
  LogInfo("Need to update your app");
  if (Transform* popup = gameUpdatePopup.get())
    popup->gameObject()->SetActive(true);
  else
    LogInfo("Game update popup is not assigned");
}

std::optional<float> AppUpdateApi::ConvertVersionToFloat(std::string_view versionText) {
  std::vector<std::string_view> parts;
  size_t from = 0;
  // Splits at each dot and keeps empty parts: "1..2" gives "1", "" and "2", and an empty text
  // gives one empty part.
  while (true) {
    const size_t dot = versionText.find('.', from);
    parts.push_back(versionText.substr(from, dot == std::string_view::npos ? std::string_view::npos : dot - from));
    if (dot == std::string_view::npos) break;
    from = dot + 1;
  }
  int numbers[3] = {};
  bool ok = parts.size() == 3;
  // A wrong part count leaves ok false, so parts[i] is not read out of range.
  for (size_t i = 0; ok && i < 3; ++i) {
    const std::string_view p = parts[i];
    const auto [end, ec] = std::from_chars(p.data(), p.data() + p.size(), numbers[i]);
    // The number must use up the whole part: "3b" stops at the b and is refused, as is a value too
    // large for int.
    ok = !p.empty() && ec == std::errc() && end == p.data() + p.size();
  }
  if (!ok) {
    LogError("Invalid version string format");
    return std::nullopt;
  }
  // "1.2.3" gives 0.02 + 1 + 0.0003 = 1.0203, which is below "1.10.0" at 1.1. The order holds only
  // while the second and third parts stay below 100.
  const float value = (static_cast<float>(numbers[1]) / 100.0f + static_cast<float>(numbers[0])) +
                      static_cast<float>(numbers[2]) / 10000.0f;
  LogInfo(std::to_string(value));
  return value;
}

void AppUpdateApi::YesButtonClick() {
  if (appLink.empty()) {
    LogError("No store address is set for the update");
    return;
  }
  Application::OpenURL(appLink);
}

}  // namespace fl
