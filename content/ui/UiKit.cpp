/*
 * Turns Place values into anchored rectangles and composes the screens' widgets from them. Images
 * and texts start from MakeRect, which applies the Place and sets the UI layer; panels, buttons
 * and toggles are then combinations of images and texts. Labels and icons give up raycastTarget,
 * so the pointer reaches the background image that carries the Button or Toggle. The two canvas
 * builders stand apart and create their RectTransform themselves.
 */
#include "content/ui/UiKit.h"

#include "content/art/Sprites.h"
#include "engine/ui/SpriteAtlas.h"

namespace fl::ui {

namespace {
// The meaning of size depends on the anchors. With both anchors at one point it is the box itself;
// with anchors {0, 0} and {1, 1} it is added to the parent's size, so a width of -90 makes the box
// 90 units narrower than its parent.
void Apply(RectTransform* rt, const Place& p) {
  rt->SetAnchorMin(p.anchorMin);
  rt->SetAnchorMax(p.anchorMax);
  rt->SetPivot(p.pivot);
  rt->SetAnchoredPosition(p.position);
  rt->SetSizeDelta(p.size);
}
}  // namespace

GameObject* MakeCanvas(const std::string& name, Transform* parent, int sortingOrder) {
  RectTransform* rt = RectTransform::Create(name, parent);
  auto* canvas = rt->gameObject()->AddComponent<Canvas>();
  canvas->sortingOrder = sortingOrder;
  rt->gameObject()->SetLayer(kUiLayer);
  return rt->gameObject();
}

RectTransform* MakeWorldCanvas(const std::string& name, Transform* parent, Vector3 localPosition, Vector2 size,
                               float constantScale) {
  RectTransform* rt = RectTransform::Create(name, parent);
  rt->transform()->SetLocalPosition(localPosition);
  rt->SetSizeDelta(size);
  auto* canvas = rt->gameObject()->AddComponent<Canvas>();
  canvas->renderMode = RenderMode::WorldSpace;
  canvas->constantScale = constantScale;
  canvas->receivesPointerEvents = false;
  rt->gameObject()->SetLayer(kUiLayer);
  return rt;
}

RectTransform* MakeRect(const std::string& name, Transform* parent, const Place& place) {
  RectTransform* rt = RectTransform::Create(name, parent);
  Apply(rt, place);
  rt->gameObject()->SetLayer(kUiLayer);
  return rt;
}

Image* MakeImage(const std::string& name, Transform* parent, const Place& place, std::string_view sprite, Color color) {
  RectTransform* rt = MakeRect(name, parent, place);
  auto* img = rt->gameObject()->AddComponent<Image>();
  // Has to come before the lookup below. Calling it for each image spares the screens a setup step
  // of their own.
  content::RegisterSprites();
  img->sprite = UISprites::Get(sprite);
  img->color = color;
  // A bordered sprite is sliced so that its corners keep their shape when the image is stretched.
  // A null sprite is tolerated and leaves the type alone.
  if (img->sprite && (img->sprite->border.x > 0 || img->sprite->border.z > 0)) img->type = ImageType::Sliced;
  return img;
}

Image* MakePanel(const std::string& name, Transform* parent, const Place& place) {
  // The shadow is made first so that it draws behind the panel. Growing by 24 and dropping by 10
  // lets it show 22 units below a centred panel but only 2 above. It is a sibling, not a child, so
  // hiding or moving the returned panel leaves the shadow behind; put both under a common root and
  // switch that instead.
  Place shadowPlace = place;
  shadowPlace.position = place.position + Vector2{0, -10};
  shadowPlace.size = place.size + Vector2{24, 24};
  Image* shadow = MakeImage(name + " Shadow", parent, shadowPlace, "panel_shadow", palette::kShadow);
  shadow->raycastTarget = false;
  return MakeImage(name, parent, place, "panel", palette::kPanel);
}

Text* MakeText(const std::string& name, Transform* parent, const Place& place, std::string_view text, float size,
               Color color, TextAnchor align, bool bold) {
  RectTransform* rt = MakeRect(name, parent, place);
  auto* t = rt->gameObject()->AddComponent<Text>();
  t->SetText(text);
  t->fontSize = size;
  t->color = color;
  t->alignment = align;
  t->bold = bold;
  t->raycastTarget = false;
  return t;
}

Text* MakeWorldText(const std::string& name, Transform* parent, const Place& place, std::string_view text, float size) {
  Text* t = MakeText(name, parent, place, text, size, Color::white(), TextAnchor::MiddleCenter, true);
  t->outline = true;
  t->outlineWidth = 3;
  return t;
}

Button* MakeButton(const std::string& name, Transform* parent, const Place& place, std::string_view label, Color color,
                   std::string_view icon) {
  Image* bg = MakeImage(name, parent, place, "pill", color);
  auto* button = bg->gameObject()->AddComponent<Button>();
  button->targetGraphic = bg;
  // The label sits between the icon (or the rounded end) and the other rounded end,
  // with a clear gap on both sides.
  const float h = place.size.y;
  // Everything is derived from place.size.y, so the button needs a fixed height, not a stretched
  // one. At a height of 100 the pad is 32, the icon is 50 wide and covers 30 to 80, and the text
  // starts at 55 + 25 + 14 = 94.
  const float pad = h * 0.32f;
  float textLeft = pad;
  if (!icon.empty()) {
    const float s = h * 0.5f;
    Image* ic = MakeImage(name + " Icon", bg->transform(),
                          Place{{0, 0.5f}, {0, 0.5f}, {h * 0.55f, 0}, {s, s}, {0.5f, 0.5f}}, icon, Color::white());
    ic->raycastTarget = false;
    textLeft = h * 0.55f + s * 0.5f + h * 0.14f;
  }
  // Shifting by half the difference of the two margins turns a centred box into one with unequal
  // gaps. For a 250-wide button of height 100 with an icon, the shift is 31 and the width 124, so
  // the label runs from 94 to 218 and keeps 32 on the right.
  Text* t = MakeText(name + " Label", bg->transform(),
                     Place{{0, 0}, {1, 1}, {(textLeft - pad) * 0.5f, 0}, {-(textLeft + pad), 0}}, label, h * 0.4f,
                     Color::white(), TextAnchor::MiddleCenter, true);
  t->outline = true;
  t->outlineColor = Color(0, 0, 0, 0.25f);
  return button;
}

Button* MakeIconButton(const std::string& name, Transform* parent, const Place& place, std::string_view icon,
                       Color color) {
  Image* bg = MakeImage(name, parent, place, "circle", color);
  auto* button = bg->gameObject()->AddComponent<Button>();
  button->targetGraphic = bg;
  // The negative size insets the icon to 58% of the button, so a button of 100 shows an icon of
  // 58. This too relies on a fixed-size place.
  Image* ic =
      MakeImage(name + " Icon", bg->transform(),
                Place{{0, 0}, {1, 1}, {0, 0}, {-place.size.x * 0.42f, -place.size.y * 0.42f}}, icon, Color::white());
  ic->raycastTarget = false;
  return button;
}

Toggle* MakeIconToggle(const std::string& name, Transform* parent, const Place& place, std::string_view iconOn,
                       std::string_view iconOff, Color color) {
  Image* bg = MakeImage(name, parent, place, "circle", color);
  auto* toggle = bg->gameObject()->AddComponent<Toggle>();
  toggle->targetGraphic = bg;
  Place inner{{0, 0}, {1, 1}, {0, 0}, {-place.size.x * 0.42f, -place.size.y * 0.42f}};
  Image* on = MakeImage(name + " On", bg->transform(), inner, iconOn, Color::white());
  Image* off = MakeImage(name + " Off", bg->transform(), inner, iconOff, Color::white());
  on->raycastTarget = false;
  off->raycastTarget = false;
  // The toggle itself looks after the on image only; the off image is kept opposite to it by the
  // listener below.
  toggle->graphic = on;
  Ref<Image> offRef = off;
  toggle->onValueChanged.Add(
      off,
      [offRef](bool isOn) {
        if (Image* o = offRef.get()) o->SetEnabled(!isOn);
      },
      off);
  // The listener runs on changes, so the starting state has to be applied once by hand.
  off->SetEnabled(!toggle->isOn());
  return toggle;
}

// Skipping the notification also skips the listener that swaps the off image, so it is updated
// here. The image is found by the toggle's current name plus " Off", so renaming the toggle after
// it is built breaks the match and the image is left as it was.
void SetIconToggle(Toggle* toggle, bool on) {
  toggle->SetIsOnWithoutNotify(on);
  if (Transform* off = toggle->transform()->Find(toggle->name() + " Off"))
    if (auto* img = off->gameObject()->GetComponent<Image>()) img->SetEnabled(!on);
}

}  // namespace fl::ui
