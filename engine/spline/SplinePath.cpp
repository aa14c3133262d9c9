/*
 * Evaluates a spline through editable nodes and converts between its parameter t and arc length.
 * Points, tangents and rotations are computed from the nodes on each call. Length, TAtDistance and
 * DistanceAtT instead read a table of cumulative chord lengths, which EnsureTable rebuilds when an
 * edit has marked it dirty. Any new method that changes the nodes or the loop flag must set that
 * mark too.
 */
#include "engine/spline/SplinePath.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"

namespace fl {

namespace {

// Knot spacing of the centripetal parameterisation: the square root of the chord
// length, kept away from zero so repeated nodes do not divide by zero.
float Knot(Vector3 a, Vector3 b) { return std::max(std::sqrt((b - a).magnitude()), 1e-4f); }

// Callers pass weights that add up to 1, which makes this a linear interpolation.
Vector3 Mix(Vector3 a, float wa, Vector3 b, float wb) { return a * wa + b * wb; }

}  // namespace

Vector3 SplinePath::GetNode(int index) const {
  if (index < 0 || index >= nodeCount()) return {};
  return nodes_[static_cast<size_t>(index)];
}

void SplinePath::AddNode(Vector3 p) {
  nodes_.push_back(p);
  tableDirty_ = true;
}

void SplinePath::SetNode(int index, Vector3 p) {
  if (index < 0 || index >= nodeCount()) return;
  nodes_[static_cast<size_t>(index)] = p;
  tableDirty_ = true;
}

void SplinePath::InsertNode(int index, Vector3 p) {
  // An index past the end appends and a negative one inserts at the front, unlike SetNode and
  // RemoveNode, which ignore both.
  index = std::clamp(index, 0, nodeCount());
  nodes_.insert(nodes_.begin() + index, p);
  tableDirty_ = true;
}

void SplinePath::RemoveNode(int index) {
  if (index < 0 || index >= nodeCount()) return;
  nodes_.erase(nodes_.begin() + index);
  tableDirty_ = true;
}

void SplinePath::ClearNodes() {
  nodes_.clear();
  tableDirty_ = true;
}

void SplinePath::SetLoop(bool loop) {
  loop_ = loop;
  tableDirty_ = true;
}

float SplinePath::maxT() const {
  const int n = nodeCount();
  if (n < 2) return 0.0f;
  return static_cast<float>(loop_ ? n : n - 1);
}

float SplinePath::ClampT(float t) const {
  const float hi = maxT();
  // NaN has to stop here, as GetLocalPoint turns the result into an index.
  if (hi <= 0.0f || std::isnan(t)) return 0.0f;
  if (loop_) return Mathf::Repeat(t, hi);
  return Mathf::Clamp(t, 0.0f, hi);
}

// Without loop this needs at least two nodes, since an end is mirrored through its neighbour:
// nodes at x = 0 and 3 put Node(-1) at -3. With loop, adding n makes a negative remainder valid:
// for n = 4, -1 gives 3.
Vector3 SplinePath::Node(int i) const {
  const int n = nodeCount();
  if (loop_) return nodes_[static_cast<size_t>(((i % n) + n) % n)];
  if (i < 0) return nodes_[0] * 2.0f - nodes_[1];
  if (i >= n) return nodes_[static_cast<size_t>(n - 1)] * 2.0f - nodes_[static_cast<size_t>(n - 2)];
  return nodes_[static_cast<size_t>(i)];
}

Vector3 SplinePath::GetLocalPoint(float t) const {
  const int n = nodeCount();
  if (n == 0) return {};
  if (n == 1) return nodes_[0];
  t = ClampT(t);
  const int segments = loop_ ? n : n - 1;
  int seg = static_cast<int>(std::floor(t));
  float f = t - static_cast<float>(seg);
  // At the end of an open path t equals the segment count. With four nodes, t = 3 becomes segment
  // 2 with f = 1, which is the last node.
  if (seg >= segments) {
    seg = segments - 1;
    f = 1.0f;
  }
  // Return the node itself, so rounding in the blend cannot shift it.
  if (f <= 0.0f) return Node(seg);
  if (f >= 1.0f) return Node(seg + 1);

  const Vector3 p0 = Node(seg - 1), p1 = Node(seg), p2 = Node(seg + 1), p3 = Node(seg + 2);
  const float t0 = 0.0f;
  const float t1 = t0 + Knot(p0, p1);
  const float t2 = t1 + Knot(p1, p2);
  const float t3 = t2 + Knot(p2, p3);
  // Maps f from 0 … 1 onto the knot interval between p1 and p2, the only part of the four-node
  // curve that is used.
  const float u = t1 + f * (t2 - t1);
  // Barry-Goldman pyramid.
  const Vector3 a1 = Mix(p0, (t1 - u) / (t1 - t0), p1, (u - t0) / (t1 - t0));
  const Vector3 a2 = Mix(p1, (t2 - u) / (t2 - t1), p2, (u - t1) / (t2 - t1));
  const Vector3 a3 = Mix(p2, (t3 - u) / (t3 - t2), p3, (u - t2) / (t3 - t2));
  const Vector3 b1 = Mix(a1, (t2 - u) / (t2 - t0), a2, (u - t0) / (t2 - t0));
  const Vector3 b2 = Mix(a2, (t3 - u) / (t3 - t1), a3, (u - t1) / (t3 - t1));
  return Mix(b1, (t2 - u) / (t2 - t1), b2, (u - t1) / (t2 - t1));
}

Vector3 SplinePath::GetPoint(float t) const { return transform()->TransformPoint(GetLocalPoint(t)); }

Vector3 SplinePath::GetLocalTangent(float t) const {
  if (nodeCount() < 2) return {};
  constexpr float h = 1e-3f;
  const float hi = maxT();
  // The tangent is the difference of two samples just around t. An open path clamps them, so at
  // its ends the difference is one-sided; with loop, GetLocalPoint wraps them across the seam.
  float a = t - h, b = t + h;
  if (!loop_) {
    t = Mathf::Clamp(t, 0.0f, hi);
    a = std::max(0.0f, t - h);
    b = std::min(hi, t + h);
  }
  const Vector3 d = GetLocalPoint(b) - GetLocalPoint(a);
  // Samples that practically coincide, as between repeated nodes, have no direction.
  return d.sqrMagnitude() > 1e-14f ? d.normalized() : Vector3{};
}

Quaternion SplinePath::GetLocalRotation(float t) const {
  const Vector3 tangent = GetLocalTangent(t);
  if (tangent == Vector3::zero()) return Quaternion::identity();
  return Quaternion::LookRotation(tangent, Vector3::up());
}

Quaternion SplinePath::GetRotation(float t) const { return transform()->rotation() * GetLocalRotation(t); }

// Const, yet it writes the mutable table, so length queries on one path must not overlap across
// threads.
void SplinePath::EnsureTable() const {
  if (!tableDirty_) return;
  tableDirty_ = false;
  lengths_.clear();
  if (nodeCount() < 2) return;
  // Three nodes without loop make 2 * 32 = 64 samples and 65 entries, the first being 0.
  const int samples = static_cast<int>(maxT()) * samplesPerSegment;
  lengths_.reserve(static_cast<size_t>(samples) + 1);
  lengths_.push_back(0.0f);
  Vector3 prev = GetLocalPoint(0.0f);
  for (int k = 1; k <= samples; ++k) {
    // Unwrapped t so a loop's last sample is its end, not its start.
    const float t = static_cast<float>(k) / samplesPerSegment;
    const Vector3 p = k == samples ? Node(loop_ ? 0 : nodeCount() - 1) : GetLocalPoint(t);
    lengths_.push_back(lengths_.back() + (p - prev).magnitude());
    prev = p;
  }
}

float SplinePath::Length() const {
  EnsureTable();
  return lengths_.empty() ? 0.0f : lengths_.back();
}

float SplinePath::TAtDistance(float distance) const {
  EnsureTable();
  if (lengths_.size() < 2) return 0.0f;
  const float total = lengths_.back();
  if (total <= 0.0f) return 0.0f;
  distance = loop_ ? Mathf::Repeat(distance, total) : Mathf::Clamp(distance, 0.0f, total);
  // The lengths never decrease, so a binary search finds the first sample at or beyond the
  // distance; the answer lies between it and the one before.
  const auto it = std::lower_bound(lengths_.begin(), lengths_.end(), distance);
  if (it == lengths_.begin()) return 0.0f;
  const size_t k = static_cast<size_t>(it - lengths_.begin());
  const float l0 = lengths_[k - 1], l1 = lengths_[k];
  const float f = l1 > l0 ? (distance - l0) / (l1 - l0) : 0.0f;
  // With k = 33 and f = 0.5 this is 32.5 / 32, or t = 1.015625.
  return (static_cast<float>(k - 1) + f) / samplesPerSegment;
}

float SplinePath::DistanceAtT(float t) const {
  EnsureTable();
  if (lengths_.size() < 2) return 0.0f;
  const float hi = maxT();
  // With loop, the full t would wrap to 0 and give distance 0 instead of the total length.
  t = loop_ && t == hi ? hi : ClampT(t);
  const float s = t * samplesPerSegment;
  // Keeps k + 1 inside the table: at the end of 64 samples, k is 63 and f is 1.
  const size_t k = std::min(static_cast<size_t>(s), lengths_.size() - 2);
  const float f = s - static_cast<float>(k);
  return lengths_[k] + (lengths_[k + 1] - lengths_[k]) * f;
}

}  // namespace fl
