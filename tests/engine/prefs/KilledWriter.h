#pragma once
// Runs a writer in a child process and kills it with SIGKILL mid-run: the child
// reports each finished step through a pipe, and the parent kills it once it has
// heard `atLeast` reports.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <vector>

namespace fl::test {

struct KilledWriter {
  std::vector<int32_t> reported;  // every step the child finished, in order
  bool killed = false;            // false: the child ended on its own first
};

// `run(report)` is the child's work; it calls report(step) after each finished
// step and is never expected to return.
template <class Run>
KilledWriter RunAndKill(size_t atLeast, Run run) {
  KilledWriter out;
  int fds[2];
  if (pipe(fds) != 0) return out;
  const pid_t child = fork();
  if (child < 0) return out;
  if (child == 0) {
    close(fds[0]);
    run([&](int32_t step) {
      if (write(fds[1], &step, sizeof step) != sizeof step) _exit(4);
    });
    _exit(0);
  }
  close(fds[1]);
  int32_t v;
  while (out.reported.size() < atLeast && read(fds[0], &v, sizeof v) == sizeof v) out.reported.push_back(v);
  kill(child, SIGKILL);
  while (read(fds[0], &v, sizeof v) == sizeof v) out.reported.push_back(v);
  close(fds[0]);
  int status = 0;
  out.killed = waitpid(child, &status, 0) == child && WIFSIGNALED(status);
  return out;
}

}  // namespace fl::test
