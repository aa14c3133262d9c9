// Rendering figures, offscreen at 540 x 960 on whatever GL ES 3 the machine has:
// the cost of a frame with N instanced low-poly soldiers on a grass tile (sun,
// shadow map, fog) plus a HUD-like 2D overlay of about 50 quads. Reports ms per
// frame (wall time, GPU work included) and the renderer's draw calls.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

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
  Platform platform;
  PlatformConfig pc;
  pc.offscreen = true;
  pc.vsync = false;
  if (!platform.Init(pc)) {
    state.SkipWithError("no offscreen GL ES 3 context");
    return;
  }
  {
    EngineConfig ec;
    ec.headless = true;
    Engine engine(ec);
    Renderer& renderer = engine.GetModule<Renderer>();

    GameObject* cam = GameObject::Create("Camera");
    cam->SetTag("MainCamera");
    cam->transform()->SetPosition({0, 18, -14});
    cam->transform()->LookAt(Vector3{0, 0, 6});
    cam->AddComponent<Camera>()->clearFlags = CameraClearFlags::Skybox;
    GameObject::Create("Sun")->AddComponent<Light>()->transform()->SetEulerAngles({50, 30, 0});

    GameObject* ground = GameObject::Create("Ground");
    auto* gr = ground->AddComponent<MeshRenderer>();
    gr->mesh = MeshFactory::Plane(100, 60, 10, 6);
    gr->sharedMaterial = Material::Make("Grass", Color::Hex(0x7BC86C));

    auto soldier = Soldier();
    auto blue = Material::Make("Ally", Color::Hex(0x3B7DFF));
    const int perRow = 40;
    for (int i = 0; i < units; ++i) {
      GameObject* u = GameObject::Create("Unit");
      u->transform()->SetPosition({(i % perRow) * 0.9f - 18.0f, 0, (i / perRow) * 1.1f - 4.0f});
      auto* r = u->AddComponent<MeshRenderer>();
      r->mesh = soldier;
      r->sharedMaterial = blue;
    }

    HudOverlay();
    engine.RunFrames(2);  // uploads and the first shadow map
    renderer.Finish();
    for (auto _ : state) {
      HudOverlay();
      engine.Tick();
      renderer.Finish();
    }
    const RenderStats& st = renderer.stats();
    state.counters["ms_per_frame"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * 1e-3,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["draw_calls"] = st.drawCalls;
    state.counters["instances"] = st.instances;
    state.counters["triangles"] = st.triangles;
  }
  platform.Shutdown();
}
BENCHMARK(BM_FrameInstancedUnits)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();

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
