/*
 * Turns JSON content into typed values and keeps the loaded assets by type and name. A reader
 * pairs a JSON value with its file and path; its keyed reads go through Get, which checks presence
 * and type, and a bad value is recorded in a shared error list while a fallback is returned, so
 * one load can collect many problems. Child and Array hand out readers for nested values that
 * write to the same list, so that list must outlive them. Assets live in function-local statics,
 * and a reload moves them to a retired list that keeps old pointers valid until Clear.
 */
#include "engine/core/Assets.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <unordered_map>

#include "engine/core/Prefab.h"

namespace fl {

namespace {

// "a string", "an object": the article that reads right before a type name.
std::string WithArticle(std::string_view noun) {
  bool vowel = !noun.empty() && std::string_view("aeiou").find(noun.front()) != std::string_view::npos;
  return std::string(vowel ? "an " : "a ") + std::string(noun);
}

std::string Quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

// Decides whether a path can show the key as .key or must quote it. Only ASCII letters, digits and
// underscores count as plain, and an empty key does not.
bool IsPlainKey(std::string_view key) {
  if (key.empty()) return false;
  for (char c : key) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    if (!ok) return false;
  }
  return true;
}

// An integral number that fits an int; `out` is set when true.
bool AsWholeInt(const JsonValue& v, int& out) {
  if (!v.isNumber()) return false;
  double d = v.AsDouble();
  // Accepts a number written with a fraction part of zero, so 3.0 reads as 3 while 3.5 is refused.
  // The range check below must come before the cast, which is undefined for a double that does not
  // fit.
  if (!v.isInteger() && d != std::floor(d)) return false;
  if (d < static_cast<double>(std::numeric_limits<int>::min()) ||
      d > static_cast<double>(std::numeric_limits<int>::max()))
    return false;
  out = static_cast<int>(v.isInteger() ? v.AsInt64() : static_cast<int64_t>(d));
  return true;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "#RRGGBB" or "#RRGGBBAA"; false when the text is neither.
bool ParseHexColour(std::string_view s, Color& out) {
  // The length check leaves exactly 6 or 8 digits after the '#', so reading pairs at i and i + 1
  // stays inside the text.
  if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
  // Alpha starts at 1 and is only overwritten by the eight-digit form. "#FF8000" gives 255/255 =
  // 1, 128/255 = about 0.502, 0 and alpha 1.
  float channels[4] = {0, 0, 0, 1};
  for (size_t i = 1, c = 0; i < s.size(); i += 2, ++c) {
    int hi = HexDigit(s[i]);
    int lo = HexDigit(s[i + 1]);
    if (hi < 0 || lo < 0) return false;
    channels[c] = static_cast<float>(hi * 16 + lo) / 255.0f;
  }
  out = Color(channels[0], channels[1], channels[2], channels[3]);
  return true;
}

// The integer in `v` (a number); records the problem at `key` when it has a fraction or is too big.
bool WholeOrFail(AssetReader& reader, std::string_view key, const JsonValue& v, int& out) {
  if (AsWholeInt(v, out)) return true;
  double d = v.AsDouble();
  // AsWholeInt gives one answer for two faults, so the value is looked at again to pick the
  // message: 3000000000 is whole but out of range, 2.5 is not an integer.
  reader.Fail(key, d == std::floor(d) ? "integer out of range: " + v.ValueAsText()
                                      : "expected an integer, found " + v.ValueAsText());
  return false;
}

// The index of `name` in `names`; records the problem at `key` and returns `onError` when absent.
int EnumOrFail(AssetReader& reader, std::string_view key, const std::string& name,
               const std::vector<std::string_view>& names, int onError) {
  // The result is a position in `names`, so the order of that list is part of the caller's
  // contract. The comparison is exact, including case.
  auto it = std::find(names.begin(), names.end(), name);
  if (it != names.end()) return static_cast<int>(it - names.begin());
  std::string problem = "unknown value " + Quoted(name) + " (expected one of: ";
  for (size_t i = 0; i < names.size(); ++i) {
    if (i) problem += ", ";
    problem += names[i];
  }
  problem += ")";
  reader.Fail(key, problem);
  return onError;
}

// The problem text of a value that is no colour; `found` describes what is there.
std::string ColourProblem(std::string_view found) {
  std::string problem = "expected a colour (\"#RRGGBB\", \"#RRGGBBAA\" or [r, g, b(, a)]), found ";
  problem += found;
  return problem;
}

// A bound as a designer would write it: 15, 0.05, 1e+06.
std::string NumberText(double v) {
  char buf[32];
  // Whole numbers below 1e15 are printed in full, since %g would turn 20000000 into 2e+07; the
  // limit also keeps the cast within long long. For the rest, the six digits of %g hide the noise
  // of a float widened to double, so 0.05f prints as 0.05.
  if (v == std::floor(v) && std::fabs(v) < 1e15)
    std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(v));
  else
    std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}

std::string RangeProblem(double min, double max, const std::string& found) {
  return "must be in [" + NumberText(min) + ", " + NumberText(max) + "], found " + found;
}

// A JSON number as a float; false when it is beyond what a float holds.
bool AsFiniteFloat(const JsonValue& v, float& out) {
  const double d = v.AsDouble();
  // The size is checked on the double, before narrowing, so that a number such as 1e39 is refused
  // instead of being converted out of range.
  if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max())) return false;
  out = static_cast<float>(d);
  return true;
}

