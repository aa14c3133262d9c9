/*
 * Opens addresses in an external program. OpenURL checks the address, records it in the engine's
 * UrlModule, and then either logs it or hands it to Spawn, which waits just long enough to learn
 * whether the program started.
 */
#include "engine/sdk/Application.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/sdk/SdkSettings.h"

namespace fl {

namespace {

// Per-engine record of the addresses opened.
class UrlModule : public EngineModule {
 public:
  std::vector<std::string> opened;
};

// "" when the address may be opened, else why not.
std::string Refusal(std::string_view url) {
  if (url.empty()) return "the address is empty";
  // Everything up to and including the space (0x20) is refused, and DEL as well; bytes from 0x80
  // up pass.
  for (unsigned char c : url)
    if (c < 0x21 || c == 0x7f) return "the address holds blanks or control characters";
  const size_t colon = url.find(':');
  if (colon == std::string_view::npos || colon == 0) return "the address has no scheme";
  std::string scheme;
  for (char c : url.substr(0, colon)) scheme += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (scheme != "http" && scheme != "https" && scheme != "mailto" && scheme != "market")
    return "the scheme '" + scheme + "' is not opened (only http, https, mailto, market)";
  return "";
}

// Starts `program url` detached (double fork, so no zombie is left) and reports
// whether the exec worked, through a close-on-exec pipe.
bool Spawn(const std::string& program, const std::string& url, std::string& error) {
  int fds[2];
  // Close-on-exec is what makes the report work: a successful exec closes the last write end and
  // the parent reads end of file, while a failed one sends its errno.
  if (pipe2(fds, O_CLOEXEC) != 0) {
    error = std::string("pipe: ") + std::strerror(errno);
    return false;
  }
  // Everything the children need is made before fork: they only call async-signal-safe functions.
  const char* argv[] = {program.c_str(), url.c_str(), nullptr};
  const pid_t child = fork();
  if (child < 0) {
    error = std::string("fork: ") + std::strerror(errno);
    close(fds[0]);
    close(fds[1]);
    return false;
  }
  if (child == 0) {
    setsid();
    const pid_t grandchild = fork();
    // The middle process ends at once, so the parent's wait is short and the grandchild is adopted
    // elsewhere. _exit skips the exit handlers and stdio buffers copied from the parent.
    if (grandchild != 0) _exit(grandchild < 0 ? 1 : 0);
    close(fds[0]);
    const int devnull = open("/dev/null", O_RDWR);
    if (devnull >= 0) {
      // Descriptors made by dup2 do not inherit close-on-exec, so these stay open in the started
      // program.
      dup2(devnull, STDIN_FILENO);
      dup2(devnull, STDOUT_FILENO);
    }
    // Searches PATH and returns only on failure.
    execvp(argv[0], const_cast<char* const*>(argv));
    const int err = errno;
    [[maybe_unused]] ssize_t n = write(fds[1], &err, sizeof err);
    _exit(127);
  }
  // The parent's own write end must go first, or the read below would never see end of file.
  close(fds[1]);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  int execErrno = 0;
  ssize_t got;
  do {
    got = read(fds[0], &execErrno, sizeof execErrno);
  } while (got < 0 && errno == EINTR);
  close(fds[0]);
  // Bytes arrive only from a failed exec; 0 means the pipe closed without a message.
  if (got > 0) {
    error = "cannot start " + program + ": " + std::strerror(execErrno);
    return false;
  }
  // A failed second fork writes nothing to the pipe and shows only in the middle process's exit
  // status of 1.
  if (WIFEXITED(status) && WEXITSTATUS(status) != 0) {
    error = "cannot start " + program + ": fork failed";
    return false;
  }
  return true;
}

}  // namespace

std::string Application::version() { return FLAGLINE_VERSION; }

bool Application::OpenURL(std::string_view url) {
  const std::string refusal = Refusal(url);
  if (!refusal.empty()) {
    Log::Error("OpenURL refused '" + std::string(url) + "': " + refusal);
    return false;
  }
  const std::string address(url);
  Engine* e = Engine::TryGet();
  // Recorded before the launch, so an address stays listed even if its handler fails to start.
  if (e) e->GetModule<UrlModule>().opened.push_back(address);
  const std::string& handler = SdkSettings::current().urlHandler;
  const bool headless = !e || e->config().headless;
  // A configured handler is started even when headless; having no engine counts as headless.
  if (handler.empty() && headless) {
    Log::Info("OpenURL (headless, not opened): " + address);
    return true;
  }
  std::string error;
  if (!Spawn(handler.empty() ? "xdg-open" : handler, address, error)) {
    Log::Error("OpenURL " + address + ": " + error);
    return false;
  }
  Log::Info("OpenURL: " + address);
  return true;
}

std::vector<std::string> Application::openedURLs() {
  Engine* e = Engine::TryGet();
  // FindModule may return null, which gives an empty list.
  UrlModule* m = e ? e->FindModule<UrlModule>() : nullptr;
  return m ? m->opened : std::vector<std::string>{};
}

}  // namespace fl
