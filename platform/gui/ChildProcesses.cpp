#include "platform/gui/ChildProcesses.h"

#include <fcntl.h>
#include <unistd.h>
// The header of glibc 2.36 does not give its functions C linkage.
extern "C" {
#include <sys/pidfd.h>
}

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <system_error>

namespace gui {
namespace {

namespace fs = std::filesystem;

// A stat line takes a few hundred bytes; a thread's list of children, a
// number for each.
constexpr std::size_t kMostProcFileBytes = 1 << 20;

std::string ProcFile(pid_t pid, const char* name) { return "/proc/" + std::to_string(pid) + "/" + name; }

std::optional<std::string> ReadFile(const std::string& path) {
  const rtl::TFileDescriptor file(open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!file.IsOpen()) return std::nullopt;
  return ReadToEnd(file, kMostProcFileBytes);
}

// Each thread lists the children it started.
std::vector<pid_t> ChildNumbers() {
  std::vector<pid_t> children;
  std::error_code error;
  for (fs::directory_iterator task("/proc/self/task", error), end; !error && task != end; task.increment(error)) {
    const std::optional<std::string> list = ReadFile((task->path() / "children").string());
    std::istringstream numbers(list.value_or(""));
    for (pid_t pid = 0; numbers >> pid;) children.push_back(pid);
  }
  return children;
}

// A live child of this program, read from "pid (name) state parent ...",
// whose name may hold spaces and parentheses. The descriptor, taken before
// the checks, holds the process they read: were the number reused by
// another, the parent check sees it, and were the child to end after them,
// a signal through it goes nowhere.
std::optional<ChildProcess> ReadChild(pid_t pid) {
  rtl::TFileDescriptor descriptor(pidfd_open(pid, 0));
  const std::optional<std::string> stat = descriptor.IsOpen() ? ReadFile(ProcFile(pid, "stat")) : std::nullopt;
  if (!stat) return std::nullopt;
  const auto nameStart = stat->find('('), nameEnd = stat->rfind(')');
  if (nameStart == std::string::npos || nameEnd == std::string::npos || nameEnd < nameStart) return std::nullopt;
  char state = 0;
  int parent = 0;
  unsigned long userTicks = 0, systemTicks = 0;
  long residentPages = 0;
  // Fields 3 (state), 4 (parent), 14 and 15 (times), 24 (resident pages).
  const int read = std::sscanf(stat->c_str() + nameEnd + 1,
                               " %c %d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu %*d %*d %*d %*d %*d %*d %*u %*u %ld",
                               &state, &parent, &userTicks, &systemTicks, &residentPages);
  if (read != 5 || state == 'Z' || parent != getpid()) return std::nullopt;
  return ChildProcess{pid, stat->substr(nameStart + 1, nameEnd - nameStart - 1),
                      static_cast<std::uint64_t>(std::max(residentPages, 0L)) *
                          static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE)),
                      static_cast<double>(userTicks + systemTicks) / static_cast<double>(sysconf(_SC_CLK_TCK)),
                      std::move(descriptor)};
}

std::string ExecutableName(pid_t pid) {
  std::error_code error;
  return fs::read_symlink(ProcFile(pid, "exe"), error).filename().string();
}

}  // namespace

std::optional<std::string> ReadToEnd(const rtl::TFileDescriptor& file, std::size_t mostBytes) {
  std::string text;
  char buffer[4096];
  while (text.size() < mostBytes) {
    const ssize_t got = read(file.Get(), buffer, std::min(sizeof buffer, mostBytes - text.size()));
    if (got == 0) break;
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return std::nullopt;
    text.append(buffer, static_cast<std::size_t>(got));
  }
  return text;
}

std::vector<ChildProcess> ChildrenOfThisProgram() {
  std::vector<ChildProcess> children;
  for (const pid_t pid : ChildNumbers())
    if (std::optional<ChildProcess> child = ReadChild(pid)) children.push_back(std::move(*child));
  return children;
}

int HoldChildrenWithin(std::initializer_list<std::string_view> executables, std::uint64_t limitBytes) {
  std::vector<ChildProcess> held = ChildrenOfThisProgram();
  std::erase_if(held, [&](const ChildProcess& child) {
    return std::ranges::find(executables, ExecutableName(child.pid)) == executables.end();
  });
  std::uint64_t total = 0;
  for (const ChildProcess& child : held) total += child.residentBytes;
  std::ranges::sort(held, std::ranges::greater{}, &ChildProcess::residentBytes);
  int ended = 0;
  for (const ChildProcess& child : held) {
    if (total <= limitBytes) break;
    if (pidfd_send_signal(child.descriptor.Get(), SIGKILL, nullptr, 0) == 0) ++ended;
    total -= child.residentBytes;
  }
  return ended;
}

}  // namespace gui
