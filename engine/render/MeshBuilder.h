#pragma once
// Merges placed, coloured parts into one mesh, so a composite model (a soldier:
// capsule body, sphere head, helmet cap, box rifle) is drawn as one piece. Part
// colours become vertex colours; the material colour then tints the whole model
// (team colour) without breaking instancing.
#include <memory>
#include <string>

#include "engine/render/Mesh.h"

namespace fl {

class MeshBuilder {
 public:
  // Appends `part` scaled, then rotated, then moved; its vertex colours (white
  // when it has none) are multiplied by `color`. The part is copied at once.
  MeshBuilder& Add(const Mesh& part, Vector3 position = Vector3::zero(),
                   Quaternion rotation = Quaternion::identity(), Vector3 scale = Vector3::one(),
                   Color color = Color::white());
  // The merged mesh with bounds; the builder keeps its parts and can build again.
  std::shared_ptr<Mesh> Build(std::string name) const;
  void Clear();
  int partCount() const { return parts_; }
  int vertexCount() const { return merged_.vertexCount(); }

 private:
  Mesh merged_;
  bool anyUvs_ = false;
  int parts_ = 0;
};

}  // namespace fl
