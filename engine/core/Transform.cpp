/*
 * Keeps each transform's local position, rotation and scale as the stored truth and derives world
 * values by walking up the parents. World position and rotation are cached with the change stamp
 * they were computed at; the placement setters write local values and then call MarkChanged, which
 * bumps the stamps of the whole subtree so the caches below expire. Rotation and scale setters
 * also count as watched changes, position setters do not. Reparenting is handed to World.
 */
#include "engine/core/Transform.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace fl {

namespace {
// A zero scale has no inverse; giving 0 flattens that axis to 0 instead of producing infinities.
Vector3 SafeInverseScale(Vector3 s) {
  return {s.x != 0 ? 1.0f / s.x : 0.0f, s.y != 0 ? 1.0f / s.y : 0.0f, s.z != 0 ? 1.0f / s.z : 0.0f};
}
}  // namespace

void Transform::MarkChanged() {
  // On wrap-around from 4294967295 the stamp skips 0, which the caches use to mean out of date.
  if (++changeStamp_ == 0) ++changeStamp_;
  if (moveWatch_ && !moveQueued_ && moveListener_) {
    moveQueued_ = true;
    moveListener_(moveContext_, this);
  }
  for (Transform* c : children()) c->MarkChanged();
}

void Transform::ForgetWorldCache() {
  positionStamp_ = rotationStamp_ = 0;
  // Reads children_ as it is, so stale entries may still be in it; those no longer point back to
  // this parent and are skipped.
  for (Transform* c : children_)
    if (c->parent_ == this) c->ForgetWorldCache();
}

void Transform::RemoveChild(Transform* child) {
  children();  // drops stale entries first
  auto it = std::find(children_.begin(), children_.end(), child);
  if (it != children_.end()) children_.erase(it);
  NoteWatchedChange();
}

void Transform::DropStaleChildren() const {
  childrenStale_ = false;
  // Each entry is dereferenced, so a destroyed child must remain readable until its entry has been
  // dropped.
  auto stale = [this](Transform* c) { return c->parent_ != this; };
  children_.erase(std::remove_if(children_.begin(), children_.end(), stale), children_.end());
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  World::Get().SetParent(this, newParent, worldPositionStays);
}

Transform* Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  return children()[static_cast<size_t>(index)];
}

Transform* Transform::Find(std::string_view path) const {
  const Transform* cur = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    // Only the first child with a matching name is followed: with two children named a, "a/b"
    // fails if b sits under the second.
    const Transform* next = nullptr;
    for (Transform* c : cur->children())
      if (c->name() == part) {
        next = c;
        break;
      }
    if (!next) return nullptr;
    cur = next;
    if (slash == std::string_view::npos) break;
    path = path.substr(slash + 1);
  }
  // An empty path never moves off the start, and that gives null rather than this transform.
  return const_cast<Transform*>(cur == this ? nullptr : cur);
}

int Transform::GetSiblingIndex() const {
  if (!parent_) return 0;
  auto& sib = parent_->children();
  auto it = std::find(sib.begin(), sib.end(), this);
  return it == sib.end() ? 0 : static_cast<int>(it - sib.begin());
}

void Transform::SetSiblingIndex(int index) {
  if (!parent_) return;
  parent_->children();  // drops stale entries first
  auto& sib = parent_->children_;
  auto it = std::find(sib.begin(), sib.end(), this);
  if (it == sib.end()) return;
  sib.erase(it);
  // The index counts the list without this transform: among 3 siblings, 3 is clamped to 2, the
  // last place, which SetAsLastSibling relies on.
  index = std::clamp(index, 0, static_cast<int>(sib.size()));
  sib.insert(sib.begin() + index, this);
  parent_->NoteWatchedChange();
}

void Transform::SetAsLastSibling() {
  if (parent_) SetSiblingIndex(parent_->childCount());
}

void Transform::DetachChildren() {
  // A copy, because detaching a child changes the list being walked.
  std::vector<Transform*> kids = children();
  for (Transform* k : kids) k->SetParent(nullptr, true);
}

bool Transform::IsChildOf(const Transform* other) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == other) return true;
  return false;
}

void Transform::SetLocalPosition(Vector3 p) {
  localPosition_ = p;
  MarkChanged();
}

void Transform::SetLocalRotation(Quaternion q) {
  localRotation_ = q.normalized();
  NoteWatchedChange();
  MarkChanged();
}

void Transform::SetLocalScale(Vector3 s) {
  localScale_ = s;
  NoteWatchedChange();
  MarkChanged();
}

