#pragma once
// Shows the consent flow's error messages in the label on its own object.
#include <string>

#include "engine/core/GameObject.h"

namespace fl {

class MyGameEventsManager;
class Text;

class ErrorTextboxScript : public Behaviour {
 public:
  Ref<Text> errorText;  // taken from its own object when enabled; messages before that are not shown

  void ShowMessage(std::string messageString);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  Ref<MyGameEventsManager> hub_;  // where ShowMessage was subscribed; may be empty
};

}  // namespace fl
