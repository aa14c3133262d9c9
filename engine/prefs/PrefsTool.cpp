/*
 * Lists the saved keys of one store as an aligned table, or deletes them all after a typed
 * confirmation. Arguments are parsed first and a bad one ends the command before the store is
 * touched; then the file must exist, the store is opened, and one snapshot of its entries serves
 * both the listing and the counts in the reset messages. The helpers only turn a key or a value
 * into visible text.
 */
#include "engine/prefs/PrefsTool.h"

#include "engine/core/Json.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string_view>

#include "engine/prefs/DataDirectory.h"
#include "engine/prefs/PlayerPrefs.h"

namespace fl {

namespace {

constexpr const char* kUsage =
    "usage: flagline prefs [--data-dir DIR]          list every saved key, its type and value\n"
    "       flagline prefs --reset [--data-dir DIR]  delete every saved key (asks first)\n";

// Strings are shown as JSON strings so that blanks and control characters are visible.
std::string Quoted(std::string_view s) {
  std::string out;
  AppendJsonString(out, s);
  return out;
}

std::string ValueText(const PrefsEntry& e) {
  switch (e.type) {
    case PrefsType::Int:
      return std::to_string(e.intValue);
    case PrefsType::Float: {
      char buf[32];
      // Gives the shortest text that reads back as the same float, so 0.1f shows as 0.1. No
      // terminator is written, which is why the string ends at r.ptr.
      auto r = std::to_chars(buf, buf + sizeof buf, e.floatValue);
      return std::string(buf, r.ptr);
    }
    case PrefsType::String:
      return Quoted(e.stringValue);
  }
  return "";
}

// Keys are shown as they are unless blanks or control characters would hide them.
std::string KeyText(const std::string& key) {
  if (key.empty()) return Quoted(key);
  // The unsigned type keeps UTF-8 bytes above 0x7f from turning negative and passing for control
  // characters. "high score" is quoted for its blank (0x20).
  for (unsigned char c : key)
    if (c <= 0x20 || c == '"') return Quoted(key);
  return key;
}

}  // namespace

int PrefsCommand(const std::vector<std::string>& args) { return PrefsCommand(args, std::cin, std::cout, std::cerr); }

int PrefsCommand(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err) {
  bool reset = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // The command word is skipped in first place only; anywhere else it is an unknown argument and
    // gives exit code 2.
    if (i == 0 && a == "prefs") continue;
    if (DataDirectory::TakeArgument(args, i)) continue;
    if (a == "--reset") {
      reset = true;
    } else if (a == "--help" || a == "-h") {
      out << kUsage;
      return 0;
    } else {
      err << "flagline prefs: unknown argument '" << a << "'\n" << kUsage;
      return 2;
    }
  }

  const std::string file = DataDirectory::PathOf("prefs.db");
  std::error_code ec;
  // Tested before Open(), so asking about a directory without a store ends here and leaves it
  // without one.
  if (!std::filesystem::exists(file, ec)) {
    out << "No saved values: " << file << " does not exist.\n";
    return 0;
  }
  std::string error;
  if (!PlayerPrefs::Open(DataDirectory::Get(), &error)) {
    err << "flagline prefs: " << error << "\n";
    // A failed Open() leaves a store that lives in memory only; this drops it.
    PlayerPrefs::Close();
    return 1;
  }
  const std::vector<PrefsEntry> entries = PlayerPrefs::Entries();

  if (reset) {
    out << "Delete all " << entries.size() << " saved values in " << file << "? [y/N] " << std::flush;
    std::string answer;
    // At end of input `answer` stays empty, which counts as no.
    std::getline(in, answer);
    const bool yes = answer == "y" || answer == "Y" || answer == "yes" || answer == "YES" || answer == "Yes";
    if (!yes) {
      out << "Nothing deleted.\n";
    } else {
      PlayerPrefs::DeleteAll();
      PlayerPrefs::Save();
      out << "Deleted " << entries.size() << " saved values.\n";
    }
    PlayerPrefs::Close();
    return 0;
  }

  out << file << ": " << entries.size() << (entries.size() == 1 ? " key\n" : " keys\n");
  std::vector<std::string> keys;
  size_t width = 3;
  for (const PrefsEntry& e : entries) {
    keys.push_back(KeyText(e.key));
    width = std::max(width, keys.back().size());
  }
  for (size_t i = 0; i < entries.size(); ++i) {
    const PrefsEntry& e = entries[i];
    // With the keys "hp" and "volume" the width is 6, so "hp" gets 6 - 2 + 2 = 6 blanks and
    // "volume" gets 2.
    out << keys[i] << std::string(width - keys[i].size() + 2, ' ');
    std::string type = PrefsTypeName(e.type);
    // A type name may have at most 8 characters: the subtraction is unsigned and would wrap for a
    // longer one.
    out << type << std::string(8 - type.size(), ' ') << ValueText(e) << "\n";
  }
  PlayerPrefs::Close();
  return 0;
}

}  // namespace fl
