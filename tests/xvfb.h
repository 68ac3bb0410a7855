// A private X server (Xvfb) for the tests that need a real display: started
// on a display number of its own choosing, told apart from every other.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace testing_x {

// Starts Xvfb with one screen ("1280x800x24"), listening on no TCP port.
// Returns its display name (":N") once it takes clients, empty when it did not
// start; pid is the server's process, to stop with stopXvfb.
inline std::string startXvfb(pid_t& pid, const std::string& screen) {
  int fds[2];
  if (::pipe(fds) != 0) return "";
  pid = ::fork();
  if (pid < 0) return "";
  if (pid == 0) {
    ::close(fds[0]);
    const std::string fd = std::to_string(fds[1]);
    ::execl("/usr/bin/Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(),
            "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(fds[1]);
  std::string number;  // written by the server once it accepts clients
  char c;
  while (::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
  ::close(fds[0]);
  return number.empty() ? "" : ":" + number;
}

inline void stopXvfb(pid_t& pid) {
  if (pid <= 0) return;
  ::kill(pid, SIGTERM);
  ::waitpid(pid, nullptr, 0);
  pid = -1;
}

}  // namespace testing_x
