#pragma once
// Starts the social-network SDK with its default settings, once per run.
#include "engine/core/GameObject.h"

namespace fl {

class SocialSdkInitialisation : public Behaviour {
 protected:
  void Start() override;
};

}  // namespace fl
