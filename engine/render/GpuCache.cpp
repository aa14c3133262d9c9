/*
 * Copies meshes and textures into GL objects on demand and copies them again only when they have
 * changed. A mesh stores its own GL names, stamped with a context id and version, while textures
 * are tracked in a map keyed by address. MeshVao and Texture compare those records with the source
 * before uploading, so an unchanged object costs only a check. EndFrame advances the frame counter
 * that ages textures. All of it except the bookkeeping needs the cache's GL context to be current.
 */
#include "engine/render/GpuCache.h"

#include <GLES3/gl3.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/Log.h"

namespace fl {

GpuCache* GpuCache::live_ = nullptr;
// Ids start at 1 so that 0 on a mesh can mean it holds nothing in any context.
uint32_t GpuCache::nextContext_ = 1;

namespace {

// Interleaved vertex as uploaded: 36 bytes.
struct GpuVertex {
  float position[3];
  float normal[3];
  float uv[2];
  uint8_t color[4];
};

uint8_t ToByte(float v) {
  // Clamping comes first, since casting an out-of-range float to a byte is undefined. Adding 0.5
  // rounds to nearest: 0.5 becomes 127.5, then 128.
  v = v < 0 ? 0 : (v > 1 ? 1 : v);
  return static_cast<uint8_t>(v * 255.0f + 0.5f);
}

constexpr int64_t kTextureIdleFrames = 600;

// Every vertex belongs to exactly one triangle and carries that face's normal.
bool IsFlatShaded(const Mesh& m) {
  // Equal counts, together with the used check below, mean each vertex is referenced exactly once.
  // A cube passes with 36 positions and 36 indices, but not with 8 shared corners. A mesh without
  // normals fails here too, as MeshVao has already turned away empty positions.
  if (m.normals.size() != m.positions.size() || m.indices.size() != m.positions.size()) return false;
  std::vector<bool> used(m.positions.size(), false);
  for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
    const uint32_t a = m.indices[t], b = m.indices[t + 1], c = m.indices[t + 2];
    if (used[a] || used[b] || used[c]) return false;
    used[a] = used[b] = used[c] = true;
    // Winding matters: a triangle wound against its stored normals gives a negative dot product
    // and the mesh counts as not flat. The 0.999 limit allows about 2.5 degrees of deviation.
    const Vector3 face = Vector3::Cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]).normalized();
    for (uint32_t i : {a, b, c})
      if (Vector3::Dot(face, m.normals[i]) < 0.999f) return false;
  }
  return true;
}

// Corners of a flat-shaded mesh that agree in everything but the normal become
// one vertex: the shader then takes each face's normal from screen-space
// derivatives. The same look with a fraction of the vertices to transform.
void Weld(std::vector<GpuVertex>& verts, const std::vector<uint32_t>& meshIndices, std::vector<uint32_t>& indices) {
  struct Key {
    float p[3], uv[2];
    uint32_t color;
    // Comparison is by bits, so 0.0 and -0.0 stay separate vertices. The hash reads the same six
    // words, so equal keys hash alike.
    bool operator==(const Key& o) const { return std::memcmp(this, &o, sizeof(Key)) == 0; }
  };
  struct KeyHash {
    size_t operator()(const Key& k) const {
      uint32_t w[6];
      std::memcpy(w, k.p, sizeof w[0] * 3);
      std::memcpy(w + 3, k.uv, sizeof w[0] * 2);
      w[5] = k.color;
      size_t h = 1469598103934665603ull;
      for (uint32_t x : w) h = (h ^ x) * 1099511628211ull;
      return h;
    }
  };
  std::unordered_map<Key, uint32_t, KeyHash> seen;
  seen.reserve(verts.size());
  std::vector<GpuVertex> out;
  out.reserve(verts.size() / 2);
  std::vector<uint32_t> remap(verts.size());
  for (size_t i = 0; i < verts.size(); ++i) {
    Key k;
    std::memset(&k, 0, sizeof k);
    std::memcpy(k.p, verts[i].position, sizeof k.p);
    std::memcpy(k.uv, verts[i].uv, sizeof k.uv);
    std::memcpy(&k.color, verts[i].color, sizeof k.color);
    auto [it, added] = seen.try_emplace(k, static_cast<uint32_t>(out.size()));
    if (added) {
      out.push_back(verts[i]);
      // A merged corner belongs to several faces and has no single normal, so FlatNormals must be
      // consulted when drawing.
      out.back().normal[0] = out.back().normal[1] = out.back().normal[2] = 0;
    }
    remap[i] = it->second;
  }
  verts = std::move(out);
  indices.resize(meshIndices.size());
  for (size_t i = 0; i < meshIndices.size(); ++i) indices[i] = remap[meshIndices[i]];
}

}  // namespace

