/*
 * Asks the SDK first, so another instance starting later skips Init.
 */
#include "game/services/SocialSdkInitialisation.h"

#include "engine/sdk/SocialSdk.h"

namespace fl {

void SocialSdkInitialisation::Start() {
  if (!SocialSdk::IsInitialized()) SocialSdk::Init();
}

}  // namespace fl
