/*
 * Runs a callback in a forked process whose standard output goes into a pipe, then gathers that
 * output, the way the process ended and, on request, a file's text. The parent drains the pipe
 * before it waits, since a child blocked on a full pipe would never exit.
 */
#include "support/ChildProcess.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>

namespace zgeo_test {

ChildResult run_in_child(const std::function<int()>& body, const std::string& file_to_read) {
  ChildResult result;
  int fds[2];
  if (pipe(fds) != 0) return result;
  // Text still buffered at the fork would be written twice, once by each process.
  std::fflush(nullptr);
  std::cout.flush();
  pid_t pid = fork();
  if (pid < 0) {
    close(fds[0]);
    close(fds[1]);
    return result;
  }
  if (pid == 0) {
    close(fds[0]);
    dup2(fds[1], STDOUT_FILENO);
    close(fds[1]);
    int status = 99;
    try {
      status = body();
    } catch (...) {
    }
    std::fflush(nullptr);
    std::cout.flush();
    // _exit skips the exit handlers and static destructors inherited from the parent, and also the
    // usual flushing, hence the explicit flushes.
    _exit(status);
  }
  // While the parent held this end open, its read loop would never see the end of the output.
  close(fds[1]);
  char buffer[4096];
  ssize_t n;
  while ((n = read(fds[0], buffer, sizeof buffer)) > 0) result.output.append(buffer, static_cast<size_t>(n));
  close(fds[0]);
  int status = 0;
  if (waitpid(pid, &status, 0) == pid) {
    result.exited = WIFEXITED(status);
    result.status = result.exited ? WEXITSTATUS(status) : WIFSIGNALED(status) ? WTERMSIG(status) : -1;
  }
  if (!file_to_read.empty()) {
    std::ifstream in(file_to_read, std::ios::binary);
    result.file.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return result;
}

}  // namespace zgeo_test
