#pragma once
// The web engine's helper processes that this test process started (its
// children whose name begins with "WebKit": the web and network processes),
// for tests that watch what a page costs them, end them as a page's process
// ends, or end them when a page goes too far. Only this process's children
// are read, and one that ends meanwhile is passed over.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/gui/ChildProcesses.h"

namespace test_support {

using EngineProcess = gui::ChildProcess;

inline std::vector<EngineProcess> EngineProcesses() {
  std::vector<EngineProcess> processes = gui::ChildrenOfThisProgram();
  std::erase_if(processes, [](const EngineProcess& process) { return !process.name.starts_with("WebKit"); });
  return processes;
}

// Whether the child `pid` of this process is still running.
inline bool ChildRunning(pid_t pid) {
  const std::vector<gui::ChildProcess> children = gui::ChildrenOfThisProgram();
  return std::ranges::any_of(children, [pid](const gui::ChildProcess& child) { return child.pid == pid; });
}

inline std::uint64_t ResidentTotal(const std::vector<EngineProcess>& processes) {
  std::uint64_t total = 0;
  for (const EngineProcess& process : processes) total += process.residentBytes;
  return total;
}

// Ends every engine process this test process started.
inline void EndEngineProcesses() { gui::HoldChildrenWithin({"WebKitWebProcess", "WebKitNetworkProcess"}, 0); }

}  // namespace test_support
