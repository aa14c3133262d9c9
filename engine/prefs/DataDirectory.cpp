/*
 * Works out where saved files live and checks that the place can be written to. A path given to
 * Set wins; otherwise Default derives one from the environment, then the user database, then /tmp,
 * anew on each call. PathOf and Ensure both go through Get, so Set should run before either, or
 * files may end up in two places. The mutex guards the chosen path.
 */
#include "engine/prefs/DataDirectory.h"

#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <system_error>

namespace fl {

namespace {
std::mutex g_mutex;
std::string g_chosen;  // empty: the default
}  // namespace

void DataDirectory::Set(std::string path) {
  std::lock_guard lock(g_mutex);
  g_chosen = std::move(path);
}

std::string DataDirectory::Default() {
  // XDG says relative values are to be ignored.
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && xdg[0] == '/') return std::string(xdg) + "/flagline";
  const char* home = std::getenv("HOME");
  std::string homeDir = home && home[0] ? home : "";
  if (homeDir.empty()) {
    struct passwd pw;
    struct passwd* found = nullptr;
    char buf[4096];
    // pw_dir points into buf, so it is copied into homeDir before buf goes out of scope.
    if (getpwuid_r(getuid(), &pw, buf, sizeof buf, &found) == 0 && found && found->pw_dir) homeDir = found->pw_dir;
  }
  // No home at all: somewhere private to the user, still outside the working tree.
  if (homeDir.empty()) return "/tmp/flagline-" + std::to_string(getuid());
  return homeDir + "/.local/share/flagline";
}

std::string DataDirectory::Get() {
  std::lock_guard lock(g_mutex);
  // Default runs with the lock held, so it must not call Set or Get: the mutex is not recursive.
  return g_chosen.empty() ? Default() : g_chosen;
}

std::string DataDirectory::PathOf(std::string_view fileName) {
  std::string dir = Get();
  if (!dir.empty() && dir.back() != '/') dir += '/';
  dir += fileName;
  return dir;
}

bool DataDirectory::Ensure(std::string* error) {
  const std::string dir = Get();
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) {
    if (error) *error = "Cannot create data directory " + dir + ": " + ec.message();
    return false;
  }
  if (!std::filesystem::is_directory(dir, ec)) {
    if (error) *error = "Cannot use data directory " + dir + ": it is not a directory";
    return false;
  }
  // access(W_OK) says yes to root on a read-only mount; really writing says the truth.
  const std::string probe = dir + "/.write-test-" + std::to_string(getpid());
  // The process id in the name keeps two processes from using the same probe file.
  int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) {
    if (error) *error = "Data directory " + dir + " is not writable: " + std::strerror(errno);
    return false;
  }
  const bool wrote = ::write(fd, "ok", 2) == 2;
  // Saved at once, since close and unlink may overwrite errno.
  const int writeErrno = errno;
  ::close(fd);
  ::unlink(probe.c_str());
  if (!wrote) {
    if (error) *error = "Data directory " + dir + " is not writable: " + std::strerror(writeErrno);
    return false;
  }
  return true;
}

bool DataDirectory::TakeArgument(const std::vector<std::string>& args, size_t& i) {
  const std::string& a = args[i];
  // Leaves i on the value, so the caller's own increment steps past it. As the last argument, with
  // no value after it, the flag is not taken.
  if (a == "--data-dir" && i + 1 < args.size()) {
    Set(args[++i]);
    return true;
  }
  if (a.rfind("--data-dir=", 0) == 0) {
    // 11 is the length of "--data-dir=". Nothing after the equals sign sets an empty path, which
    // means the default.
    Set(a.substr(11));
    return true;
  }
  return false;
}

}  // namespace fl
