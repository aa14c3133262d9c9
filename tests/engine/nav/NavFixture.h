#pragma once
// Small navigation scenes: a flat ground box, walls, agents.
#include <gtest/gtest.h>

#include <string>

#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/nav/NavMeshSource.h"
#include "support/EngineFixture.h"

namespace fl::test {

class NavFixture : public EngineFixture {
 protected:
  // A ground box whose top is at y = 0, centred on the origin.
  NavMeshSource* Ground(float sizeX = 60.0f, float sizeZ = 60.0f, Vector3 at = {}) {
    GameObject* go = GameObject::Create("ground");
    go->transform()->SetPosition(at);
    auto* s = go->AddComponent<NavMeshSource>();
    s->center = {0, -0.5f, 0};
    s->size = {sizeX, 1.0f, sizeZ};
    return s;
  }
  // A blocking box standing on the ground.
  NavMeshSource* Wall(Vector3 center, Vector3 size) {
    GameObject* go = GameObject::Create("wall");
    go->transform()->SetPosition(center);
    auto* s = go->AddComponent<NavMeshSource>();
    s->walkable = false;
    s->size = size;
    return s;
  }
  NavMeshAgent* Agent(Vector3 at, const std::string& name = "agent") {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetPosition(at);
    return go->AddComponent<NavMeshAgent>();
  }
  NavigationWorld& nav() { return engine->GetModule<NavigationWorld>(); }

  // Steps until the agent has arrived (holding still within its stopping
  // distance) or `seconds` have passed; returns true when it arrived.
  bool RunUntilArrived(NavMeshAgent* a, float seconds) {
    const int frames = static_cast<int>(seconds / frameStep);
    for (int i = 0; i < frames; ++i) {
      Step();
      if (!a->pathPending() && a->hasPath() && a->remainingDistance() <= std::max(a->stoppingDistance, 0.05f) &&
          a->velocity().magnitude() < 1e-4f)
        return true;
    }
    return false;
  }

  static float Flat(Vector3 a, Vector3 b) { return Vector2::Distance({a.x, a.z}, {b.x, b.z}); }
};

}  // namespace fl::test
