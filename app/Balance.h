#pragma once
// `flagline balance`: plays levels many times with the autopilot, each run in a
// child process of its own, and reports how the campaign plays (BalanceReport.h).
#include <string>
#include <vector>

namespace fl::app {

// `flagline balance --levels A-B --runs N --out DIR [--jobs J] [--content-dir DIR]`.
// Exit code 2 on bad arguments or an output folder that cannot be written, 1 when
// the content does not load or no run could be started, else 0 (targets that are
// not met are reported, not failed).
int BalanceCommand(const char* argv0, const std::vector<std::string>& args);

}  // namespace fl::app
