#pragma once
// A headless engine with a real offscreen GL ES 3 context and the renderer, plus
// helpers to build tiny scenes and read pixels back.
#include <gtest/gtest.h>

#include <memory>

#include "engine/camera/Camera.h"
#include "engine/platform/Platform.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFactory.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "support/EngineFixture.h"

namespace fl::test {

struct Rgb {
  int r, g, b;
};

class RenderFixture : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    PlatformConfig pc;
    pc.offscreen = true;
    pc.vsync = false;
    // No skipping: the offscreen driver gives a real context on this machine.
    ASSERT_TRUE(platform.Init(pc)) << platform.lastError();
    renderer = &engine->GetModule<Renderer>();
    ASSERT_TRUE(renderer->ok());
    RenderSettings::Reset();
  }
  void TearDown() override {
    EngineFixture::TearDown();
    platform.Shutdown();
    RenderSettings::Reset();
  }

  // A camera at `pos` looking at `target`, clearing to `background`.
  Camera* MakeCamera(Vector3 pos, Vector3 target, Color background = Color::Hex(0x203040)) {
    GameObject* go = GameObject::Create("Camera");
    go->SetTag("MainCamera");
    go->transform()->SetPosition(pos);
    go->transform()->LookAt(target);
    Camera* cam = go->AddComponent<Camera>();
    cam->backgroundColor = background;
    return cam;
  }
  Light* MakeSun(Vector3 euler = {50, -30, 0}) {
    GameObject* go = GameObject::Create("Sun");
    go->transform()->SetEulerAngles(euler);
    return go->AddComponent<Light>();
  }
  MeshRenderer* MakeRenderer(const std::shared_ptr<Mesh>& mesh, const std::shared_ptr<Material>& mat, Vector3 pos,
                             const char* name = "Thing") {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetPosition(pos);
    MeshRenderer* r = go->AddComponent<MeshRenderer>();
    r->mesh = mesh;
    r->sharedMaterial = mat;
    return r;
  }
  // Renders one frame and keeps its pixels.
  void Render() {
    Step();
    image = renderer->ReadPixels();
  }
  Rgb Pixel(int x, int y) const {
    const uint8_t* p = &image.pixels[(static_cast<size_t>(y) * image.width + x) * 4];
    return {p[0], p[1], p[2]};
  }
  Rgb Centre() const { return Pixel(image.width / 2, image.height / 2); }
  static Rgb ToRgb(Color c) {
    return {static_cast<int>(c.r * 255 + 0.5f), static_cast<int>(c.g * 255 + 0.5f), static_cast<int>(c.b * 255 + 0.5f)};
  }
  static bool Near(Rgb a, Rgb b, int tolerance = 3) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
  }

  Platform platform;
  Renderer* renderer = nullptr;
  Texture2D image;
};

inline std::ostream& operator<<(std::ostream& os, const Rgb& c) {
  return os << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

}  // namespace fl::test
