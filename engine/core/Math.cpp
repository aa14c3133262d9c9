/*
 * Implements the scalar, vector, quaternion, color and matrix arithmetic for a space where x is
 * right, y is up and z is forward. Vectors too short to have a direction normalize to exactly
 * zero, and the rotation builders test for that and fall back to the identity. Matrices are stored
 * by column, m[column][row], and products of quaternions or matrices apply the right-hand factor
 * first. Quaternion methods take and return degrees, while the vector turning methods work in
 * radians. Apart from the damping methods, which update a velocity the caller keeps between calls,
 * the functions hold no state.
 */
#include "engine/core/Math.h"

#include <algorithm>

namespace fl {

namespace {

// Below this length a vector has no usable direction.
constexpr float kNormalizeEpsilon = 1e-5f;

// Rounding can push the dot product of two unit vectors just past 1, where acos would return NaN.
float ClampSigned(float v) { return std::clamp(v, -1.0f, 1.0f); }

// Any unit vector at right angles to the unit vector `v`.
Vector3 AnyPerpendicular(Vector3 v) {
  // If `v` runs almost along the right axis this product nearly vanishes, so the up axis is used;
  // `v` cannot be parallel to both.
  Vector3 p = Vector3::Cross(v, Vector3::right());
  if (p.sqrMagnitude() < 1e-6f) p = Vector3::Cross(v, Vector3::up());
  return p.normalized();
}

// Rotates the unit vector `from` towards the unit vector `to` by `radians` within
// their common plane; `perpendicular` is used when the two are opposite.
Vector3 TurnTowards(Vector3 from, Vector3 to, float radians) {
  // `side` is the part of `to` at right angles to `from`, so the two span the plane of the turn.
  // From (1,0,0) towards (0,1,0) by 45 degrees gives about (0.707, 0.707, 0). The angle is not
  // limited here; callers must keep it from passing `to`.
  float dot = ClampSigned(Vector3::Dot(from, to));
  Vector3 side = to - from * dot;
  // No side part means the vectors are parallel: with the same direction there is nothing to turn,
  // with opposite ones any perpendicular will do.
  if (side.sqrMagnitude() < 1e-12f) {
    if (dot > 0.0f) return from;
    side = AnyPerpendicular(from);
  } else {
    side = side.normalized();
  }
  return from * std::cos(radians) + side * std::sin(radians);
}

// Unit quaternion of the rotation matrix whose columns are the unit vectors r, u, f.
Quaternion FromBasis(Vector3 r, Vector3 u, Vector3 f) {
  // Matrix elements named mRowCol.
  float m00 = r.x, m10 = r.y, m20 = r.z;
  float m01 = u.x, m11 = u.y, m21 = u.z;
  float m02 = f.x, m12 = f.y, m22 = f.z;
  // Each branch takes the root for a component that is large enough to divide by. The identity has
  // trace 3, so s = 4 and w = 1. A half turn about y has trace -1, where the first formula would
  // divide by zero; the m11 branch gives s = 4 and y = 1 instead.
  float trace = m00 + m11 + m22;
  Quaternion q;
  if (trace > 0.0f) {
    float s = std::sqrt(trace + 1.0f) * 2.0f;
    q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
  } else if (m00 > m11 && m00 > m22) {
    float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
    q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
    q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
  }
  // Removes the small length error left by rounding in the basis vectors.
  return q.normalized();
}

// Degrees folded into [0, 360) as a float.
float WrapDegrees(double a) {
  // fmod keeps the sign of its input: -390 becomes -30, and adding 360 gives 330.
  a = std::fmod(a, 360.0);
  if (a < 0.0) a += 360.0;
  // A value just below 0 folds to just below 360, which can round up to 360.
  float f = static_cast<float>(a);
  return f >= 360.0f ? 0.0f : f;
}

}  // namespace

// A negative maxDelta fails the first test and moves the value away from the target.
float Mathf::MoveTowards(float current, float target, float maxDelta) {
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + Sign(target - current) * maxDelta;
}

// Gives the shortest signed turn, above -180 and up to 180. From 350 to 10 is +20; from 10 to 350
// the wrapped 340 becomes -20.
float Mathf::DeltaAngle(float current, float target) {
  float delta = Repeat(target - current, 360.0f);
  if (delta > 180.0f) delta -= 360.0f;
  return delta;
}

float Mathf::MoveTowardsAngle(float current, float target, float maxDelta) {
  float delta = DeltaAngle(current, target);
  if (-maxDelta < delta && delta < maxDelta) return target;
  // Aims at current + delta rather than at `target`, so the step goes the short way round. The
  // result is not wrapped: from 350 towards 10 by 15 gives 365.
  return MoveTowards(current, current + delta, maxDelta);
}

// Blends along the shorter way and leaves the result unwrapped: halfway from 350 to 10 is 360.
float Mathf::LerpAngle(float a, float b, float t) {
  float delta = Repeat(b - a, 360.0f);
  if (delta > 180.0f) delta -= 360.0f;
  return a + delta * Clamp01(t);
}

// Folds a rising `t` into a triangle wave between 0 and `length`. With length 3, t = 4 gives 3 -
// |4 - 3| = 2, already on the way down.
float Mathf::PingPong(float t, float length) {
  t = Repeat(t, length * 2.0f);
  return length - std::fabs(t - length);
}

float Mathf::SmoothStep(float from, float to, float t) {
  t = Clamp01(t);
  // The curve 3t² - 2t³ has no slope at either end, so motion starts and stops gently; t = 0.25
  // becomes 0.15625.
  t = -2.0f * t * t * t + 3.0f * t * t;
  return to * t + from * (1.0f - t);
}

// The caller must keep one `velocity` per damped value and pass it back on each call; it carries
// the motion from step to step. From 0 to 10 at rest, with smoothTime 0.2, deltaTime 0.1 and no
// effective speed limit, x is 1 and decay about 0.368, giving an output near 2.63 and a velocity
// near 36.8.
float Mathf::SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                        float maxSpeed) {
  // Leaves the velocity alone on a paused frame and keeps the division by deltaTime further down
  // from meeting zero.
  if (deltaTime <= 0.0f) return current;
  // Critically damped spring, integrated with a Pade-style approximation of exp.
  smoothTime = Max(0.0001f, smoothTime);
  float omega = 2.0f / smoothTime;
  float x = omega * deltaTime;
  float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  float originalTarget = target;
  // Limits speed by limiting the distance the spring sees. `target` is then moved to match the
  // shortened distance, which is why the real one is kept in originalTarget for the overshoot
  // test.
  float maxChange = maxSpeed * smoothTime;
  change = Clamp(change, -maxChange, maxChange);
  target = current - change;
  float temp = (velocity + omega * change) * deltaTime;
  velocity = (velocity - omega * temp) * decay;
  float output = target + (change + temp) * decay;
  // Never overshoot the target.
  if ((originalTarget - current > 0.0f) == (output > originalTarget)) {
    // Output now equals the target, so the velocity becomes zero and the next call starts from
    // rest.
    output = originalTarget;
    velocity = (output - originalTarget) / deltaTime;
  }
  return output;
}

