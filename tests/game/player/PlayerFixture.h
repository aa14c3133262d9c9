#pragma once
// A headless engine with a fresh saved store and analytics log, the game's
// physics layers, and a bare player figure: body, controller, shooting range and
// gun, without art.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "content/level/LevelContent.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/Joystick.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/prefs/DataDirectory.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/sdk/AnalyticsStore.h"
#include "engine/sdk/SdkSettings.h"
#include "game/core/Layers.h"
#include "game/player/PlayerController.h"
#include "game/player/PlayerGun.h"
#include "game/player/PlayerShooting.h"
#include "game/ui/PopupScript.h"
#include "support/GameFixture.h"

namespace fl::test {

class PlayerFixture : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    content::RegisterLayers();
  }
  void TearDown() override {
    SetStick(0, 0);
    GameFixture::TearDown();
  }

  // The stick position every joystick reads from the next frame on.
  static void SetStick(float h, float v) {
    InputEvent e;
    e.kind = InputEvent::Kind::JoystickAxes;
    e.axes = {h, v};
    Input::Queue(e);
  }

  // A figure at the origin facing +z: a body without gravity, a controller reading
  // its own joystick, a shooting range of `rangeRadius` and a gun whose shots are
  // counted in `shotTimes`.
  PlayerController* MakeFigure(float rangeRadius = 10.0f) {
    GameObject* figure = GameObject::Create("Player");
    figure->SetLayer(layers::kArmy);
    auto* body = figure->AddComponent<Rigidbody>();
    body->SetUseGravity(false);
    body->SetConstraints(RigidbodyConstraints::FreezeRotation | RigidbodyConstraints::FreezePositionY);
    auto* controller = figure->AddComponent<PlayerController>();
    controller->thisRigidbody = body;
    controller->moveSpeed = 300.0f;
    controller->joystick = GameObject::Create("Joystick")->AddComponent<Joystick>();

    GameObject* gunObject = GameObject::Create("Gun", figure->transform());
    auto* gun = gunObject->AddComponent<PlayerGun>();
    gun->bulletTemplate = &shotProbe;
    gunObject->SetActive(false);

    GameObject* range = GameObject::Create("Range", figure->transform());
    auto* trigger = range->AddComponent<SphereCollider>();
    trigger->SetRadius(rangeRadius);
    trigger->SetIsTrigger(true);
    auto* shooting = range->AddComponent<PlayerShooting>();
    shooting->playerGun = gun;
    shooting->popupTemplate = &popupProbe;
    controller->shootingScript = shooting;
    return controller;
  }

  // A unit on `layer` with a solid collider at `position`.
  static GameObject* MakeUnit(const std::string& name, Vector3 position, std::string_view layer = layers::kEnemy) {
    GameObject* unit = GameObject::Create(name);
    unit->SetLayer(layer);
    unit->transform()->SetPosition(position);
    unit->AddComponent<SphereCollider>()->SetRadius(0.5f);
    return unit;
  }

  std::vector<double> shotTimes;  // game time of every projectile the gun made
  // Messages of the popups still alive, oldest first.
  static std::vector<std::string> PopupMessages() {
    std::vector<std::string> out;
    for (PopupScript* p : FindObjectsOfType<PopupScript>(true)) out.push_back(p->message);
    return out;
  }

  Prefab shotProbe{"Shot", [this](GameObject*) { shotTimes.push_back(Time::time); }};
  Prefab popupProbe{"Popup", [](GameObject* root) { root->AddComponent<PopupScript>(); }};
};

}  // namespace fl::test
