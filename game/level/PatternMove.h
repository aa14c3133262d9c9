#pragma once
// A looping slide of a UI image from one local position to another (x and y of
// its anchored position; z is carried along unused).
#include "engine/core/GameObject.h"

namespace fl {

class RectTransform;

class PatternMove : public Behaviour {
 public:
  Vector3 startPosition;            // local position the slide restarts from
  Vector3 finalPostion;             // local position where the slide ends
  float movementSpeed = 10.0f;      // units per second
  Vector3 destinationPosition;      // where the image is heading
  Ref<RectTransform> imageTransform;  // the moved image; its own rectangle when empty

 protected:
  void Start() override;
  void Update() override;

 private:
  RectTransform* Target() const;
};

}  // namespace fl
