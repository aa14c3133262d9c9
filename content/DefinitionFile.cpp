/*
 * Reads definition files and checks their fields, recording problems instead of stopping at the
 * first. ReadDefinitionFile opens a file and passes an AssetReader to the loader's callback, which
 * calls the field helpers. A helper that finds a bad value records it and returns a placeholder,
 * so reading goes on; the placeholder must not be used, and the false result of ReadDefinitionFile
 * tells the caller so.
 */
#include "content/DefinitionFile.h"

#include <cmath>
#include <cstdio>

#include "engine/core/Log.h"

namespace fl::content {

namespace {

std::string Text(double v) {
  char text[32];
  // %g keeps six significant digits: 10000 prints as is, 1234567 as 1.23457e+06.
  std::snprintf(text, sizeof text, "%g", v);
  return text;
}

// Reads a required number; `bad` names the problem for a value out of range (empty: fine).
template <class Check>
float CheckedFloat(AssetReader& r, std::string_view key, Check bad) {
  // A missing key or wrong type is left to r.Float, so the range check only sees real numbers.
  if (!r.value().isObject() || !r.Has(key)) return r.Float(key);
  const JsonValue v = r.value()[key];
  if (!v.isNumber()) return r.Float(key);
  const double d = v.AsDouble();
  // Tested before the bound because infinity would pass a check such as d > 0.
  const std::string problem = std::isfinite(d) ? bad(d) : std::string("must be a finite number");
  if (!problem.empty()) {
    r.Fail(key, problem + ", found " + Text(d));
    return 0.0f;
  }
  return static_cast<float>(d);
}

template <class Check>
int CheckedInt(AssetReader& r, std::string_view key, Check bad) {
  // The bound is checked on the double, before any conversion to int; a value within it is still
  // read through r.Int.
  if (!r.value().isObject() || !r.Has(key) || !r.value()[key].isNumber()) return r.Int(key);
  const JsonValue v = r.value()[key];
  const std::string problem = bad(v.AsDouble());
  if (!problem.empty()) {
    r.Fail(key, problem + ", found " + Text(v.AsDouble()));
    return 0;
  }
  return r.Int(key);
}

}  // namespace

bool ReadDefinitionFile(const std::string& relativePath, AssetErrors* errors,
                        const std::function<void(AssetReader&)>& read) {
  const size_t before = errors->messages.size();
  const std::string file = AssetDatabase::ContentRoot() + "/" + relativePath;
  JsonValue root = AssetDatabase::ReadFile(file, errors);
  // An unreadable file never reaches `read`, which would otherwise add follow-on problems for an
  // empty root.
  if (errors->messages.size() != before) return false;
  AssetReader r(root, file, "$", errors);
  read(r);
  return errors->messages.size() == before;
}

float PositiveFloat(AssetReader& r, std::string_view key) {
  // An empty string means the value is fine; -2 is reported as "must be positive, found -2".
  return CheckedFloat(r, key, [](double d) { return d > 0 ? "" : std::string("must be positive"); });
}

float NonNegativeFloat(AssetReader& r, std::string_view key) {
  return CheckedFloat(r, key, [](double d) { return d >= 0 ? "" : std::string("must not be negative"); });
}

float FractionFloat(AssetReader& r, std::string_view key) {
  return CheckedFloat(r, key, [](double d) { return d >= 0 && d <= 1 ? "" : std::string("must lie between 0 and 1"); });
}

int PositiveInt(AssetReader& r, std::string_view key) {
  return CheckedInt(r, key, [](double d) { return d > 0 ? "" : std::string("must be positive"); });
}

int NonNegativeInt(AssetReader& r, std::string_view key) {
  return CheckedInt(r, key, [](double d) { return d >= 0 ? "" : std::string("must not be negative"); });
}

Vector3 Position(AssetReader& r, std::string_view key) {
  if (!r.value().isObject() || !r.Has(key)) {
    r.Float(key);  // records the missing key
    return {};
  }
  const JsonValue v = r.value()[key];
  bool shape = v.isArray() && v.size() == 3;
  // Testing `shape` in the condition prevents indexing into a value that is not a three-element
  // array.
  for (size_t i = 0; shape && i < 3; ++i) shape = v[i].isNumber();
  if (!shape) return r.Vec3(key, {});  // reports the shape
  for (size_t i = 0; i < 3; ++i) {
    const double d = v[i].AsDouble();
    // The limit itself is allowed: 10000 passes, 10000.5 is rejected.
    if (!std::isfinite(d) || std::fabs(d) > kMaxCoordinate) {
      r.Fail(key, "a coordinate beyond " + Text(kMaxCoordinate) + ", found " + Text(d));
      return {};
    }
  }
  return r.Vec3(key, {});
}

Color HexColour(AssetReader& r, std::string_view key, float alpha) {
  // A wrong type is reported here and returns at once, so the reads below do not handle it.
  if (r.value().isObject() && r.Has(key) && !r.value()[key].isString()) {
    r.Fail(key, std::string("expected a colour \"#RRGGBB\", found ") + r.value()[key].typeName());
    return {};
  }
  r.String(key);  // records a missing key
  Color c = r.Colour(key, Color::white());
  c.a = alpha;
  return c;
}

void LogProblems(const AssetErrors& errors) {
  for (const std::string& m : errors.messages) LogError(m);
}

}  // namespace fl::content
