#pragma once
// A memory limit on the helper processes that a library starts as children
// of this program and leaves unbounded (the web engine's web and network
// processes, which hold what a page's script keeps). Linux: the children
// are read from /proc and ended through a process descriptor, so a process
// that ends meanwhile, and whatever later takes its number, is never hit.
#include <cstdint>
#include <initializer_list>
#include <string_view>

namespace gui {

/// Ends with SIGKILL every direct child process of this program whose
/// executable's file name is one of `executables` and whose resident memory
/// is above `limitBytes`. Returns how many it ended; a child that ends or
/// cannot be read meanwhile is passed over. Any thread.
int EndChildrenAbove(std::initializer_list<std::string_view> executables, std::uint64_t limitBytes);

}  // namespace gui
