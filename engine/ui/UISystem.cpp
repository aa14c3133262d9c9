/*
 * Keeps a laid-out element list for each root canvas and joins them into one screen-space list for
 * drawing and pointer hits. Layout sorts the visible root canvases, walks again only those whose
 * recorded hierarchy no longer matches, and rebuilds the joined list when a layout, a canvas map
 * or the order changed. Visit records nodes in the same depth-first order in which Unchanged later
 * reads them, so the two must change together. Elements are stored relative to their canvas, which
 * lets a canvas move without a new walk.
 */
#include "engine/ui/UISystem.h"

#include <algorithm>

#include "engine/camera/Camera.h"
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

// Takes all four corners, so a rotated rectangle yields the upright box around it.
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
  void* layout;  // the canvas's UISystem::CanvasLayout
  bool overlay;
  int order;
  float distance;
  UIPlacement placement;  // the canvas's root placement
};

}  // namespace

// State handed down the hierarchy while laying out one canvas.
struct UISystem::Walk {
  Canvas* canvas = nullptr;
  // Relative to the canvas during the walk, and meaningful only while `clipped` is set.
  Rect clip;
  bool clipped = false;
  float alpha = 1.0f;
  bool blocksRaycasts = true;
};

UISystem& UISystem::Get() { return Engine::Get().GetModule<UISystem>(); }

void UISystem::RegisterCanvas(Canvas* c) {
  // canvases_ and layouts_ are parallel: the same index means the same canvas, so entries are
  // added and erased in pairs.
  if (std::find(canvases_.begin(), canvases_.end(), c) == canvases_.end()) {
    canvases_.push_back(c);
    layouts_.push_back(std::make_unique<CanvasLayout>());
    layouts_.back()->canvas = c;
  }
  MarkStructureChanged();
}

void UISystem::UnregisterCanvas(Canvas* c) {
  auto it = std::find(canvases_.begin(), canvases_.end(), c);
  if (it != canvases_.end()) {
    // The index comes from `it`, which erasing from canvases_ would invalidate, so the layout goes
    // first.
    layouts_.erase(layouts_.begin() + (it - canvases_.begin()));
    canvases_.erase(it);
  }
  // The joined list may hold the dropped canvas's elements.
  drawOrder_.clear();
  // With drawOrder_ empty too, the next Layout sees a different length and joins again if any
  // canvas is left to show.
  elements_.clear();
  MarkStructureChanged();
}

namespace {

bool Same(const Affine2D& a, const Affine2D& b) {
  return a.a == b.a && a.b == b.b && a.c == b.c && a.d == b.d && a.tx == b.tx && a.ty == b.ty;
}

bool Same(Vector2 a, Vector2 b) { return a.x == b.x && a.y == b.y; }

bool Same(const Rect& a, const Rect& b) {
  return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

// A canvas-relative rectangle on the screen, for maps without rotation.
Rect MapRect(const Affine2D& m, const Rect& r) {
  // A negative scale swaps the mapped corners, so minimum and maximum are taken again.
  Vector2 a = m.Apply({r.xMin(), r.yMin()}), b = m.Apply({r.xMax(), r.yMax()});
  return Rect::MinMax(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y));
}

}  // namespace