// Loaded definition assets of one type: insertion order kept, names unique.
struct TypeStore {
  // `items` and `sources` run in parallel and `index` holds positions in both. Assets are never
  // removed one by one, only a whole store at a time, so the positions stay right.
  std::vector<std::shared_ptr<Asset>> items;
  std::vector<std::string> sources;               // the file each item came from ("" when made in code)
  std::unordered_map<std::string, size_t> index;  // name -> position in items
};

// Keyed by the address that TypeKey returns for each asset type. The static is built on first use,
// so assets can be added during static initialisation of other files.
std::unordered_map<const void*, TypeStore>& Stores() {
  static std::unordered_map<const void*, TypeStore> stores;
  return stores;
}

// Assets taken out of the lookup by a reload, kept alive for the pointers still held.
std::vector<std::shared_ptr<Asset>>& Retired() {
  static std::vector<std::shared_ptr<Asset>> retired;
  return retired;
}

std::string& ContentRootOverride() {
  static std::string root;
  return root;
}

}  // namespace

AssetReader::AssetReader(JsonValue value, std::string file, std::string path, AssetErrors* errors)
    : value_(std::move(value)), file_(std::move(file)), path_(std::move(path)), errors_(errors) {}

// Builds the path of a member: under "$", the key cityName gives $.cityName, while a key with a
// space gives $["city name"], with quotes and backslashes escaped.
std::string AssetReader::PathOf(std::string_view key) const {
  if (IsPlainKey(key)) return path_ + "." + std::string(key);
  std::string quoted;
  for (char c : key) {
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return path_ + "[\"" + quoted + "\"]";
}

bool AssetReader::ok() const {
  // Matches on message text, so it depends on the "file: path: problem" layout that Fail writes.
  const std::string prefix = file_ + ": " + path_;
  for (const std::string& m : errors_->messages) {
    if (m.size() <= prefix.size() || m.compare(0, prefix.size(), prefix) != 0) continue;
    const char next = m[prefix.size()];
    // The character after the prefix tells a real match from a longer sibling name: for $.city,
    // the message for $.city.size counts but the one for $.cityName does not.
    if (next == ':' || next == '.' || next == '[') return false;
  }
  return true;
}

void AssetReader::Fail(std::string_view problem) {
  std::string message = file_ + ": " + path_ + ": " + std::string(problem);
  // The same fault reached twice (say, a field read again) is reported once.
  if (std::find(errors_->messages.begin(), errors_->messages.end(), message) != errors_->messages.end()) return;
  errors_->messages.push_back(std::move(message));
}

void AssetReader::Fail(std::string_view key, std::string_view problem) {
  // A temporary reader at the member's path does the recording, so keyed problems get the same
  // layout and the same duplicate check.
  AssetReader(JsonValue(), file_, PathOf(key), errors_).Fail(problem);
}

// Common gate for keyed reads. Returns an empty value when the key is absent or of the wrong type,
// so callers test the type before using a fallback. Passing null for `expected` skips the type
// check, for fields that accept several forms.
JsonValue AssetReader::Get(std::string_view key, bool required, const char* expected) {
  if (!value_.isObject()) {
    // A reader whose own value was already reported as bad stays quiet.
    std::string prefix = file_ + ": " + path_ + ":";
    // When Child fails on a missing or mistyped object, the problem is recorded at the child's own
    // path. This search finds it there, so the reads that follow on that child add no further
    // errors.
    bool reported = std::any_of(errors_->messages.begin(), errors_->messages.end(),
                                [&](const std::string& m) { return m.rfind(prefix, 0) == 0; });
    if (!reported) Fail("expected an object, found " + std::string(value_.typeName()));
    return {};
  }
  if (!value_.Has(key)) {
    if (required) Fail(key, "missing required key");
    return {};
  }
  JsonValue v = value_[key];
  // An explicit null stands for "not given" where the field is optional.
  if (v.isNull() && !required) return {};
  if (expected && std::string_view(v.typeName()) != expected) {
    Fail(key, "expected " + WithArticle(expected) + ", found " + v.typeName());
    return {};
  }
  return v;
}

std::string AssetReader::String(std::string_view key) { return Get(key, true, "string").AsString(); }

std::string AssetReader::String(std::string_view key, std::string_view fallback) {
  JsonValue v = Get(key, false, "string");
  return v.isString() ? v.AsString() : std::string(fallback);
}

int AssetReader::Int(std::string_view key) {
  JsonValue v = Get(key, true, "number");
  int n = 0;
  // Relies on && running left to right: WholeOrFail expects a number, and Get has already reported
  // anything else.
  return v.isNumber() && WholeOrFail(*this, key, v, n) ? n : 0;
}

int AssetReader::Int(std::string_view key, int fallback) {
  JsonValue v = Get(key, false, "number");
  int n = 0;
  return v.isNumber() && WholeOrFail(*this, key, v, n) ? n : fallback;
}

namespace {
// A number read for `key` checked against [min, max]; records the problem and
// returns `onError` when it is out of range.
float CheckedFloat(AssetReader& r, std::string_view key, const JsonValue& v, float min, float max, float onError) {
  float f = 0;
  if (!AsFiniteFloat(v, f)) {
    r.Fail(key, "number out of range: " + v.ValueAsText());
    return onError;
  }
  // The limits are inclusive and are compared after narrowing to float, so a value that rounds to
  // a bound is accepted.
  if (f < min || f > max) {
    r.Fail(key, RangeProblem(min, max, v.ValueAsText()));
    return onError;
  }
  return f;
}

constexpr float kFloatMax = std::numeric_limits<float>::max();
}  // namespace

float AssetReader::Float(std::string_view key) { return Float(key, -kFloatMax, kFloatMax); }

float AssetReader::Float(std::string_view key, float fallback) { return Float(key, fallback, -kFloatMax, kFloatMax); }

float AssetReader::Float(std::string_view key, float min, float max) {
  JsonValue v = Get(key, true, "number");
  // A failed required read returns the value nearest to 0 inside the range: 0 for [-5, 5], but 1
  // for [1, 10]. `min` must not exceed `max`, as std::clamp requires.
  const float inRange = std::clamp(0.0f, min, max);
  return v.isNumber() ? CheckedFloat(*this, key, v, min, max, inRange) : inRange;
}

float AssetReader::Float(std::string_view key, float fallback, float min, float max) {
  JsonValue v = Get(key, false, "number");
  // The fallback is returned without a range check, so the caller has to pass one that lies inside
  // [min, max].
  return v.isNumber() ? CheckedFloat(*this, key, v, min, max, fallback) : fallback;
}

int AssetReader::Int(std::string_view key, int min, int max) {
  JsonValue v = Get(key, true, "number");
  int n = 0;
  if (!v.isNumber() || !WholeOrFail(*this, key, v, n)) return std::clamp(0, min, max);
  if (n < min || n > max) {
    Fail(key, RangeProblem(min, max, v.ValueAsText()));
    // A required read that is out of range returns the nearest bound, so 150 in [0, 100] gives 100
    // along with the error; the overload with a fallback returns that fallback instead.
    return std::clamp(n, min, max);
  }
  return n;
}

int AssetReader::Int(std::string_view key, int fallback, int min, int max) {
  JsonValue v = Get(key, false, "number");
  int n = 0;
  if (!v.isNumber() || !WholeOrFail(*this, key, v, n)) return fallback;
  if (n < min || n > max) {
    Fail(key, RangeProblem(min, max, v.ValueAsText()));
    return fallback;
  }
  return n;
}

bool AssetReader::Bool(std::string_view key) { return Get(key, true, "bool").AsBool(); }

bool AssetReader::Bool(std::string_view key, bool fallback) {
  JsonValue v = Get(key, false, "bool");
  return v.isBool() ? v.AsBool() : fallback;
}

Vector3 AssetReader::Vec3(std::string_view key, Vector3 fallback) {
  // No type is passed to Get, so a wrong type arrives here and can be reported with the array's
  // size or the kind of its contents.
  JsonValue v = Get(key, false, nullptr);
  if (v.isNull()) return fallback;
  bool ok = v.isArray() && v.size() == 3;
  // `ok` in the loop condition stops any indexing when the value is not an array of three, and
  // ends the loop at the first element that is not a number.
  for (size_t i = 0; ok && i < 3; ++i) ok = v[i].isNumber();
  if (!ok) {
    std::string found = v.isArray() ? "an array of " + std::to_string(v.size()) + " values" : v.typeName();
    if (v.isArray() && v.size() == 3) found = "an array holding a non-number";
    Fail(key, "expected an array of 3 numbers, found " + found);
    return fallback;
  }
  Vector3 out;
  // Pointers to the three members let one loop convert and check each axis in turn.
  float* axes[3] = {&out.x, &out.y, &out.z};
  for (size_t i = 0; i < 3; ++i) {
    if (!AsFiniteFloat(v[i], *axes[i])) {
      Fail(key, "expected an array of 3 numbers, found " + v[i].ValueAsText() + " (too large)");
      return fallback;
    }
  }
  return out;
}

namespace {
// Checks each axis of `p` against [min, max]; the problem names the first axis outside.
bool WithinBox(const Vector3& p, const Vector3& min, const Vector3& max, std::string& problem) {
  const float value[3] = {p.x, p.y, p.z};
  const float lo[3] = {min.x, min.y, min.z};
  const float hi[3] = {max.x, max.y, max.z};
  static constexpr const char* kAxis[3] = {"x", "y", "z"};
  for (int i = 0; i < 3; ++i) {
    if (value[i] < lo[i] || value[i] > hi[i]) {
      problem = std::string(kAxis[i]) + " " + RangeProblem(lo[i], hi[i], NumberText(value[i]));
      return false;
    }
  }
  return true;
}
}  // namespace

Vector3 AssetReader::Vec3(std::string_view key, Vector3 fallback, Vector3 min, Vector3 max) {
  const size_t before = errors_->messages.size();
  const Vector3 p = Vec3(key, fallback);
  // A longer error list means the plain read has just reported a problem. In that case, and for an
  // absent key or null, p is the fallback and is returned without being checked against the box.
  if (errors_->messages.size() != before || !Has(key) || value_[key].isNull()) return p;
  std::string problem;
  if (!WithinBox(p, min, max, problem)) {
    Fail(key, problem);
    return fallback;
  }
  return p;
}

// Like the keyed Vec3, but for the reader's own value, as with an element handed out by Array.
// There is no key, so problems are recorded at this reader's path, and a null is an error here and
// not a request for the fallback.
Vector3 AssetReader::AsVec3(Vector3 fallback, Vector3 min, Vector3 max) {
  const JsonValue& v = value_;
  bool ok = v.isArray() && v.size() == 3;
  for (size_t i = 0; ok && i < 3; ++i) ok = v[i].isNumber();
  if (!ok) {
    std::string found = v.isArray() ? "an array of " + std::to_string(v.size()) + " values" : v.typeName();
    if (v.isArray() && v.size() == 3) found = "an array holding a non-number";
    Fail("expected [x, y, z], found " + found);
    return fallback;
  }
  Vector3 out;
  float* axes[3] = {&out.x, &out.y, &out.z};
  for (size_t i = 0; i < 3; ++i) {
    if (!AsFiniteFloat(v[i], *axes[i])) {
      Fail("expected [x, y, z], found " + v[i].ValueAsText() + " (too large)");
      return fallback;
    }
  }
  std::string problem;
  if (!WithinBox(out, min, max, problem)) {
    Fail(problem);
    return fallback;
  }
  return out;
}

Color AssetReader::Colour(std::string_view key, Color fallback) {
  JsonValue v = Get(key, false, nullptr);
  // Get returns an empty value for an absent key and for an explicit null, and both mean the
  // fallback without an error.
  if (v.isNull()) return fallback;
  if (v.isString()) {
    Color c;
    if (ParseHexColour(v.AsString(), c)) return c;
    Fail(key, ColourProblem(Quoted(v.AsString())));
    return fallback;
  }
  bool ok = v.isArray() && (v.size() == 3 || v.size() == 4);
  for (size_t i = 0; ok && i < v.size(); ++i) ok = v[i].isNumber();
  if (!ok) {
    Fail(key, ColourProblem(v.isArray() ? v.Dump() : v.typeName()));
    return fallback;
  }
  // Three numbers leave alpha at 1, the same default as the six-digit hex form.
  return Color(v[0].AsFloat(), v[1].AsFloat(), v[2].AsFloat(), v.size() == 4 ? v[3].AsFloat() : 1.0f);
}

int AssetReader::Enum(std::string_view key, const std::vector<std::string_view>& names) {
  JsonValue v = Get(key, true, "string");
  // After an error the first name's index is returned, so 0 alone does not tell a caller that the
  // read succeeded; the error list does.
  return v.isString() ? EnumOrFail(*this, key, v.AsString(), names, 0) : 0;
}

int AssetReader::Enum(std::string_view key, const std::vector<std::string_view>& names, int fallback) {
  JsonValue v = Get(key, false, "string");
  return v.isString() ? EnumOrFail(*this, key, v.AsString(), names, fallback) : fallback;
}

const Prefab* AssetReader::PrefabRef(std::string_view key, bool required) {
  JsonValue v = Get(key, required, "string");
  if (!v.isString()) return nullptr;
  std::string id = v.AsString();
  const Prefab* prefab = PrefabRegistry::Find(id);
  // An id that is given but unknown is an error even when the field is optional. Templates
  // therefore have to be registered before the assets that name them are read.
  if (!prefab) Fail(key, "unknown template " + Quoted(id));
  return prefab;
}

AssetReader AssetReader::Child(std::string_view key) {
  // The child gets its full path even when Get fails, which is what lets its later reads find the
  // error already recorded there.
  return AssetReader(Get(key, true, "object"), file_, PathOf(key), errors_);
}

std::vector<AssetReader> AssetReader::Array(std::string_view key, bool required) {
  std::vector<AssetReader> out;
  JsonValue v = Get(key, required, "array");
  std::string base = PathOf(key);
  out.reserve(v.size());
  for (size_t i = 0; i < v.size(); ++i) {
    // Each element's reader carries its index, so a problem in the third city is reported at
    // $.cities[2].
    out.emplace_back(v[i], file_, base + "[" + std::to_string(i) + "]", errors_);
  }
  return out;
}

std::vector<std::string> AssetReader::StringArray(std::string_view key, bool required) {
  std::vector<std::string> out;
  for (AssetReader& e : Array(key, required)) {
    if (e.value().isString()) {
      out.push_back(e.value().AsString());
    } else {
      // A bad element is reported and left out, so after an error the result is shorter than the
      // array in the file and later positions shift. FloatArray and IntArray do the same.
      e.Fail(std::string("expected a string, found ") + e.value().typeName());
    }
  }
  return out;
}

std::vector<float> AssetReader::FloatArray(std::string_view key, bool required) {
  std::vector<float> out;
  for (AssetReader& e : Array(key, required)) {
    float f = 0;
    if (e.value().isNumber() && AsFiniteFloat(e.value(), f)) {
      out.push_back(f);
    } else if (e.value().isNumber()) {
      e.Fail("number out of range: " + e.value().ValueAsText());
    } else {
      e.Fail(std::string("expected a number, found ") + e.value().typeName());
    }
  }
  return out;
}

std::vector<int> AssetReader::IntArray(std::string_view key, bool required) {
  std::vector<int> out;
  for (AssetReader& e : Array(key, required)) {
    int n = 0;
    // AsWholeInt is also false for a non-number, so the branches after it separate three cases:
    // too big, fractional, and not a number.
    if (AsWholeInt(e.value(), n)) {
      out.push_back(n);
    } else if (e.value().isNumber()) {
      double d = e.value().AsDouble();
      e.Fail(d == std::floor(d) ? "integer out of range: " + e.value().ValueAsText()
                                : "expected an integer, found " + e.value().ValueAsText());
    } else {
      e.Fail(std::string("expected an integer, found ") + e.value().typeName());
    }
  }
  return out;
}

// Keeps the first asset under a name and refuses later ones. `name` may refer into the asset
// itself, as it does for assets made in code; moving the shared pointer leaves the asset in place,
// so the reference holds while the name is copied into the index.
bool AssetDatabase::Store(const void* type, const std::string& name, std::shared_ptr<Asset> a, std::string source,
                          std::string* firstSource) {
  TypeStore& store = Stores()[type];
  auto it = store.index.find(name);
  if (it != store.index.end()) {
    if (firstSource) {
      const std::string& first = store.sources[it->second];
      *firstSource = first.empty() ? "the game's code" : first;
    }
    return false;
  }
  // The size before the push is the position the new item will get, so this line has to come
  // before the push.
  store.index.emplace(name, store.items.size());
  store.items.push_back(std::move(a));
  store.sources.push_back(std::move(source));
  return true;
}

void AssetDatabase::RetireType(const void* type) {
  auto& stores = Stores();
  auto s = stores.find(type);
  if (s == stores.end()) return;
  // Ownership moves to the retired list before the store is erased; erasing first would free the
  // assets while definitions and scenes may still point at them. Afterwards the names are free for
  // a fresh load.
  for (auto& a : s->second.items) Retired().push_back(std::move(a));
  stores.erase(s);
}

void AssetDatabase::RetireAll() {
  for (auto& [type, store] : Stores())
    for (auto& a : store.items) Retired().push_back(std::move(a));
  Stores().clear();
}

// Returns a plain pointer that the database still owns, or null when the type or the name is
// unknown. The map is searched with a std::string key, hence the temporary copy of the name.
Asset* AssetDatabase::Lookup(const void* type, std::string_view name) {
  auto& stores = Stores();
  auto s = stores.find(type);
  if (s == stores.end()) return nullptr;
  auto it = s->second.index.find(std::string(name));
  return it == s->second.index.end() ? nullptr : s->second.items[it->second].get();
}

// Returns the assets in the order they were added, and an empty list for a type that has none.
std::vector<Asset*> AssetDatabase::LookupAll(const void* type) {
  std::vector<Asset*> out;
  auto& stores = Stores();
  auto s = stores.find(type);
  if (s == stores.end()) return out;
  out.reserve(s->second.items.size());
  for (const auto& a : s->second.items) out.push_back(a.get());
  return out;
}

// Drops the current and the retired assets alike, so a pointer obtained earlier must not be used
// afterwards unless its holder also shares ownership.
void AssetDatabase::Clear() {
  Stores().clear();
  Retired().clear();
}

JsonValue AssetDatabase::ReadFile(const std::string& path, AssetErrors* errors) {
  std::error_code ec;
  // The error-code overloads report file system failures without throwing, so a bad path becomes a
  // line in the error list.
  if (!std::filesystem::is_regular_file(path, ec)) {
    errors->messages.push_back(path + ": " + (std::filesystem::exists(path, ec) ? "not a file" : "file not found"));
    return {};
  }
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  if (in) text << in.rdbuf();
  if (!in || in.bad()) {
    errors->messages.push_back(path + ": cannot read file");
    return {};
  }
  std::string problem;
  std::optional<JsonValue> value = JsonValue::Parse(text.str(), &problem);
  if (!value) {
    errors->messages.push_back(path + ": invalid JSON at " + problem);
    return {};
  }
  return *value;
}

std::vector<std::string> AssetDatabase::ListJsonFiles(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    // A separate error code keeps an entry whose type cannot be read from ending the loop, which
    // stops as soon as `ec` is set. A folder that cannot be opened gives an empty list.
    std::error_code typeEc;
    if (!it->is_regular_file(typeEc)) continue;
    const std::filesystem::path& p = it->path();
    if (p.extension() == ".json") names.push_back(p.filename().string());
  }
  // Directory order is unspecified. Sorting makes the load order repeatable, and with it which of
  // two assets of the same name is kept.
  std::sort(names.begin(), names.end());
  std::vector<std::string> out;
  out.reserve(names.size());
  std::string prefix = folder.empty() || folder.back() == '/' ? folder : folder + "/";
  for (const std::string& n : names) out.push_back(prefix + n);
  return out;
}

// Works the folder out again on each call and stores it in one static string, so a reference kept
// by a caller changes with a later call. An override or environment variable that is empty counts
// as not set.
const std::string& AssetDatabase::ContentRoot() {
  static std::string resolved;
  if (!ContentRootOverride().empty()) {
    resolved = ContentRootOverride();
  } else if (const char* env = std::getenv("FLAGLINE_CONTENT_DIR"); env && *env) {
    resolved = env;
  } else {
    resolved = FLAGLINE_SOURCE_DIR "/content";
  }
  return resolved;
}

void AssetDatabase::SetContentRoot(std::string root) { ContentRootOverride() = std::move(root); }

}  // namespace fl
