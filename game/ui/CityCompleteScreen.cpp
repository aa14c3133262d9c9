/*
 * Fills whichever labels are assigned; the new city's name is the first argument, the old one the
 * second.
 */
#include "game/ui/CityCompleteScreen.h"

#include "engine/ui/Text.h"

namespace fl {

void CityCompleteScreen::SetText(const std::string& newCityName, const std::string& oldCityName) {
  if (oldCityText) oldCityText->SetText(oldCityName);
  if (newCityText) newCityText->SetText(newCityName);
}

}  // namespace fl