// True when the subtree at `t` is still what nodes[i...] recorded; advances `i`
// past it. Only the recorded pointers of objects found alive are read.
bool UISystem::Unchanged(const CanvasLayout& c, size_t& i, Transform* t, bool root) {
  if (i >= c.nodes.size()) return false;
  const Node& n = c.nodes[i++];
  // The id and generation catch a different object that has come to live at the recorded address.
  if (n.transform != t || t->id() != n.id || t->generation() != n.generation) return false;
  GameObject* go = t->gameObject();
  if (go->activeSelf() != n.active) return false;
  // Nothing below an inactive object was recorded, so this one node stands for its whole subtree.
  if (!n.active) return true;
  if (RectTransform* rt = n.rect) {
    if (!Same(rt->anchorMin(), n.anchorMin) || !Same(rt->anchorMax(), n.anchorMax) || !Same(rt->pivot(), n.pivot) ||
        !Same(rt->anchoredPosition(), n.anchoredPosition) || !Same(rt->sizeDelta(), n.sizeDelta))
      return false;
    if (rt->graphic_ != n.graphic || rt->group_ != n.group || rt->mask_ != n.mask) return false;
  }
  // A root canvas's own rotation and scale are part of its root placement.
  if (!root) {
    const Quaternion q = t->localRotation();
    const Vector3 s = t->localScale();
    if (q.x != n.rotation.x || q.y != n.rotation.y || q.z != n.rotation.z || q.w != n.rotation.w || s.x != n.scale.x ||
        s.y != n.scale.y)
      return false;
  }
  if (const CanvasGroup* g = n.group)
    if (g->alpha() != n.groupAlpha || g->blocksRaycasts() != n.groupBlocks ||
        g->ignoreParentGroups() != n.groupIgnoresParents)
      return false;
  const auto& kids = t->children();
  // The count must match before the children are compared, or the index would run into the nodes
  // of a neighbouring subtree.
  if (kids.size() != n.childCount) return false;
  for (Transform* child : kids)
    if (!Unchanged(c, i, child, false)) return false;
  return true;
}

