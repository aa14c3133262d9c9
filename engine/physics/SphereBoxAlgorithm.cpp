/*
 * Finds sphere-against-box contacts for Bullet by clamping the sphere's centre to the box's core.
 * CreateFunc builds the algorithm in memory from the dispatcher; processCollision then works out
 * which body is the sphere, takes its centre into the box's frame, gets distance, normal and
 * surface point from SphereBoxClosest, and hands them to the manifold result in world space. The
 * manifold is either passed in at construction or obtained on the first call, and ownManifold_
 * remembers which, because only an obtained one is listed, refreshed and released here.
 */
#include "engine/physics/SphereBoxAlgorithm.h"

#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>

#include <cmath>

namespace fl::detail {

SphereBoxContact SphereBoxClosest(const btVector3& core, float margin, const btVector3& center, float radius) {
  SphereBoxContact c;
  const btVector3 nearest(btClamped(center.x(), -core.x(), core.x()), btClamped(center.y(), -core.y(), core.y()),
                          btClamped(center.z(), -core.z(), core.z()));
  const btVector3 away = center - nearest;
  const float gap = away.length();
  // The centre is outside the core. With core (1, 1, 1), margin 0.04, centre (3, 0, 0) and radius
  // 0.5, nearest is (1, 0, 0), gap is 2, distance is 1.46 and onBox is (1.04, 0, 0). A gap near
  // zero gives no usable direction, so it takes the branch below.
  if (gap > SIMD_EPSILON) {
    c.normal = away / gap;
    c.distance = gap - margin - radius;
    c.onBox = nearest + c.normal * margin;
    return c;
  }
  // The centre is in the core: out through the nearest face.
  int axis = 0;
  // Core (1, 2, 3) and centre (0.2, -1.5, 0) give depths 0.8, 0.5 and 3, so y wins and the normal
  // is (0, -1, 0). On a tie the lower axis stays, since the test is strict.
  float least = core.x() - std::fabs(center.x());
  for (int i = 1; i < 3; ++i) {
    const float d = core[i] - std::fabs(center[i]);
    if (d < least) {
      least = d;
      axis = i;
    }
  }
  c.normal.setZero();
  // A centre at exactly 0 on this axis goes out through the positive face, so the normal is still
  // a unit vector.
  c.normal[axis] = center[axis] < 0 ? -1.0f : 1.0f;
  c.distance = -(least + margin + radius);
  c.onBox = center;
  c.onBox[axis] = c.normal[axis] * (core[axis] + margin);
  return c;
}

SphereBoxAlgorithm::SphereBoxAlgorithm(btPersistentManifold* manifold, const btCollisionAlgorithmConstructionInfo& ci,
                                       const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1)
    : btActivatingCollisionAlgorithm(ci, body0, body1), manifold_(manifold) {}

SphereBoxAlgorithm::~SphereBoxAlgorithm() {
  if (ownManifold_ && manifold_) m_dispatcher->releaseManifold(manifold_);
}

void SphereBoxAlgorithm::getAllContactManifolds(btManifoldArray& out) {
  if (manifold_ && ownManifold_) out.push_back(manifold_);
}

void SphereBoxAlgorithm::processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                                          const btDispatcherInfo&, btManifoldResult* result) {
  if (!manifold_) {
    manifold_ = m_dispatcher->getNewManifold(body0->getCollisionObject(), body1->getCollisionObject());
    ownManifold_ = true;
  }
  // Must come before addContactPoint and refreshContactPoints, which work on this manifold.
  result->setPersistentManifold(manifold_);

  const bool sphereFirst = body0->getCollisionShape()->getShapeType() == SPHERE_SHAPE_PROXYTYPE;
  const btCollisionObjectWrapper* sphereWrap = sphereFirst ? body0 : body1;
  const btCollisionObjectWrapper* boxWrap = sphereFirst ? body1 : body0;
  const auto* sphere = static_cast<const btSphereShape*>(sphereWrap->getCollisionShape());
  const auto* box = static_cast<const btBoxShape*>(boxWrap->getCollisionShape());

  const btTransform& boxPose = boxWrap->getWorldTransform();
  const btVector3 center = boxPose.invXform(sphereWrap->getWorldTransform().getOrigin());
  const SphereBoxContact c =
      SphereBoxClosest(box->getHalfExtentsWithoutMargin(), box->getMargin(), center, sphere->getRadius());

  // The threshold also lets through surfaces that are still slightly apart, with a positive
  // distance.
  if (c.distance < manifold_->getContactBreakingThreshold()) {
    // The normal is only rotated, while the point is also translated. When the box is body 0,
    // moving onBox by distance along the normal lands on the sphere's surface.
    const btVector3 normal = boxPose.getBasis() * c.normal;
    const btVector3 onBox = boxPose * c.onBox;
    // The manifold result wants the normal pointing at body 0 and the point on body 1.
    if (sphereFirst)
      result->addContactPoint(normal, onBox, c.distance);
    else
      result->addContactPoint(-normal, onBox + normal * c.distance, c.distance);
  }
  if (ownManifold_) result->refreshContactPoints();
}

btCollisionAlgorithm* SphereBoxAlgorithm::CreateFunc::CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                                               const btCollisionObjectWrapper* body0,
                                                                               const btCollisionObjectWrapper* body1) {
  // The memory belongs to the dispatcher, so the object is built in place and must not be freed
  // with delete.
  void* memory = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(SphereBoxAlgorithm));
  return new (memory) SphereBoxAlgorithm(ci.m_manifold, ci, body0, body1);
}

}  // namespace fl::detail
