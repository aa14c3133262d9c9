#include "engine/render/Renderer.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/camera/Camera.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/input/JoystickSystem.h"
#include "engine/platform/Platform.h"
#include "engine/render/DrawList2D.h"
#include "engine/render/GpuCache.h"
#include "engine/render/ImageFile.h"
#include "engine/render/JoystickDrawing.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderShaders.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/ShaderProgram.h"
#include "engine/render/SpriteRenderer.h"

namespace fl {

namespace {

// Per-instance attributes as uploaded: 96 bytes.
struct InstanceData {
  float model[16];
  float tint[4];
  float flash[4];
};

// A corner of a world-space quad: 24 bytes.
struct QuadVertex {
  float position[3];
  float uv[2];
  uint8_t color[4];
};

uint8_t ToByte(float v) {
  v = v < 0 ? 0 : (v > 1 ? 1 : v);
  return static_cast<uint8_t>(v * 255.0f + 0.5f);
}

Matrix4x4 Mul(const Matrix4x4& a, const Matrix4x4& b) {
  Matrix4x4 r;
  for (int c = 0; c < 4; ++c)
    for (int row = 0; row < 4; ++row)
      r.m[c][row] = a.m[0][row] * b.m[c][0] + a.m[1][row] * b.m[c][1] + a.m[2][row] * b.m[c][2] +
                    a.m[3][row] * b.m[c][3];
  return r;
}

// The six planes of a view-projection (normals point inward).
struct Frustum {
  Vector4 planes[6];

  explicit Frustum(const Matrix4x4& vp) {
    auto row = [&](int i) { return Vector4{vp.m[0][i], vp.m[1][i], vp.m[2][i], vp.m[3][i]}; };
    const Vector4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    auto add = [](Vector4 a, Vector4 b, float s) { return Vector4{a.x + s * b.x, a.y + s * b.y, a.z + s * b.z, a.w + s * b.w}; };
    planes[0] = add(r3, r0, 1);
    planes[1] = add(r3, r0, -1);
    planes[2] = add(r3, r1, 1);
    planes[3] = add(r3, r1, -1);
    planes[4] = add(r3, r2, 1);
    planes[5] = add(r3, r2, -1);
  }
  bool Intersects(const BoundingBox& b) const {
    for (const Vector4& p : planes) {
      const float s = p.x * b.center.x + p.y * b.center.y + p.z * b.center.z + p.w;
      const float r = std::fabs(p.x) * b.extents.x + std::fabs(p.y) * b.extents.y + std::fabs(p.z) * b.extents.z;
      if (s + r < 0) return false;
    }
    return true;
  }
};

Matrix4x4 OrthoBox(float halfWidth, float halfHeight, float zNear, float zFar) {
  Matrix4x4 p;
  p.m[0][0] = 1.0f / halfWidth;
  p.m[1][1] = 1.0f / halfHeight;
  p.m[2][2] = 2.0f / (zFar - zNear);
  p.m[3][2] = -(zFar + zNear) / (zFar - zNear);
  return p;
}

bool InMask(uint32_t mask, const GameObject* go) {
  const int layer = go->layer();
  return layer >= 0 && layer < 32 && ((mask >> layer) & 1u);
}

int TextureMode(const Texture2D* t) { return t ? (t->singleChannel ? 2 : 1) : 0; }

// What a batch shares: the drawn shape and the parts of the material a uniform or
// the cull state carries. Material colour and emission travel with each instance,
// so materials that differ only in colour still batch.
struct BatchKey {
  uint64_t shape;  // the drawn mesh's content hash (0: none): equal copies batch
  const Texture2D* texture;
  bool unlit;
  bool doubleSided;
  bool receiveShadows;
  bool operator==(const BatchKey&) const = default;

  static BatchKey Of(const Mesh* shape, const Material& m, bool receiveShadows) {
    return {shape ? shape->contentHash() : 0, m.texture, m.unlit, m.doubleSided, receiveShadows};
  }
};

struct BatchKeyHash {
  size_t operator()(const BatchKey& k) const {
    size_t h = static_cast<size_t>(k.shape);
    h ^= std::hash<const void*>()(k.texture) + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
    return h ^ (static_cast<size_t>(k.unlit) | static_cast<size_t>(k.doubleSided) << 1 |
                static_cast<size_t>(k.receiveShadows) << 2);
  }
};

// Instances of one mesh + material, rebuilt every pass.
struct Batch {
  Mesh* mesh = nullptr;
  const Material* material = nullptr;
  bool receiveShadows = true;
  bool doubleSided = false;  // shadow batches: draw both faces
  std::vector<InstanceData> instances;
  size_t uploadOffset = 0;  // first instance in the pass's upload
  float largest = 0;        // squared half diagonal of its largest instance's world box
};

// A rectangle of the screen in normalised device coordinates.
struct ScreenRect {
  float x0, y0, x1, y1;
  bool Overlaps(const ScreenRect& o) const { return x0 <= o.x1 && o.x0 <= x1 && y0 <= o.y1 && o.y0 <= y1; }
  void Add(const ScreenRect& o) {
    x0 = std::min(x0, o.x0), y0 = std::min(y0, o.y0);
    x1 = std::max(x1, o.x1), y1 = std::max(y1, o.y1);
  }
};

// Where a world box can show on screen: the rectangle around its projected
// corners, the whole plane when a corner lies behind the eye.
ScreenRect ScreenRectOf(const BoundingBox& b, const Matrix4x4& viewProj) {
  ScreenRect r{1e30f, 1e30f, -1e30f, -1e30f};
  for (int i = 0; i < 8; ++i) {
    const Vector3 p{b.center.x + ((i & 1) ? b.extents.x : -b.extents.x),
                    b.center.y + ((i & 2) ? b.extents.y : -b.extents.y),
                    b.center.z + ((i & 4) ? b.extents.z : -b.extents.z)};
    const Vector4 c = viewProj * Vector4(p.x, p.y, p.z, 1.0f);
    if (c.w <= 1e-4f) return {-1e30f, -1e30f, 1e30f, 1e30f};
    r.Add({c.x / c.w, c.y / c.w, c.x / c.w, c.y / c.w});
  }
  return r;
}

struct TransparentItem {
  const MeshRenderer* renderer;
  float distance;
  ScreenRect rect;
};

// Blended meshes that share a draw, in drawing order.
struct TransparentRun {
  BatchKey key;
  ScreenRect rect;        // around every member
  uint32_t first, count;  // into the ordered list
};

// A sprite or a particle system, ordered by distance for blending.
struct QuadItem {
  const void* object;
  bool isParticles;
  float distance;
};

// Consecutive quads drawn with one call.
struct QuadRun {
  uint32_t texture;
  int textureMode;
  bool additive;
  bool onTop;
  uint32_t firstQuad;
  uint32_t quadCount;
};

// The renderer's matrix with the unit shape's stretch applied in local space, its
// tint and flash. With `material`, its colour joins the tint and its emission the
// flash (drawn with a white, non-emissive uniform), so the instance carries the
// whole surface colour.
void FillInstance(InstanceData& d, const MeshRenderer& r, Vector3 stretch, const Material* material) {
  std::memcpy(d.model, &r.localToWorld().m[0][0], sizeof d.model);
  for (int row = 0; row < 4; ++row) {
    d.model[0 * 4 + row] *= stretch.x;
    d.model[1 * 4 + row] *= stretch.y;
    d.model[2 * 4 + row] *= stretch.z;
  }
  Color tint = r.tint;
  Color flash = r.flash;
  if (material) {
    tint = tint * material->color;
    flash = Color(material->emission.r + flash.r * flash.a, material->emission.g + flash.g * flash.a,
                  material->emission.b + flash.b * flash.a, 1.0f);
  }
  d.tint[0] = tint.r, d.tint[1] = tint.g, d.tint[2] = tint.b, d.tint[3] = tint.a;
  d.flash[0] = flash.r, d.flash[1] = flash.g, d.flash[2] = flash.b, d.flash[3] = flash.a;
}

// Groups far-to-near `items` into draws: an item goes into the latest run with
// its key unless a run after that one overlaps it on screen (then it starts a new
// run at the end). Fills `runs` and `order` (item indices, run after run);
// `members` is scratch space kept between calls. Looks back a bounded number of
// runs, so the cost stays linear in the items.
template <class KeyOf>
void OrderTransparent(const std::vector<TransparentItem>& items, std::vector<TransparentRun>& runs,
                      std::vector<uint32_t>& order, std::vector<std::vector<uint32_t>>& members, KeyOf keyOf) {
  constexpr size_t kLookBack = 16;
  runs.clear();
  for (size_t i = 0; i < items.size(); ++i) {
    const BatchKey key = keyOf(items[i]);
    const ScreenRect& rect = items[i].rect;
    size_t target = runs.size();
    for (size_t back = 0; back < runs.size() && back < kLookBack; ++back) {
      const size_t r = runs.size() - 1 - back;
      if (runs[r].key == key) {
        target = r;
        break;
      }
      if (runs[r].rect.Overlaps(rect)) break;
    }
    if (target == runs.size()) {
      runs.push_back({key, rect, 0, 0});
      if (members.size() < runs.size()) members.resize(runs.size());
      members[target].clear();
    } else {
      runs[target].rect.Add(rect);
    }
    members[target].push_back(static_cast<uint32_t>(i));
  }
  order.clear();
  for (size_t r = 0; r < runs.size(); ++r) {
    runs[r].first = static_cast<uint32_t>(order.size());
    runs[r].count = static_cast<uint32_t>(members[r].size());
    order.insert(order.end(), members[r].begin(), members[r].end());
  }
}

Texture2D MakeParticleDot() {
  Texture2D t;
  t.name = "ParticleDot";
  t.width = t.height = 32;
  t.pixels.resize(32 * 32 * 4);
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      const float dx = (static_cast<float>(x) + 0.5f) / 16.0f - 1.0f;
      const float dy = (static_cast<float>(y) + 0.5f) / 16.0f - 1.0f;
      const float r2 = std::min(1.0f, dx * dx + dy * dy);
      const float a = (1.0f - r2) * (1.0f - r2);
      uint8_t* p = &t.pixels[static_cast<size_t>((y * 32 + x) * 4)];
      p[0] = p[1] = p[2] = 255;
      p[3] = ToByte(a);
    }
  }
  return t;
}