GpuCache::GpuCache() {
  // A fresh id makes every mesh uploaded under an earlier cache look stale to MeshVao.
  context_ = nextContext_++;
  live_ = this;
  glGenTextures(1, &white_);
  glBindTexture(GL_TEXTURE_2D, white_);
  // White leaves a tint unchanged when multiplied, so untextured drawing can share the textured
  // path.
  const uint8_t px[4] = {255, 255, 255, 255};
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

GpuCache::~GpuCache() {
  for (auto& [tex, e] : textures_) glDeleteTextures(1, &e.gl);
  glDeleteTextures(1, &white_);
  // A newer cache may already have taken over, and its registration must survive.
  if (live_ == this) live_ = nullptr;
  // Mesh buffers left behind die with the context; their meshes see a stale
  // context id and upload afresh under a new renderer.
}

void GpuCache::ReleaseMesh(Mesh& mesh) {
  // GL names are plain numbers that a different context may have given to other objects, so names
  // from a context that is not live are never deleted.
  if (!mesh.gpuContext_ || !live_ || mesh.gpuContext_ != live_->context_) return;
  if (mesh.gpuVao_) {
    glDeleteVertexArrays(1, &mesh.gpuVao_);
    glDeleteBuffers(1, &mesh.gpuVbo_);
    glDeleteBuffers(1, &mesh.gpuIbo_);
  }
  mesh.gpuContext_ = 0;
  mesh.gpuVao_ = mesh.gpuVbo_ = mesh.gpuIbo_ = 0;
}

// Buffers and vertex array keep their names across edits; only the contents are replaced. The
// upload count selects the usage hint: the first two uploads in a context are static, and the
// third onwards dynamic. A caller must raise the mesh's version after editing it, or the old
// contents keep being drawn.
uint32_t GpuCache::MeshVao(Mesh& mesh) {
  if (mesh.gpuContext_ == context_ && mesh.gpuVersion_ == mesh.version) return mesh.gpuVao_;
  if (mesh.gpuContext_ != context_) {
    // Never uploaded, or uploaded into a context that is gone.
    mesh.gpuVao_ = mesh.gpuVbo_ = mesh.gpuIbo_ = 0;
    mesh.gpuUploads_ = 0;
  }
  // Stamped before validation, so a rejected mesh also takes the early return until its version
  // changes.
  mesh.gpuContext_ = context_;
  mesh.gpuVersion_ = mesh.version;
  std::string why;
  if (mesh.positions.empty() || mesh.indices.empty() || !mesh.Validate(&why)) {
    // Remembered as "nothing to draw" until the next edit, so this logs once.
    if (!why.empty()) Log::Error("Renderer: mesh not drawn: " + why);
    if (mesh.gpuVao_) {
      glDeleteVertexArrays(1, &mesh.gpuVao_);
      glDeleteBuffers(1, &mesh.gpuVbo_);
      glDeleteBuffers(1, &mesh.gpuIbo_);
    }
    mesh.gpuVao_ = mesh.gpuVbo_ = mesh.gpuIbo_ = 0;
    return 0;
  }
  mesh.RecalculateBounds();

  const size_t n = mesh.positions.size();
  std::vector<GpuVertex> verts(n);
  for (size_t i = 0; i < n; ++i) {
    GpuVertex& v = verts[i];
    const Vector3& p = mesh.positions[i];
    // Missing attributes get defaults: normal up, uv zero, colour white.
    const Vector3 nr = mesh.normals.empty() ? Vector3::up() : mesh.normals[i];
    const Vector2 uv = mesh.uvs.empty() ? Vector2{} : mesh.uvs[i];
    const Color c = mesh.colors.empty() ? Color::white() : mesh.colors[i];
    v.position[0] = p.x, v.position[1] = p.y, v.position[2] = p.z;
    v.normal[0] = nr.x, v.normal[1] = nr.y, v.normal[2] = nr.z;
    v.uv[0] = uv.x, v.uv[1] = uv.y;
    v.color[0] = ToByte(c.r), v.color[1] = ToByte(c.g), v.color[2] = ToByte(c.b), v.color[3] = ToByte(c.a);
  }
  std::vector<uint32_t> welded;
  mesh.gpuFlat_ = IsFlatShaded(mesh);
  if (mesh.gpuFlat_) Weld(verts, mesh.indices, welded);
  const std::vector<uint32_t>& indices = mesh.gpuFlat_ ? welded : mesh.indices;

  const bool fresh = mesh.gpuVao_ == 0;
  if (fresh) {
    glGenVertexArrays(1, &mesh.gpuVao_);
    glGenBuffers(1, &mesh.gpuVbo_);
    glGenBuffers(1, &mesh.gpuIbo_);
  }
  // Meshes edited again and again (waving cloth) get a dynamic buffer.
  const GLenum usage = mesh.gpuUploads_++ > 1 ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW;
  glBindVertexArray(mesh.gpuVao_);
  glBindBuffer(GL_ARRAY_BUFFER, mesh.gpuVbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(GpuVertex)), verts.data(), usage);
  // The index buffer binding is stored in the bound vertex array, so this must come after binding
  // that array.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.gpuIbo_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(),
               usage);
  // The vertex array remembers buffer names and offsets, which a later upload leaves unchanged, so
  // the layout is set once.
  if (fresh) {
    const GLsizei stride = sizeof(GpuVertex);
    glEnableVertexAttribArray(Position);
    glVertexAttribPointer(Position, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(GpuVertex, position)));
    glEnableVertexAttribArray(Normal);
    glVertexAttribPointer(Normal, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(GpuVertex, normal)));
    glEnableVertexAttribArray(Uv);
    glVertexAttribPointer(Uv, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(GpuVertex, uv)));
    glEnableVertexAttribArray(VertexColor);
    glVertexAttribPointer(VertexColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<void*>(offsetof(GpuVertex, color)));
    // Per-instance attributes: a 4x4 matrix in four slots, then tint and flash.
    for (uint32_t i = 0; i < 6; ++i) {
      // Slots 4 to 9, advancing once per instance. No pointers are set here, so they must be
      // supplied before an instanced draw.
      glEnableVertexAttribArray(FirstInstance + i);
      glVertexAttribDivisor(FirstInstance + i, 1);
    }
  }
  glBindVertexArray(0);
  return mesh.gpuVao_;
}

