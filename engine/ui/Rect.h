#pragma once
// An axis-aligned rectangle: position of the bottom-left corner and size.
#include "engine/core/Math.h"

namespace fl {

struct Rect {
  float x = 0, y = 0;           // bottom-left corner
  float width = 0, height = 0;  // never negative for rectangles the UI produces

  constexpr Rect() = default;
  constexpr Rect(float x_, float y_, float w, float h) : x(x_), y(y_), width(w), height(h) {}
  static constexpr Rect MinMax(float x0, float y0, float x1, float y1) { return {x0, y0, x1 - x0, y1 - y0}; }

  float xMin() const { return x; }
  float yMin() const { return y; }
  float xMax() const { return x + width; }
  float yMax() const { return y + height; }
  Vector2 min() const { return {x, y}; }
  Vector2 max() const { return {x + width, y + height}; }
  Vector2 size() const { return {width, height}; }
  Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }

  // Edges included on the low side, excluded on the high side, so two touching
  // rectangles never both contain a point on their shared edge.
  bool Contains(Vector2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
  // Overlap of the two, or an empty rectangle at `a`'s corner when they do not meet.
  static Rect Intersect(const Rect& a, const Rect& b);
};

inline Rect Rect::Intersect(const Rect& a, const Rect& b) {
  float x0 = a.x > b.x ? a.x : b.x;
  float y0 = a.y > b.y ? a.y : b.y;
  float x1 = a.xMax() < b.xMax() ? a.xMax() : b.xMax();
  float y1 = a.yMax() < b.yMax() ? a.yMax() : b.yMax();
  if (x1 <= x0 || y1 <= y0) return {a.x, a.y, 0, 0};
  return MinMax(x0, y0, x1, y1);
}

}  // namespace fl
