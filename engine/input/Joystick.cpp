/*
 * Turns pointer events, held keys and scripted axes into one pair of axes per stick. An enabled
 * stick is registered with JoystickSystem, which polls it at frame start and passes it to the draw
 * callback at render time. The owning pointer, base and knob persist between frames, so a drag
 * carries on until its pointer goes up or the stick is disabled.
 */
#include "engine/input/Joystick.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/input/JoystickSystem.h"

namespace fl {

namespace {

// The far edges are excluded: a rectangle at x 0 with width 100 holds 0 but not 100.
bool InRect(Vector4 r, Vector2 p) { return p.x >= r.x && p.x < r.x + r.z && p.y >= r.y && p.y < r.y + r.w; }

}  // namespace

Vector4 Joystick::ScreenArea() const {
  Vector4 r;
  if (screenRectOf && screenRectOf(gameObject(), r)) return r;
  const Vector2 screen = Input::screenSize();
  return {area.x * screen.x, area.y * screen.y, area.z * screen.x, area.w * screen.y};
}

void Joystick::OnEnable() {
  Release();
  Engine::Get().GetModule<JoystickSystem>().Register(this);
}

void Joystick::OnDisable() {
  Release();
  // Poll stops running once the stick is unregistered, so the last axes would stay readable if
  // they were not zeroed here.
  axes_ = {};
  if (Engine* e = Engine::TryGet()) e->GetModule<JoystickSystem>().Unregister(this);
}

void Joystick::Release() {
  pointerId_ = kNoPointer;
  const Vector2 screen = Input::screenSize();
  base_ = {fixedPosition.x * screen.x, fixedPosition.y * screen.y};
  knob_ = base_;
}

void Joystick::Poll() {
  const Vector2 screen = Input::screenSize();
  // A free stick recomputes its base each frame and so follows a change of screen size; a held one
  // keeps the base it was grabbed with.
  if (!isHeld()) {
    base_ = {fixedPosition.x * screen.x, fixedPosition.y * screen.y};
    knob_ = base_;
  }
  const Vector4 rect = ScreenArea();
  for (const InputEvent& e : Input::frameEvents()) {
    switch (e.kind) {
      case InputEvent::Kind::PointerDown:
        if (isHeld() || !InRect(rect, e.position)) break;
        if (isPointerOverUI && isPointerOverUI(e.pointerId, e.position)) break;
        pointerId_ = e.pointerId;
        // Floating starts with zero deflection. In Fixed mode the base stays put, so a press off
        // its centre deflects at once.
        if (mode == JoystickMode::Floating) base_ = e.position;
        knob_ = e.position;
        break;
      case InputEvent::Kind::PointerMove:
        if (isHeld() && e.pointerId == pointerId_) knob_ = e.position;
        break;
      case InputEvent::Kind::PointerUp:
        if (isHeld() && e.pointerId == pointerId_) Release();
        break;
      default:
        break;
    }
  }

  Vector2 axes;
  if (isHeld() && handleRange > 0) {
    // With a range of 80, a 40 pixel drag gives 0.5 and a 200 pixel drag is cut to 1. The dead
    // zone does not rescale: at 0.05, drags under 4 pixels give nothing and longer ones their full
    // value.
    const Vector2 d = Vector2::ClampMagnitude((knob_ - base_) / handleRange, 1.0f);
    if (d.magnitude() >= deadZone) axes = d;
  }
  if (useKeyboard) {
    Vector2 k;
    if (Input::GetKey(KeyCode::D) || Input::GetKey(KeyCode::RightArrow)) k.x += 1;
    if (Input::GetKey(KeyCode::A) || Input::GetKey(KeyCode::LeftArrow)) k.x -= 1;
    if (Input::GetKey(KeyCode::W) || Input::GetKey(KeyCode::UpArrow)) k.y += 1;
    if (Input::GetKey(KeyCode::S) || Input::GetKey(KeyCode::DownArrow)) k.y -= 1;
    // Two keys give about 0.71 on each axis, so a diagonal is no stronger than a straight
    // direction.
    if (k.x != 0 && k.y != 0) k = k.normalized();
    axes += k;
  }
  axes += Input::scriptedAxes();
  axes_ = {Mathf::Clamp(axes.x, -1.0f, 1.0f), Mathf::Clamp(axes.y, -1.0f, 1.0f)};
}

void JoystickSystem::Register(Joystick* j) {
  // A stick listed twice would be polled and drawn twice a frame.
  if (std::find(joysticks_.begin(), joysticks_.end(), j) == joysticks_.end()) joysticks_.push_back(j);
}

void JoystickSystem::Unregister(Joystick* j) { std::erase(joysticks_, j); }

void JoystickSystem::OnFrameStart() {
  for (size_t i = 0; i < joysticks_.size(); ++i) joysticks_[i]->Poll();
}

void JoystickSystem::OnRender() {
  if (joysticks_.empty() || !draw || Engine::Get().config().headless) return;
  for (Joystick* j : joysticks_) draw(*j);
}

}  // namespace fl