// The tolerance grows with the larger value, about 0.001 at 1000. The fixed floor takes over near
// zero, where a relative tolerance would shrink to nothing.
bool Mathf::Approximately(float a, float b) {
  return std::fabs(b - a) < Max(1e-6f * Max(std::fabs(a), std::fabs(b)), Epsilon * 8.0f);
}

Vector2 Vector2::normalized() const {
  float m = magnitude();
  // Returning zero avoids dividing by a tiny length, which would turn rounding noise into a
  // direction.
  return m > kNormalizeEpsilon ? *this / m : zero();
}

float Vector2::Distance(Vector2 a, Vector2 b) { return (a - b).magnitude(); }

Vector2 Vector2::Lerp(Vector2 a, Vector2 b, float t) {
  t = Mathf::Clamp01(t);
  return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}

Vector2 Vector2::MoveTowards(Vector2 current, Vector2 target, float maxDelta) {
  Vector2 d = target - current;
  float sqr = d.sqrMagnitude();
  // The sign of maxDelta is tested apart because squaring loses it; a negative step moves away
  // from the target. The zero test prevents a division by zero in that case.
  if (sqr == 0.0f || (maxDelta >= 0.0f && sqr <= maxDelta * maxDelta)) return target;
  return current + d / std::sqrt(sqr) * maxDelta;
}

