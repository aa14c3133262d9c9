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
#include "game/player/PlayerController.h"
#include "game/player/PlayerGun.h"
#include "game/player/PlayerShooting.h"
#include "game/ui/PopupScript.h"

namespace fl::test {

class PlayerFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/flagline-player-XXXXXX";
    dataDir = mkdtemp(tmpl);
    SdkSettings::Reset();
    DataDirectory::Set(dataDir);
    ASSERT_TRUE(PlayerPrefs::Open(dataDir));
    AnalyticsStore::Open(dataDir);
    EngineConfig cfg;
    cfg.headless = true;
    cfg.seed = 3;
    cfg.fixedFrameStep = frameStep;
    engine = std::make_unique<Engine>(cfg);
    content::RegisterLayers();
  }
  void TearDown() override {
    SetStick(0, 0);
    engine.reset();
    AnalyticsStore::Close();
    PlayerPrefs::Close();
    DataDirectory::Set("");
    SdkSettings::Reset();
    std::error_code ec;
    std::filesystem::remove_all(dataDir, ec);
  }

  void Step(int frames = 1) { engine->RunFrames(frames); }
  void StepSeconds(float s) { engine->RunSeconds(s); }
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
    figure->SetLayer("army");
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
  static GameObject* MakeUnit(const std::string& name, Vector3 position, std::string_view layer = "enem") {
    GameObject* unit = GameObject::Create(name);
    unit->SetLayer(layer);
    unit->transform()->SetPosition(position);
    unit->AddComponent<SphereCollider>()->SetRadius(0.5f);
    return unit;
  }

  std::string dataDir;
  float frameStep = 1.0f / 60.0f;
  std::unique_ptr<Engine> engine;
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
