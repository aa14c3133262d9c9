#pragma once
// Surface look shared by pointer: every renderer that holds the same material
// shows a change to it (a team colour, a fade) at once.
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/render/Texture2D.h"

namespace fl {

struct Material {
  std::string name;
  // Multiplies the vertex colours and the texture; its alpha is the opacity of
  // transparent materials.
  Color color = Color::white();
  const Texture2D* texture = nullptr;  // may be null; owned elsewhere, must outlive its users
  Color emission = Color::black();     // added after lighting (rgb; alpha unused)
  bool transparent = false;            // alpha-blended, drawn after opaques, back to front
  bool unlit = false;                  // colour as is: no light, no shadow (fog still applies)
  bool doubleSided = false;            // both faces drawn (flag cloth, thin cards)

  static std::shared_ptr<Material> Make(std::string name, Color color) {
    auto m = std::make_shared<Material>();
    m->name = std::move(name);
    m->color = color;
    return m;
  }
};

}  // namespace fl