Vector2 Vector2::ClampMagnitude(Vector2 v, float maxLength) {
  // Compares squares so that the root is taken only for vectors that need shortening.
  float sqr = v.sqrMagnitude();
  if (sqr > maxLength * maxLength) return v / std::sqrt(sqr) * maxLength;
  return v;
}

Vector3 Vector3::normalized() const {
  float m = magnitude();
  // The exact zero matters: AngleAxis, LookRotation and FromToRotation compare the squared length
  // with 0 to detect a missing direction.
  return m > kNormalizeEpsilon ? *this / m : zero();
}

Vector3 Vector3::Lerp(Vector3 a, Vector3 b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }

// A `t` outside 0 to 1 continues along the line past the end points.
Vector3 Vector3::LerpUnclamped(Vector3 a, Vector3 b, float t) {
  return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}

// Turns the direction and blends the length separately. Halfway from (2,0,0) to (0,4,0) is a turn
// of 45 degrees at length 3, about (2.12, 2.12, 0), where a straight blend would give (1,2,0).
Vector3 Vector3::Slerp(Vector3 a, Vector3 b, float t) {
  t = Mathf::Clamp01(t);
  float la = a.magnitude();
  float lb = b.magnitude();
  // A vector this short has no direction to turn, so the blend is linear.
  if (la < kNormalizeEpsilon || lb < kNormalizeEpsilon) return LerpUnclamped(a, b, t);
  Vector3 da = a / la;
  Vector3 db = b / lb;
  float angle = std::acos(ClampSigned(Dot(da, db)));
  Vector3 dir = TurnTowards(da, db, angle * t);
  return dir * (la + (lb - la) * t);
}

Vector3 Vector3::MoveTowards(Vector3 current, Vector3 target, float maxDistanceDelta) {
  Vector3 d = target - current;
  float sqr = d.sqrMagnitude();
  // Same rule as the 2D version: arriving returns the exact target, and a negative step moves
  // away.
  if (sqr == 0.0f || (maxDistanceDelta >= 0.0f && sqr <= maxDistanceDelta * maxDistanceDelta)) return target;
  return current + d / std::sqrt(sqr) * maxDistanceDelta;
}

// Direction and length approach the target independently, each with its own limit, so one can
// arrive before the other.
Vector3 Vector3::RotateTowards(Vector3 current, Vector3 target, float maxRadiansDelta, float maxMagnitudeDelta) {
  float lc = current.magnitude();
  float lt = target.magnitude();
  // Without two directions there is no angle, so only the magnitude limit applies.
  if (lc < kNormalizeEpsilon || lt < kNormalizeEpsilon) return MoveTowards(current, target, maxMagnitudeDelta);
  Vector3 dc = current / lc;
  Vector3 dt = target / lt;
  float angle = std::acos(ClampSigned(Dot(dc, dt)));
  // Within reach the target direction is taken as it is, which stops the turn from passing it. A
  // negative limit turns away from the target.
  Vector3 dir = angle <= maxRadiansDelta ? dt : TurnTowards(dc, dt, maxRadiansDelta);
  return dir * Mathf::MoveTowards(lc, lt, maxMagnitudeDelta);
}

