#pragma once
// A headless engine stepped one physics step per frame, with helpers that build
// collider objects and a behaviour that writes every physics message to a log.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "support/EngineFixture.h"

namespace fl::test {

using Strings = std::vector<std::string>;

// Writes "<own name>.<Message>:<other name>" for every physics message it gets.
class ContactLog : public Behaviour {
 public:
  Strings* log = nullptr;
  std::vector<Collision> collisions;  // as received, enter and exit
  float deltaTimeSeen = -1;

  void OnTriggerEnter(Collider* other) override { Write("TriggerEnter", other); }
  void OnTriggerStay(Collider* other) override { Write("TriggerStay", other); }
  void OnTriggerExit(Collider* other) override { Write("TriggerExit", other); }
  void OnCollisionEnter(const Collision& c) override {
    collisions.push_back(c);
    Write("CollisionEnter", c.collider);
  }
  void OnCollisionExit(const Collision& c) override {
    collisions.push_back(c);
    Write("CollisionExit", c.collider);
  }

 private:
  void Write(const char* what, Collider* other) {
    deltaTimeSeen = Time::deltaTime;
    if (log) log->push_back(gameObject()->name() + "." + what + ":" + other->gameObject()->name());
  }
};

class PhysicsFixture : public EngineFixture {
 protected:
  PhysicsFixture() { frameStep = 0.02f; }  // one frame is exactly one physics step

  // One physics step (and one frame).
  void PhysicsStep(int steps = 1) { Step(steps); }

  GameObject* Object(const std::string& name, Vector3 position, Transform* parent = nullptr) {
    GameObject* go = GameObject::Create(name, parent);
    go->transform()->SetPosition(position);
    return go;
  }
  BoxCollider* Box(const std::string& name, Vector3 position, Vector3 size = Vector3::one(), bool trigger = false) {
    auto* c = Object(name, position)->AddComponent<BoxCollider>();
    c->SetSize(size);
    c->SetIsTrigger(trigger);
    return c;
  }
  SphereCollider* Sphere(const std::string& name, Vector3 position, float radius = 0.5f, bool trigger = false) {
    auto* c = Object(name, position)->AddComponent<SphereCollider>();
    c->SetRadius(radius);
    c->SetIsTrigger(trigger);
    return c;
  }
  Rigidbody* Kinematic(GameObject* go) {
    auto* b = go->AddComponent<Rigidbody>();
    b->SetIsKinematic(true);
    return b;
  }
  // A log behaviour on the object, writing into `log`.
  ContactLog* Listen(GameObject* go) {
    auto* l = go->AddComponent<ContactLog>();
    l->log = &log;
    return l;
  }
  // Log lines of the last step only.
  Strings StepAndCollect(int steps = 1) {
    log.clear();
    PhysicsStep(steps);
    return log;
  }
  PhysicsWorld& physics() { return Engine::Get().GetModule<PhysicsWorld>(); }

  Strings log;
};

}  // namespace fl::test
