#include "engine/ui/EventSystem.h"

#include <array>

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/input/Joystick.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

namespace fl {

namespace {

// Handlers called so far: none called since a layout means the layout is still current.
uint64_t gHandlerCalls = 0;

bool Receives(Component* c) {
  if (!c->gameObject()->activeInHierarchy()) return false;
  if (auto* b = ComponentCast<Behaviour>(c)) return b->enabled();
  return true;
}

template <class H>
bool HasHandler(GameObject* go) {
  for (auto& c : go->components())
    if (ComponentCast<H>(c.get()) && Receives(c.get())) return true;
  return false;
}

// The object itself or its nearest ancestor with an enabled H.
template <class H>
GameObject* HandlerObject(GameObject* go) {
  for (Transform* t = go ? go->transform() : nullptr; t; t = t->parent())
    if (HasHandler<H>(t->gameObject())) return t->gameObject();
  return nullptr;
}

// Calls `fn` on every enabled H of `go`. The targets are gathered first, since a
// handler may add, remove or destroy components.
template <class H, class F>
void Execute(GameObject* go, F fn) {
  if (!go) return;
  struct Target {
    Ref<Component> owner;
    H* handler;
  };
  std::array<Target, 16> targets;
  size_t n = 0;
  for (auto& c : go->components()) {
    if (n == targets.size()) break;
    if (auto* h = ComponentCast<H>(c.get()); h && Receives(c.get())) targets[n++] = {Ref<Component>(c.get()), h};
  }
  for (size_t i = 0; i < n; ++i)
    if (targets[i].owner) {
      ++gHandlerCalls;
      fn(*targets[i].handler);
    }
}

template <class H, class F>
GameObject* ExecuteHierarchy(GameObject* go, F fn) {
  GameObject* target = HandlerObject<H>(go);
  Execute<H>(target, fn);
  return target;
}

}  // namespace

EventSystem::EventSystem() {
  // The hooks look the module up on each call, so they stay safe after this engine is gone.
  Joystick::isPointerOverUI = [](int, Vector2 pos) {
    Engine* engine = Engine::TryGet();
    EventSystem* es = engine ? engine->FindModule<EventSystem>() : nullptr;
    return es && es->IsScreenPointOverUI(pos);
  };
  Joystick::screenRectOf = [](const GameObject* go, Vector4& r) {
    RectTransform* rt = go ? go->GetComponent<RectTransform>() : nullptr;
    if (!rt) return false;
    Rect w = rt->GetWorldRect();
    r = {w.x, w.y, w.width, w.height};
    return true;
  };
}

EventSystem& EventSystem::current() { return Engine::Get().GetModule<EventSystem>(); }

EventSystem::Pointer& EventSystem::PointerFor(int id) {
  for (auto& p : pointers_)
    if (p.id == id) return p;
  Pointer p;
  p.id = id;
  pointers_.push_back(p);
  return pointers_.back();
}

const EventSystem::Pointer* EventSystem::FindPointer(int id) const {
  for (auto& p : pointers_)
    if (p.id == id) return &p;
  return nullptr;
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const { return hoveredObject(pointerId) != nullptr; }

GameObject* EventSystem::hoveredObject(int pointerId) const {
  const Pointer* p = FindPointer(pointerId);
  return p && p->known ? p->hit.get() : nullptr;
}

GameObject* EventSystem::RaycastNow(Vector2 position) {
  UISystem* ui = Engine::Get().FindModule<UISystem>();
  if (!ui) return nullptr;
  // Checked against the UI as it is now: a handler may just have moved something.
  ui->LayoutForHits();
  laidOutAtCalls_ = gHandlerCalls;
  return ui->RaycastCurrentLayout(position);
}

PointerEventData EventSystem::MakeData(const Pointer& p) const {
  PointerEventData d;
  d.pointerId = p.id;
  d.position = p.position;
  d.delta = p.delta;
  d.pressPosition = p.pressPosition;
  d.dragging = p.dragging;
  d.pointerEnter = p.enter.get();
  d.pointerPress = p.press.get();
  d.pointerDrag = p.drag.get();
  d.pointerCurrentRaycast = p.hit.get();
  return d;
}

// Exit goes to the old object and its ancestors up to the one shared with the new
// object; enter to the new object and its ancestors up to the same one.
void EventSystem::UpdateHover(Pointer& p, GameObject* newEnter, PointerEventData& d) {
  GameObject* old = p.enter.get();
  if (old == newEnter) return;
  Transform* common = nullptr;
  if (old && newEnter)
    for (Transform* a = old->transform(); a; a = a->parent())
      if (newEnter->transform()->IsChildOf(a)) {
        common = a;
        break;
      }
  std::vector<Ref<GameObject>> chain;
  for (Transform* t = old ? old->transform() : nullptr; t && t != common; t = t->parent())
    chain.emplace_back(t->gameObject());
  p.enter = newEnter;
  d.pointerEnter = newEnter;
  for (auto& g : chain)
    if (g) Execute<IPointerExitHandler>(g.get(), [&](IPointerExitHandler& h) { h.OnPointerExit(d); });
  chain.clear();
  for (Transform* t = newEnter ? newEnter->transform() : nullptr; t && t != common; t = t->parent())
    chain.emplace_back(t->gameObject());
  for (auto& g : chain)
    if (g) Execute<IPointerEnterHandler>(g.get(), [&](IPointerEnterHandler& h) { h.OnPointerEnter(d); });
}

void EventSystem::ProcessEvent(const InputEvent& e) {
  using K = InputEvent::Kind;
  if (e.kind != K::PointerDown && e.kind != K::PointerMove && e.kind != K::PointerUp) return;

  Pointer& p = PointerFor(e.pointerId);
  p.delta = p.known ? e.position - p.position : Vector2{0, 0};
  p.position = e.position;
  p.known = true;
  p.released = false;
  GameObject* hit = RaycastNow(p.position);
  p.hit = hit;
  PointerEventData d = MakeData(p);

  if (e.kind == K::PointerDown) {
    UpdateHover(p, hit, d);
    if (p.down) return;  // a second press without a release: keep the first
    p.down = true;
    p.dragging = false;
    p.eligibleForClick = true;
    p.pressPosition = p.position;
    d.pressPosition = p.position;
    d.dragging = false;
    GameObject* pressed =
        ExecuteHierarchy<IPointerDownHandler>(hit, [&](IPointerDownHandler& h) { h.OnPointerDown(d); });
    if (!pressed) pressed = HandlerObject<IPointerClickHandler>(hit);
    p.press = pressed;
    p.drag = HandlerObject<IDragHandler>(hit);
  } else if (e.kind == K::PointerMove) {
    UpdateHover(p, hit, d);
    GameObject* drag = p.drag.get();
    if (p.down && drag) {
      if (!p.dragging && Vector2::Distance(p.position, p.pressPosition) >= pixelDragThreshold) {
        p.dragging = true;
        d.dragging = true;
        Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(d); });
        // A drag taken over by another object (a scroll area under a button) cancels the press.
        GameObject* press = p.press.get();
        if (press && press != drag) {
          Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
          p.press = nullptr;
          p.eligibleForClick = false;
          d.pointerPress = nullptr;
        }
      }
      if (p.dragging) Execute<IDragHandler>(drag, [&](IDragHandler& h) { h.OnDrag(d); });
    }
  } else {
    if (p.down) {
      GameObject* press = p.press.get();
      Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
      if (press && p.eligibleForClick && press == HandlerObject<IPointerClickHandler>(hit))
        Execute<IPointerClickHandler>(press, [&](IPointerClickHandler& h) { h.OnPointerClick(d); });
      if (p.dragging) Execute<IEndDragHandler>(p.drag.get(), [&](IEndDragHandler& h) { h.OnEndDrag(d); });
    }
    p.down = false;
    p.dragging = false;
    p.eligibleForClick = false;
    p.press = nullptr;
    p.drag = nullptr;
    if (p.id >= 0) {
      // A lifted finger leaves everything; it still counts as over the UI until
      // the next frame, so a tap's own frame can ask about it.
      UpdateHover(p, nullptr, d);
      p.released = true;
    } else {
      UpdateHover(p, hit, d);
    }
  }
}

void EventSystem::OnFrameStart() {
  std::erase_if(pointers_, [](const Pointer& p) { return p.released; });
  laidOutAtCalls_ = UINT64_MAX;
  // A full-screen cover (an ad) takes the pointers with its own view.
  if (screenCovered && screenCovered()) return;
  for (const InputEvent& e : Input::frameEvents()) ProcessEvent(e);
  // The UI may have moved under pointers that did not: refresh what they are over.
  for (Pointer& p : pointers_) {
    if (!p.known || p.released || (p.id >= 0 && !p.down)) continue;
    // Only handlers ran since this frame's events were hit-tested: unless one
    // did, the layout those hits used is still the UI's.
    UISystem* ui = Engine::Get().FindModule<UISystem>();
    GameObject* hit =
        laidOutAtCalls_ == gHandlerCalls && ui ? ui->RaycastCurrentLayout(p.position) : RaycastNow(p.position);
    p.hit = hit;
    PointerEventData d = MakeData(p);
    UpdateHover(p, hit, d);
  }
}

}  // namespace fl
