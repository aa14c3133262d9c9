#include "engine/ui/UISystem.h"

#include <algorithm>

#include "engine/render/DrawList2D.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIMesh.h"

namespace fl {

namespace {

// Enabled component of type T on an object without a RectTransform (which would cache it).
template <class T>
T* EnabledOn(GameObject* go) {
  for (auto& c : go->components())
    if (auto* t = dynamic_cast<T*>(c.get()); t && t->enableCalled()) return t;
  return nullptr;
}

Rect ScreenBounds(const UIPlacement& p) {
  const Rect& r = p.rect;
  Vector2 c[4] = {p.world.Apply({r.xMin(), r.yMin()}), p.world.Apply({r.xMin(), r.yMax()}),
                  p.world.Apply({r.xMax(), r.yMax()}), p.world.Apply({r.xMax(), r.yMin()})};
  float x0 = c[0].x, y0 = c[0].y, x1 = c[0].x, y1 = c[0].y;
  for (int i = 1; i < 4; ++i) {
    x0 = std::min(x0, c[i].x);
    y0 = std::min(y0, c[i].y);
    x1 = std::max(x1, c[i].x);
    y1 = std::max(y1, c[i].y);
  }
  return Rect::MinMax(x0, y0, x1, y1);
}

struct SortKey {
  Canvas* canvas;
  bool overlay;
  int order;
  float distance;
};

}  // namespace

// State handed down the hierarchy while laying out one canvas.
struct UISystem::Walk {
  Canvas* canvas = nullptr;
  Rect clip;
  bool clipped = false;
  float alpha = 1.0f;
  bool blocksRaycasts = true;
};

UISystem& UISystem::Get() { return Engine::Get().GetModule<UISystem>(); }

void UISystem::RegisterCanvas(Canvas* c) {
  if (std::find(canvases_.begin(), canvases_.end(), c) == canvases_.end()) canvases_.push_back(c);
}

void UISystem::UnregisterCanvas(Canvas* c) {
  auto it = std::find(canvases_.begin(), canvases_.end(), c);
  if (it != canvases_.end()) canvases_.erase(it);
}

const std::vector<UISystem::Element>& UISystem::Layout() {
  elements_.clear();
  static thread_local std::vector<SortKey> keys;
  keys.clear();
  for (Canvas* c : canvases_) {
    if (!c->isActiveAndEnabled() || !c->isRootCanvas()) continue;
    bool overlay = c->renderMode == RenderMode::ScreenSpaceOverlay;
    keys.push_back({c, overlay, c->sortingOrder, overlay ? 0.0f : c->cameraDistance()});
  }
  // World labels first (farthest first), then overlay canvases; by sorting order within each.
  std::stable_sort(keys.begin(), keys.end(), [](const SortKey& a, const SortKey& b) {
    if (a.overlay != b.overlay) return !a.overlay;
    if (a.order != b.order) return a.order < b.order;
    return a.distance > b.distance;
  });
  for (const SortKey& k : keys) {
    UIPlacement root = k.canvas->RootPlacement();
    if (!root.visible) continue;
    Walk w;
    w.canvas = k.canvas;
    Visit(w, k.canvas->transform(), root);
  }
  return elements_;
}

// `placement` is this node's own placement (the canvas root's, or placed in its parent).
void UISystem::Visit(Walk& parentWalk, Transform* t, const UIPlacement& placement) {
  GameObject* go = t->gameObject();
  if (!go->activeInHierarchy()) return;
  RectTransform* rt = go->GetComponent<RectTransform>();
  Graphic* g;
  CanvasGroup* group;
  RectMask2D* mask;
  if (rt) {
    g = rt->graphic_;
    group = rt->group_;
    mask = rt->mask_;
  } else {
    g = EnabledOn<Graphic>(go);
    group = EnabledOn<CanvasGroup>(go);
    mask = EnabledOn<RectMask2D>(go);
  }
  Walk w = parentWalk;
  if (group) {
    if (group->ignoreParentGroups) {
      w.alpha = group->alpha;
      w.blocksRaycasts = group->blocksRaycasts;
    } else {
      w.alpha *= group->alpha;
      w.blocksRaycasts = w.blocksRaycasts && group->blocksRaycasts;
    }
  }
  if (g) elements_.push_back({g, w.canvas, placement, w.clip, w.clipped, w.alpha, w.blocksRaycasts});
  if (mask) {
    Rect bounds = ScreenBounds(placement);
    w.clip = w.clipped ? Rect::Intersect(w.clip, bounds) : bounds;
    w.clipped = true;
  }
  for (Transform* child : t->children()) {
    if (!child->gameObject()->activeSelf()) continue;
    UIPlacement cp = uilayout::PlaceChild(child, child->gameObject()->GetComponent<RectTransform>(), placement);
    Visit(w, child, cp);
  }
}

void UISystem::BuildDrawList(DrawList2D& out) {
  uint32_t growth = Font::atlasGrowth();
  Layout();
  // A glyph atlas that grows while text is added changes the uv of glyphs placed
  // before it; the list is then built once more (every glyph is in the atlas by then).
  for (int attempt = 0; attempt < 3; ++attempt) {
    out.Clear();
    for (const Element& e : elements_) {
      if (e.alpha <= 0.0f) continue;
      if (e.clipped && Rect::Intersect(ScreenBounds(e.placement), e.clip).width <= 0) continue;  // masked out
      Vector4 clip = e.clipped ? Vector4{e.clip.x, e.clip.y, e.clip.width, e.clip.height} : Vector4{};
      Color tint = e.graphic->tint();
      tint.a *= e.alpha;
      UIMesh mesh(out, e.placement.world, tint, clip);
      e.graphic->Populate(mesh, e.placement.rect);
    }
    if (Font::atlasGrowth() == growth) break;
    growth = Font::atlasGrowth();
  }
}

DrawList2D& UISystem::BuildDrawList() {
  DrawList2D& list = FrameDrawList2D();
  BuildDrawList(list);
  return list;
}

void UISystem::OnRender() {
  // Nothing draws the list without a renderer (headless runs): pointer hits lay
  // the UI out on demand, so the frame's list is left alone.
  if (!Engine::Get().FindModule<Renderer>()) return;
  BuildDrawList();
}

GameObject* UISystem::Raycast(Vector2 screen) {
  Layout();
  return RaycastCurrentLayout(screen);
}

GameObject* UISystem::RaycastCurrentLayout(Vector2 screen) const {
  for (auto it = elements_.rbegin(); it != elements_.rend(); ++it) {
    const Element& e = *it;
    if (!e.graphic->raycastTarget || !e.blocksRaycasts || !e.canvas->receivesPointerEvents) continue;
    if (e.clipped && !e.clip.Contains(screen)) continue;
    Affine2D inv;
    if (!e.placement.world.Inverse(inv)) continue;
    if (e.placement.rect.Contains(inv.Apply(screen))) return e.graphic->gameObject();
  }
  return nullptr;
}

}  // namespace fl
