#pragma once
// A smooth path through nodes in the path object's local space, sampled by a
// parameter t from 0 to (nodeCount - 1): the integer part picks the segment
// between two consecutive nodes, the fraction the place along it. With `loop` a
// closing segment joins the last node back to the first and t runs to nodeCount.
//
// The curve is a centripetal Catmull-Rom spline: it passes through every node
// (samples at integer t are the nodes exactly) and, unlike the uniform kind, does
// not overshoot or loop back between unevenly spaced nodes.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace fl {

class SplinePath : public Component {
 public:
  // Nodes, local space of this object.
  int nodeCount() const { return static_cast<int>(nodes_.size()); }
  Vector3 GetNode(int index) const;  // zero when out of range
  void AddNode(Vector3 localPosition);
  void SetNode(int index, Vector3 localPosition);  // ignored when out of range
  void InsertNode(int index, Vector3 localPosition);
  void RemoveNode(int index);
  void ClearNodes();
  const std::vector<Vector3>& nodes() const { return nodes_; }

  bool loop() const { return loop_; }
  void SetLoop(bool loop);

  // Highest t: nodeCount - 1, or nodeCount with `loop`; 0 for fewer than two nodes.
  float maxT() const;

  // Sampling. t is clamped to [0, maxT()], or wrapped around with `loop`.
  Vector3 GetLocalPoint(float t) const;
  Vector3 GetPoint(float t) const;         // world
  Vector3 GetLocalTangent(float t) const;  // direction of travel, normalised (zero for a single node)
  // Facing along the tangent with Y up; the identity where there is no tangent.
  Quaternion GetLocalRotation(float t) const;
  Quaternion GetRotation(float t) const;  // world

  // Arc length in local units, measured over `samplesPerSegment` chords per segment.
  float Length() const;
  // The t whose arc length from the start is `distance` (clamped, or wrapped with `loop`).
  float TAtDistance(float distance) const;
  float DistanceAtT(float t) const;

  static constexpr int samplesPerSegment = 32;

 private:
  float ClampT(float t) const;
  Vector3 Node(int i) const;  // wraps with loop; mirrors past the ends otherwise
  void EnsureTable() const;

  std::vector<Vector3> nodes_;
  bool loop_ = false;
  // Cumulative arc length at each sample (samplesPerSegment per segment), rebuilt lazily.
  mutable std::vector<float> lengths_;
  mutable bool tableDirty_ = true;
};

}  // namespace fl
