#pragma once
// Shows a mesh with a material at its object's transform. Renderers that share
// the drawn shape (Mesh::drawShape) and the material's state (texture, unlit,
// double-sided) are drawn together in one instanced draw call, each with its own
// matrix and colour: materials that differ only in colour or emission still batch.
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace fl {

class MeshRenderer : public Behaviour {
 public:
  // Either may be swapped at any time. Use Borrow() for meshes or materials owned
  // by a library that outlives this renderer.
  std::shared_ptr<Mesh> mesh;
  std::shared_ptr<Material> sharedMaterial;
  // Per-renderer colour multiplied onto the material colour, and light added on
  // top (a white hit flash); neither breaks instancing.
  Color tint = Color::white();
  Color flash = Color::clear();  // rgb added after lighting, scaled by its alpha
  bool castShadows = true;
  bool receiveShadows = true;
  // Parts of the mesh hidden behind other opaque geometry are drawn again as a
  // flat see-through silhouette in this colour (alpha = strength), so the player's
  // figure stays visible behind a building. Clear alpha: off.
  Color silhouette = Color::clear();

  // This renderer's own material: on first use a copy of the shared one is made
  // and put in its place, so later edits touch this renderer only.
  Material* material();
  void SetMaterial(std::shared_ptr<Material> m) { sharedMaterial = std::move(m); }

  // Bounds in world space from the mesh bounds and the transform.
  BoundingBox worldBounds() const;
  // The transform's local-to-world matrix, cached while the transform is unchanged.
  const Matrix4x4& localToWorld() const;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  int slot_ = -1;
  std::weak_ptr<Material> ownMaterial_;  // the copy material() made; may be replaced since
  mutable uint32_t matrixStamp_ = 0;     // transform changeStamp of matrix_ (0: none)
  mutable Matrix4x4 matrix_;
};

}  // namespace fl
