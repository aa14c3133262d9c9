#include "engine/core/Assets.h"

#include <algorithm>
#include <cmath>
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
  if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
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
  reader.Fail(key, d == std::floor(d) ? "integer out of range: " + v.ValueAsText()
                                      : "expected an integer, found " + v.ValueAsText());
  return false;
}

// The index of `name` in `names`; records the problem at `key` and returns `onError` when absent.
int EnumOrFail(AssetReader& reader, std::string_view key, const std::string& name,
               const std::vector<std::string_view>& names, int onError) {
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

// Loaded definition assets of one type: insertion order kept, names unique.
struct TypeStore {
  std::vector<std::shared_ptr<Asset>> items;
  std::unordered_map<std::string, size_t> index;  // name -> position in items
};

std::unordered_map<const void*, TypeStore>& Stores() {
  static std::unordered_map<const void*, TypeStore> stores;
  return stores;
}

std::string& ContentRootOverride() {
  static std::string root;
  return root;
}

}  // namespace

AssetReader::AssetReader(JsonValue value, std::string file, std::string path, AssetErrors* errors)
    : value_(std::move(value)), file_(std::move(file)), path_(std::move(path)), errors_(errors) {}

std::string AssetReader::PathOf(std::string_view key) const {
  if (IsPlainKey(key)) return path_ + "." + std::string(key);
  std::string quoted;
  for (char c : key) {
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return path_ + "[\"" + quoted + "\"]";
}

void AssetReader::Fail(std::string_view problem) {
  std::string message = file_ + ": " + path_ + ": " + std::string(problem);
  // The same fault reached twice (say, a field read again) is reported once.
  if (std::find(errors_->messages.begin(), errors_->messages.end(), message) != errors_->messages.end()) return;
  errors_->messages.push_back(std::move(message));
}

void AssetReader::Fail(std::string_view key, std::string_view problem) {
  AssetReader(JsonValue(), file_, PathOf(key), errors_).Fail(problem);
}

JsonValue AssetReader::Get(std::string_view key, bool required, const char* expected) {
  if (!value_.isObject()) {
    // A reader whose own value was already reported as bad stays quiet.
    std::string prefix = file_ + ": " + path_ + ":";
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
  return v.isNumber() && WholeOrFail(*this, key, v, n) ? n : 0;
}

int AssetReader::Int(std::string_view key, int fallback) {
  JsonValue v = Get(key, false, "number");
  int n = 0;
  return v.isNumber() && WholeOrFail(*this, key, v, n) ? n : fallback;
}

float AssetReader::Float(std::string_view key) { return Get(key, true, "number").AsFloat(); }

float AssetReader::Float(std::string_view key, float fallback) {
  JsonValue v = Get(key, false, "number");
  return v.isNumber() ? v.AsFloat() : fallback;
}

bool AssetReader::Bool(std::string_view key) { return Get(key, true, "bool").AsBool(); }

bool AssetReader::Bool(std::string_view key, bool fallback) {
  JsonValue v = Get(key, false, "bool");
  return v.isBool() ? v.AsBool() : fallback;
}

Vector3 AssetReader::Vec3(std::string_view key, Vector3 fallback) {
  JsonValue v = Get(key, false, nullptr);
  if (v.isNull()) return fallback;
  bool ok = v.isArray() && v.size() == 3;
  for (size_t i = 0; ok && i < 3; ++i) ok = v[i].isNumber();
  if (!ok) {
    std::string found = v.isArray() ? "an array of " + std::to_string(v.size()) + " values" : v.typeName();
    if (v.isArray() && v.size() == 3) found = "an array holding a non-number";
    Fail(key, "expected an array of 3 numbers, found " + found);
    return fallback;
  }
  return {v[0].AsFloat(), v[1].AsFloat(), v[2].AsFloat()};
}

Color AssetReader::Colour(std::string_view key, Color fallback) {
  JsonValue v = Get(key, false, nullptr);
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
  return Color(v[0].AsFloat(), v[1].AsFloat(), v[2].AsFloat(), v.size() == 4 ? v[3].AsFloat() : 1.0f);
}

int AssetReader::Enum(std::string_view key, const std::vector<std::string_view>& names) {
  JsonValue v = Get(key, true, "string");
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
  if (!prefab) Fail(key, "unknown template " + Quoted(id));
  return prefab;
}

AssetReader AssetReader::Child(std::string_view key) {
  return AssetReader(Get(key, true, "object"), file_, PathOf(key), errors_);
}

std::vector<AssetReader> AssetReader::Array(std::string_view key, bool required) {
  std::vector<AssetReader> out;
  JsonValue v = Get(key, required, "array");
  std::string base = PathOf(key);
  out.reserve(v.size());
  for (size_t i = 0; i < v.size(); ++i) {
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
      e.Fail(std::string("expected a string, found ") + e.value().typeName());
    }
  }
  return out;
}

std::vector<float> AssetReader::FloatArray(std::string_view key, bool required) {
  std::vector<float> out;
  for (AssetReader& e : Array(key, required)) {
    if (e.value().isNumber()) {
      out.push_back(e.value().AsFloat());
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

void AssetDatabase::Store(const void* type, const std::string& name, std::shared_ptr<Asset> a) {
  TypeStore& store = Stores()[type];
  auto it = store.index.find(name);
  if (it != store.index.end()) {
    store.items[it->second] = std::move(a);
    return;
  }
  store.index.emplace(name, store.items.size());
  store.items.push_back(std::move(a));
}

Asset* AssetDatabase::Lookup(const void* type, std::string_view name) {
  auto& stores = Stores();
  auto s = stores.find(type);
  if (s == stores.end()) return nullptr;
  auto it = s->second.index.find(std::string(name));
  return it == s->second.index.end() ? nullptr : s->second.items[it->second].get();
}

std::vector<Asset*> AssetDatabase::LookupAll(const void* type) {
  std::vector<Asset*> out;
  auto& stores = Stores();
  auto s = stores.find(type);
  if (s == stores.end()) return out;
  out.reserve(s->second.items.size());
  for (const auto& a : s->second.items) out.push_back(a.get());
  return out;
}

void AssetDatabase::Clear() { Stores().clear(); }

JsonValue AssetDatabase::ReadFile(const std::string& path, AssetErrors* errors) {
  std::error_code ec;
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
    std::error_code typeEc;
    if (!it->is_regular_file(typeEc)) continue;
    const std::filesystem::path& p = it->path();
    if (p.extension() == ".json") names.push_back(p.filename().string());
  }
  std::sort(names.begin(), names.end());
  std::vector<std::string> out;
  out.reserve(names.size());
  std::string prefix = folder.empty() || folder.back() == '/' ? folder : folder + "/";
  for (const std::string& n : names) out.push_back(prefix + n);
  return out;
}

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
