#pragma once
// Runs a process short of file descriptors, as a large install under a low
// limit on open files is.
#include <sys/resource.h>
#include <unistd.h>

#include <vector>

namespace test_support {

// Leaves the process `spare` free descriptors and no more (the descriptors
// taken are never given back: for a child process of a test).
inline void LeaveFreeDescriptors(int spare) {
  const rlimit limit{64, 64};
  setrlimit(RLIMIT_NOFILE, &limit);
  std::vector<int> held;
  for (int fd; (fd = dup(STDERR_FILENO)) >= 0;) held.push_back(fd);
  for (int i = 0; i < spare; ++i) {
    close(held.back());
    held.pop_back();
  }
}

}  // namespace test_support
