#pragma once
// Sets a shared material to the third colour of its list; with fewer than three it keeps its colour.
#include <memory>
#include <vector>

#include "engine/core/GameObject.h"

namespace fl {

class Material;

class grdcolor : public Behaviour {
 public:
  std::shared_ptr<Material> mat;
  std::vector<Color> c;

 protected:
  void Start() override;
};

}  // namespace fl
