#pragma once
// The win screen's title: the name of the level just won.
#include "engine/core/GameObject.h"

namespace fl {

class Text;

class WinTitleSetter : public Behaviour {
 public:
  Ref<Text> textBox;  // taken from its own object when it first becomes active

 protected:
  void Start() override;
};

}  // namespace fl
