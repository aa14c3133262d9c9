#pragma once
// Where saved progress, analytics and SDK settings live: --data-dir, else
// $XDG_DATA_HOME/flagline, else ~/.local/share/flagline. Never the working tree.
#include <string>
#include <vector>
#include <string_view>

namespace fl {

// The directory of saved files, chosen once at start-up.
class DataDirectory {
 public:
  // Chooses the directory (--data-dir); an empty path returns to the default.
  static void Set(std::string path);
  // The chosen directory, or the default one. The directory may not exist yet.
  static std::string Get();
  // `fileName` inside the directory.
  static std::string PathOf(std::string_view fileName);
  // Creates the directory when needed and checks that files can be written in it.
  // False with a one-line reason ("Cannot create data directory ...: ...") when not;
  // the app reports it once at start-up.
  static bool Ensure(std::string* error = nullptr);
  // The directory Get() returns when none was set.
  static std::string Default();
  // Takes "--data-dir DIR" or "--data-dir=DIR" at args[i] for a sub-command; on a
  // match sets the directory, moves `i` past its value and returns true.
  static bool TakeArgument(const std::vector<std::string>& args, size_t& i);
};

}  // namespace fl
