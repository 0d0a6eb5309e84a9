#pragma once
// The web engine's helper processes that this test process started (its
// children whose name begins with "WebKit": the web and network processes),
// read from /proc, for tests that watch what a page costs them, end them as
// a page's process ends, or end them when a page goes too far.
#include <signal.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace test_support {

struct EngineProcess {
  pid_t pid = 0;
  std::string name;  // as the kernel keeps it: at most 15 characters
  std::uint64_t residentBytes = 0;
  double cpuSeconds = 0;  // user and system time so far
};

// A child of this process that has not ended, as /proc/<pid>/stat shows it.
inline std::optional<EngineProcess> ChildProcess(pid_t pid) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
  const std::string stat{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  const auto nameStart = stat.find('('), nameEnd = stat.rfind(')');
  if (nameStart == std::string::npos || nameEnd == std::string::npos) return std::nullopt;
  char state = 0;
  int parent = 0;
  unsigned long userTicks = 0, systemTicks = 0;
  long residentPages = 0;
  // Fields 3 (state), 4 (parent), 14 and 15 (times), 24 (resident pages).
  const int read = std::sscanf(stat.c_str() + nameEnd + 1,
                               " %c %d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu %*d %*d %*d %*d %*d %*d %*u %*u %ld",
                               &state, &parent, &userTicks, &systemTicks, &residentPages);
  if (read != 5 || state == 'Z' || parent != getpid()) return std::nullopt;
  return EngineProcess{pid, stat.substr(nameStart + 1, nameEnd - nameStart - 1),
                       static_cast<std::uint64_t>(residentPages) * static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE)),
                       static_cast<double>(userTicks + systemTicks) / static_cast<double>(sysconf(_SC_CLK_TCK))};
}

inline std::vector<EngineProcess> EngineProcesses() {
  std::vector<EngineProcess> processes;
  std::error_code error;
  for (std::filesystem::directory_iterator entry("/proc", error), end; !error && entry != end; entry.increment(error)) {
    const std::string name = entry->path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    if (auto process = ChildProcess(std::stoi(name)); process && process->name.starts_with("WebKit"))
      processes.push_back(*process);
  }
  return processes;
}

inline std::uint64_t ResidentTotal(const std::vector<EngineProcess>& processes) {
  std::uint64_t total = 0;
  for (const EngineProcess& process : processes) total += process.residentBytes;
  return total;
}

// Ends every engine process this test process started.
inline void EndEngineProcesses() {
  for (const EngineProcess& process : EngineProcesses()) kill(process.pid, SIGKILL);
}

}  // namespace test_support
