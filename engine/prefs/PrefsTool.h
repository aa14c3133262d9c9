#pragma once
// `flagline prefs`: lists every saved key with its type and value, or wipes them
// after asking (`--reset`). `args` are the words after "prefs".
#include <iosfwd>
#include <string>
#include <vector>

namespace fl {

// Returns the process exit code: 0 done, 1 the store cannot be read or written,
// 2 bad arguments.
int PrefsCommand(const std::vector<std::string>& args);
// The same with explicit streams (the y/N answer is read from `in`).
int PrefsCommand(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err);

}  // namespace fl
