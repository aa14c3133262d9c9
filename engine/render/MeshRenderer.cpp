/*
 * Lists the renderer in the render world while enabled, and makes its private material and world
 * matrix on demand.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/render/RenderWorld.h"

namespace fl {

Material* MeshRenderer::material() {
  // The null test is needed because an expired ownMaterial_ equals a null sharedMaterial. A
  // material swapped in since the last call gets a fresh copy.
  if (!sharedMaterial || ownMaterial_.lock() != sharedMaterial) {
    auto own = sharedMaterial ? std::make_shared<Material>(*sharedMaterial) : std::make_shared<Material>();
    if (sharedMaterial) own->name = sharedMaterial->name + " (Instance)";
    sharedMaterial = std::move(own);
    ownMaterial_ = sharedMaterial;
  }
  return sharedMaterial.get();
}

const Matrix4x4& MeshRenderer::localToWorld() const {
  const Transform* t = transform();
  const uint32_t stamp = t->changeStamp();
  if (stamp != matrixStamp_) {
    matrix_ = t->localToWorldMatrix();
    matrixStamp_ = stamp;
  }
  return matrix_;
}

BoundingBox MeshRenderer::worldBounds() const {
  // Without a mesh, the box sits at the object's position.
  if (!mesh) return {transform()->position(), {}};
  return mesh->bounds.Transformed(localToWorld());
}

void MeshRenderer::OnEnable() {
  if (RenderWorld* w = RenderWorld::Get()) w->meshRenderers.Add(this, &slot_);
}

void MeshRenderer::OnDisable() {
  if (RenderWorld* w = RenderWorld::Get()) w->meshRenderers.Remove(&slot_);
}

}  // namespace fl