// Returns the joined elements in drawing order. With hitsOnly, canvases that receive no pointer
// events are left out. The reference points to elements_, whose content changes with the next join
// or when a canvas is unregistered.
const std::vector<UISystem::Element>& UISystem::Layout(bool hitsOnly) {
  static thread_local std::vector<SortKey> keys;
  keys.clear();
  const Camera* camera = Camera::main();
  for (size_t i = 0; i < canvases_.size(); ++i) {
    Canvas* c = canvases_[i];
    CanvasLayout& cl = *layouts_[i];
    if ((hitsOnly && !c->receivesPointerEvents) || !c->isActiveAndEnabled()) continue;
    const uint32_t stamp = c->transform()->changeStamp();
    // The root test is repeated only after the canvas's transform stamp or the structure version
    // has moved.
    if (cl.rootCheckStamp != stamp || cl.rootCheckVersion != structureVersion_) {
      cl.isRoot = c->isRootCanvas();
      cl.rootCheckStamp = stamp;
      cl.rootCheckVersion = structureVersion_;
    }
    if (!cl.isRoot) continue;
    bool overlay = c->renderMode == RenderMode::ScreenSpaceOverlay;
    const Canvas::ScreenPlace& place = c->PlaceOnScreen(camera);
    keys.push_back({&cl, overlay, c->sortingOrder, overlay ? 0.0f : place.distance, place.placement});
  }
  // World labels first (farthest first), then overlay canvases; by sorting order within
  // each. An insertion sort: stable, allocation-free, and the order rarely changes
  // between calls.
  auto before = [](const SortKey& a, const SortKey& b) {
    if (a.overlay != b.overlay) return !a.overlay;
    if (a.order != b.order) return a.order < b.order;
    return a.distance > b.distance;
  };
  for (size_t i = 1; i < keys.size(); ++i) {
    if (!before(keys[i], keys[i - 1])) continue;
    SortKey k = keys[i];
    size_t j = i;
    for (; j > 0 && before(k, keys[j - 1]); --j) keys[j] = keys[j - 1];
    keys[j] = k;
  }
  // A list joined for hits may lack canvases that drawing needs, so switching between the two uses
  // joins again.
  bool joinAgain = keys.size() != drawOrder_.size() || joinedForHits_ != hitsOnly;
  bool laidOut = false, checked = false;
  for (size_t k = 0; k < keys.size(); ++k) {
    CanvasLayout& cl = *static_cast<CanvasLayout*>(keys[k].layout);
    Canvas* canvas = cl.canvas;
    // drawOrder_[k] is read only while joinAgain is false, which means that both lists have the
    // same length.
    if (!joinAgain && drawOrder_[k] != &cl) joinAgain = true;
    const UIPlacement& root = keys[k].placement;
    cl.world = root.world;
    // A moved canvas only needs its kept elements mapped again, not a new walk.
    if (!Same(cl.joinedWorld, root.world)) joinAgain = true;
    const uint64_t watched = Transform::watchedChangeCount();
    if (cl.valid && cl.structureVersion == structureVersion_ && cl.visible == root.visible &&
        Same(cl.rootRect, root.rect)) {
      if (!root.visible) continue;
      // Equal counters mean that no recorded input has been reported as changed, so even the
      // comparison is skipped.
      if (cl.seenLayoutChanges == layoutChanges_ && cl.seenWatchedChanges == watched) continue;
      checked = true;
      size_t i = 0;
      // The counters are shared by all canvases, so a change may belong to another one; the
      // comparison settles it. Matching the full node count also makes sure that no recorded nodes
      // are left over.
      if (Unchanged(cl, i, canvas->transform(), true) && i == cl.nodes.size()) {
        cl.seenLayoutChanges = layoutChanges_;
        cl.seenWatchedChanges = watched;
        continue;
      }
    }
    cl.rootRect = root.rect;
    cl.visible = root.visible;
    cl.structureVersion = structureVersion_;
    cl.seenLayoutChanges = layoutChanges_;
    cl.seenWatchedChanges = watched;
    cl.valid = true;
    cl.nodes.clear();
    cl.elements.clear();
    if (root.visible) {
      Walk w;
      w.canvas = canvas;
      // Only the rectangle is taken from the root placement. Its map is left out here, since the
      // join multiplies it in and would otherwise apply it twice.
      UIPlacement local;
      local.rect = root.rect;
      Visit(w, cl, canvas->transform(), local);
    }
    laidOut = true;
    joinAgain = true;
  }
  // Counts calls that laid out something, not canvases: two canvases walked in one call add one.
  if (laidOut) ++layoutPasses_;
  if (checked) ++layoutChecks_;
  if (joinAgain) {
    joinedForHits_ = hitsOnly;
    drawOrder_.clear();
    elements_.clear();
    for (const SortKey& k : keys) {
      CanvasLayout& cl = *static_cast<CanvasLayout*>(k.layout);
      drawOrder_.push_back(&cl);
      cl.joinedWorld = cl.world;
      for (const Element& local : cl.elements) {
        // Works on a copy, so the canvas-relative original can be mapped again when the canvas
        // moves.
        Element& e = elements_.emplace_back(local);
        e.placement.world = cl.world * local.placement.world;
        e.placement.visible = cl.visible;
        if (e.clipped) e.clip = MapRect(cl.world, local.clip);
      }
    }
  }
  return elements_;
}

// Appends `t`'s identity to the record a kept layout is checked against; the rest of
// the node is filled in by the walk when `t` is laid out.
void UISystem::RecordNode(CanvasLayout& out, Transform* t, bool active) {
  t->Watch();
  Node n;
  n.transform = t;
  n.id = t->id();
  n.generation = t->generation();
  n.active = active;
  out.nodes.push_back(n);
}

