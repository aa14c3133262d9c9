/*
 * Slides a UI rectangle in a straight line at constant speed and puts it back at the start
 * whenever it gets near the end, without a pause. Start sets the target and the first position,
 * which Update relies on.
 */
#include "game/level/PatternMove.h"

#include "engine/core/Time.h"
#include "engine/ui/RectTransform.h"

namespace fl {

namespace {

Vector3 PositionOf(const RectTransform* r) { return Vector3(r->anchoredPosition().x, r->anchoredPosition().y, 0); }
void Place(RectTransform* r, Vector3 p) { r->SetAnchoredPosition(Vector2(p.x, p.y)); }

}  // namespace

RectTransform* PatternMove::Target() const {
  return imageTransform ? imageTransform.get() : GetComponent<RectTransform>();
}

void PatternMove::Start() {
  destinationPosition = finalPostion;
  if (RectTransform* r = Target()) Place(r, startPosition);
}

void PatternMove::Update() {
  RectTransform* r = Target();
  if (!r) return;
  const Vector3 flatFinal(finalPostion.x, finalPostion.y, 0);
  const Vector3 flatDestination(destinationPosition.x, destinationPosition.y, 0);
  // The jump back and the first step away happen in the same frame, so the image is not left
  // standing at the start. With speed 10 and a frame of 0.02 s it moves 0.2 units per frame, and
  // MoveTowards stops at the target rather than passing it.
  if (Vector3::Distance(PositionOf(r), flatFinal) <= 0.1f) Place(r, startPosition);
  Place(r, Vector3::MoveTowards(PositionOf(r), flatDestination, movementSpeed * Time::deltaTime));
}

}  // namespace fl