Vector3 Vector3::Project(Vector3 v, Vector3 onNormal) {
  float sqr = Dot(onNormal, onNormal);
  if (sqr < Mathf::Epsilon) return zero();
  // Dividing by the squared length lets onNormal have any length: (3,4,0) on (2,0,0) is 6 / 4 =
  // 1.5 times it, or (3,0,0).
  return onNormal * (Dot(v, onNormal) / sqr);
}

// A normal of almost no length projects to zero, so `v` then comes back unchanged.
Vector3 Vector3::ProjectOnPlane(Vector3 v, Vector3 planeNormal) { return v - Project(v, planeNormal); }

// `normal` must have unit length, since nothing divides by it here. (1,-1,0) against (0,1,0) gives
// (1,1,0).
Vector3 Vector3::Reflect(Vector3 dir, Vector3 normal) { return dir - normal * (2.0f * Dot(normal, dir)); }

float Vector3::Angle(Vector3 from, Vector3 to) {
  float denom = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
  // Two vectors where one has no length count as having no angle between them, which avoids a
  // division by zero.
  if (denom < 1e-15f) return 0.0f;
  return std::acos(ClampSigned(Dot(from, to) / denom)) * Mathf::Rad2Deg;
}

// The unsigned angle takes its sign from whether the cross product points along `axis` or against
// it, so swapping `from` and `to` flips it.
float Vector3::SignedAngle(Vector3 from, Vector3 to, Vector3 axis) {
  return Angle(from, to) * Mathf::Sign(Dot(axis, Cross(from, to)));
}

Vector3 Vector3::ClampMagnitude(Vector3 v, float maxLength) {
  float sqr = v.sqrMagnitude();
  if (sqr > maxLength * maxLength) return v / std::sqrt(sqr) * maxLength;
  return v;
}

// Works per component, so the result can equal neither input: (1,5,0) and (3,2,0) give (1,2,0).
Vector3 Vector3::Min(Vector3 a, Vector3 b) { return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)}; }

Vector3 Vector3::Max(Vector3 a, Vector3 b) { return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)}; }

// The same spring as Mathf::SmoothDamp, run on whole vectors, with the same need to keep
// `velocity` between calls.
Vector3 Vector3::SmoothDamp(Vector3 current, Vector3 target, Vector3& velocity, float smoothTime, float deltaTime,
                            float maxSpeed) {
  if (deltaTime <= 0.0f) return current;
  smoothTime = Mathf::Max(0.0001f, smoothTime);
  float omega = 2.0f / smoothTime;
  float x = omega * deltaTime;
  float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  Vector3 change = current - target;
  Vector3 originalTarget = target;
  // Shortens the whole vector instead of each component, so the speed limit does not bend the
  // path.
  change = ClampMagnitude(change, maxSpeed * smoothTime);
  target = current - change;
  Vector3 temp = (velocity + change * omega) * deltaTime;
  velocity = (velocity - temp * omega) * decay;
  Vector3 output = target + (change + temp) * decay;
  // Never overshoot the target.
  if (Dot(originalTarget - current, output - originalTarget) > 0.0f) {
    // A positive dot product means the output lies beyond the target as seen from the start.
    // Stopping there also zeroes the velocity.
    output = originalTarget;
    velocity = (output - originalTarget) / deltaTime;
  }
  return output;
}

