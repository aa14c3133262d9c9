#include "game/ui/PopupScript.h"

#include "engine/camera/Camera.h"
#include "engine/ui/Text.h"

namespace fl {

// Counted from creation, not from the first frame, and also for a popup whose
// component starts disabled.
void PopupScript::Awake() { Destroy(gameObject(), kLifetime); }

void PopupScript::SetMessage(const std::string& messageString) {
  message = messageString;
  if (messageText) messageText->text = messageString;
}

void PopupScript::LateUpdate() {
  if (Camera* cam = Camera::main()) transform()->SetForward(cam->transform()->forward());
}

}  // namespace fl
