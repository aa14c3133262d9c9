#pragma once
// Opens one of the game's web links (set per scene) in the browser.
#include <string>
#include <vector>

#include "engine/core/GameObject.h"

namespace fl {

class SocialLinks : public Behaviour {
 public:
  std::vector<std::string> Links;  // web addresses, in button order

  // An index outside the list is logged and opens nothing.
  void GoToLink(int linkIndex);
};

}  // namespace fl
