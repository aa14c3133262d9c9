#pragma once
// Asks the version service which store version is current and, when the running
// app is older, opens the update popup (once per run) whose Yes leads to the store.
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/core/Json.h"

namespace fl {

class AppUpdateApi : public Behaviour {
 public:
  std::string URL;                // the version service; empty: no check
  std::string appCode = "Tv004";  // the app's code at the service
  std::string securityKey;        // the app's key at the service; never logged
  int type = 1;                   // request type
  Ref<Transform> gameUpdatePopup;
  std::string appLink;     // the app's store page
  JsonValue jsonData;      // the parsed answer
  std::string jsonString;  // the answer's text
  std::string getVersionFromResponse;
  float version = 0;           // the service's version as a number
  float appVersion = 0;        // the running app's version as a number
  std::string runningVersion;  // empty: the build's own version text
  int timeoutSeconds = 15;     // the whole request; 0 for no limit
  bool checkDone = false;      // the last check has ended, whatever its outcome

  Routine CheckAppVersion();
  // "a.b.c" as (b / 100 + a) + c / 10000; nothing (and "Invalid version string
  // format" in the log) unless there are exactly three whole-number parts.
  static std::optional<float> ConvertVersionToFloat(std::string_view versionText);
  // The request body, written exactly as the service expects it.
  std::string RequestBody() const;
  void YesButtonClick();

 protected:
  void Start() override;

 private:
  Routine StartWhenSettled();
  Routine Check();
};

}  // namespace fl