Quaternion Quaternion::AngleAxis(float degrees, Vector3 axis) {
  Vector3 n = axis.normalized();
  if (n.sqrMagnitude() == 0.0f) return identity();
  // A quaternion stores half the angle: 90 degrees about up gives about (0, 0.707, 0, 0.707).
  float half = degrees * Mathf::Deg2Rad * 0.5f;
  float s = std::sin(half);
  return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quaternion Quaternion::Euler(float x, float y, float z) {
  // The right-hand factor acts first, so the turn is about z, then x, then y. eulerAngles undoes
  // exactly this order, so both must change together.
  return AngleAxis(y, Vector3::up()) * AngleAxis(x, Vector3::right()) * AngleAxis(z, Vector3::forward());
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
  Vector3 f = forward.normalized();
  if (f.sqrMagnitude() == 0.0f) return identity();
  // `up` is only a hint and need not be at right angles to `forward`. The right axis comes from
  // both, and the true up axis is then rebuilt from forward and right.
  Vector3 r = Vector3::Cross(up, f);
  if (r.sqrMagnitude() < 1e-12f) {
    // Forward along up: no roll can be derived, so take the shortest turn.
    return FromToRotation(Vector3::forward(), f);
  }
  r = r.normalized();
  // Both inputs are unit vectors at right angles, so the result needs no normalizing.
  Vector3 u = Vector3::Cross(f, r);
  return FromBasis(r, u, f);
}

Quaternion Quaternion::FromToRotation(Vector3 from, Vector3 to) {
  Vector3 a = from.normalized();
  Vector3 b = to.normalized();
  if (a.sqrMagnitude() == 0.0f || b.sqrMagnitude() == 0.0f) return identity();
  float dot = Vector3::Dot(a, b);
  // For opposite vectors the cross product and 1 + dot both vanish, leaving nothing to normalize.
  // Any perpendicular axis with w = 0 is a valid half turn.
  if (dot < -1.0f + 1e-6f) {
    Vector3 axis = AnyPerpendicular(a);
    return {axis.x, axis.y, axis.z, 0.0f};
  }
  // The cross product has length sin a and w is 1 + cos a, which are in the ratio of sin(a/2) to
  // cos(a/2). Normalizing thus yields the half-angle form without trigonometry.
  Vector3 c = Vector3::Cross(a, b);
  return Quaternion(c.x, c.y, c.z, 1.0f + dot).normalized();
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) { return SlerpUnclamped(a, b, Mathf::Clamp01(t)); }

Quaternion Quaternion::SlerpUnclamped(Quaternion a, Quaternion b, float t) {
  float dot = Dot(a, b);
  // q and -q are the same rotation; flipping one makes the blend take the shorter way.
  if (dot < 0.0f) {
    b = {-b.x, -b.y, -b.z, -b.w};
    dot = -dot;
  }
  float wa, wb;
  // Here sin(theta) is close to zero, and the other branch would divide by it.
  if (dot > 0.9995f) {
    // Nearly the same rotation: the linear blend is exact enough and stable.
    wa = 1.0f - t;
    wb = t;
  } else {
    float theta = std::acos(std::min(dot, 1.0f));
    float s = std::sin(theta);
    wa = std::sin((1.0f - t) * theta) / s;
    wb = std::sin(t * theta) / s;
  }
  return Quaternion(a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb).normalized();
}

// Blends the components in a straight line and normalizes. This is cheaper than Slerp and follows
// the same arc, but the turning speed is not even.
Quaternion Quaternion::Lerp(Quaternion a, Quaternion b, float t) {
  t = Mathf::Clamp01(t);
  float sign = Dot(a, b) < 0.0f ? -1.0f : 1.0f;
  float wa = 1.0f - t;
  float wb = t * sign;
  return Quaternion(a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb).normalized();
}

Quaternion Quaternion::RotateTowards(Quaternion from, Quaternion to, float maxDegreesDelta) {
  float angle = Angle(from, to);
  if (angle == 0.0f) return to;
  // Turns the step into a fraction of the whole angle: 30 of 90 degrees is t = 1/3. Only the upper
  // end is limited, so a negative step turns away from `to`.
  return SlerpUnclamped(from, to, std::min(1.0f, maxDegreesDelta / angle));
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
  // The absolute value treats q and -q as equal, and the cap keeps acos in its range.
  float dot = std::min(std::fabs(Dot(a, b)), 1.0f);
  // So close to 1 the dot product is mostly rounding noise. Angles below roughly 0.16 degrees
  // therefore count as 0, and RotateTowards then returns its target.
  if (dot > 1.0f - 1e-6f) return 0.0f;
  return std::acos(dot) * 2.0f * Mathf::Rad2Deg;
}

Vector3 Quaternion::eulerAngles() const {
  // Rotation matrix R = Ry * Rx * Rz; elements named rRowCol, in double for accuracy.
  double qx = x, qy = y, qz = z, qw = w;
  double n = qx * qx + qy * qy + qz * qz + qw * qw;
  // Scaling by the squared length gives a proper rotation matrix even when the quaternion is not
  // of unit length.
  double s = n > 0.0 ? 2.0 / n : 0.0;
  double r00 = 1.0 - s * (qy * qy + qz * qz);
  double r02 = s * (qx * qz + qw * qy);
  double r10 = s * (qx * qy + qw * qz);
  double r11 = 1.0 - s * (qx * qx + qz * qz);
  double r12 = s * (qy * qz - qw * qx);
  double r20 = s * (qx * qz - qw * qy);
  double r22 = 1.0 - s * (qx * qx + qy * qy);

  constexpr double kRad2Deg = 180.0 / 3.14159265358979323846;
  // In this order of turns r12 is -sin(x), so x is read from it alone; the clamp keeps rounding
  // out of asin's way.
  double sinX = std::clamp(-r12, -1.0, 1.0);
  double ex, ey, ez;
  // Near the poles cos(x) is almost zero, and so are the elements the other branch hands to atan2.
  if (std::fabs(sinX) > 0.9999995) {
    // Looking straight up or down: y and z turn about the same axis, put it all in y.
    ex = std::asin(sinX);
    ey = std::atan2(-r20, r00);
    ez = 0.0;
  } else {
    ex = std::asin(sinX);
    ey = std::atan2(r02, r22);
    ez = std::atan2(r10, r11);
  }
  // Angles come out as 0 to 360, so a pitch of -30 reads as 330.
  return {WrapDegrees(ex * kRad2Deg), WrapDegrees(ey * kRad2Deg), WrapDegrees(ez * kRad2Deg)};
}

Quaternion Quaternion::normalized() const {
  float m = std::sqrt(Dot(*this, *this));
  // A quaternion of almost no length holds no rotation, so the identity stands in for it.
  if (m < Mathf::Epsilon) return identity();
  return {x / m, y / m, z / m, w / m};
}

// The product turns by `o` first and then by this one; swapping the factors generally gives
// another rotation.
Quaternion Quaternion::operator*(Quaternion o) const {
  return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y + y * o.w + z * o.x - x * o.z,
          w * o.z + z * o.w + x * o.y - y * o.x, w * o.w - x * o.x - y * o.y - z * o.z};
}

