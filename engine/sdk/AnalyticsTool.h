#pragma once
// `flagline analytics`: prints the events in the local analytics log, oldest first,
// or exports them as JSON lines (`--json`). `args` are the words after "analytics".
#include <iosfwd>
#include <string>
#include <vector>

namespace fl {

// Returns the process exit code: 0 done, 1 the log cannot be read, 2 bad arguments.
int AnalyticsCommand(const std::vector<std::string>& args);
int AnalyticsCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace fl
