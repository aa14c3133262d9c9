#pragma once
// A directional light (the sun): it shines along its transform's forward. The
// renderer lights the scene with the brightest active one, with shadows when it
// casts them.
#include "engine/core/GameObject.h"

namespace fl {

class Light : public Behaviour {
 public:
  Color color = Color::Hex(0xFFF1DC);  // warm sunlight
  // With the default ambient light, 0.8 shows surface colours about as authored.
  float intensity = 0.8f;
  bool shadows = true;

  // The direction the light travels (unit length).
  Vector3 direction() const;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  int slot_ = -1;
};

}  // namespace fl
