/*
 * Command-line reader for the analytics log. It parses the arguments, checks that the database
 * exists, opens it through AnalyticsStore, copies out the rows and the total, closes it and then
 * prints either aligned text or JSON lines. Usage errors end the run before the log is touched.
 */
#include "engine/sdk/AnalyticsTool.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <system_error>

#include "engine/prefs/DataDirectory.h"
#include "engine/sdk/AnalyticsStore.h"

namespace fl {

namespace {

constexpr const char* kUsage =
    "usage: flagline analytics [--data-dir DIR] [--last N] [--json]\n"
    "  prints the logged analytics events, oldest first: time, source, name, flush flag, parameters\n"
    "  --last N  only the latest N events\n"
    "  --json    one JSON object per line (id, time, runTime, frame, source, name, flush, params)\n";

std::string JsonString(const std::string& s) {
  std::string out = "\"";
  for (unsigned char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

}  // namespace

int AnalyticsCommand(const std::vector<std::string>& args) { return AnalyticsCommand(args, std::cout, std::cerr); }

int AnalyticsCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  bool json = false;
  size_t last = 0;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (i == 0 && a == "analytics") continue;
    if (DataDirectory::TakeArgument(args, i)) continue;
    if (a == "--json") {
      json = true;
    } else if (a == "--last" && i + 1 < args.size()) {
      const std::string& v = args[++i];
      char* end = nullptr;
      errno = 0;
      const long long n = std::strtoll(v.c_str(), &end, 10);
      // Rejects an empty value, trailing text such as the x in 12x, and numbers out of range. Zero
      // is refused too, because Rows would take it to mean all rows.
      if (v.empty() || *end || errno || n <= 0) {
        err << "flagline analytics: --last needs a positive count, not '" << v << "'\n";
        return 2;
      }
      last = static_cast<size_t>(n);
    } else if (a == "--help" || a == "-h") {
      out << kUsage;
      return 0;
    } else {
      err << "flagline analytics: unknown argument '" << a << "'\n" << kUsage;
      return 2;
    }
  }
  const std::string file = DataDirectory::PathOf("analytics.db");
  std::error_code ec;
  // Tested before Open, which would create the data directory. A missing log is not an error, and
  // with --json nothing is printed, so the output holds only JSON lines.
  if (!std::filesystem::exists(file, ec)) {
    if (!json) out << "No analytics events: " << file << " does not exist.\n";
    return 0;
  }
  std::string error;
  // Passing error makes Open hand the reason back for err instead of logging it.
  if (!AnalyticsStore::Open(DataDirectory::Get(), &error)) {
    err << "flagline analytics: " << error << "\n";
    return 1;
  }
  // Rows come back as copies, so the log can be closed before printing. The total is read
  // separately because --last may have cut the list.
  const std::vector<AnalyticsRow> rows = AnalyticsStore::Rows(last);
  const int64_t total = AnalyticsStore::Count();
  AnalyticsStore::Close();

  if (json) {
    for (const AnalyticsRow& r : rows) {
      // The parameters are already JSON text and go out unquoted; an empty string becomes {} to
      // keep the line valid.
      out << "{\"id\":" << r.id << ",\"time\":" << JsonString(r.wallTime) << ",\"runTime\":" << r.runTime
          << ",\"frame\":" << r.frame << ",\"source\":" << JsonString(r.source) << ",\"name\":" << JsonString(r.name)
          << ",\"flush\":" << (r.flush ? "true" : "false") << ",\"params\":" << (r.params.empty() ? "{}" : r.params)
          << "}\n";
    }
    return 0;
  }
  out << file << ": " << total << (total == 1 ? " event" : " events");
  if (rows.size() < static_cast<size_t>(total)) out << ", the latest " << rows.size() << " shown";
  out << "\n";
  for (const AnalyticsRow& r : rows) {
    // Pads the source to seven characters, the length of "wrapper", so sdk gets four spaces. The
    // size test keeps the unsigned subtraction from wrapping on longer names.
    out << r.wallTime << "  " << r.source << (r.source.size() < 7 ? std::string(7 - r.source.size(), ' ') : "") << "  "
        << r.name << (r.flush ? "  [flush]" : "") << "  " << r.params << "\n";
  }
  return 0;
}

}  // namespace fl