void GpuCache::Upload(TextureEntry& e, const Texture2D& tex, bool fresh) {
  if (fresh) glGenTextures(1, &e.gl);
  glBindTexture(GL_TEXTURE_2D, e.gl);
  // Rows are tightly packed. With GL's default alignment of 4, a single-channel row 5 pixels wide
  // would be read as 8 bytes.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // Unchanged size and format let the existing storage be overwritten; otherwise it is allocated
  // again.
  const bool sameShape = !fresh && e.width == tex.width && e.height == tex.height &&
                         e.singleChannel == tex.singleChannel;
  const GLenum format = tex.singleChannel ? GL_RED : GL_RGBA;
  if (sameShape) {
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, tex.width, tex.height, format, GL_UNSIGNED_BYTE, tex.pixels.data());
  } else {
    glTexImage2D(GL_TEXTURE_2D, 0, tex.singleChannel ? GL_R8 : GL_RGBA8, tex.width, tex.height, 0, format,
                 GL_UNSIGNED_BYTE, tex.pixels.data());
  }
  const GLint filter = tex.filterLinear ? GL_LINEAR : GL_NEAREST;
  // Only level 0 exists, and GL's default minifying filter expects mipmaps, so it has to be
  // replaced.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  e.width = tex.width;
  e.height = tex.height;
  e.version = tex.version;
  e.data = tex.pixels.data();
  e.singleChannel = tex.singleChannel;
  e.linear = tex.filterLinear;
}

uint32_t GpuCache::Texture(const Texture2D* tex) {
  if (!tex) return white_;
  tex->Ready();
  const size_t need = static_cast<size_t>(tex->width) * static_cast<size_t>(tex->height) * (tex->singleChannel ? 1 : 4);
  // Guards the upload from reading past the pixels: a 64 by 32 RGBA image needs 8192 bytes.
  // Non-positive sizes are rejected before the computed need is compared.
  if (tex->width <= 0 || tex->height <= 0 || tex->pixels.size() < need) return white_;
  auto it = textures_.find(tex);
  if (it == textures_.end()) {
    TextureEntry e;
    Upload(e, *tex, true);
    e.lastUsed = frame_;
    textures_.emplace(tex, e);
    return e.gl;
  }
  TextureEntry& e = it->second;
  if (e.version != tex->version || e.data != tex->pixels.data() || e.width != tex->width ||
      e.height != tex->height || e.singleChannel != tex->singleChannel || e.linear != tex->filterLinear) {
    Upload(e, *tex, false);
  }
  e.lastUsed = frame_;
  return e.gl;
}

void GpuCache::EndFrame() {
  ++frame_;
  // Sweeping every 60 frames means an idle texture goes 601 to 660 frames after its last use. The
  // key is never dereferenced here, so the Texture2D itself may already be gone.
  if (frame_ % 60 != 0) return;
  for (auto it = textures_.begin(); it != textures_.end();) {
    if (frame_ - it->second.lastUsed > kTextureIdleFrames) {
      glDeleteTextures(1, &it->second.gl);
      it = textures_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace fl
