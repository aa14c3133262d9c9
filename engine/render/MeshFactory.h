#pragma once
// Procedural low-poly meshes, flat shaded (every face has its own vertices and
// normal) unless noted. Solids are centred on the origin with +y up; flat shapes
// lie in the XZ plane facing +y. Each comes with normals, uvs and bounds. Boxes,
// spheres and planes are drawn as one shared unit shape stretched to their size
// (Mesh::drawShape), so those of every size are drawn together.
#include <memory>

#include "engine/render/Mesh.h"

namespace fl {

class MeshFactory {
 public:
  static std::shared_ptr<Mesh> Box(Vector3 size = Vector3::one());
  // Axis along y.
  static std::shared_ptr<Mesh> Cylinder(float radius = 0.5f, float height = 1.0f, int segments = 12);
  // Base at -height/2, apex at +height/2.
  static std::shared_ptr<Mesh> Cone(float radius = 0.5f, float height = 1.0f, int segments = 12);
  static std::shared_ptr<Mesh> Sphere(float radius = 0.5f, int segments = 10, int rings = 6);
  // Total height from the bottom of one cap to the top of the other (at least 2 radius).
  static std::shared_ptr<Mesh> Capsule(float radius = 0.5f, float height = 2.0f, int segments = 10,
                                       int capRings = 3);
  // Subdivided grid (shared vertices) of `width` along x and `depth` along z.
  static std::shared_ptr<Mesh> Plane(float width = 10.0f, float depth = 10.0f, int cellsX = 1, int cellsZ = 1);
  static std::shared_ptr<Mesh> Disc(float radius = 0.5f, int segments = 24);
  static std::shared_ptr<Mesh> Ring(float innerRadius = 0.4f, float outerRadius = 0.5f, int segments = 32);
  // A flag's cloth: a grid (shared vertices, smooth normals) in the XY plane from
  // x = 0 (the pole side) to `width` and y = 0 to `height`, front facing -z.
  // Give it a double-sided material and wave it with SwayCloth.
  static std::shared_ptr<Mesh> FlagCloth(float width = 1.5f, float height = 1.0f, int cellsX = 8, int cellsY = 4);
  // Moves the cloth's vertices along z as a wave travelling away from the pole,
  // growing with the distance from it; `rest` is the unmoved cloth (same layout).
  // Recomputes normals and bumps the version.
  static void SwayCloth(Mesh& cloth, const Mesh& rest, float time, float amplitude = 0.12f,
                        float wavesPerSecond = 1.2f, float wavelength = 1.4f);
};

}  // namespace fl
