/*
 * Turns an image's settings into quads or one polygon on the mesh. Populate picks the texture and
 * uv range, then branches: a sliced sprite goes to a nine-cell grid, and everything else is
 * optionally fitted to the sprite's aspect and drawn whole or partly filled. Partial fills cut
 * position and uv by the same fractions, so the picture is cropped and never squeezed.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/RectTransform.h"
#include "engine/ui/SpriteAtlas.h"
#include "engine/ui/UIMesh.h"

namespace fl {

namespace {

Vector2 LerpUV(const Vector4& uv, float tx, float ty) { return {uv.x + (uv.z - uv.x) * tx, uv.y + (uv.w - uv.y) * ty}; }

// The sprite's aspect fitted inside `r`, centred.
Rect FitAspect(const Rect& r, Vector2 spriteSize) {
  // Degenerate sizes return early, which keeps both divisions below away from zero.
  if (spriteSize.x <= 0 || spriteSize.y <= 0 || r.width <= 0 || r.height <= 0) return r;
  float aspect = spriteSize.x / spriteSize.y;
  Vector2 c = r.center();
  // A square sprite in a 200 x 100 rectangle has aspect 1 against 2, so it becomes 100 wide and is
  // centred horizontally.
  if (r.width / r.height > aspect) {
    float w = r.height * aspect;
    return {c.x - w * 0.5f, r.y, w, r.height};
  }
  float h = r.width / aspect;
  return {r.x, c.y - h * 0.5f, r.width, h};
}

void Sliced(UIMesh& mesh, const Rect& r, const Sprite& s, Color col, bool fillCenter, float ppu) {
  const Vector4& uv = s.uv;
  // Borders in local units, shrunk together when the rectangle is smaller than they are.
  float l = s.border.x / ppu, b = s.border.y / ppu, rr = s.border.z / ppu, t = s.border.w / ppu;
  // Borders of 20 and 40 in a width of 30 get k = 0.5, giving 10 and 20. The middle column is then
  // empty and the columns never overlap.
  if (l + rr > r.width && l + rr > 0) {
    float k = r.width / (l + rr);
    l *= k;
    rr *= k;
  }
  if (b + t > r.height && b + t > 0) {
    float k = r.height / (b + t);
    b *= k;
    t *= k;
  }
  const float xs[4] = {r.xMin(), r.xMin() + l, r.xMax() - rr, r.xMax()};
  const float ys[4] = {r.yMin(), r.yMin() + b, r.yMax() - t, r.yMax()};
  // Texture uv per sprite pixel. The uv cuts use the unshrunk borders, so a shrunk corner still
  // shows its whole artwork.
  const float su = s.size.x > 0 ? (uv.z - uv.x) / s.size.x : 0, sv = s.size.y > 0 ? (uv.w - uv.y) / s.size.y : 0;
  const float us[4] = {uv.x, uv.x + s.border.x * su, uv.z - s.border.z * su, uv.z};
  const float vs[4] = {uv.y, uv.y + s.border.y * sv, uv.w - s.border.w * sv, uv.w};
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) {
      if (i == 1 && j == 1 && !fillCenter) continue;
      mesh.Quad({xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}, {us[i], vs[j], us[i + 1], vs[j + 1]}, col, s.texture);
    }
}

// Point where a ray from the centre at `degrees` leaves the square [-1, 1]^2.
Vector2 SquareEdge(float degrees) {
  float a = degrees * Mathf::Deg2Rad;
  Vector2 d{std::cos(a), std::sin(a)};
  // The larger component of a unit vector is at least about 0.7, so the divisions are safe from
  // zero.
  float m = std::max(std::fabs(d.x), std::fabs(d.y));
  return {d.x / m, d.y / m};
}

void Radial(UIMesh& mesh, const Rect& r, const Vector4& uv, const Texture2D* tex, Color col, float amount, int origin,
            bool clockwise) {
  static constexpr float kStart[4] = {-90, 0, 90, 180};  // bottom, right, top, left
  const float start = kStart[std::clamp(origin, 0, 3)];
  const float sweep = amount * 360.0f;
  const float dir = clockwise ? -1.0f : 1.0f;

  // Angles travelled from the start at which the sweep passes a corner.
  float corners[4];
  int n = 0;
  for (float c : {45.0f, 135.0f, 225.0f, 315.0f}) {
    // Adding 720 keeps the fmod argument positive, as the signed difference is never below -405.
    // Clockwise from the bottom (start -90), the corner at 225 gives -315 + 720 = 405, so 45
    // degrees travelled.
    float travelled = std::fmod((c - start) * dir + 720.0f, 360.0f);
    if (travelled > 0 && travelled < sweep) corners[n++] = travelled;
  }
  for (int i = 1; i < n; ++i)  // at most four
    for (int j = i; j > 0 && corners[j - 1] > corners[j]; --j) std::swap(corners[j - 1], corners[j]);

  // Room for the centre, the start, up to four corners and the end.
  Vector2 local[7], uvs[7];
  int count = 0;
  auto add = [&](Vector2 unit) {
    float tx = (unit.x + 1) * 0.5f, ty = (unit.y + 1) * 0.5f;
    local[count] = {r.x + r.width * tx, r.y + r.height * ty};
    uvs[count] = LerpUV(uv, tx, ty);
    ++count;
  };
  add({0, 0});
  add(SquareEdge(start));
  // Without the corners, in order of travel, the outline would cut straight across them. Half a
  // turn from the bottom passes two, making five points.
  for (int i = 0; i < n; ++i) add(SquareEdge(start + dir * corners[i]));
  add(SquareEdge(start + dir * sweep));
  mesh.Polygon(local, uvs, count, col, tex);
}

}  // namespace

void Image::SetNativeSize() {
  if (!sprite) return;
  if (auto* rt = rectTransform()) rt->SetSizeDelta(sprite->size);
}

void Image::Populate(UIMesh& mesh, const Rect& rect) {
  // Plain rectangles take the atlas's white texel, so they batch with sprites and text.
  static const Sprite* const white = UISprites::Get("pixel");
  // A sliced image without a sprite also ends up as a plain quad.
  const Sprite* source = sprite ? sprite : white;
  const Texture2D* tex = source ? source->texture : nullptr;
  const Vector4 uv = source ? source->uv : Vector4{0, 0, 1, 1};
  if (type == ImageType::Sliced && sprite) {
    Sliced(mesh, rect, *sprite, color, fillCenter, pixelsPerUnitMultiplier > 0 ? pixelsPerUnitMultiplier : 1.0f);
    return;
  }
  Rect r = preserveAspect && sprite ? FitAspect(rect, sprite->size) : rect;
  if (type != ImageType::Filled) {
    mesh.Quad(r.min(), r.max(), uv, color, tex);
    return;
  }
  const float amount = Mathf::Clamp01(fillAmount);
  if (amount <= 0) return;
  // A full fill needs no cut, whatever the method.
  if (amount >= 1) {
    mesh.Quad(r.min(), r.max(), uv, color, tex);
    return;
  }
  switch (fillMethod) {
    case FillMethod::Horizontal: {
      bool fromRight = fillOrigin == kOriginRight;
      // Filling 0.25 of a width of 200 from the right starts 50 before xMax and samples 0.75 to 1
      // of the uv range.
      float x0 = fromRight ? r.xMax() - r.width * amount : r.xMin();
      float t0 = fromRight ? 1 - amount : 0, t1 = fromRight ? 1 : amount;
      Vector2 a = LerpUV(uv, t0, 0), b = LerpUV(uv, t1, 1);
      mesh.Quad({x0, r.yMin()}, {x0 + r.width * amount, r.yMax()}, {a.x, a.y, b.x, b.y}, color, tex);
      break;
    }
    case FillMethod::Vertical: {
      bool fromTop = fillOrigin == kOriginTop;
      float y0 = fromTop ? r.yMax() - r.height * amount : r.yMin();
      float t0 = fromTop ? 1 - amount : 0, t1 = fromTop ? 1 : amount;
      Vector2 a = LerpUV(uv, 0, t0), b = LerpUV(uv, 1, t1);
      mesh.Quad({r.xMin(), y0}, {r.xMax(), y0 + r.height * amount}, {a.x, a.y, b.x, b.y}, color, tex);
      break;
    }
    case FillMethod::Radial360:
      Radial(mesh, r, uv, tex, color, amount, fillOrigin, fillClockwise);
      break;
  }
}

}  // namespace fl
