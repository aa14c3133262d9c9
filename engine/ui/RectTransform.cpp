/*
 * Turns anchors, pivot, position and size into edges, and asks uilayout::Resolve for the placed
 * rectangle and its transform to the screen. The setters change only stored fields and report a
 * layout change, while the queries resolve on each call and keep no result here. Creation and
 * destruction report a structure change instead.
 */
#include "engine/ui/RectTransform.h"

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/UILayout.h"
#include "engine/ui/UISystem.h"

namespace fl {

RectTransform* RectTransform::Create(std::string name, Transform* parent) {
  GameObject* go = GameObject::Create(std::move(name), parent);
  return go->AddComponent<RectTransform>();
}

void RectTransform::ReportChange() { UISystem::MarkLayoutChanged(); }

Vector2 RectTransform::offsetMin() const {
  return {anchoredPosition_.x - sizeDelta_.x * pivot_.x, anchoredPosition_.y - sizeDelta_.y * pivot_.y};
}

Vector2 RectTransform::offsetMax() const {
  return {anchoredPosition_.x + sizeDelta_.x * (1 - pivot_.x), anchoredPosition_.y + sizeDelta_.y * (1 - pivot_.y)};
}

// Moves the lower-left edges and keeps the upper-right ones: size shrinks by d, and the pivot
// shifts by the share of d on its far side. With pivot 0.5, size 100 and position 0 the edge is at
// -50; setting -30 gives d = 20, size 80, position 10, so the far edge stays at 50.
void RectTransform::SetOffsetMin(Vector2 v) {
  Vector2 d = v - offsetMin();
  SetSizeDelta(sizeDelta_ - d);
  SetAnchoredPosition(anchoredPosition_ + Vector2{d.x * (1 - pivot_.x), d.y * (1 - pivot_.y)});
}

void RectTransform::SetOffsetMax(Vector2 v) {
  Vector2 d = v - offsetMax();
  SetSizeDelta(sizeDelta_ + d);
  SetAnchoredPosition(anchoredPosition_ + Vector2{d.x * pivot_.x, d.y * pivot_.y});
}

void RectTransform::Stretch(float left, float bottom, float right, float top) {
  SetAnchors({0, 0}, {1, 1});
  SetOffsetMin({left, bottom});
  SetOffsetMax({-right, -top});
}

// sizeDelta is what remains after the anchors' share of the parent: size 300 in a parent 400 wide
// with anchors 0 to 1 gives -100. Without a parent the share is 0 and sizeDelta becomes the size
// itself.
void RectTransform::SetSizeWithCurrentAnchors(RectAxis axis, float size) {
  Transform* parentT = transform()->parent();
  float parentSize = 0;
  if (parentT) {
    Rect pr = uilayout::Resolve(parentT).rect;
    parentSize = axis == RectAxis::Horizontal ? pr.width : pr.height;
  }
  Vector2 d = sizeDelta_;
  if (axis == RectAxis::Horizontal)
    d.x = size - parentSize * (anchorMax_.x - anchorMin_.x);
  else
    d.y = size - parentSize * (anchorMax_.y - anchorMin_.y);
  SetSizeDelta(d);
}

Rect RectTransform::rect() const { return uilayout::Resolve(transform()).rect; }

void RectTransform::GetWorldCorners(Vector2 out[4]) const {
  UIPlacement p = uilayout::Resolve(transform());
  const Rect& r = p.rect;
  out[0] = p.world.Apply({r.xMin(), r.yMin()});
  out[1] = p.world.Apply({r.xMin(), r.yMax()});
  out[2] = p.world.Apply({r.xMax(), r.yMax()});
  out[3] = p.world.Apply({r.xMax(), r.yMin()});
}

Rect RectTransform::GetWorldRect() const {
  Vector2 c[4];
  GetWorldCorners(c);
  float x0 = c[0].x, y0 = c[0].y, x1 = c[0].x, y1 = c[0].y;
  // Rotation can make any corner the extreme one, so all four are compared.
  for (int i = 1; i < 4; ++i) {
    x0 = std::min(x0, c[i].x);
    y0 = std::min(y0, c[i].y);
    x1 = std::max(x1, c[i].x);
    y1 = std::max(y1, c[i].y);
  }
  return Rect::MinMax(x0, y0, x1, y1);
}

bool RectTransform::ScreenPointToLocalPoint(Vector2 screen, Vector2& local) const {
  UIPlacement p = uilayout::Resolve(transform());
  Affine2D inv;
  if (!p.world.Inverse(inv)) return false;
  local = inv.Apply(screen);
  return true;
}

bool RectTransform::ContainsScreenPoint(Vector2 screen) const {
  UIPlacement p = uilayout::Resolve(transform());
  Affine2D inv;
  // inv is filled only when the inverse exists, so the order of these tests matters.
  return p.visible && p.world.Inverse(inv) && p.rect.Contains(inv.Apply(screen));
}

Canvas* RectTransform::rootCanvas() const { return uilayout::RootCanvas(transform()); }

void RectTransform::OnDestroy() { UISystem::MarkStructureChanged(); }

void RectTransform::Awake() {
  UISystem::MarkStructureChanged();
  // Parts enabled before this RectTransform was added.
  for (auto& c : gameObject()->components()) {
    auto* b = dynamic_cast<Behaviour*>(c.get());
    if (!b || !b->enableCalled()) continue;
    if (auto* g = dynamic_cast<Graphic*>(b)) graphic_ = g;
    if (auto* cg = dynamic_cast<CanvasGroup*>(b)) group_ = cg;
    if (auto* m = dynamic_cast<RectMask2D*>(b)) mask_ = m;
  }
}

}  // namespace fl
