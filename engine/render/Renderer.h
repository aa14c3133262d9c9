#pragma once
// Draws the world every frame: for each enabled camera by depth, the shadow map
// of the sun, the opaque renderers (instanced: renderers sharing a shape and a
// material state go in one draw call, their colours per instance), the sky, then
// transparent meshes, sprites and particles back to front; finally the frame's 2D
// draw list on top. Exists only when a GL ES 3 context is current
// (Platform::Init); headless runs have none.
#include <memory>
#include <string>

#include "engine/core/Callback.h"
#include "engine/core/Engine.h"
#include "engine/core/Math.h"
#include "engine/render/Texture2D.h"

namespace fl {

class Camera;

// What the last frame cost. The draw calls of each pass add up to drawCalls.
struct RenderStats {
  int drawCalls = 0;             // every draw call: shadow map, sky, scene and 2D
  int shadowDrawCalls = 0;       // the sun's shadow map
  int skyDrawCalls = 0;          // the sky gradient behind each skybox camera
  int opaqueDrawCalls = 0;       // opaque meshes, one per shape, material state and shadow receiving
  int silhouetteDrawCalls = 0;   // see-through outlines of hidden renderers
  int transparentDrawCalls = 0;  // blended meshes, far to near
  int quadDrawCalls = 0;         // world sprites and particles
  int drawCalls2D = 0;           // the 2D draw list (interface, joystick)
  int triangles = 0;             // scene triangles drawn (shadow map not counted)
  int shadowTriangles = 0;       // triangles drawn into the shadow map
  int instances = 0;             // mesh renderers drawn, summed over cameras
  int shadowInstances = 0;       // mesh renderers drawn into the shadow map
  int culled = 0;                // mesh renderers outside a camera's view or mask
  int cameras = 0;
  int particles = 0;  // particle quads drawn
  int quads2D = 0;    // triangles of the 2D draw list / 2
};

class Renderer : public EngineModule {
 public:
  Renderer();  // needs a current GL ES 3 context; without one ok() is false
  ~Renderer() override;

  int order() const override { return 1000; }
  void OnRender() override;

  bool ok() const { return s_ != nullptr; }
  const RenderStats& stats() const { return stats_; }
  // Off skips the whole frame (the 2D list is still cleared): runs that only need
  // a picture now and then simulate without paying for drawing.
  bool drawing = true;
  // The sun's shadow map; off draws no shadows at all.
  bool shadowsEnabled = true;

  // Back buffer size in pixels.
  Vector2Int drawableSize() const;
  // The back buffer as it is now, RGBA8 rows bottom to top (alpha forced opaque).
  Texture2D ReadPixels() const;
  // Writes the back buffer as it is now to a PNG; call after a frame was drawn
  // and before the buffers are swapped.
  bool CaptureScreenshot(const std::string& path);
  // Captures at the end of the next render (before the developer overlay).
  void RequestScreenshot(std::string path);
  bool screenshotPending() const { return !pendingScreenshot_.empty(); }
  // (path, success) once a requested capture was taken.
  Callback<std::string, bool> onScreenshot{"onScreenshot"};

  // Waits until the GPU has finished everything queued (benchmarks).
  void Finish();

 private:
  struct State;
  void RenderCamera(Camera* cam, Vector2Int size);
  void RenderShadowMap();
  void DrawQuads(Camera* cam);
  void Draw2D(Vector2Int size);

  std::unique_ptr<State> s_;
  RenderStats stats_;
  std::string pendingScreenshot_;
};

}  // namespace fl
