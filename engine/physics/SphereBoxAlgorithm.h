#pragma once
// Contacts between a sphere and a box worked out in closed form, for the Bullet
// dispatcher. The general convex path runs an expanding-polytope search every
// step while a sphere's centre sits inside a box (a unit's trigger inside an
// area trigger), which is most of the contact time of a battle; the answer is
// simply the nearest face. The result is the one the general path gives: the
// box is its core (half extents less the margin) rounded by the margin, the
// sphere a point rounded by its radius, one contact per step kept in a
// persistent manifold that is refreshed the same way.
#include <BulletCollision/CollisionDispatch/btActivatingCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionCreateFunc.h>
#include <LinearMath/btVector3.h>

class btPersistentManifold;

namespace fl::detail {

// The contact of a sphere with a rounded box, in the box's own frame.
struct SphereBoxContact {
  float distance = 0;  // between the surfaces; negative when they overlap
  btVector3 normal;    // unit, from the box towards the sphere's centre
  btVector3 onBox;     // the nearest point of the box's surface
};
// `core` is the box's half extents less its margin (never negative), `center`
// the sphere's centre in the box's frame.
SphereBoxContact SphereBoxClosest(const btVector3& core, float margin, const btVector3& center, float radius);

class SphereBoxAlgorithm : public btActivatingCollisionAlgorithm {
 public:
  SphereBoxAlgorithm(btPersistentManifold* manifold, const btCollisionAlgorithmConstructionInfo& ci,
                     const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1);
  ~SphereBoxAlgorithm() override;

  void processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                        const btDispatcherInfo& info, btManifoldResult* result) override;
  btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                 btManifoldResult*) override {
    return 1;
  }
  void getAllContactManifolds(btManifoldArray& out) override;

  // Registered for both orders of the pair; which side is the sphere is read
  // from the shapes at each call.
  struct CreateFunc : btCollisionAlgorithmCreateFunc {
    btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                   const btCollisionObjectWrapper* body0,
                                                   const btCollisionObjectWrapper* body1) override;
  };

 private:
  btPersistentManifold* manifold_ = nullptr;
  bool ownManifold_ = false;
};

}  // namespace fl::detail
