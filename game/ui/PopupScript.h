#pragma once
// A floating world-space message ("Player Armed"): removes itself 4 s after it is
// created and faces the way the main camera looks.
#include <string>

#include "engine/core/GameObject.h"

namespace fl {

class Text;

class PopupScript : public Behaviour {
 public:
  Ref<Text> messageText;  // may be empty; the message is still kept in `message`
  std::string message;    // the last message given

  static constexpr float kLifetime = 4.0f;  // seconds of game time from creation

  void SetMessage(const std::string& messageString);

 protected:
  void Awake() override;
  void LateUpdate() override;
};

}  // namespace fl
