#pragma once
// What there is to draw: the mesh and sprite renderers, lights and particle
// systems, registered by the components themselves while they are active and
// enabled (the cameras keep a list of their own, Camera::allCameras). Exists
// headless too; it also steps the particle systems once per frame, so effects
// behave the same with and without a window.
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/render/ParticleSystem.h"

namespace fl {

class MeshRenderer;
class SpriteRenderer;
class Light;

// An unordered list with O(1) add and remove; each member keeps its own slot
// number (-1 while not listed).
template <class T>
class SlotList {
 public:
  void Add(T* item, int* slot) {
    if (*slot >= 0) return;
    *slot = static_cast<int>(items_.size());
    items_.push_back(item);
    slots_.push_back(slot);
  }
  void Remove(int* slot) {
    int i = *slot;
    if (i < 0 || i >= static_cast<int>(items_.size())) return;
    const int last = static_cast<int>(items_.size()) - 1;
    items_[i] = items_[last];
    slots_[i] = slots_[last];
    *slots_[i] = i;
    items_.pop_back();
    slots_.pop_back();
    *slot = -1;
  }
  const std::vector<T*>& items() const { return items_; }
  size_t size() const { return items_.size(); }

 private:
  std::vector<T*> items_;
  std::vector<int*> slots_;
};

class RenderWorld : public EngineModule {
 public:
  RenderWorld();
  ~RenderWorld() override;  // also resets RenderSettings to their defaults

  // The module of the running engine, nullptr when there is no engine.
  static RenderWorld* Get();

  int order() const override { return 900; }
  void OnLateUpdate(float dt) override;

  SlotList<MeshRenderer> meshRenderers;
  SlotList<SpriteRenderer> spriteRenderers;
  SlotList<Light> lights;
  SlotList<ParticleSystem> particleSystems;

  // Steps every playing particle system by `dt` seconds and then raises their
  // callbacks. Called from OnLateUpdate with the frame's deltaTime.
  void StepParticles(float dt);

 private:
  struct PendingStep {
    Ref<ParticleSystem> system;
    ParticleSystem::StepEvents events;
  };
  std::vector<Ref<ParticleSystem>> stepList_;
  std::vector<PendingStep> pending_;  // reused every frame
};

}  // namespace fl
