/*
 * Builds the stick from untextured polygons: a disc for the base, a ring of quads around its edge
 * and a smaller disc for the knob. DrawJoystickToFrame passes the frame's list to DrawJoystick,
 * which adds the shapes in that order. Nothing is kept between calls, so the stick's state is read
 * anew each time.
 */
#include "engine/render/JoystickDrawing.h"

#include <cmath>

#include "engine/input/Joystick.h"
#include "engine/render/DrawList2D.h"

namespace fl {

namespace {

constexpr int kCircleSegments = 32;

void AddDisc(DrawList2D& list, Vector2 centre, float radius, Color c) {
  Vertex2D verts[kCircleSegments];
  for (int i = 0; i < kCircleSegments; ++i) {
    const float a = 2.0f * Mathf::PI * static_cast<float>(i) / kCircleSegments;
    verts[i] = {{centre.x + std::cos(a) * radius, centre.y + std::sin(a) * radius}, {0, 0}, c};
  }
  list.AddPolygon(verts, kCircleSegments, nullptr);
}

// The band straddles the radius: radius 100 and width 4 give a ring from 98 to 102.
void AddRing(DrawList2D& list, Vector2 centre, float radius, float width, Color c) {
  const float inner = radius - width * 0.5f;
  const float outer = radius + width * 0.5f;
  for (int i = 0; i < kCircleSegments; ++i) {
    const float a0 = 2.0f * Mathf::PI * static_cast<float>(i) / kCircleSegments;
    const float a1 = 2.0f * Mathf::PI * static_cast<float>(i + 1) / kCircleSegments;
    const Vector2 d0{std::cos(a0), std::sin(a0)};
    const Vector2 d1{std::cos(a1), std::sin(a1)};
    const Vertex2D quad[4] = {{centre + d0 * inner, {0, 0}, c},
                              {centre + d0 * outer, {0, 0}, c},
                              {centre + d1 * outer, {0, 0}, c},
                              {centre + d1 * inner, {0, 0}, c}};
    list.AddPolygon(quad, 4, nullptr);
  }
}

}  // namespace

void DrawJoystick(const Joystick& stick, DrawList2D& list) {
  if (!stick.visible || (!stick.isHeld() && stick.mode == JoystickMode::Floating)) return;
  const Vector2 base = stick.basePosition();
  AddDisc(list, base, stick.handleRange, stick.baseColor);
  AddRing(list, base, stick.handleRange, 4.0f, stick.ringColor);
  Vector2 knob = stick.knobPosition();
  const Vector2 d = knob - base;
  // Pulls a knob beyond the base's edge back onto it, keeping its direction: with range 50, an
  // offset of (60, 80) has length 100 and becomes (30, 40).
  if (d.magnitude() > stick.handleRange) knob = base + d.normalized() * stick.handleRange;
  AddDisc(list, knob, stick.knobRadius, stick.knobColor);
}

void DrawJoystickToFrame(const Joystick& stick) { DrawJoystick(stick, FrameDrawList2D()); }

}  // namespace fl