Vector3 Quaternion::operator*(Vector3 v) const {
  // v' = v + 2w(q x v) + 2 q x (q x v), with q the vector part.
  Vector3 q(x, y, z);
  // The doubled cross product is computed once and used in both terms. The formula holds for unit
  // quaternions; another length would distort the vector.
  Vector3 t = Vector3::Cross(q, v) * 2.0f;
  return v + t * w + Vector3::Cross(q, t);
}

Color Color::Lerp(Color a, Color b, float t) {
  t = Mathf::Clamp01(t);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

bool Color::operator==(Color o) const {
  float dr = r - o.r, dg = g - o.g, db = b - o.b, da = a - o.a;
  // Compares the squared distance, so colors closer than about 0.00001 count as equal and rounding
  // does not matter.
  return dr * dr + dg * dg + db * db + da * da < 1e-10f;
}

// The first three columns are the scaled axes after rotation and the last is the position, so a
// point is scaled, turned and then moved. With scale 2, no rotation and t = (5,0,0), the point
// (1,0,0) lands on (7,0,0).
Matrix4x4 Matrix4x4::TRS(Vector3 t, Quaternion r, Vector3 s) {
  Vector3 cx = r * Vector3(s.x, 0, 0);
  Vector3 cy = r * Vector3(0, s.y, 0);
  Vector3 cz = r * Vector3(0, 0, s.z);
  Matrix4x4 out;
  out.m[0][0] = cx.x;
  out.m[0][1] = cx.y;
  out.m[0][2] = cx.z;
  out.m[0][3] = 0;
  out.m[1][0] = cy.x;
  out.m[1][1] = cy.y;
  out.m[1][2] = cy.z;
  out.m[1][3] = 0;
  out.m[2][0] = cz.x;
  out.m[2][1] = cz.y;
  out.m[2][2] = cz.z;
  out.m[2][3] = 0;
  out.m[3][0] = t.x;
  out.m[3][1] = t.y;
  out.m[3][2] = t.z;
  out.m[3][3] = 1;
  return out;
}

Matrix4x4 Matrix4x4::Perspective(float fovDegrees, float aspect, float zNear, float zFar) {
  // View space looks along +z; clip w = view z, and z in [near, far] lands on [-1, 1].
  float f = 1.0f / std::tan(fovDegrees * Mathf::Deg2Rad * 0.5f);
  // `zNear` and `zFar` must differ. With 1 and 3, m[2][2] is 2 and m[3][2] is -3: depth 1 gives (2
  // - 3) / 1 = -1 and depth 3 gives (6 - 3) / 3 = 1.
  float range = zFar - zNear;
  Matrix4x4 out;
  // The field of view is the vertical one; only x is divided by `aspect`, taken as width over
  // height.
  out.m[0][0] = f / aspect;
  out.m[1][1] = f;
  out.m[2][2] = (zFar + zNear) / range;
  out.m[2][3] = 1.0f;
  out.m[3][2] = -2.0f * zFar * zNear / range;
  // Must be 0 so that clip w is the view depth alone.
  out.m[3][3] = 0.0f;
  return out;
}

// Maps each range onto [-1, 1] by a scale and an offset: with left 0 and right 800, x = 800 gives
// 2 - 1 = 1. Elements not set here keep their defaults, which have to be those of the identity.
Matrix4x4 Matrix4x4::Ortho(float left, float right, float bottom, float top, float zNear, float zFar) {
  Matrix4x4 out;
  out.m[0][0] = 2.0f / (right - left);
  out.m[1][1] = 2.0f / (top - bottom);
  out.m[2][2] = 2.0f / (zFar - zNear);
  out.m[3][0] = -(right + left) / (right - left);
  out.m[3][1] = -(top + bottom) / (top - bottom);
  out.m[3][2] = -(zFar + zNear) / (zFar - zNear);
  return out;
}

// `forward` is a direction, not a point to look at.
Matrix4x4 Matrix4x4::LookAt(Vector3 eye, Vector3 forward, Vector3 up) {
  return View(eye, Quaternion::LookRotation(forward, up));
}

// Builds the inverse of the camera's placement directly: the transposed rotation, then the eye
// moved to the origin. `q` must be a unit quaternion, since a transpose inverts only a pure
// rotation.
Matrix4x4 Matrix4x4::View(Vector3 eye, Quaternion q) {
  Vector3 r = q * Vector3::right();
  Vector3 u = q * Vector3::up();
  Vector3 f = q * Vector3::forward();
  Matrix4x4 out;
  // Rows are the camera's axes, so a world point lands in camera coordinates.
  out.m[0][0] = r.x;
  out.m[1][0] = r.y;
  out.m[2][0] = r.z;
  out.m[0][1] = u.x;
  out.m[1][1] = u.y;
  out.m[2][1] = u.z;
  out.m[0][2] = f.x;
  out.m[1][2] = f.y;
  out.m[2][2] = f.z;
  // With the eye at (0,0,-10) and no rotation, m[3][2] is 10, so the world origin lies 10 in front
  // of the camera.
  out.m[3][0] = -Vector3::Dot(r, eye);
  out.m[3][1] = -Vector3::Dot(u, eye);
  out.m[3][2] = -Vector3::Dot(f, eye);
  return out;
}

Matrix4x4 Matrix4x4::inverse() const {
  // Cofactor expansion over the 16 elements taken in storage order (a[col * 4 + row]).
  const float* a = &m[0][0];
  float inv[16];
  // `inv` collects the cofactors already transposed; they become the inverse once divided by the
  // determinant.
  inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
           a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
  inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
           a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
  inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
           a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
  inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
            a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
  inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
           a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
  inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
           a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
  inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
           a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
  inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
            a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
  inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] + a[13] * a[2] * a[7] -
           a[13] * a[3] * a[6];
  inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
           a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
  inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
            a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
  inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
            a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
  inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] - a[9] * a[2] * a[7] +
           a[9] * a[3] * a[6];
  inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] + a[8] * a[2] * a[7] -
           a[8] * a[3] * a[6];
  inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] - a[8] * a[1] * a[7] +
            a[8] * a[3] * a[5];
  inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] + a[8] * a[1] * a[6] -
            a[8] * a[2] * a[5];

  // Reuses four of the cofactors above, so the determinant costs just four more products.
  float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
  Matrix4x4 out;
  float* o = &out.m[0][0];
  // Only an exact zero is caught; a nearly singular matrix still gets an inverse, with very large
  // elements.
  if (det == 0.0f) {
    // A singular matrix has no inverse: the zero matrix says so.
    for (int i = 0; i < 16; ++i) o[i] = 0.0f;
    return out;
  }
  float invDet = 1.0f / det;
  for (int i = 0; i < 16; ++i) o[i] = inv[i] * invDet;
  return out;
}

