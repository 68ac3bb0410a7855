#include "run_binary.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <iterator>
#include <utility>

extern char** environ;

namespace e2e {
namespace {

// Whether the "NAME=value" entry sets one of the variables that list sets.
bool setIn(std::string_view kv, const std::vector<std::string>& list) {
  return std::ranges::any_of(
      list, [kv](const std::string& e) { return kv.starts_with(e.substr(0, e.find('=') + 1)); });
}

// The test's environment without a display, with no sound device, then
// extraEnv, whose variables replace the test's own.
std::vector<std::string> headlessEnv(const std::vector<std::string>& extraEnv) {
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    std::string_view kv(*e);
    if (kv.starts_with("DISPLAY=") || kv.starts_with("WAYLAND_DISPLAY=") || setIn(kv, extraEnv))
      continue;
    env.emplace_back(kv);
  }
  env.emplace_back("SDL_AUDIODRIVER=none");
  env.insert(env.end(), extraEnv.begin(), extraEnv.end());
  return env;
}

std::vector<char*> pointers(std::vector<std::string>& list) {
  std::vector<char*> out;
  for (auto& s : list) out.push_back(s.data());
  out.push_back(nullptr);
  return out;
}

// Everything until the writing end closes.
std::string drain(int fd) {
  std::string out;
  char buf[4096];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return out;
    out.append(buf, static_cast<std::size_t>(n));
  }
}

}  // namespace

// Standard error goes through a pipe, which no file-size limit applies to.
Running startBinary(std::vector<std::string> args, const std::vector<std::string>& extraEnv,
                    std::optional<std::size_t> maxFileBytes) {
  std::vector<std::string> env = headlessEnv(extraEnv);
  args.insert(args.begin(), BRINEWOLF_BINARY);
  std::vector<char*> argv = pointers(args), envp = pointers(env);
  int errPipe[2];
  if (::pipe(errPipe) != 0) return {};
  pid_t pid = ::fork();
  if (pid == 0) {
    // As from a terminal: a test run in the background inherits SIGINT and
    // SIGQUIT ignored, which the program would keep ignoring.
    for (int sig : {SIGHUP, SIGINT, SIGQUIT, SIGTERM}) ::signal(sig, SIG_DFL);
    ::dup2(errPipe[1], 2);
    ::close(errPipe[0]);
    ::close(errPipe[1]);
    if (maxFileBytes) {
      rlimit limit{*maxFileBytes, *maxFileBytes};
      if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(126);
    }
    ::execve(argv[0], argv.data(), envp.data());
    ::_exit(127);
  }
  ::close(errPipe[1]);
  if (pid < 0) {
    ::close(errPipe[0]);
    return {};
  }
  return {pid, errPipe[0]};
}

Outcome finish(Running run) {
  Outcome out;
  if (run.pid <= 0) return out;
  out.err = drain(run.errFd);
  ::close(run.errFd);
  int wstatus = 0;
  if (::waitpid(run.pid, &wstatus, 0) == run.pid) {
    out.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
  }
  return out;
}

Outcome runBinary(std::vector<std::string> args, const std::vector<std::string>& extraEnv,
                  std::optional<std::size_t> maxFileBytes) {
  return finish(startBinary(std::move(args), extraEnv, maxFileBytes));
}

std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace e2e