// `placement` is this node's own placement (the canvas root's, or placed in its parent).
void UISystem::Visit(Walk& parentWalk, CanvasLayout& out, Transform* t, const UIPlacement& placement) {
  GameObject* go = t->gameObject();
  const size_t self = out.nodes.size();
  RecordNode(out, t, go->activeSelf());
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
  {
    // This reference holds only inside the block: visiting children appends to nodes and may move
    // its storage.
    Node& n = out.nodes[self];
    n.rect = rt;
    if (rt) {
      n.anchorMin = rt->anchorMin();
      n.anchorMax = rt->anchorMax();
      n.pivot = rt->pivot();
      n.anchoredPosition = rt->anchoredPosition();
      n.sizeDelta = rt->sizeDelta();
    }
    n.rotation = t->localRotation();
    n.scale = t->localScale();
    n.graphic = g;
    n.group = group;
    n.mask = mask;
    if (group) {
      n.groupAlpha = group->alpha();
      n.groupBlocks = group->blocksRaycasts();
      n.groupIgnoresParents = group->ignoreParentGroups();
    }
    n.childCount = static_cast<uint32_t>(t->children().size());
  }
  // A copy for this subtree, so groups and masks found here don't affect siblings.
  Walk w = parentWalk;
  if (group) {
    // Under a parent alpha of 0.5, a group with 0.8 gives 0.8 when it ignores parents and 0.4 when
    // it doesn't.
    if (group->ignoreParentGroups()) {
      w.alpha = group->alpha();
      w.blocksRaycasts = group->blocksRaycasts();
    } else {
      w.alpha *= group->alpha();
      w.blocksRaycasts = w.blocksRaycasts && group->blocksRaycasts();
    }
  }
  // Added before the children, so it is drawn beneath them, and before its own mask is applied, so
  // a mask clips its descendants but not the graphic on the same object.
  if (g) out.elements.push_back({g, w.canvas, placement, w.clip, w.clipped, w.alpha, w.blocksRaycasts});
  if (mask) {
    Rect bounds = ScreenBounds(placement);
    // Nested masks can only narrow the area, never widen it.
    w.clip = w.clipped ? Rect::Intersect(w.clip, bounds) : bounds;
    w.clipped = true;
  }
  for (Transform* child : t->children()) {
    if (!child->gameObject()->activeSelf()) {
      // An inactive child still gets a node, because Unchanged expects one for each child and must
      // notice when it is switched on.
      RecordNode(out, child, false);
      continue;
    }
    UIPlacement cp = uilayout::PlaceChild(child, child->gameObject()->GetComponent<RectTransform>(), placement);
    Visit(w, out, child, cp);
  }
}

void UISystem::BuildDrawList(DrawList2D& out) {
  // Read before any glyph is requested, so growth during the first attempt is noticed below.
  uint32_t growth = Font::atlasGrowth();
  Layout();
  // A glyph atlas that grows while text is added changes the uv of glyphs placed
  // before it; the list is then built once more (every glyph is in the atlas by then).
  for (int attempt = 0; attempt < 3; ++attempt) {
    // Each attempt starts from an empty list; otherwise the quads of the one before would be drawn
    // as well.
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
    // No growth during this attempt means that the uv already written still match the atlas.
    // Otherwise the next attempt makes each Text rebuild its quads, since it compares the growth
    // count too.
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
  LayoutForHits();
  return RaycastCurrentLayout(screen);
}

GameObject* UISystem::RaycastCurrentLayout(Vector2 screen) const {
  // Later elements are drawn over earlier ones, so the search runs from the end and the first hit
  // is the topmost.
  for (auto it = elements_.rbegin(); it != elements_.rend(); ++it) {
    const Element& e = *it;
    // The canvas is tested here as well, because the list may come from a layout made for drawing,
    // which includes canvases without pointer events. Alpha is not considered, so a fully faded
    // element can still be hit unless its group stops blocking.
    if (!e.graphic->raycastTarget || !e.blocksRaycasts || !e.canvas->receivesPointerEvents) continue;
    if (e.clipped && !e.clip.Contains(screen)) continue;
    Affine2D inv;
    if (!e.placement.world.Inverse(inv)) continue;
    // The point is brought into local units, so a rotated element is tested against its true
    // outline, not its screen bounds. A map without an inverse was skipped above.
    if (e.placement.rect.Contains(inv.Apply(screen))) return e.graphic->gameObject();
  }
  return nullptr;
}

}  // namespace fl