// The mesh program of one surface kind and where its uniforms are.
struct MeshShader {
  ShaderProgram program;
  bool tried = false;       // a build was attempted (it may have failed)
  uint32_t sceneStamp = 0;  // the scene stamp its scene-wide uniforms were set for
  int viewProj = -1, shadowMatrix = -1, color = -1, emission = -1, lightDir = -1, lightColor = -1, ambient = -1,
      shadowStrength = -1, shadowTexel = -1, cameraPos = -1, fog = -1;
};

// Which mesh program draws a surface: texture mode, lighting, flat normals and
// shadow receiving (the last two only matter when lit).
int MeshVariant(int textureMode, bool unlit, bool flatNormals, bool shadowed) {
  if (unlit) flatNormals = shadowed = false;
  return textureMode * 8 + (unlit ? 4 : 0) + (flatNormals ? 2 : 0) + (shadowed ? 1 : 0);
}

// Builds the program of `variant` once; false when it does not build (the
// program logs why).
bool BuildMeshShader(MeshShader& m, int variant) {
  if (m.tried) return m.program.ok();
  m.tried = true;
  const std::string fragment =
      shaders::MeshFragmentVariant(variant / 8, (variant & 4) != 0, (variant & 2) != 0, (variant & 1) != 0);
  if (!m.program.Build("mesh " + std::to_string(variant), shaders::kMeshVertex, fragment.c_str())) return false;
  const ShaderProgram& p = m.program;
  m.viewProj = p.Uniform("uViewProj");
  m.shadowMatrix = p.Uniform("uShadowMatrix");
  m.color = p.Uniform("uColor");
  m.emission = p.Uniform("uEmission");
  m.lightDir = p.Uniform("uLightDir");
  m.lightColor = p.Uniform("uLightColor");
  m.ambient = p.Uniform("uAmbient");
  m.shadowStrength = p.Uniform("uShadowStrength");
  m.shadowTexel = p.Uniform("uShadowTexel");
  m.cameraPos = p.Uniform("uCameraPos");
  m.fog = p.Uniform("uFog");
  p.Use();
  glUniform1i(p.Uniform("uTexture"), 0);
  glUniform1i(p.Uniform("uShadowMap"), 1);
  return true;
}

}  // namespace

struct Renderer::State {
  GpuCache cache;

  ShaderProgram shadowProgram, quadProgram, screenProgram, skyProgram;
  // The mesh program of each surface kind (MeshVariant), built on first use.
  static constexpr int kMeshVariants = 3 * 8;
  MeshShader meshShaders[kMeshVariants];
  // Scene-wide values of the camera being drawn; bumping the stamp makes each
  // mesh program take them again when next used.
  uint32_t sceneStamp = 0;
  Matrix4x4 sceneViewProj;
  Vector3 sceneCameraPos;
  struct {
    int viewProj;
  } su{};
  struct {
    int viewProj, textureMode, cameraPos, fog, additive;
  } qu{};
  struct {
    int screen, textureMode;
  } scu{};
  struct {
    int right, up, forward, sky, horizon;
  } sku{};

  uint32_t instanceVbo = 0;
  uint32_t quadVao = 0, quadVbo = 0, quadIbo = 0;
  uint32_t quadIndexCapacity = 0;  // quads the index buffer covers
  uint32_t screenVao = 0, screenVbo = 0, screenIbo = 0;
  uint32_t emptyVao = 0;
  // The shadow map is written by one frame and read by the next frame's scene
  // while a deferred rasteriser may still be drawing the last one: each frame
  // renders into the next map of a small ring, so it never waits for the frames
  // still reading an older map.
  static constexpr int kShadowMaps = 3;
  uint32_t shadowFbos[kShadowMaps] = {};
  uint32_t shadowTextures[kShadowMaps] = {};
  int shadowSizes[kShadowMaps] = {};  // texels per side of each map, 0 before its first use
  int shadowSlot = 0;                 // the map of this frame
  uint32_t noShadowTexture = 0;       // 1x1 far-depth map bound before any shadow was drawn
  uint32_t shadowTexture = 0;         // what the scene samples this frame
  int shadowSize = 0;                 // its size

