#include "platform/gui/ChildProcesses.h"

#include <unistd.h>
// The header of glibc 2.36 does not give its functions C linkage.
extern "C" {
#include <sys/pidfd.h>
}

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include "platform/rtl/FileDescriptor.h"

namespace gui {
namespace {

namespace fs = std::filesystem;

fs::path ProcFolder(pid_t pid) { return fs::path("/proc") / std::to_string(pid); }

// Each thread lists the children it started.
std::vector<pid_t> Children() {
  std::vector<pid_t> children;
  std::error_code error;
  for (fs::directory_iterator task("/proc/self/task", error), end; !error && task != end; task.increment(error)) {
    std::ifstream list(task->path() / "children");
    for (pid_t pid = 0; list >> pid;) children.push_back(pid);
  }
  return children;
}

// "pid (name) state parent ...": the name may hold spaces and parentheses.
pid_t ParentOf(pid_t pid) {
  std::ifstream file(ProcFolder(pid) / "stat");
  const std::string stat{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  const auto nameEnd = stat.rfind(')');
  if (nameEnd == std::string::npos) return 0;
  char state = 0;
  pid_t parent = 0;
  return std::sscanf(stat.c_str() + nameEnd + 1, " %c %d", &state, &parent) == 2 ? parent : 0;
}

std::string ExecutableName(pid_t pid) {
  std::error_code error;
  return fs::read_symlink(ProcFolder(pid) / "exe", error).filename().string();
}

std::uint64_t ResidentBytes(pid_t pid) {
  std::ifstream statm(ProcFolder(pid) / "statm");
  std::uint64_t pages = 0, residentPages = 0;
  statm >> pages >> residentPages;
  return residentPages * static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE));
}

}  // namespace

int EndChildrenAbove(std::initializer_list<std::string_view> executables, std::uint64_t limitBytes) {
  int ended = 0;
  for (const pid_t pid : Children()) {
    // The descriptor, taken before the checks, holds the process they read:
    // were the number reused by another, the parent check sees it, and were
    // the child to end after them, the signal goes nowhere.
    const rtl::TFileDescriptor process(pidfd_open(pid, 0));
    if (!process.IsOpen() || ParentOf(pid) != getpid()) continue;
    if (std::ranges::find(executables, ExecutableName(pid)) == executables.end()) continue;
    if (ResidentBytes(pid) > limitBytes && pidfd_send_signal(process.Get(), SIGKILL, nullptr, 0) == 0) ++ended;
  }
  return ended;
}

}  // namespace gui
