#pragma once
// A floating world-space message ("Player Armed"): removes itself after 4 s and
// faces the way the main camera looks.
#include <string>

#include "engine/core/GameObject.h"

namespace fl {

class Text;

class PopupScript : public Behaviour {
 public:
  Ref<Text> messageText;  // may be empty; the message is still kept in `message`
  std::string message;    // the last message given

  static constexpr float kLifetime = 4.0f;  // seconds of game time

  void SetMessage(const std::string& messageString);

 protected:
  void Start() override;
  void LateUpdate() override;
};

}  // namespace fl
