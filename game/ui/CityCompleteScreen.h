#pragma once
// The city-captured banner: names the city just taken and the one the march goes to next.
#include <string>

#include "engine/core/GameObject.h"

namespace fl {

class Text;

class CityCompleteScreen : public Behaviour {
 public:
  Ref<Text> oldCityText;  // may be empty
  Ref<Text> newCityText;  // may be empty

  void SetText(const std::string& newCityName, const std::string& oldCityName);
};

}  // namespace fl
