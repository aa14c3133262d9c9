/*
 * Computes where a UI object lies by composing placements from the canvas down. Resolve gathers
 * the ancestors of an object, takes the placement of the outermost enabled canvas and applies
 * PlaceChild for each step below it. Each result is the parent placement of the next, so the order
 * must run from parent to child.
 */
#include "engine/ui/UILayout.h"

#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace fl::uilayout {

// Blending logarithms makes opposite ratios cancel: twice the width and half the height at match
// 0.5 give 2^0 = 1. Sizes of zero or less have no usable logarithm and return 1.
float ScaleFactor(Vector2 screen, Vector2 reference, float match) {
  if (screen.x <= 0 || screen.y <= 0 || reference.x <= 0 || reference.y <= 0) return 1.0f;
  float logW = std::log2(screen.x / reference.x);
  float logH = std::log2(screen.y / reference.y);
  return std::exp2(Mathf::LerpUnclamped(logW, logH, Mathf::Clamp01(match)));
}

UIPlacement PlaceChild(const Transform* t, const RectTransform* rt, const UIPlacement& parent) {
  if (!rt) return parent;
  const Rect& pr = parent.rect;
  Vector2 amin{pr.x + rt->anchorMin().x * pr.width, pr.y + rt->anchorMin().y * pr.height};
  Vector2 amax{pr.x + rt->anchorMax().x * pr.width, pr.y + rt->anchorMax().y * pr.height};
  // sizeDelta adds to the span between the anchors: anchors 0 and 1 in a parent 200 wide with a
  // delta of -20 give 180, while equal anchors make the delta the size itself.
  Vector2 size{std::max(0.0f, amax.x - amin.x + rt->sizeDelta().x),
               std::max(0.0f, amax.y - amin.y + rt->sizeDelta().y)};
  Vector2 pivotPos{amin.x + (amax.x - amin.x) * rt->pivot().x + rt->anchoredPosition().x,
                   amin.y + (amax.y - amin.y) * rt->pivot().y + rt->anchoredPosition().y};

  UIPlacement out;
  out.visible = parent.visible;
  // The pivot is the local origin, so rotation and scale turn around it; a width of 100 with pivot
  // 0.5 runs from -50 to 50.
  out.rect = {-rt->pivot().x * size.x, -rt->pivot().y * size.y, size.x, size.y};
  Affine2D local = Affine2D::Translate(pivotPos.x, pivotPos.y);
  Quaternion q = t->localRotation();
  if (std::fabs(q.x) + std::fabs(q.y) + std::fabs(q.z) > 1e-6f) local = local * Affine2D::Rotate(q.eulerAngles().z);
  Vector3 s = t->localScale();
  if (s.x != 1.0f || s.y != 1.0f) local = local * Affine2D::Scale(s.x, s.y);
  out.world = parent.world * local;
  return out;
}

UIPlacement ScreenPlacement() {
  Vector2 screen = Input::screenSize();
  UIPlacement p;
  p.rect = {0, 0, screen.x, screen.y};
  return p;
}

Canvas* RootCanvas(const Transform* t) {
  Canvas* root = nullptr;
  // A later match replaces an earlier one, so the canvas nearest the top of the hierarchy wins.
  for (const Transform* cur = t; cur; cur = cur->parent())
    if (Canvas* c = cur->gameObject()->GetComponent<Canvas>(); c && c->enabled()) root = c;
  return root;
}

UIPlacement Resolve(const Transform* t) {
  static thread_local std::vector<const Transform*> chain;
  chain.clear();
  int rootIndex = -1;
  Canvas* root = nullptr;
  for (const Transform* cur = t; cur; cur = cur->parent()) {
    chain.push_back(cur);
    if (Canvas* c = cur->gameObject()->GetComponent<Canvas>(); c && c->enabled()) {
      root = c;
      rootIndex = static_cast<int>(chain.size()) - 1;
    }
  }
  UIPlacement p;
  int i;
  if (root) {
    p = root->RootPlacement();
    // The chain runs from `t` at index 0 upwards. The root placement already covers the canvas
    // object, so the first child to place is one index below it; when `t` is that canvas, the loop
    // does nothing.
    i = rootIndex - 1;
  } else {
    // Outside any canvas: laid out on the screen at scale 1.
    p = ScreenPlacement();
    i = static_cast<int>(chain.size()) - 1;
  }
  for (; i >= 0; --i) {
    const Transform* node = chain[static_cast<size_t>(i)];
    p = PlaceChild(node, node->gameObject()->GetComponent<RectTransform>(), p);
  }
  return p;
}

}  // namespace fl::uilayout