// World maps compose as parent(localPosition + localRotation * (localScale * p)),
// which is exact for any chain, so no matrices are needed.
Vector3 Transform::TransformPoint(Vector3 p) const {
  Vector3 local = localPosition_ + localRotation_ * Vector3::Scale(localScale_, p);
  return parent_ ? parent_->TransformPoint(local) : local;
}

// Undoes the steps of TransformPoint in reverse, outermost parent first. With local x position 10,
// scale 2 and no rotation or parent, 14 gives (14 - 10) / 2 = 2.
Vector3 Transform::InverseTransformPoint(Vector3 p) const {
  Vector3 inParent = parent_ ? parent_->InverseTransformPoint(p) : p;
  return Vector3::Scale(SafeInverseScale(localScale_), Quaternion::Inverse(localRotation_) * (inParent - localPosition_));
}

Vector3 Transform::TransformVector(Vector3 v) const {
  Vector3 local = localRotation_ * Vector3::Scale(localScale_, v);
  return parent_ ? parent_->TransformVector(local) : local;
}

Vector3 Transform::TransformDirection(Vector3 d) const { return rotation() * d; }

Vector3 Transform::InverseTransformDirection(Vector3 d) const { return Quaternion::Inverse(rotation()) * d; }

// Cached: most transforms are read far more often than they move. The cached
// value is the one the full walk up the parents gives, bit for bit.
Vector3 Transform::position() const {
  if (positionStamp_ != changeStamp_) {
    worldPosition_ = parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
    positionStamp_ = changeStamp_;
  }
  return worldPosition_;
}

void Transform::SetPosition(Vector3 p) {
  localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
  MarkChanged();
}

Quaternion Transform::rotation() const {
  if (rotationStamp_ != changeStamp_) {
    worldRotation_ = parent_ ? parent_->rotation() * localRotation_ : localRotation_;
    rotationStamp_ = changeStamp_;
  }
  return worldRotation_;
}

void Transform::SetRotation(Quaternion q) {
  localRotation_ = (parent_ ? Quaternion::Inverse(parent_->rotation()) * q : q).normalized();
  NoteWatchedChange();
  MarkChanged();
}

// Multiplies axis by axis and ignores rotation, so it is only approximate when a rotated child
// sits under an unevenly scaled parent.
Vector3 Transform::lossyScale() const {
  return parent_ ? Vector3::Scale(parent_->lossyScale(), localScale_) : localScale_;
}

void Transform::SetPositionAndRotation(Vector3 p, Quaternion q) {
  SetRotation(q);
  SetPosition(p);
}

// In Self space the step is turned but not scaled: a delta of length 1 moves 1 world unit whatever
// the scale.
void Transform::Translate(Vector3 delta, Space relativeTo) {
  if (relativeTo == Space::World)
    SetPosition(position() + delta);
  else
    SetPosition(position() + TransformDirection(delta));
}

// Multiplying on the right turns about the transform's own axes, on the left about the world axes.
void Transform::Rotate(Vector3 eulers, Space relativeTo) {
  Quaternion r = Quaternion::Euler(eulers);
  if (relativeTo == Space::Self)
    SetLocalRotation(localRotation_ * r);
  else
    SetRotation(r * rotation());
}

void Transform::Rotate(Vector3 axis, float degrees, Space relativeTo) {
  if (relativeTo == Space::Self)
    SetLocalRotation(localRotation_ * Quaternion::AngleAxis(degrees, axis));
  else
    SetRotation(Quaternion::AngleAxis(degrees, axis) * rotation());
}

void Transform::RotateAround(Vector3 point, Vector3 axis, float degrees) {
  Quaternion q = Quaternion::AngleAxis(degrees, axis);
  Vector3 p = position();
  SetPosition(point + q * (p - point));
  SetRotation(q * rotation());
}

void Transform::LookAt(Vector3 worldPoint, Vector3 worldUp) {
  Vector3 dir = worldPoint - position();
  // Closer than about 0.000001 units there is no usable direction, so the rotation stays as it is.
  if (dir.sqrMagnitude() < 1e-12f) return;
  SetRotation(Quaternion::LookRotation(dir, worldUp));
}

void Transform::LookAt(const Transform* target, Vector3 worldUp) {
  if (target) LookAt(target->position(), worldUp);
}

Matrix4x4 Transform::localToWorldMatrix() const {
  Matrix4x4 local = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
  return parent_ ? parent_->localToWorldMatrix() * local : local;
}

}  // namespace fl