  // Scene batches, reused frame to frame (their vectors keep their capacity).
  std::unordered_map<BatchKey, uint32_t, BatchKeyHash> batchIndex;
  std::vector<Batch> batches;
  std::vector<uint32_t> activeBatches;
  std::unordered_map<BatchKey, uint32_t, BatchKeyHash> shadowIndex;  // material null, flag: double-sided
  std::vector<Batch> shadowBatches;
  std::vector<uint32_t> activeShadowBatches;
  std::vector<TransparentItem> transparent;
  std::vector<TransparentRun> transparentRuns;
  std::vector<uint32_t> transparentOrder;  // indices into `transparent`, run by run
  std::vector<std::vector<uint32_t>> transparentMembers;
  std::vector<const MeshRenderer*> silhouettes;  // opaque renderers drawn again where hidden
  std::vector<InstanceData> upload;
  std::vector<Camera*> cameras;
  std::vector<QuadItem> quadItems;
  std::vector<QuadVertex> quads;
  std::vector<QuadRun> quadRuns;
  std::vector<uint32_t> indices2D;                      // the 2D list's visible triangles
  std::vector<std::pair<uint32_t, uint32_t>> ranges2D;  // per 2D command: first index, count

  Texture2D particleDot = MakeParticleDot();
  Material defaultMaterial;

  // The frame's light and shadow map.
  Vector3 lightDir{0, -1, 0};
  Vector3 lightColor;
  bool shadowValid = false;
  Matrix4x4 shadowMatrix;
};

namespace {

bool ContextIsEs3() {
  const GLubyte* v = glGetString(GL_VERSION);
  if (!v) return false;
  const char* s = reinterpret_cast<const char*>(v);
  const char* es = std::strstr(s, "OpenGL ES ");
  return es && es[10] >= '3' && es[10] <= '9';
}

void SetupQuadVao(uint32_t vao, uint32_t vbo, uint32_t ibo) {
  glBindVertexArray(vao);
  glBindBuffer(GL_ARRAY_BUFFER, vbo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
  const GLsizei stride = sizeof(QuadVertex);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(QuadVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(QuadVertex, uv)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(QuadVertex, color)));
  glBindVertexArray(0);
}

void SetupScreenVao(uint32_t vao, uint32_t vbo, uint32_t ibo) {
  glBindVertexArray(vao);
  glBindBuffer(GL_ARRAY_BUFFER, vbo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
  const GLsizei stride = sizeof(Vertex2D);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex2D, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex2D, uv)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex2D, color)));
  glBindVertexArray(0);
}

// Points the instance slots of the bound vertex array at `firstInstance` of the
// bound instance buffer.
void PointInstances(size_t firstInstance) {
  const GLsizei stride = sizeof(InstanceData);
  const size_t base = firstInstance * sizeof(InstanceData);
  for (uint32_t i = 0; i < 4; ++i)
    glVertexAttribPointer(GpuCache::FirstInstance + i, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(base + offsetof(InstanceData, model) + i * 16));
  glVertexAttribPointer(GpuCache::FirstInstance + 4, 4, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(base + offsetof(InstanceData, tint)));
  glVertexAttribPointer(GpuCache::FirstInstance + 5, 4, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(base + offsetof(InstanceData, flash)));
}

void UploadInstances(uint32_t vbo, const std::vector<InstanceData>& data) {
  glBindBuffer(GL_ARRAY_BUFFER, vbo);
  const GLsizeiptr bytes = static_cast<GLsizeiptr>(data.size() * sizeof(InstanceData));
  glBufferData(GL_ARRAY_BUFFER, bytes, nullptr, GL_STREAM_DRAW);  // orphan last pass's data
  if (bytes > 0) glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, data.data());
}

}  // namespace

Renderer::Renderer() {
  JoystickSystem::draw = &DrawJoystickToFrame;
  if (!ContextIsEs3()) {
    Log::Error("Renderer: no OpenGL ES 3 context is current; nothing will be drawn");
    return;
  }
  auto s = std::make_unique<State>();
  // The commonest surface now, so a broken mesh shader shows at start-up.
  const int lit = MeshVariant(0, false, false, true);
  bool built = BuildMeshShader(s->meshShaders[lit], lit);
  built = s->shadowProgram.Build("shadow", shaders::kShadowVertex, shaders::kShadowFragment) && built;
  built = s->quadProgram.Build("quad", shaders::kQuadVertex, shaders::kQuadFragment) && built;
  built = s->screenProgram.Build("screen", shaders::kScreenVertex, shaders::kScreenFragment) && built;
  built = s->skyProgram.Build("sky", shaders::kSkyVertex, shaders::kSkyFragment) && built;
  if (!built) {
    Log::Error("Renderer: shaders did not build; nothing will be drawn");
    return;
  }

  s->su.viewProj = s->shadowProgram.Uniform("uViewProj");
  const ShaderProgram& q = s->quadProgram;
  s->qu = {q.Uniform("uViewProj"), q.Uniform("uTextureMode"), q.Uniform("uCameraPos"), q.Uniform("uFog"),
           q.Uniform("uAdditive")};
  q.Use();
  glUniform1i(q.Uniform("uTexture"), 0);
  s->scu = {s->screenProgram.Uniform("uScreen"), s->screenProgram.Uniform("uTextureMode")};
  s->screenProgram.Use();
  glUniform1i(s->screenProgram.Uniform("uTexture"), 0);
  const ShaderProgram& k = s->skyProgram;
  s->sku = {k.Uniform("uRight"), k.Uniform("uUp"), k.Uniform("uForward"), k.Uniform("uSky"), k.Uniform("uHorizon")};
  glUseProgram(0);

  glGenBuffers(1, &s->instanceVbo);
  glGenVertexArrays(1, &s->quadVao);
  glGenBuffers(1, &s->quadVbo);
  glGenBuffers(1, &s->quadIbo);
  SetupQuadVao(s->quadVao, s->quadVbo, s->quadIbo);
  glGenVertexArrays(1, &s->screenVao);
  glGenBuffers(1, &s->screenVbo);
  glGenBuffers(1, &s->screenIbo);
  SetupScreenVao(s->screenVao, s->screenVbo, s->screenIbo);
  glGenVertexArrays(1, &s->emptyVao);
  // A 1x1 depth texture until the first shadow map, so the shadow sampler always
  // has a depth texture behind it.
  glGenTextures(1, &s->noShadowTexture);
  s->shadowTexture = s->noShadowTexture;
  glBindTexture(GL_TEXTURE_2D, s->noShadowTexture);
  const GLuint far = 0xFFFFFFFFu;
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, 1, 1, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, &far);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glBindTexture(GL_TEXTURE_2D, 0);
  s->defaultMaterial.name = "Default";
  s->defaultMaterial.color = Color::Hex(0xD8D8D8);
  s_ = std::move(s);
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  const char* device = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  Log::Info(std::string("Renderer: ") + (version ? version : "?") + " on " + (device ? device : "?"));
}

