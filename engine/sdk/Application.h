#pragma once
// The running app: its version, and opening web addresses in the desktop's browser.
#include <string>
#include <string_view>
#include <vector>

namespace fl {

// Static facts and actions of the running app.
class Application {
 public:
  // The build's version text ("0.1.0").
  static std::string version();
  // Opens an http, https, mailto or market address with the desktop's URL handler
  // (xdg-open), started directly (fork and exec, never through a shell); headless it
  // only logs the address, unless SdkSettings::urlHandler names a handler. False,
  // with an error line, when the address is refused or the handler cannot start.
  static bool OpenURL(std::string_view url);
  // Addresses OpenURL accepted in this engine's run, in order.
  static std::vector<std::string> openedURLs();
};

}  // namespace fl
