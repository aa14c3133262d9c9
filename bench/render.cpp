// Rendering figures, offscreen at 540 x 960 on whatever GL ES 3 the machine has:
// the cost of a frame with N instanced low-poly soldiers (about 290 triangles
// each) on a grass tile, all in view, with sun, fog and the shadow map on or off,
// plus a HUD-like 2D overlay of 50 quads; and a base's worth of boxes and spheres
// of many sizes and colours, drawn as shared shapes or baked one mesh per size.
// Reports ms per frame (wall time, GPU work included) and the renderer's draw calls.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/camera/Camera.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Platform.h"
#include "engine/render/DrawList2D.h"
#include "engine/render/Light.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshFactory.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"

namespace {

using namespace fl;

std::shared_ptr<Mesh> Soldier() {
  MeshBuilder b;
  b.Add(*MeshFactory::Capsule(0.3f, 1.1f), {0, 0.55f, 0}, Quaternion::identity(), Vector3::one(), Color::white())
      .Add(*MeshFactory::Sphere(0.22f), {0, 1.35f, 0}, Quaternion::identity(), Vector3::one(), Color::Hex(0xF2C9A0))
      .Add(*MeshFactory::Sphere(0.25f, 10, 4), {0, 1.45f, 0}, Quaternion::identity(), {1, 0.5f, 1},
           Color::Hex(0x55606A))
      .Add(*MeshFactory::Box({0.08f, 0.08f, 0.7f}), {0.3f, 0.9f, 0.2f}, Quaternion::identity(), Vector3::one(),
           Color::Hex(0x55606A));
  return b.Build("Soldier");
}

// An offscreen GL ES 3 context without vsync; false (and the benchmark skipped) if there is none.
bool InitOffscreen(Platform& platform, benchmark::State& state) {
  PlatformConfig pc;
  pc.offscreen = true;
  pc.vsync = false;
  if (platform.Init(pc)) return true;
  state.SkipWithError("no offscreen GL ES 3 context");
  return false;
}

void HudOverlay() {
  DrawList2D& list = FrameDrawList2D();
  for (int i = 0; i < 50; ++i) {
    const float x = static_cast<float>((i % 10) * 52 + 10);
    const float y = static_cast<float>(880 - (i / 10) * 40);
    list.AddQuad({x, y}, {x + 44, y + 30}, {0, 0, 1, 1}, Color(1, 1, 1, 0.92f), nullptr);
  }
}

void BM_FrameInstancedUnits(benchmark::State& state) {
  const int units = static_cast<int>(state.range(0));
  const bool shadows = state.range(1) != 0;
  Platform platform;
  if (!InitOffscreen(platform, state)) return;
  {
    EngineConfig ec;
    ec.headless = true;
    Engine engine(ec);
    Renderer& renderer = engine.GetModule<Renderer>();
    renderer.shadowsEnabled = shadows;

    GameObject* cam = GameObject::Create("Camera");
    cam->SetTag("MainCamera");
    // Higher than the game's follow camera, so a thousand units fit in view.
    cam->transform()->SetPosition({0, 45, -35});
    cam->transform()->LookAt(Vector3{0, 0, 12});
    cam->AddComponent<Camera>()->clearFlags = CameraClearFlags::Skybox;
    GameObject::Create("Sun")->AddComponent<Light>()->transform()->SetEulerAngles({50, 30, 0});

    GameObject* ground = GameObject::Create("Ground");
    auto* gr = ground->AddComponent<MeshRenderer>();
    gr->mesh = MeshFactory::Plane(100, 60, 10, 6);
    gr->sharedMaterial = Material::Make("Grass", Color::Hex(0x7BC86C));

    auto soldier = Soldier();
    auto blue = Material::Make("Ally", Color::Hex(0x3B7DFF));
    const int perRow = 32;
    for (int i = 0; i < units; ++i) {
      GameObject* u = GameObject::Create("Unit");
      u->transform()->SetPosition({(i % perRow) * 0.95f - 15.0f, 0, (i / perRow) * 0.95f});
      auto* r = u->AddComponent<MeshRenderer>();
      r->mesh = soldier;
      r->sharedMaterial = blue;
    }

    HudOverlay();
    engine.RunFrames(2);  // uploads and the first shadow map
    renderer.Finish();
    double totalMs = 0;
    for (auto _ : state) {
      const auto start = std::chrono::steady_clock::now();
      HudOverlay();
      engine.Tick();
      renderer.Finish();
      totalMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
    const RenderStats& st = renderer.stats();
    state.counters["ms_per_frame"] = totalMs / static_cast<double>(std::max<int64_t>(1, state.iterations()));
    state.counters["draw_calls"] = st.drawCalls;
    state.counters["instances"] = st.instances;
    state.counters["triangles"] = st.triangles;
  }
  platform.Shutdown();
}
BENCHMARK(BM_FrameInstancedUnits)
    ->ArgNames({"units", "shadows"})
    ->Args({100, 1})
    ->Args({1000, 1})
    ->Args({1000, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// A base's worth of parts: 300 boxes in 30 sizes and 12 colours, 40 spheres in 4
// sizes. Drawn as the shared unit shapes they are (shared = 1) or, as before they
// were shared, each size baked into a mesh of its own (shared = 0): the draw calls
// of both ways in one run.
void BM_FrameBaseParts(benchmark::State& state) {
  const bool shared = state.range(0) != 0;
  Platform platform;
  if (!InitOffscreen(platform, state)) return;
  {
    EngineConfig ec;
    ec.headless = true;
    Engine engine(ec);
    Renderer& renderer = engine.GetModule<Renderer>();
    GameObject* cam = GameObject::Create("Camera");
    cam->SetTag("MainCamera");
    cam->transform()->SetPosition({0, 30, -26});
    cam->transform()->LookAt(Vector3{0, 0, 6});
    cam->AddComponent<Camera>();
    GameObject::Create("Sun")->AddComponent<Light>()->transform()->SetEulerAngles({50, 30, 0});

    std::vector<std::shared_ptr<Material>> colours;
    for (int c = 0; c < 12; ++c)
      colours.push_back(Material::Make(
          "Paint", Color::Lerp(Color::Hex(0x3B7DFF), Color::Hex(0xE5483B), static_cast<float>(c) / 11.0f)));
    auto place = [&](std::shared_ptr<Mesh> mesh, int i, float y) {
      if (!shared) mesh = std::make_shared<Mesh>(*mesh);  // a copy draws its own arrays
      GameObject* go = GameObject::Create("Part");
      go->transform()->SetPosition({(i % 20) * 1.6f - 16.0f, y, (i / 20) * 1.6f});
      auto* r = go->AddComponent<MeshRenderer>();
      r->mesh = std::move(mesh);
      r->sharedMaterial = colours[static_cast<size_t>(i) % colours.size()];
    };
    for (int i = 0; i < 300; ++i) {
      const float k = static_cast<float>(i % 30);
      place(MeshFactory::Box({0.4f + 0.03f * k, 0.2f + 0.05f * k, 0.3f + 0.02f * k}), i, 0.5f);
    }
    for (int i = 0; i < 40; ++i) place(MeshFactory::Sphere(0.2f + 0.1f * static_cast<float>(i % 4), 8, 5), i, 1.6f);

    engine.RunFrames(2);
    renderer.Finish();
    double totalMs = 0;
    for (auto _ : state) {
      const auto start = std::chrono::steady_clock::now();
      engine.Tick();
      renderer.Finish();
      totalMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
    const RenderStats& st = renderer.stats();
    state.counters["ms_per_frame"] = totalMs / static_cast<double>(std::max<int64_t>(1, state.iterations()));
    state.counters["draw_calls"] = st.drawCalls;
    state.counters["shadow_draw_calls"] = st.shadowDrawCalls;
    state.counters["opaque_draw_calls"] = st.opaqueDrawCalls;
    state.counters["instances"] = st.instances;
  }
  platform.Shutdown();
}
BENCHMARK(BM_FrameBaseParts)->ArgNames({"shared"})->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("ALSOFT_DRIVERS", "null", 0);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