Renderer::~Renderer() {
  if (!s_) return;
  glDeleteBuffers(1, &s_->instanceVbo);
  glDeleteVertexArrays(1, &s_->quadVao);
  glDeleteBuffers(1, &s_->quadVbo);
  glDeleteBuffers(1, &s_->quadIbo);
  glDeleteVertexArrays(1, &s_->screenVao);
  glDeleteBuffers(1, &s_->screenVbo);
  glDeleteBuffers(1, &s_->screenIbo);
  glDeleteVertexArrays(1, &s_->emptyVao);
  for (int i = 0; i < State::kShadowMaps; ++i) {
    if (s_->shadowFbos[i]) glDeleteFramebuffers(1, &s_->shadowFbos[i]);
    if (s_->shadowTextures[i]) glDeleteTextures(1, &s_->shadowTextures[i]);
  }
  if (s_->noShadowTexture) glDeleteTextures(1, &s_->noShadowTexture);
}

Vector2Int Renderer::drawableSize() const {
  if (Platform* p = Platform::Current()) {
    Vector2Int d = p->drawableSize();
    if (d.x > 0 && d.y > 0) return d;
  }
  const Vector2 s = Input::screenSize();
  return {std::max(1, static_cast<int>(s.x)), std::max(1, static_cast<int>(s.y))};
}

void Renderer::OnRender() {
  DrawList2D& list2D = FrameDrawList2D();
  if (!s_ || !drawing) {
    list2D.Clear();
    stats_ = {};
    return;
  }
  stats_ = {};
  const Vector2Int size = drawableSize();
  glBindFramebuffer(GL_FRAMEBUFFER, 0);

  RenderWorld& world = Engine::Get().GetModule<RenderWorld>();
  // The sun: the brightest active light.
  const Light* sun = nullptr;
  for (const Light* l : world.lights.items())
    if (!sun || l->intensity > sun->intensity) sun = l;
  if (sun) {
    s_->lightDir = sun->direction();
    s_->lightColor = Vector3{sun->color.r, sun->color.g, sun->color.b} * sun->intensity;
  } else {
    s_->lightDir = {0, -1, 0};
    s_->lightColor = {};
  }
  s_->shadowValid = false;
  if (sun && sun->shadows && shadowsEnabled && RenderSettings::shadowStrength > 0) RenderShadowMap();

  // A copy, so a Camera::main() lookup while drawing cannot re-sort it underfoot.
  s_->cameras = Camera::allCameras();
  const std::vector<Camera*>& cams = s_->cameras;
  if (cams.empty()) {
    glViewport(0, 0, size.x, size.y);
    const Color c = RenderSettings::skyColor;
    glClearColor(c.r, c.g, c.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  for (Camera* cam : cams) RenderCamera(cam, size);

  Draw2D(size);
  list2D.Clear();

  if (!pendingScreenshot_.empty()) {
    std::string path = std::move(pendingScreenshot_);
    pendingScreenshot_.clear();
    const bool good = CaptureScreenshot(path);
    onScreenshot.Invoke(path, good);
  }
  s_->cache.EndFrame();
  // Bound-state hygiene for whoever draws next (the developer overlay).
  glBindVertexArray(0);
  glUseProgram(0);
  glDisable(GL_SCISSOR_TEST);
}

void Renderer::RenderShadowMap() {
  State& s = *s_;
  Camera* cam = Camera::main();
  if (!cam) return;
  const float radius = std::max(1.0f, RenderSettings::shadowDistance);

  // Centre on the ground point the camera looks at.
  const Vector3 eye = cam->transform()->position();
  const Vector3 look = cam->transform()->forward().normalized();
  float reach = radius;
  if (look.y < -0.05f) reach = std::min(-eye.y / look.y, cam->farClipPlane);
  if (reach < 0) reach = radius;
  Vector3 center = eye + look * reach;

  const Vector3 fwd = s.lightDir;
  const Vector3 helper = std::fabs(fwd.y) > 0.99f ? Vector3::forward() : Vector3::up();
  const Vector3 right = Vector3::Cross(helper, fwd).normalized();
  const Vector3 up = Vector3::Cross(fwd, right);

  int res = std::clamp(RenderSettings::shadowResolution, 128, 4096);
  // Snap the centre to whole texels so edges do not crawl as the camera moves.
  const float texel = 2.0f * radius / static_cast<float>(res);
  const float cx = std::floor(Vector3::Dot(center, right) / texel) * texel;
  const float cy = std::floor(Vector3::Dot(center, up) / texel) * texel;
  center = right * cx + up * cy + fwd * Vector3::Dot(center, fwd);

  const float depthRange = 2.0f * radius + 80.0f;
  const Matrix4x4 view = Matrix4x4::LookAt(center - fwd * (depthRange * 0.5f), fwd, up);
  const Matrix4x4 proj = OrthoBox(radius, radius, 0.0f, depthRange);
  const Matrix4x4 viewProj = Mul(proj, view);

  const int slot = s.shadowSlot = (s.shadowSlot + 1) % State::kShadowMaps;
  uint32_t& fbo = s.shadowFbos[slot];
  uint32_t& tex = s.shadowTextures[slot];
  if (s.shadowSizes[slot] != res) {
    if (!fbo) glGenFramebuffers(1, &fbo);
    if (!tex) glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, res, res, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, tex, 0);
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
      Log::Error("Renderer: shadow map framebuffer incomplete; shadows off");
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
      shadowsEnabled = false;
      return;
    }
    s.shadowSizes[slot] = res;
  }

  // A caster counts only when its shadow can reach what the camera sees: its box
  // swept along the light down to below the ground must meet the view.
  const Frustum seen(Mul(cam->projectionMatrix(), cam->worldToCameraMatrix()));
  const bool sweep = fwd.y < -0.05f;
  auto shadowSeen = [&](const BoundingBox& b) {
    if (!sweep) return true;
    const float drop = b.max().y - std::min(b.min().y, 0.0f) + 1.0f;
    const Vector3 reach = fwd * (drop / -fwd.y);
    const Vector3 lo = Vector3::Min(b.min(), b.min() + reach), hi = Vector3::Max(b.max(), b.max() + reach);
    return seen.Intersects(BoundingBox::FromMinMax(lo, hi));
  };

  // Casters inside the shadow box, grouped by mesh and sidedness only: depth needs
  // no other part of the material.
  for (uint32_t i : s.activeShadowBatches) s.shadowBatches[i].instances.clear();
  s.activeShadowBatches.clear();
  RenderWorld& world = Engine::Get().GetModule<RenderWorld>();
  for (MeshRenderer* r : world.meshRenderers.items()) {
    if (!r->castShadows || !r->mesh) continue;
    const Material* mat = r->sharedMaterial ? r->sharedMaterial.get() : &s.defaultMaterial;
    if (mat->transparent) continue;
    Vector3 stretch;
    Mesh* shape = r->mesh->drawShape(&stretch);
    if (!s.cache.MeshVao(*shape)) continue;
    const BoundingBox b = r->worldBounds();
    const Vector3 d = b.center - center;
    const float ext = b.extents.magnitude();
    if (std::fabs(Vector3::Dot(d, right)) > radius + ext || std::fabs(Vector3::Dot(d, up)) > radius + ext) continue;
    if (!shadowSeen(b)) continue;
    // Depth needs the outline only: meshes that differ in colour share a draw here.
    const BatchKey key{shape->outlineHash(), nullptr, false, mat->doubleSided, false};
    auto [it, added] = s.shadowIndex.try_emplace(key, static_cast<uint32_t>(s.shadowBatches.size()));
    if (added) s.shadowBatches.emplace_back();
    Batch& batch = s.shadowBatches[it->second];
    if (batch.instances.empty()) {
      batch.mesh = shape;
      batch.doubleSided = mat->doubleSided;
      s.activeShadowBatches.push_back(it->second);
    }
    batch.instances.emplace_back();
    FillInstance(batch.instances.back(), *r, stretch, nullptr);
  }

  s.upload.clear();
  for (uint32_t i : s.activeShadowBatches) {
    Batch& b = s.shadowBatches[i];
    b.uploadOffset = s.upload.size();
    s.upload.insert(s.upload.end(), b.instances.begin(), b.instances.end());
  }

  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glViewport(0, 0, res, res);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
  // Only faces turned away from the light: the depth stored is that of a mesh's far
  // side, so lit surfaces never shadow themselves (no acne or moire on flat ground,
  // which casts nothing at all). The slope-scaled offset covers double-sided and
  // open meshes.
  glFrontFace(GL_CW);
  glCullFace(GL_FRONT);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(2.0f, 4.0f);
  s.shadowProgram.Use();
  glUniformMatrix4fv(s.su.viewProj, 1, GL_FALSE, &viewProj.m[0][0]);
  UploadInstances(s.instanceVbo, s.upload);
  for (uint32_t i : s.activeShadowBatches) {
    Batch& b = s.shadowBatches[i];
    if (b.doubleSided) {
      glDisable(GL_CULL_FACE);
    } else {
      glEnable(GL_CULL_FACE);
    }
    glBindVertexArray(s.cache.MeshVao(*b.mesh));
    glBindBuffer(GL_ARRAY_BUFFER, s.instanceVbo);
    PointInstances(b.uploadOffset);
    glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(b.mesh->indices.size()), GL_UNSIGNED_INT, nullptr,
                            static_cast<GLsizei>(b.instances.size()));
    ++stats_.drawCalls;
    ++stats_.shadowDrawCalls;
    stats_.shadowInstances += static_cast<int>(b.instances.size());
    stats_.shadowTriangles += b.mesh->triangleCount() * static_cast<int>(b.instances.size());
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
  glDisable(GL_CULL_FACE);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);

  // Clip space to texture space: [-1, 1] -> [0, 1] on every axis.
  Matrix4x4 bias;
  bias.m[0][0] = bias.m[1][1] = bias.m[2][2] = 0.5f;
  bias.m[3][0] = bias.m[3][1] = bias.m[3][2] = 0.5f;
  s.shadowMatrix = Mul(bias, viewProj);
  s.shadowTexture = tex;
  s.shadowSize = res;
  s.shadowValid = true;

  // Keep the batch tables from growing without end as meshes come and go.
  if (s.shadowBatches.size() > 4096 && s.activeShadowBatches.size() < 1024) {
    s.shadowIndex.clear();
    s.shadowBatches.clear();
    s.activeShadowBatches.clear();
  }
}

