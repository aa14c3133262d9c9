#pragma once
// The --trace stream: one JSON line per traced occurrence
//   {"frame":12,"time":0.2,"kind":"callback","name":"onTileWon","args":[2]}
// Kinds used: "callback", "scene", "prefs", "sound", "music", "analytics", "state", "input", "log",
// "ad" (requests to the ad services and their answers: format, placement, result).
#include <string>
#include <string_view>
#include <type_traits>
#include <cstdio>
#include <vector>

#include "engine/core/Object.h"

namespace fl {

class Trace {
 public:
  static bool Open(const std::string& path);
  static void Close();
  static bool enabled() { return enabled_; }
  // `argsJson` is a JSON array text, "[]" when there are none.
  static void Emit(std::string_view kind, std::string_view name, std::string_view argsJson = "[]");
  // Like Emit, but only into the --trace file (the log copies its lines here; test
  // captures of traced occurrences stay free of them).
  static void EmitToFile(std::string_view kind, std::string_view name, std::string_view argsJson);

  // Test capture of emitted lines (works without a file).
  static void BeginCapture();
  static std::vector<std::string> EndCapture();

 private:
  static inline bool enabled_ = false;
};

// Appends a value as JSON to `out` (numbers, bools, strings, enums as integers,
// objects by name; anything else as null).
void TraceJsonString(std::string& out, std::string_view s);
template <class T>
void TraceArg(std::string& out, const T& v);


template <class T>
void TraceArg(std::string& out, const T& v) {
  using D = std::decay_t<T>;
  if constexpr (std::is_same_v<D, bool>) {
    out += v ? "true" : "false";
  } else if constexpr (std::is_enum_v<D>) {
    out += std::to_string(static_cast<long long>(v));
  } else if constexpr (std::is_integral_v<D>) {
    out += std::to_string(v);
  } else if constexpr (std::is_floating_point_v<D>) {
    char buf[32];
    snprintf(buf, sizeof buf, "%.6g", static_cast<double>(v));
    out += buf;
  } else if constexpr (std::is_convertible_v<const D&, std::string_view>) {
    TraceJsonString(out, std::string_view(v));
  } else if constexpr (std::is_pointer_v<D>) {
    using P = std::remove_cv_t<std::remove_pointer_t<D>>;
    if constexpr (std::is_base_of_v<Object, P>) {
      if (v) TraceJsonString(out, v->name()); else out += "null";
    } else if constexpr (std::is_polymorphic_v<P>) {
      const Object* o = dynamic_cast<const Object*>(v);
      if (o) TraceJsonString(out, o->name()); else out += "null";
    } else {
      out += "null";
    }
  } else {
    out += "null";
  }
}

template <class... Args>
std::string TraceArgs(const Args&... args) {
  std::string out = "[";
  bool first = true;
  ((out += first ? "" : ",", first = false, TraceArg(out, args)), ...);
  out += "]";
  return out;
}

}  // namespace fl
