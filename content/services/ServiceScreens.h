#pragma once
// Builders of the advertising, analytics, consent, version and review pieces of
// the scenes: their components and the popups and buttons they show.
#include <string>

namespace fl {
class GameObject;
class Transform;
class UIManager;
}  // namespace fl

namespace fl::content {

// Reads content/services/ads.json and registers the "gold_reward" template.
bool RegisterServiceContent(std::string* error);

// The kept-alive System object's services: reward routing, analytics, social SDK.
void AddKeptAliveServices(GameObject* system);
// The boot scene's consent step (the main menu loads once it and the initiator asked).
void AddBootServices(GameObject* boot);
// The main menu's version check with its update popup, and the social links.
void BuildMainMenuServices(Transform* canvas);
// The gameplay scene's ads: the prompt, the no-ad popup, the timed interstitial with
// its HUD countdown, the rate box over the win screen and the coin-doubling button.
void BuildGameplayServices(UIManager* screens);

}  // namespace fl::content
