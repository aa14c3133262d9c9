#pragma once
// Position, rotation and scale of a game object, and its place in the hierarchy.
// Children are kept in sibling order ("child 0 is the model").
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace fl {

enum class Space { Self, World };

class Transform : public Component {
 public:
  // Hierarchy.
  Transform* parent() const { return parent_; }
  // worldPositionStays keeps the world placement; otherwise the local values are kept.
  void SetParent(Transform* newParent, bool worldPositionStays = true);
  Transform* root();
  int childCount() const { return static_cast<int>(children().size()); }
  Transform* GetChild(int index) const;  // nullptr when out of range
  const std::vector<Transform*>& children() const {
    if (childrenStale_) DropStaleChildren();
    return children_;
  }
  // Finds a descendant by name; "a/b" walks a path. Inactive children are found too.
  Transform* Find(std::string_view path) const;
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();
  void DetachChildren();
  bool IsChildOf(const Transform* other) const;  // true for itself too

  // Local placement.
  Vector3 localPosition() const { return localPosition_; }
  void SetLocalPosition(Vector3 p);
  Quaternion localRotation() const { return localRotation_; }
  void SetLocalRotation(Quaternion q);
  Vector3 localScale() const { return localScale_; }
  void SetLocalScale(Vector3 s);
  Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
  void SetLocalEulerAngles(Vector3 e) { SetLocalRotation(Quaternion::Euler(e)); }

  // World placement.
  Vector3 position() const;
  void SetPosition(Vector3 p);
  Quaternion rotation() const;
  void SetRotation(Quaternion q);
  Vector3 eulerAngles() const { return rotation().eulerAngles(); }
  void SetEulerAngles(Vector3 e) { SetRotation(Quaternion::Euler(e)); }
  Vector3 lossyScale() const;
  void SetPositionAndRotation(Vector3 p, Quaternion q);

  Vector3 forward() const { return rotation() * Vector3::forward(); }
  void SetForward(Vector3 f) { SetRotation(Quaternion::LookRotation(f)); }
  Vector3 right() const { return rotation() * Vector3::right(); }
  void SetRight(Vector3 r) { SetRotation(Quaternion::FromToRotation(Vector3::right(), r)); }
  Vector3 up() const { return rotation() * Vector3::up(); }
  void SetUp(Vector3 u) { SetRotation(Quaternion::FromToRotation(Vector3::up(), u)); }

  // Movement.
  void Translate(Vector3 delta, Space relativeTo = Space::Self);
  void Rotate(Vector3 eulers, Space relativeTo = Space::Self);
  void Rotate(Vector3 axis, float degrees, Space relativeTo = Space::Self);
  void RotateAround(Vector3 point, Vector3 axis, float degrees);
  void LookAt(Vector3 worldPoint, Vector3 worldUp = Vector3::up());
  void LookAt(const Transform* target, Vector3 worldUp = Vector3::up());

  // Conversions.
  Vector3 TransformPoint(Vector3 p) const;
  Vector3 InverseTransformPoint(Vector3 p) const;
  Vector3 TransformDirection(Vector3 d) const;
  Vector3 InverseTransformDirection(Vector3 d) const;
  Vector3 TransformVector(Vector3 v) const;
  Matrix4x4 localToWorldMatrix() const;
  Matrix4x4 worldToLocalMatrix() const { return localToWorldMatrix().inverse(); }

  // Bumped every time this transform or an ancestor moves; physics and rendering
  // use it to notice code-driven moves.
  uint32_t changeStamp() const { return changeStamp_; }
  // A watched transform (one a UI layout was made from) reports every change of
  // its rotation, scale, activity, parent or children (not its position) by bumping
  // watchedChangeCount(): equal counts mean no watched transform changed.
  void Watch() { watched_ = true; }
  static uint64_t watchedChangeCount() { return watchedChangeCount_; }

  // One listener (the physics world) may watch chosen transforms: the first
  // move of a watched transform, or of an ancestor, after it was watched or
  // after its last move was taken calls the listener once with the transform.
  using MoveListener = void (*)(void* context, Transform* moved);
  static void SetMoveListener(MoveListener listener, void* context) {
    moveListener_ = listener;
    moveContext_ = context;
  }
  // The listener's own record for this transform; null when it is not watched.
  void* moveWatch() const { return moveWatch_; }
  void SetMoveWatch(void* watch) {
    moveWatch_ = watch;
    moveQueued_ = false;
  }
  // The listener has dealt with the moves so far; the next one calls it again.
  void TakeMove() { moveQueued_ = false; }

 private:
  friend class World;
  friend class GameObject;
  void MarkChanged();
  // For a subtree whose parent link is cut without a move (a destroy): the world
  // values cached below it no longer hold.
  void ForgetWorldCache();
  void RemoveChild(Transform* child);
  void DropStaleChildren() const;

  Transform* parent_ = nullptr;  // owned by the same scene; cleared when the parent goes
  // In sibling order. A destroy pass leaves the roots it frees here (their parent_
  // no longer points back) instead of erasing each one, which would cost the
  // length of the list per object; every read through children() drops them first.
  mutable std::vector<Transform*> children_;
  mutable bool childrenStale_ = false;
  Vector3 localPosition_;
  Quaternion localRotation_;
  Vector3 localScale_ = Vector3::one();
  uint32_t changeStamp_ = 1;  // never 0, so a cache stamp of 0 is always stale
  // World position and rotation as last computed, valid while their stamp equals
  // changeStamp_ (every move of this transform or an ancestor bumps it).
  mutable Vector3 worldPosition_;
  mutable Quaternion worldRotation_;
  mutable uint32_t positionStamp_ = 0;
  mutable uint32_t rotationStamp_ = 0;
  bool watched_ = false;  // stays set once watched
  inline static uint64_t watchedChangeCount_ = 0;
  void NoteWatchedChange() const {
    if (watched_) ++watchedChangeCount_;
  }
  void* moveWatch_ = nullptr;  // set by the move listener; see SetMoveWatch
  bool moveQueued_ = false;    // the listener was called and has not taken the move yet
  inline static MoveListener moveListener_ = nullptr;
  inline static void* moveContext_ = nullptr;
};

}  // namespace fl
