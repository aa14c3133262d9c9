#pragma once
// The GL buffers and textures behind meshes and Texture2Ds for the live context.
// Meshes carry their own upload state (freed with the mesh); textures are looked
// up by address and dropped when unused for a while.
#include <cstdint>
#include <unordered_map>

#include "engine/render/Mesh.h"
#include "engine/render/Texture2D.h"

namespace fl {

class GpuCache {
 public:
  // Vertex attribute slots of mesh vertex arrays.
  enum Attribute : uint32_t { Position = 0, Normal = 1, Uv = 2, VertexColor = 3, FirstInstance = 4 };

  GpuCache();  // needs the current GL context
  ~GpuCache();
  GpuCache(const GpuCache&) = delete;
  GpuCache& operator=(const GpuCache&) = delete;

  // The mesh's vertex array, uploaded now if new or edited; 0 for an empty or
  // broken mesh (logged once per version).
  uint32_t MeshVao(Mesh& mesh);
  // The GL texture for `tex` (uploaded or refreshed as needed); a white texel for null.
  uint32_t Texture(const Texture2D* tex);
  // The mesh was uploaded welded, without normals: faces take their normal from
  // screen-space derivatives (flat-shaded meshes only).
  static bool FlatNormals(const Mesh& mesh) { return mesh.gpuFlat_; }
  // Drops textures not used for a few hundred frames.
  void EndFrame();

  // Frees the mesh's buffers when they belong to the live context.
  static void ReleaseMesh(Mesh& mesh);

 private:
  struct TextureEntry {
    uint32_t gl = 0;
    int width = 0, height = 0;
    uint32_t version = 0;
    const uint8_t* data = nullptr;  // detects a different image at a reused address
    bool singleChannel = false;
    bool linear = true;
    int64_t lastUsed = 0;
  };
  void Upload(TextureEntry& e, const Texture2D& tex, bool fresh);

  static GpuCache* live_;
  static uint32_t nextContext_;
  uint32_t context_ = 0;
  uint32_t white_ = 0;
  int64_t frame_ = 0;
  std::unordered_map<const Texture2D*, TextureEntry> textures_;
};

}  // namespace fl
