#pragma once
// A trigger on the first level's way to the fight: the figure walking in starts
// the barracks story and moves the arrow to the barracks box, once.
#include "engine/core/GameObject.h"

namespace fl {

class Collider;

class TagsCollision : public Behaviour {
 public:
  static constexpr int kStoryIndex = 1;        // the barracks story
  Vector3 arrowPosition{-11.27f, 0, -28.83f};  // the barracks box, world

  void OnTriggerEnter(Collider* other) override;
};

}  // namespace fl
