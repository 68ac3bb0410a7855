// Start-up as a player meets it: the whole game process from exec to its
// first title frame written as a screenshot (-noaudio -dump 1:...), against
// the process that only prints its usage (-h). The counters are the child's
// own CPU time (user + system) as the kernel accounts it, median of the runs.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

// User plus system seconds of one run of the game with these arguments, no
// display and no sound card; negative when it cannot be run.
double childCpuSeconds(std::vector<std::string> args) {
  args.insert(args.begin(), BRINEWOLF_BINARY);
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &quiet, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&quiet);
  if (spawned != 0) return -1;
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return -1;
  auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

void runProcess(benchmark::State& state, const std::vector<std::string>& args) {
  std::vector<double> cpu;
  for (auto _ : state) {
    const double s = childCpuSeconds(args);
    if (s < 0) {
      state.SkipWithError("the game did not run to a clean exit");
      return;
    }
    cpu.push_back(s);
  }
  auto mid = cpu.begin() + static_cast<std::ptrdiff_t>(cpu.size() / 2);
  std::nth_element(cpu.begin(), mid, cpu.end());
  state.counters["cpu_s"] = *mid;
}

void BM_StartupToFirstTitleFrame(benchmark::State& state) {
  const std::string shot = (std::filesystem::temp_directory_path() /
                            ("brinewolf-startup-" + std::to_string(getpid()) + ".png"))
                               .string();
  ::unsetenv("DISPLAY");
  ::unsetenv("WAYLAND_DISPLAY");
  runProcess(state, {"-noaudio", "-dump", "1:" + shot});
  std::filesystem::remove(shot);
}
BENCHMARK(BM_StartupToFirstTitleFrame)->Iterations(9)->Unit(benchmark::kMillisecond);

void BM_UsageOnly(benchmark::State& state) {
  runProcess(state, {"-h"});
}
BENCHMARK(BM_UsageOnly)->Iterations(9)->Unit(benchmark::kMillisecond);

}  // namespace