void Renderer::RenderCamera(Camera* cam, Vector2Int size) {
  State& s = *s_;
  ++stats_.cameras;
  const Vector4 rc = cam->rect;
  const int vx = static_cast<int>(std::lround(rc.x * static_cast<float>(size.x)));
  const int vy = static_cast<int>(std::lround(rc.y * static_cast<float>(size.y)));
  const int vw = std::max(1, static_cast<int>(std::lround(rc.z * static_cast<float>(size.x))));
  const int vh = std::max(1, static_cast<int>(std::lround(rc.w * static_cast<float>(size.y))));
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(vx, vy, vw, vh);
  glEnable(GL_SCISSOR_TEST);
  glScissor(vx, vy, vw, vh);
  glDepthMask(GL_TRUE);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);

  const Transform* ct = cam->transform();
  const Vector3 camPos = ct->position();
  const Quaternion camRot = ct->rotation();
  const Vector3 camRight = camRot * Vector3::right();
  const Vector3 camUp = camRot * Vector3::up();
  const Vector3 camFwd = camRot * Vector3::forward();

  switch (cam->clearFlags) {
    case CameraClearFlags::Skybox: {
      const Color c = RenderSettings::skyColor;
      glClearColor(c.r, c.g, c.b, 1);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      break;
    }
    case CameraClearFlags::SolidColor: {
      const Color c = cam->backgroundColor;
      glClearColor(c.r, c.g, c.b, 1);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      break;
    }
    case CameraClearFlags::Depth:
      glClear(GL_DEPTH_BUFFER_BIT);
      break;
    case CameraClearFlags::Nothing:
      break;
  }

  const Matrix4x4 viewProj = Mul(cam->projectionMatrix(), cam->worldToCameraMatrix());
  const Frustum frustum(viewProj);
  const uint32_t mask = cam->cullingMask;

  // Gather: opaque renderers into batches, transparent ones into a list.
  for (uint32_t i : s.activeBatches) s.batches[i].instances.clear();
  s.activeBatches.clear();
  s.transparent.clear();
  s.silhouettes.clear();
  RenderWorld& world = Engine::Get().GetModule<RenderWorld>();
  for (MeshRenderer* r : world.meshRenderers.items()) {
    if (!r->mesh || !InMask(mask, r->gameObject())) {
      ++stats_.culled;
      continue;
    }
    Vector3 stretch;
    Mesh* shape = r->mesh->drawShape(&stretch);
    if (!s.cache.MeshVao(*shape)) continue;
    const BoundingBox b = r->worldBounds();
    if (!frustum.Intersects(b)) {
      ++stats_.culled;
      continue;
    }
    const Material* mat = r->sharedMaterial ? r->sharedMaterial.get() : &s.defaultMaterial;
    if (mat->transparent) {
      s.transparent.push_back({r, (b.center - camPos).sqrMagnitude(), ScreenRectOf(b, viewProj)});
      continue;
    }
    if (r->silhouette.a > 0) s.silhouettes.push_back(r);
    const BatchKey key = BatchKey::Of(shape, *mat, r->receiveShadows);
    auto [it, added] = s.batchIndex.try_emplace(key, static_cast<uint32_t>(s.batches.size()));
    if (added) s.batches.emplace_back();
    Batch& batch = s.batches[it->second];
    if (batch.instances.empty()) {
      batch.mesh = shape;
      batch.material = mat;
      batch.receiveShadows = r->receiveShadows;
      batch.largest = 0;
      s.activeBatches.push_back(it->second);
    }
    batch.largest = std::max(batch.largest, b.extents.sqrMagnitude());
    batch.instances.emplace_back();
    FillInstance(batch.instances.back(), *r, stretch, mat);
  }
  // Small things first: the ground and the buildings they stand on or in front of
  // come later, and the depth test then skips shading the pixels already covered.
  std::stable_sort(s.activeBatches.begin(), s.activeBatches.end(),
                   [&](uint32_t x, uint32_t y) { return s.batches[x].largest < s.batches[y].largest; });

  // Scene-wide uniforms go to each mesh program when it is first used for this camera.
  ++s.sceneStamp;
  s.sceneViewProj = viewProj;
  s.sceneCameraPos = camPos;
  auto useShader = [&](int variant) -> MeshShader* {
    MeshShader& m = s.meshShaders[variant];
    if (!BuildMeshShader(m, variant)) return nullptr;
    m.program.Use();
    if (m.sceneStamp == s.sceneStamp) return &m;
    m.sceneStamp = s.sceneStamp;
    glUniformMatrix4fv(m.viewProj, 1, GL_FALSE, &s.sceneViewProj.m[0][0]);
    glUniformMatrix4fv(m.shadowMatrix, 1, GL_FALSE, &s.shadowMatrix.m[0][0]);
    glUniform3f(m.lightDir, s.lightDir.x, s.lightDir.y, s.lightDir.z);
    glUniform3f(m.lightColor, s.lightColor.x, s.lightColor.y, s.lightColor.z);
    const Color amb = RenderSettings::ambientLight;
    glUniform3f(m.ambient, amb.r, amb.g, amb.b);
    glUniform1f(m.shadowStrength, Mathf::Clamp01(RenderSettings::shadowStrength));
    const float texel = s.shadowSize > 0 ? 1.0f / static_cast<float>(s.shadowSize) : 0.0f;
    glUniform2f(m.shadowTexel, texel, texel);
    glUniform3f(m.cameraPos, s.sceneCameraPos.x, s.sceneCameraPos.y, s.sceneCameraPos.z);
    const Color fog = RenderSettings::fogColor;
    const float density = RenderSettings::fog ? std::max(0.0f, RenderSettings::fogDensity) : 0.0f;
    glUniform4f(m.fog, fog.r, fog.g, fog.b, density);
    // Colour and emission come with the instances: the uniforms stay white and black
    // except for silhouettes, which set their own.
    glUniform4f(m.color, 1, 1, 1, 1);
    glUniform3f(m.emission, 0, 0, 0);
    return &m;
  };
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, s.shadowTexture);
  glActiveTexture(GL_TEXTURE0);

  // Binds the program, texture and cull state of a surface; false when its program
  // does not build (nothing is drawn then).
  bool haveBound = false;
  BatchKey bound{};
  int boundVariant = -1;
  MeshShader* shader = nullptr;
  auto bindMaterial = [&](const Material* mat, bool receiveShadows, const Mesh* mesh) {
    const int variant = MeshVariant(TextureMode(mat->texture), mat->unlit, GpuCache::FlatNormals(*mesh),
                                    receiveShadows && s.shadowValid);
    if (variant != boundVariant) {
      shader = useShader(variant);
      boundVariant = variant;
      if (shader) glUniform4f(shader->color, 1, 1, 1, 1);
    }
    if (!shader) return false;
    const BatchKey state = BatchKey::Of(nullptr, *mat, receiveShadows);
    if (haveBound && state == bound) return true;
    haveBound = true;
    bound = state;
    glBindTexture(GL_TEXTURE_2D, s.cache.Texture(mat->texture));
    if (mat->doubleSided) {
      glDisable(GL_CULL_FACE);
    } else {
      glEnable(GL_CULL_FACE);
    }
    return true;
  };
  auto draw = [&](Mesh* mesh, size_t first, size_t count, int& passDrawCalls) {
    glBindVertexArray(s.cache.MeshVao(*mesh));
    glBindBuffer(GL_ARRAY_BUFFER, s.instanceVbo);
    PointInstances(first);
    glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(mesh->indices.size()), GL_UNSIGNED_INT, nullptr,
                            static_cast<GLsizei>(count));
    ++stats_.drawCalls;
    ++passDrawCalls;
    stats_.instances += static_cast<int>(count);
    stats_.triangles += mesh->triangleCount() * static_cast<int>(count);
  };

  // Opaque.
  s.upload.clear();
  for (uint32_t i : s.activeBatches) {
    Batch& b = s.batches[i];
    b.uploadOffset = s.upload.size();
    s.upload.insert(s.upload.end(), b.instances.begin(), b.instances.end());
  }
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glFrontFace(GL_CW);  // clockwise front faces (left-handed meshes)
  glCullFace(GL_BACK);
  if (!s.upload.empty()) {
    UploadInstances(s.instanceVbo, s.upload);
    for (uint32_t i : s.activeBatches) {
      Batch& b = s.batches[i];
      if (bindMaterial(b.material, b.receiveShadows, b.mesh))
        draw(b.mesh, b.uploadOffset, b.instances.size(), stats_.opaqueDrawCalls);
    }
  }

  // The sky after the opaque meshes, at the far plane: only pixels nothing covers
  // are shaded (the ground hides most of the screen).
  if (cam->clearFlags == CameraClearFlags::Skybox && !cam->orthographic) {
    const float tanHalf = std::tan(cam->fieldOfView * 0.5f * Mathf::Deg2Rad);
    const Vector3 r = camRight * (tanHalf * cam->aspect());
    const Vector3 u = camUp * tanHalf;
    const Color sky = RenderSettings::skyColor;
    const Color hz = RenderSettings::fogColor;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    s.skyProgram.Use();
    glUniform3f(s.sku.right, r.x, r.y, r.z);
    glUniform3f(s.sku.up, u.x, u.y, u.z);
    glUniform3f(s.sku.forward, camFwd.x, camFwd.y, camFwd.z);
    glUniform3f(s.sku.sky, sky.r, sky.g, sky.b);
    glUniform3f(s.sku.horizon, hz.r, hz.g, hz.b);
    glBindVertexArray(s.emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats_.drawCalls;
    ++stats_.skyDrawCalls;
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    boundVariant = -1;  // the program and the cull state changed
    haveBound = false;
  }

  // Silhouettes: only where something opaque is nearer than the mesh, flat colour
  // blended over what hides it, depth left as it is.
  if (!s.silhouettes.empty()) {
    s.upload.clear();
    for (const MeshRenderer* r : s.silhouettes) {
      Vector3 stretch;
      r->mesh->drawShape(&stretch);
      s.upload.emplace_back();
      FillInstance(s.upload.back(), *r, stretch, nullptr);
    }
    UploadInstances(s.instanceVbo, s.upload);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glDepthFunc(GL_GREATER);
    glEnable(GL_CULL_FACE);
    haveBound = false;
    boundVariant = -1;
    if (MeshShader* flat = useShader(MeshVariant(0, true, false, false))) {
      for (size_t i = 0; i < s.silhouettes.size(); ++i) {
        const Color c = s.silhouettes[i]->silhouette;
        glUniform4f(flat->color, c.r, c.g, c.b, c.a);
        draw(s.silhouettes[i]->mesh->drawShape(nullptr), i, 1, stats_.silhouetteDrawCalls);
      }
    }
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
  }

  // Transparent meshes, far to near. A mesh joins an earlier draw of its shape and
  // material state when nothing drawn between them can cover the same pixels, so
  // blending still goes back to front wherever two of them overlap on screen.
  if (!s.transparent.empty()) {
    std::sort(s.transparent.begin(), s.transparent.end(),
              [](const TransparentItem& a, const TransparentItem& b) { return a.distance > b.distance; });
    auto materialOf = [&](const MeshRenderer* r) {
      return r->sharedMaterial ? r->sharedMaterial.get() : &s.defaultMaterial;
    };
    OrderTransparent(s.transparent, s.transparentRuns, s.transparentOrder, s.transparentMembers,
                     [&](const TransparentItem& t) {
                       return BatchKey::Of(t.renderer->mesh->drawShape(nullptr), *materialOf(t.renderer),
                                           t.renderer->receiveShadows);
                     });
    s.upload.clear();
    for (uint32_t i : s.transparentOrder) {
      const MeshRenderer* r = s.transparent[i].renderer;
      Vector3 stretch;
      r->mesh->drawShape(&stretch);
      s.upload.emplace_back();
      FillInstance(s.upload.back(), *r, stretch, materialOf(r));
    }
    UploadInstances(s.instanceVbo, s.upload);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    for (const TransparentRun& run : s.transparentRuns) {
      const MeshRenderer* a = s.transparent[s.transparentOrder[run.first]].renderer;
      Mesh* shape = a->mesh->drawShape(nullptr);
      if (bindMaterial(materialOf(a), a->receiveShadows, shape))
        draw(shape, run.first, run.count, stats_.transparentDrawCalls);
    }
    glDepthMask(GL_TRUE);
  }

  DrawQuads(cam);

  glDisable(GL_CULL_FACE);
  glBindVertexArray(0);

  if (s.batches.size() > 4096 && s.activeBatches.size() < 1024) {
    s.batchIndex.clear();
    s.batches.clear();
    s.activeBatches.clear();
  }
}

