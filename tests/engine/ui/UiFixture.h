/*
 * Each test gets a fresh engine from EngineFixture and a portrait screen of 540 x 960. The Make
 * helpers create a game object under a parent, place it and add a component, each building on the
 * simpler one before it. Pointer helpers put events into the input queue, where they wait until
 * the engine steps. Build returns the draw list for the tree as it stands.
 */
#pragma once
// A headless engine with a screen size, helpers to build small UI trees and to
// drive them with pointer events through the real input queue.
#include <gtest/gtest.h>

#include <ostream>

#include "engine/input/Input.h"
#include "engine/render/DrawList2D.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "support/EngineFixture.h"

namespace fl {
// GoogleTest finds PrintTo through the namespace of the argument's type, so it has to live in fl
// beside Color, not in fl::test.
inline void PrintTo(const Color& c, std::ostream* os) {
  *os << "rgba(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}
inline void PrintTo(const Vector2& v, std::ostream* os) { *os << "(" << v.x << ", " << v.y << ")"; }
}  // namespace fl

namespace fl::test {

class UiTest : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    Input::SetScreenSize({540, 960});
  }
  // The screen size is static and outlives the engine, so a test that changed it must not pass its
  // size on to the next.
  void TearDown() override {
    EngineFixture::TearDown();
    Input::SetScreenSize({540, 960});
  }

  Canvas* MakeCanvas(int sortingOrder = 0, const char* name = "Canvas") {
    RectTransform* rt = RectTransform::Create(name);
    Canvas* c = rt->gameObject()->AddComponent<Canvas>();
    c->sortingOrder = sortingOrder;
    return c;
  }
  // A centre-anchored rectangle at `pos` (canvas units from the parent's centre).
  RectTransform* MakeRect(Component* parent, Vector2 pos, Vector2 size, const char* name = "Rect") {
    RectTransform* rt = RectTransform::Create(name, parent->transform());
    rt->SetAnchoredPosition(pos);
    rt->SetSizeDelta(size);
    return rt;
  }
  Image* MakeImage(Component* parent, Vector2 pos, Vector2 size, Color color = Color::white(),
                   const char* name = "Image") {
    Image* img = MakeRect(parent, pos, size, name)->gameObject()->AddComponent<Image>();
    img->color = color;
    return img;
  }
  Button* MakeButton(Component* parent, Vector2 pos, Vector2 size, int* clicks, const char* name = "Button") {
    Image* img = MakeImage(parent, pos, size, Color::white(), name);
    Button* b = img->gameObject()->AddComponent<Button>();
    // The counter's address also serves as the subscription's key. The handler writes through the
    // pointer, so the int has to outlive the button; null leaves the button without a handler.
    if (clicks) b->onClick.Add(clicks, [clicks] { ++*clicks; });
    return b;
  }

  static Vector2 Center(Component* c) { return c->GetComponent<RectTransform>()->GetWorldRect().center(); }

  static void Queue(InputEvent::Kind kind, Vector2 pos, int pointerId = -1) {
    InputEvent e;
    e.kind = kind;
    e.position = pos;
    e.pointerId = pointerId;
    // Nothing reacts yet: a test that uses Down, Move or Up by itself has to call Step afterwards.
    Input::Queue(e);
  }
  static void Down(Vector2 p, int id = -1) { Queue(InputEvent::Kind::PointerDown, p, id); }
  static void Move(Vector2 p, int id = -1) { Queue(InputEvent::Kind::PointerMove, p, id); }
  static void Up(Vector2 p, int id = -1) { Queue(InputEvent::Kind::PointerUp, p, id); }
  // Press and release in one frame.
  void Click(Vector2 p, int id = -1) {
    Down(p, id);
    Up(p, id);
    Step();
  }

  // The result is a reference to a list the UI system owns, so copy out values that are to be
  // compared across builds.
  DrawList2D& Build() { return UISystem::Get().BuildDrawList(); }
};

}  // namespace fl::test
