/*
 * Describes each setting in two tables and uses them to fill the process-wide SdkSettings from a
 * JSON file and from the command line. Fields() ties a JSON key, and sometimes a flag, to a member
 * with its allowed values, while Switches() lists the flags that take no value. Load and
 * ApplyCommandLine both edit a copy, pass numbers and texts through SetFromText so both sources
 * obey the same limits, and store the copy only when everything was accepted. Each starts from the
 * settings in force, so whichever is called later wins.
 */
#include "engine/sdk/SdkSettings.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <optional>
#include <sstream>
#include <string_view>
#include <vector>

#include "engine/core/Json.h"
#include "engine/core/Log.h"

namespace fl {

namespace {

// How one setting is spelled in settings.json and on the command line.
struct Field {
  // Decides which member pointer below is used; SetFromText and Load follow that one without
  // testing it, so it must be set.
  enum class Kind { Bool, Float, Double, String, Int, StringList };
  const char* json;  // key in settings.json
  const char* flag;  // flag taking a value, or nullptr
  Kind kind;
  bool SdkSettings::*b = nullptr;
  float SdkSettings::*f = nullptr;
  double SdkSettings::*d = nullptr;
  std::string SdkSettings::*s = nullptr;
  // These are views, so the texts must outlive the table; the rows use string literals.
  std::vector<std::string_view> choices{};  // allowed strings; empty: any
  // Left at 0 and 0, a numeric row would accept nothing but 0, so every such row needs its own
  // bounds.
  double min = 0, max = 0;                  // allowed numbers, both included (numeric kinds only)
  // Placed after the bounds, so the positional rows of Fields() can stop before it; IntField and
  // ListField fill the last two members by name.
  int SdkSettings::*i = nullptr;
  std::vector<std::string> SdkSettings::*list = nullptr;
};

// Delays and durations: anything longer than an hour would only stall a run.
constexpr double kMaxSeconds = 3600;
// USD per impression; no network pays more, and millionths of it still fit 64 bits.
constexpr double kMaxRevenue = 1000;

// Builds a row that can only be set from the file, as it has no flag. The bounds must lie within
// int, because SetFromText narrows the number after checking them.
Field IntField(const char* json, int SdkSettings::*i, double min, double max) {
  Field f{json, nullptr, Field::Kind::Int};
  f.i = i;
  f.min = min;
  f.max = max;
  return f;
}

// Builds a file-only row without choices or bounds; Load checks the items of the list itself.
Field ListField(const char* json, std::vector<std::string> SdkSettings::*list) {
  Field f{json, nullptr, Field::Kind::StringList};
  f.list = list;
  return f;
}

// Setting texts end up inside request bodies and log lines: no quotes, backslashes
// or control characters. "" or why not.
std::string TextFault(const std::string& text) {
  // Unsigned, because where char is signed the bytes of UTF-8 letters would be negative and be
  // refused as control characters.
  for (unsigned char c : text) {
    if (c == '"') return "must not contain '\"'";
    if (c == '\\') return "must not contain '\\'";
    if (c < 0x20 || c == 0x7f) return "must not contain control characters";
  }
  return "";
}

// Flags without a value that set one field.
struct Switch {
  const char* flag;
  // A switch sets `b` to `value`, or `s` to `text`; the pointer left null is skipped.
  bool SdkSettings::*b = nullptr;
  bool value = true;
  std::string SdkSettings::*s = nullptr;
  // Must be set whenever `s` is, since a std::string cannot be assigned from a null pointer.
  const char* text = nullptr;
};

constexpr const char* kGameSection = "game";

// Compared letter for letter, so case and hyphens count.
const std::vector<std::string_view> kDependencyStatuses = {"available",
                                                           "unavailable-disabled",
                                                           "unavailable-invalid",
                                                           "unavailable-missing",
                                                           "unavailable-permission",
                                                           "unavailable-update-required",
                                                           "unavailable-updating",
                                                           "unavailable-other"};

// Rows with a null flag can be set only in the file, except the Bool ones, whose flags are in
// Switches(). Keys are matched exactly and may differ from the member's name: "Links" fills
// `links`, while "links" is reported as unknown. Each key and each flag must appear in one row
// only, because the lookups do not stop at the first match.
const std::vector<Field>& Fields() {
  using K = Field::Kind;
  using S = SdkSettings;
  // Built on the first call, which copies kDependencyStatuses, so that call must come after this
  // file's globals are initialised.
  static const std::vector<Field> fields = {
      {"noNetwork", nullptr, K::Bool, &S::noNetwork},
      {"reachability",
       "--reachability",
       K::String,
       nullptr,
       nullptr,
       nullptr,
       &S::reachability,
       {"auto", "none", "carrier", "lan"}},
      {"urlHandler", "--url-handler", K::String, nullptr, nullptr, nullptr, &S::urlHandler},
      {"adsEnabled", nullptr, K::Bool, &S::adsEnabled},
      {"adsFill", "--ads-fill", K::Double, nullptr, nullptr, &S::adsFill, nullptr, {}, 0.0, 1.0},
      {"adsInitDelay", "--ads-init-delay", K::Float, nullptr, &S::adsInitDelay, nullptr, nullptr, {}, 0.0, kMaxSeconds},
      {"adsNeverReady", nullptr, K::Bool, &S::adsNeverReady},
      {"adsLoadDelay", "--ads-delay", K::Float, nullptr, &S::adsLoadDelay, nullptr, nullptr, {}, 0.0, kMaxSeconds},
      {"adDuration", "--ad-duration", K::Float, nullptr, &S::adDuration, nullptr, nullptr, {}, 0.0, kMaxSeconds},
      {"interstitialCooldown",
       "--ads-cooldown",
       K::Float,
       nullptr,
       &S::interstitialCooldown,
       nullptr,
       nullptr,
       {},
       0.0,
       kMaxSeconds},
      {"adsShowFail", nullptr, K::Bool, &S::adsShowFail},
      {"adsCloseEarly", nullptr, K::Bool, &S::adsCloseEarly},
      {"adsClick", nullptr, K::Bool, &S::adsClick},
      {"adsClose", "--ads-close", K::String, nullptr, nullptr, nullptr, &S::adsClose, {"auto", "self", "click"}},
      {"adRevenue", "--ads-revenue", K::Double, nullptr, nullptr, &S::adRevenue, nullptr, {}, 0.0, kMaxRevenue},
      {"adNetwork", "--ads-network", K::String, nullptr, nullptr, nullptr, &S::adNetwork},
      {"consentRegion", "--consent-region", K::String, nullptr, nullptr, nullptr, &S::consentRegion, {"eea", "other"}},
      {"consentStatus",
       "--consent-status",
       K::String,
       nullptr,
       nullptr,
       nullptr,
       &S::consentStatus,
       {"unknown", "obtained", "not-required"}},
      {"consentUpdateError", "--consent-update-fail", K::String, nullptr, nullptr, nullptr, &S::consentUpdateError},
      {"consentFormError", "--consent-form-fail", K::String, nullptr, nullptr, nullptr, &S::consentFormError},
      {"consentFormSeconds",
       "--consent-form-seconds",
       K::Float,
       nullptr,
       &S::consentFormSeconds,
       nullptr,
       nullptr,
       {},
       0.0,
       kMaxSeconds},
      {"reviewFail", nullptr, K::Bool, &S::reviewFail},
      {"reviewLaunchFail", nullptr, K::Bool, &S::reviewLaunchFail},
      {"analyticsDependencies", "--analytics-deps", K::String, nullptr, nullptr, nullptr, &S::analyticsDependencies,
       kDependencyStatuses},
      {"messagingToken", "--messaging-token", K::String, nullptr, nullptr, nullptr, &S::messagingToken},
      {"sdkDelay", "--sdk-delay", K::Float, nullptr, &S::sdkDelay, nullptr, nullptr, {}, 0.0, kMaxSeconds},
      {"adBannerUnitId", nullptr, K::String, nullptr, nullptr, nullptr, &S::adBannerUnitId},
      {"adInterstitialUnitId", nullptr, K::String, nullptr, nullptr, nullptr, &S::adInterstitialUnitId},
      {"adRewardedUnitId", nullptr, K::String, nullptr, nullptr, nullptr, &S::adRewardedUnitId},
      {"adRewardedInterstitialUnitId", nullptr, K::String, nullptr, nullptr, nullptr,
       &S::adRewardedInterstitialUnitId},
      {"adTargetingKeyword", nullptr, K::String, nullptr, nullptr, nullptr, &S::adTargetingKeyword},
      {"ad_platform", nullptr, K::String, nullptr, nullptr, nullptr, &S::adPlatform},
      {"URL", nullptr, K::String, nullptr, nullptr, nullptr, &S::versionUrl},
      {"appCode", nullptr, K::String, nullptr, nullptr, nullptr, &S::appCode},
      {"securityKey", nullptr, K::String, nullptr, nullptr, nullptr, &S::securityKey},
      IntField("type", &S::versionType, -2147483648.0, 2147483647.0),
      {"appLink", nullptr, K::String, nullptr, nullptr, nullptr, &S::appLink},
      ListField("Links", &S::links),
  };
  return fields;
}

// These values skip SetFromText, so a text given here must itself be among the field's choices, as
// "eea" is for consentRegion. A switch may also store false: "--no-ads" clears adsEnabled.
const std::vector<Switch>& Switches() {
  using S = SdkSettings;
  static const std::vector<Switch> switches = {
      {"--no-network", &S::noNetwork, true},
      {"--no-ads", &S::adsEnabled, false},
      {"--ads-never-ready", &S::adsNeverReady, true},
      {"--ads-show-fail", &S::adsShowFail, true},
      {"--ads-close-early", &S::adsCloseEarly, true},
      {"--ads-click", &S::adsClick, true},
      {"--consent-required", nullptr, true, &S::consentRegion, "eea"},
      {"--review-fail", &S::reviewFail, true},
      {"--review-launch-fail", &S::reviewLaunchFail, true},
  };
  return switches;
}

std::string Join(const std::vector<std::string_view>& v) {
  std::string out;
  // The separator goes before every item but the first: "eea" and "other" give "eea, other".
  for (size_t i = 0; i < v.size(); ++i) out += (i ? ", " : "") + std::string(v[i]);
  return out;
}

// Stores `text` (a flag value) into the field; "" or why not.
std::string SetFromText(SdkSettings& s, const Field& f, const std::string& text) {
  // The field is written only after its checks have passed, so a refused text leaves `s` as it
  // was.
  switch (f.kind) {
    // Load stores booleans and lists itself, so these two answers are reached only if such a row
    // is given a flag.
    case Field::Kind::Bool:
      return "takes no value";
    case Field::Kind::StringList:
      return "takes a list";
    case Field::Kind::Int: {
      // strtoll sets errno on overflow but never clears it, so an older error would otherwise be
      // taken for this one.
      errno = 0;
      char* end = nullptr;
      const long long v = std::strtoll(text.c_str(), &end, 10);
      // `end` stops at the first character that is not part of the number, so "12x" is refused
      // rather than read as 12.
      if (text.empty() || *end != '\0' || errno == ERANGE) return "'" + text + "' is not a whole number";
      if (v < f.min || v > f.max) return "'" + text + "' is out of range";
      s.*f.i = static_cast<int>(v);
      return "";
    }
    case Field::Kind::Float:
    case Field::Kind::Double: {
      errno = 0;
      char* end = nullptr;
      const double v = std::strtod(text.c_str(), &end);
      // strtod also accepts "inf" and "nan". A NaN would slip through the range test below, where
      // both comparisons are false for it.
      if (text.empty() || *end != '\0' || errno == ERANGE || !std::isfinite(v)) return "'" + text + "' is not a number";
      if (v < f.min || v > f.max) {
        // For adsFill, "1.5" gives "'1.5' is out of range (0 … 1)".
        std::ostringstream os;
        os << "'" << text << "' is out of range (" << f.min << " … " << f.max << ")";
        return os.str();
      }
      if (f.kind == Field::Kind::Float)
        s.*f.f = static_cast<float>(v);
      else
        s.*f.d = v;
      return "";
    }
    case Field::Kind::String:
      // TextFault would refuse a NUL too, as a control character; testing first gives the clearer
      // message.
      if (text.find('\0') != std::string::npos) return "a NUL character inside the text is not allowed";
      if (std::string why = TextFault(text); !why.empty()) return why;
      // Without choices any text that passed the checks above is stored, the empty one included.
      if (!f.choices.empty()) {
        bool ok = false;
        for (auto c : f.choices) ok = ok || c == text;
        if (!ok) return "'" + text + "' is not one of " + Join(f.choices);
      }
      s.*f.s = text;
      return "";
  }
  return "unknown kind";
}

}  // namespace

// Reset, Load and ApplyCommandLine assign into this same object, so the reference stays good
// across them, but pointers into its strings may not.
SdkSettings& SdkSettings::current() {
  static SdkSettings settings;
  return settings;
}

// Also drops whatever the file and the flags had set.
void SdkSettings::Reset() { current() = SdkSettings{}; }

// Keys absent from the file keep their present value, so for flags to win over the file this has
// to run before ApplyCommandLine.
bool SdkSettings::Load(const std::string& dataDir, std::string* error) {
  std::string path = dataDir;
  // "data" becomes "data/settings.json"; an empty directory gives a path relative to the working
  // directory.
  if (!path.empty() && path.back() != '/') path += '/';
  path += "settings.json";
  // Every refusal leaves through here, before the copy is stored; `error` may be null.
  auto fail = [&](const std::string& why) {
    if (error) *error = path + ": " + why;
    return false;
  };
  // The overload with an error code does not throw. Asking for the status first tells a missing
  // file, which is fine, from one that exists but cannot be opened.
  std::error_code ec;
  const auto status = std::filesystem::status(path, ec);
  if (status.type() == std::filesystem::file_type::not_found) return true;
  if (status.type() == std::filesystem::file_type::directory) return fail("is a directory, not a settings file");
  std::ifstream in(path, std::ios::binary);
  if (!in) return fail(std::string("cannot be read: ") + std::strerror(errno));
  std::stringstream buf;
  buf << in.rdbuf();
  if (in.bad()) return fail(std::string("cannot be read: ") + std::strerror(errno));
  std::string parseError;
  std::optional<JsonValue> doc = JsonValue::Parse(buf.str(), &parseError);
  if (!doc) return fail("not valid JSON: " + parseError);
  if (!doc->isObject()) return fail("the top level must be an object");

  // Work on a copy, so a bad key late in the file does not leave the earlier ones applied.
  SdkSettings next = current();
  for (const std::string& key : doc->keys()) {
    const Field* field = nullptr;
    for (const Field& f : Fields())
      if (key == f.json) field = &f;
    // "game" holds the game's own settings, read by the game.
    if (!field && key == kGameSection) continue;
    if (!field) {
      Log::Warning(path + ": unknown setting '" + key + "' ignored");
      continue;
    }
    const JsonValue v = (*doc)[key];
    const std::string where = "'" + key + "': ";
    switch (field->kind) {
      case Field::Kind::Bool:
        // Only a JSON boolean will do; nothing is converted.
        if (!v.isBool()) return fail(where + "expected true or false, found " + v.Dump());
        next.*field->b = v.AsBool();
        break;
      case Field::Kind::Float:
      case Field::Kind::Double: {
        if (!v.isNumber()) return fail(where + "expected a number, found " + v.Dump());
        // The number goes back to text so that the file meets the same range check as a flag.
        std::string why = SetFromText(next, *field, v.ValueAsText());
        if (!why.empty()) return fail(where + why);
        break;
      }
      case Field::Kind::String: {
        if (!v.isString()) return fail(where + "expected a string, found " + v.Dump());
        std::string why = SetFromText(next, *field, v.AsString());
        if (!why.empty()) return fail(where + why);
        break;
      }
      case Field::Kind::Int: {
        if (!v.isInteger()) return fail(where + "expected a whole number, found " + v.Dump());
        std::string why = SetFromText(next, *field, v.ValueAsText());
        if (!why.empty()) return fail(where + why);
        break;
      }
      case Field::Kind::StringList: {
        if (!v.isArray()) return fail(where + "expected a list of strings, found " + v.Dump());
        // The list replaces the old one instead of adding to it, so an empty array clears it.
        std::vector<std::string> items;
        for (size_t n = 0; n < v.size(); ++n) {
          const JsonValue item = v[n];
          // Names the item by its index from 0, so the second link is reported as 'Links[1]'.
          const std::string at = "'" + key + "[" + std::to_string(n) + "]': ";
          if (!item.isString()) return fail(at + "expected a string, found " + item.Dump());
          // SetFromText does not take lists, so the text rule is applied to each item here.
          if (std::string why = TextFault(item.AsString()); !why.empty()) return fail(at + why);
          items.push_back(item.AsString());
        }
        next.*field->list = std::move(items);
        break;
      }
    }
  }
  current() = next;
  return true;
}

// The name is cut at '=', so "--ads-fill=0.5" is found and gives 1 as well, although its value is
// already attached; a caller must not then take the next argument too.
int SdkSettings::FlagArity(std::string_view flag) {
  if (auto eq = flag.find('='); eq != std::string_view::npos) flag = flag.substr(0, eq);
  for (const Switch& sw : Switches())
    if (flag == sw.flag) return 0;
  // Rows without a flag hold a null pointer, which must not be compared as text.
  for (const Field& f : Fields())
    if (f.flag && flag == f.flag) return 1;
  return -1;
}

// Arguments apply from left to right and the last one wins: "--consent-required --consent-region
// other" ends with "other". One bad value discards all of them.
bool SdkSettings::ApplyCommandLine(int argc, const char* const* argv, std::string* error) {
  SdkSettings next = current();
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i] ? argv[i] : "";
    std::string inlineValue;
    bool hasInline = false;
    // Splits at the first '=' only, so a value may contain more: "--url-handler=a=b" gives "a=b".
    // Arguments not starting with "--" stay whole.
    if (auto eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
      inlineValue = arg.substr(eq + 1);
      arg = arg.substr(0, eq);
      hasInline = true;
    }
    bool matched = false;
    for (const Switch& sw : Switches()) {
      if (arg != sw.flag) continue;
      matched = true;
      // A switch has one fixed effect, so "--no-ads=0" is refused rather than taken as turning ads
      // off.
      if (hasInline) {
        if (error) *error = arg + " takes no value";
        return false;
      }
      if (sw.b) next.*sw.b = sw.value;
      if (sw.s) next.*sw.s = sw.text;
    }
    if (matched) continue;
    for (const Field& f : Fields()) {
      if (!f.flag || arg != f.flag) continue;
      matched = true;
      std::string value;
      // Tested by the flag and not by an empty value, so "--ads-network=" stores an empty text.
      if (hasInline) {
        value = inlineValue;
      } else if (i + 1 < argc && argv[i + 1]) {
        // Takes the next argument whatever it looks like, even if it starts with "--", and steps
        // past it so it is not read as a flag.
        value = argv[++i];
      } else {
        if (error) *error = arg + " needs a value";
        return false;
      }
      std::string why = SetFromText(next, f, value);
      if (!why.empty()) {
        if (error) *error = arg + ": " + why;
        return false;
      }
    }
  }
  current() = next;
  return true;
}

}  // namespace fl