void Renderer::DrawQuads(Camera* cam) {
  State& s = *s_;
  RenderWorld& world = Engine::Get().GetModule<RenderWorld>();
  const uint32_t mask = cam->cullingMask;
  const Transform* ct = cam->transform();
  const Vector3 camPos = ct->position();
  const Quaternion camRot = ct->rotation();
  const Vector3 camRight = camRot * Vector3::right();
  const Vector3 camUp = camRot * Vector3::up();

  s.quadItems.clear();
  for (const SpriteRenderer* sr : world.spriteRenderers.items()) {
    if (!InMask(mask, sr->gameObject())) continue;
    const float d = (sr->transform()->position() - camPos).sqrMagnitude();
    // Markers drawn on top go last, after everything else.
    s.quadItems.push_back({sr, false, sr->alwaysOnTop ? -1.0f : d});
  }
  for (const ParticleSystem* ps : world.particleSystems.items()) {
    if (ps->particleCount() == 0 || !InMask(mask, ps->gameObject())) continue;
    const float d = (ps->transform()->position() - camPos).sqrMagnitude();
    // Additive light does not care about order: after the blended ones.
    s.quadItems.push_back({ps, true, ps->blend == ParticleBlend::Additive ? -0.5f : d});
  }
  if (s.quadItems.empty()) return;
  std::sort(s.quadItems.begin(), s.quadItems.end(), [](const QuadItem& a, const QuadItem& b) {
    return a.distance > b.distance;
  });

  s.quads.clear();
  s.quadRuns.clear();
  auto beginRun = [&](uint32_t tex, int mode, bool additive, bool onTop) {
    if (!s.quadRuns.empty()) {
      QuadRun& last = s.quadRuns.back();
      if (last.texture == tex && last.textureMode == mode && last.additive == additive && last.onTop == onTop) return;
    }
    s.quadRuns.push_back({tex, mode, additive, onTop, static_cast<uint32_t>(s.quads.size() / 4), 0});
  };
  auto pushQuad = [&](Vector3 origin, Vector3 ax, Vector3 ay, Vector4 uv, Color c) {
    // Corners: origin, +x, +x+y, +y.
    const uint8_t col[4] = {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
    const Vector3 p[4] = {origin, origin + ax, origin + ax + ay, origin + ay};
    const float u[4][2] = {{uv.x, uv.y}, {uv.z, uv.y}, {uv.z, uv.w}, {uv.x, uv.w}};
    for (int i = 0; i < 4; ++i) {
      QuadVertex v;
      v.position[0] = p[i].x, v.position[1] = p[i].y, v.position[2] = p[i].z;
      v.uv[0] = u[i][0], v.uv[1] = u[i][1];
      std::memcpy(v.color, col, 4);
      s.quads.push_back(v);
    }
    ++s.quadRuns.back().quadCount;
  };

  for (const QuadItem& item : s.quadItems) {
    if (!item.isParticles) {
      const SpriteRenderer* sr = static_cast<const SpriteRenderer*>(item.object);
      const Texture2D* tex = sr->sprite.texture;
      beginRun(s.cache.Texture(tex), TextureMode(tex), false, sr->alwaysOnTop);
      const Transform* t = sr->transform();
      const Vector3 scale = t->lossyScale();
      Vector3 ax, ay;
      if (sr->billboard) {
        ax = camRight * (sr->size.x * scale.x);
        ay = camUp * (sr->size.y * scale.y);
      } else {
        ax = t->TransformVector({sr->size.x, 0, 0});
        ay = t->TransformVector({0, sr->size.y, 0});
      }
      const Vector3 origin = t->position() - ax * sr->pivot.x - ay * sr->pivot.y;
      pushQuad(origin, ax, ay, sr->sprite.texture ? sr->sprite.uv : Vector4{0, 0, 1, 1}, sr->color);
      continue;
    }
    const ParticleSystem* ps = static_cast<const ParticleSystem*>(item.object);
    const Texture2D* tex = ps->texture ? ps->texture : &s.particleDot;
    beginRun(s.cache.Texture(tex), TextureMode(tex), ps->blend == ParticleBlend::Additive, false);
    const Transform* t = ps->transform();
    for (const Particle& p : ps->particles()) {
      const float size = ps->ParticleSize(p);
      if (size <= 0) continue;
      const Vector3 pos = ps->worldSpace ? p.position : t->TransformPoint(p.position);
      const Vector3 ax = camRight * size, ay = camUp * size;
      pushQuad(pos - ax * 0.5f - ay * 0.5f, ax, ay, {0, 0, 1, 1}, ps->ParticleColor(p));
      ++stats_.particles;
    }
  }
  const uint32_t quadCount = static_cast<uint32_t>(s.quads.size() / 4);
  if (quadCount == 0) return;

  glBindVertexArray(s.quadVao);
  if (quadCount > s.quadIndexCapacity) {
    uint32_t cap = std::max<uint32_t>(256, s.quadIndexCapacity);
    while (cap < quadCount) cap *= 2;
    std::vector<uint32_t> idx(static_cast<size_t>(cap) * 6);
    for (uint32_t q = 0; q < cap; ++q) {
      const uint32_t b = q * 4;
      const uint32_t pattern[6] = {b, b + 1, b + 2, b, b + 2, b + 3};
      std::memcpy(&idx[static_cast<size_t>(q) * 6], pattern, sizeof pattern);
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, s.quadIbo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(uint32_t)), idx.data(),
                 GL_STATIC_DRAW);
    s.quadIndexCapacity = cap;
  }
  glBindBuffer(GL_ARRAY_BUFFER, s.quadVbo);
  const GLsizeiptr bytes = static_cast<GLsizeiptr>(s.quads.size() * sizeof(QuadVertex));
  glBufferData(GL_ARRAY_BUFFER, bytes, nullptr, GL_STREAM_DRAW);
  glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, s.quads.data());

  s.quadProgram.Use();
  const Matrix4x4 viewProj = Mul(cam->projectionMatrix(), cam->worldToCameraMatrix());
  glUniformMatrix4fv(s.qu.viewProj, 1, GL_FALSE, &viewProj.m[0][0]);
  glUniform3f(s.qu.cameraPos, camPos.x, camPos.y, camPos.z);
  const Color fog = RenderSettings::fogColor;
  const float density = RenderSettings::fog ? std::max(0.0f, RenderSettings::fogDensity) : 0.0f;
  glUniform4f(s.qu.fog, fog.r, fog.g, fog.b, density);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glDepthMask(GL_FALSE);
  glActiveTexture(GL_TEXTURE0);
  for (const QuadRun& run : s.quadRuns) {
    if (run.quadCount == 0) continue;
    if (run.onTop) {
      glDisable(GL_DEPTH_TEST);
    } else {
      glEnable(GL_DEPTH_TEST);
    }
    if (run.additive) {
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
    } else {
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    }
    glUniform1i(s.qu.additive, run.additive ? 1 : 0);
    glUniform1i(s.qu.textureMode, run.textureMode);
    glBindTexture(GL_TEXTURE_2D, run.texture);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(run.quadCount * 6), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(static_cast<size_t>(run.firstQuad) * 6 * sizeof(uint32_t)));
    ++stats_.drawCalls;
    ++stats_.quadDrawCalls;
  }
  glDepthMask(GL_TRUE);
  glEnable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
}