Matrix4x4 Matrix4x4::operator*(const Matrix4x4& o) const {
  Matrix4x4 out;
  for (int c = 0; c < 4; ++c) {
    for (int r = 0; r < 4; ++r) {
      // Column c of the result is this matrix applied to column c of `o`, which is why `o` acts
      // first on a vector.
      out.m[c][r] = m[0][r] * o.m[c][0] + m[1][r] * o.m[c][1] + m[2][r] * o.m[c][2] + m[3][r] * o.m[c][3];
    }
  }
  return out;
}

Vector4 Matrix4x4::operator*(Vector4 v) const {
  return {m[0][0] * v.x + m[1][0] * v.y + m[2][0] * v.z + m[3][0] * v.w,
          m[0][1] * v.x + m[1][1] * v.y + m[2][1] * v.z + m[3][1] * v.w,
          m[0][2] * v.x + m[1][2] * v.y + m[2][2] * v.z + m[3][2] * v.w,
          m[0][3] * v.x + m[1][3] * v.y + m[2][3] * v.z + m[3][3] * v.w};
}

Vector3 Matrix4x4::MultiplyPoint(Vector3 p) const {
  Vector4 r = *this * Vector4(p.x, p.y, p.z, 1.0f);
  // Divides by w to undo perspective. A point with w = 0 has no finite image, and its coordinates
  // are returned undivided.
  float invW = r.w != 0.0f ? 1.0f / r.w : 1.0f;
  return {r.x * invW, r.y * invW, r.z * invW};
}

// Leaves out the bottom row and the division, which is right for matrices whose bottom row is 0,
// 0, 0, 1, as TRS and View produce. A Perspective matrix needs MultiplyPoint.
Vector3 Matrix4x4::MultiplyPoint3x4(Vector3 p) const {
  return {m[0][0] * p.x + m[1][0] * p.y + m[2][0] * p.z + m[3][0],
          m[0][1] * p.x + m[1][1] * p.y + m[2][1] * p.z + m[3][1],
          m[0][2] * p.x + m[1][2] * p.y + m[2][2] * p.z + m[3][2]};
}

// Skips the translation column, so directions and offsets are turned and scaled but not moved.
Vector3 Matrix4x4::MultiplyVector(Vector3 v) const {
  return {m[0][0] * v.x + m[1][0] * v.y + m[2][0] * v.z, m[0][1] * v.x + m[1][1] * v.y + m[2][1] * v.z,
          m[0][2] * v.x + m[1][2] * v.y + m[2][2] * v.z};
}

}  // namespace fl
