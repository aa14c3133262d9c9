#include "engine/render/GpuCache.h"

#include <GLES3/gl3.h>

#include <cstddef>
#include <string>
#include <vector>

#include "engine/core/Log.h"

namespace fl {

GpuCache* GpuCache::live_ = nullptr;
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
  v = v < 0 ? 0 : (v > 1 ? 1 : v);
  return static_cast<uint8_t>(v * 255.0f + 0.5f);
}

constexpr int64_t kTextureIdleFrames = 600;

}  // namespace

GpuCache::GpuCache() {
  context_ = nextContext_++;
  live_ = this;
  glGenTextures(1, &white_);
  glBindTexture(GL_TEXTURE_2D, white_);
  const uint8_t px[4] = {255, 255, 255, 255};
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

GpuCache::~GpuCache() {
  for (auto& [tex, e] : textures_) glDeleteTextures(1, &e.gl);
  glDeleteTextures(1, &white_);
  if (live_ == this) live_ = nullptr;
  // Mesh buffers left behind die with the context; their meshes see a stale
  // context id and upload afresh under a new renderer.
}

void GpuCache::ReleaseMesh(Mesh& mesh) {
  if (!mesh.gpuContext_ || !live_ || mesh.gpuContext_ != live_->context_) return;
  if (mesh.gpuVao_) {
    glDeleteVertexArrays(1, &mesh.gpuVao_);
    glDeleteBuffers(1, &mesh.gpuVbo_);
    glDeleteBuffers(1, &mesh.gpuIbo_);
  }
  mesh.gpuContext_ = 0;
  mesh.gpuVao_ = mesh.gpuVbo_ = mesh.gpuIbo_ = 0;
}

uint32_t GpuCache::MeshVao(Mesh& mesh) {
  if (mesh.gpuContext_ == context_ && mesh.gpuVersion_ == mesh.version) return mesh.gpuVao_;
  if (mesh.gpuContext_ != context_) {
    // Never uploaded, or uploaded into a context that is gone.
    mesh.gpuVao_ = mesh.gpuVbo_ = mesh.gpuIbo_ = 0;
    mesh.gpuUploads_ = 0;
  }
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
    const Vector3 nr = mesh.normals.empty() ? Vector3::up() : mesh.normals[i];
    const Vector2 uv = mesh.uvs.empty() ? Vector2{} : mesh.uvs[i];
    const Color c = mesh.colors.empty() ? Color::white() : mesh.colors[i];
    v.position[0] = p.x, v.position[1] = p.y, v.position[2] = p.z;
    v.normal[0] = nr.x, v.normal[1] = nr.y, v.normal[2] = nr.z;
    v.uv[0] = uv.x, v.uv[1] = uv.y;
    v.color[0] = ToByte(c.r), v.color[1] = ToByte(c.g), v.color[2] = ToByte(c.b), v.color[3] = ToByte(c.a);
  }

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
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.gpuIbo_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(uint32_t)),
               mesh.indices.data(), usage);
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
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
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
  const size_t need = static_cast<size_t>(tex->width) * static_cast<size_t>(tex->height) * (tex->singleChannel ? 1 : 4);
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