void Renderer::Draw2D(Vector2Int size) {
  State& s = *s_;
  const DrawList2D& list = FrameDrawList2D();
  if (list.commands.empty() || list.vertices.empty()) return;
  const Vector2 screen = Input::screenSize().x > 0 ? Input::screenSize()
                                                   : Vector2{static_cast<float>(size.x), static_cast<float>(size.y)};
  const float sx = static_cast<float>(size.x) / screen.x;
  const float sy = static_cast<float>(size.y) / screen.y;

  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, size.x, size.y);
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // Straight (not premultiplied) alpha, like every colour of the draw list.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  s.screenProgram.Use();
  glUniform2f(s.scu.screen, screen.x, screen.y);
  glBindVertexArray(s.screenVao);
  glBindBuffer(GL_ARRAY_BUFFER, s.screenVbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.vertices.size() * sizeof(Vertex2D)), list.vertices.data(),
               GL_STREAM_DRAW);
  // Triangles whose corners are all fully transparent change no pixel but cost
  // their whole area in fill (hidden panels, faded-out overlays): left out.
  s.indices2D.clear();
  s.ranges2D.clear();
  for (const DrawCommand2D& cmd : list.commands) {
    const uint32_t first = static_cast<uint32_t>(s.indices2D.size());
    const uint32_t end =
        std::min<uint32_t>(cmd.firstIndex + cmd.indexCount, static_cast<uint32_t>(list.indices.size()));
    for (uint32_t t = cmd.firstIndex; t + 2 < end; t += 3) {
      const uint32_t a = list.indices[t], b = list.indices[t + 1], c = list.indices[t + 2];
      if (list.vertices[a].color.a <= 0 && list.vertices[b].color.a <= 0 && list.vertices[c].color.a <= 0) continue;
      s.indices2D.insert(s.indices2D.end(), {a, b, c});
    }
    s.ranges2D.push_back({first, static_cast<uint32_t>(s.indices2D.size()) - first});
  }
  if (s.indices2D.empty()) {
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
    return;
  }
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, s.screenIbo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(s.indices2D.size() * sizeof(uint32_t)),
               s.indices2D.data(), GL_STREAM_DRAW);
  glActiveTexture(GL_TEXTURE0);
  for (size_t ci = 0; ci < list.commands.size(); ++ci) {
    const DrawCommand2D& cmd = list.commands[ci];
    const uint32_t firstIndex = s.ranges2D[ci].first, indexCount = s.ranges2D[ci].second;
    if (indexCount == 0) continue;
    if (cmd.clip.z > 0) {
      glEnable(GL_SCISSOR_TEST);
      const int x0 = static_cast<int>(std::floor(cmd.clip.x * sx));
      const int y0 = static_cast<int>(std::floor(cmd.clip.y * sy));
      const int x1 = static_cast<int>(std::ceil((cmd.clip.x + cmd.clip.z) * sx));
      const int y1 = static_cast<int>(std::ceil((cmd.clip.y + cmd.clip.w) * sy));
      glScissor(x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0));
    } else {
      glDisable(GL_SCISSOR_TEST);
    }
    glUniform1i(s.scu.textureMode, TextureMode(cmd.texture));
    glBindTexture(GL_TEXTURE_2D, s.cache.Texture(cmd.texture));
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indexCount), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(static_cast<size_t>(firstIndex) * sizeof(uint32_t)));
    ++stats_.drawCalls;
    ++stats_.drawCalls2D;
    stats_.quads2D += static_cast<int>(indexCount / 6);
  }
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  glBindVertexArray(0);
}

Texture2D Renderer::ReadPixels() const {
  Texture2D img;
  img.name = "Backbuffer";
  if (!s_) return img;
  const Vector2Int size = drawableSize();
  img.width = size.x;
  img.height = size.y;
  img.pixels.resize(static_cast<size_t>(size.x) * static_cast<size_t>(size.y) * 4);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, img.pixels.data());
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  for (size_t i = 3; i < img.pixels.size(); i += 4) img.pixels[i] = 255;
  return img;
}

bool Renderer::CaptureScreenshot(const std::string& path) {
  if (!s_) {
    Log::Error("Renderer: no screenshot without a GL context: " + path);
    return false;
  }
  const Texture2D img = ReadPixels();
  if (!WritePng(path, img)) return false;
  Log::Info("Renderer: screenshot " + std::to_string(img.width) + "x" + std::to_string(img.height) + " -> " + path);
  return true;
}

void Renderer::RequestScreenshot(std::string path) { pendingScreenshot_ = std::move(path); }

void Renderer::Finish() {
  if (s_) glFinish();
}

}  // namespace fl
