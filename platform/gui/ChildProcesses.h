#pragma once
// The processes this program started, read from /proc, and a memory limit
// on the helper processes among them that a library starts and leaves
// unbounded (the web engine's web and network processes, which hold what a
// page's script keeps). Linux: a process is ended through a process
// descriptor, so a process that ends meanwhile, and whatever later takes its
// number, is never hit. A process that ends while its files are read is
// passed over: nothing here throws for it.
#include <sys/types.h>

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/FileDescriptor.h"

namespace gui {

/// A direct child of this program, as /proc/<pid>/stat shows it.
struct ChildProcess {
  pid_t pid = 0;
  std::string name;  ///< as the kernel keeps it: at most 15 characters
  std::uint64_t residentBytes = 0;
  double cpuSeconds = 0;  ///< user and system time so far
  /// Holds the process, taken before its files were read: a signal sent
  /// through it (pidfd_send_signal) reaches this process or none.
  rtl::TFileDescriptor descriptor;
};

/// The direct children of this program (of any of its threads) that have
/// not ended; one that ends or cannot be read meanwhile is left out. Any
/// thread.
std::vector<ChildProcess> ChildrenOfThisProgram();

/// What is left to read of `file`, up to `mostBytes`; nullopt when a read
/// fails (a file under /proc/<pid> fails once its process has ended).
std::optional<std::string> ReadToEnd(const rtl::TFileDescriptor& file, std::size_t mostBytes);

/// Holds the resident memory of this program's direct children whose
/// executable's file name is one of `executables` to `limitBytes` together:
/// while they hold more, the largest is ended with SIGKILL. Returns how many
/// it ended; a child that ends or cannot be read meanwhile is passed over.
/// Any thread.
int HoldChildrenWithin(std::initializer_list<std::string_view> executables, std::uint64_t limitBytes);

}  // namespace gui
