/*
 * Checks the index before opening the address at that place: with three links, 0 to 2 open and 3
 * is logged.
 */
#include "game/services/SocialLinks.h"

#include "engine/core/Log.h"
#include "engine/sdk/Application.h"

namespace fl {

void SocialLinks::GoToLink(int linkIndex) {
  if (linkIndex < 0 || linkIndex >= static_cast<int>(Links.size())) {
    LogError("No social link at index " + std::to_string(linkIndex) + " (" + std::to_string(Links.size()) + " links)");
    return;
  }
  Application::OpenURL(Links[static_cast<size_t>(linkIndex)]);
}

}  // namespace fl
