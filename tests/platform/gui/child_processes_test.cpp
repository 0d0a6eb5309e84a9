// This program's children and the memory limit on helper processes, on
// real processes: the limit ends the largest children running a named
// executable until those left hold no more than it, and nothing else: not a
// child running another executable, not a process that is a child of a
// child. A process that ends between the opening and the reading of its
// files is passed over.
#include "platform/gui/ChildProcesses.h"

#include <fcntl.h>
#include <glib.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace gui {
namespace {

// A child process of this test, ended and reaped when the test ends.
class Child {
 public:
  Child() = default;
  ~Child() {
    if (pid_ <= 0 || ended_) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  pid_t Pid() const { return pid_; }
  // Whether it runs yet, as this program's children show.
  bool Running() const {
    const std::vector<ChildProcess> children = ChildrenOfThisProgram();
    return std::ranges::any_of(children, [this](const ChildProcess& child) { return child.pid == pid_; });
  }
  // Waits for the process to end: true when SIGKILL ended it.
  bool Killed() {
    int status = 0;
    ended_ = waitpid(pid_, &status, 0) == pid_;
    return ended_ && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  }

 protected:
  pid_t pid_ = -1;

 private:
  bool ended_ = false;
};

// A program this test started.
class Started : public Child {
 public:
  explicit Started(std::vector<const char*> command) {
    command.push_back(nullptr);
    gint out = -1;
    if (!g_spawn_async_with_pipes(nullptr, const_cast<gchar**>(command.data()), nullptr,
                                  static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH | G_SPAWN_DO_NOT_REAP_CHILD), nullptr,
                                  nullptr, &pid_, nullptr, &out, nullptr, nullptr))
      pid_ = -1;
    if (out >= 0) output_ = fdopen(out, "r");
  }
  ~Started() {
    if (output_) fclose(output_);
  }

  bool Spawned() const { return pid_ > 0; }
  // The first number the process wrote.
  pid_t ReadPid() {
    int pid = 0;
    return output_ && std::fscanf(output_, "%d", &pid) == 1 ? pid : 0;
  }

 private:
  FILE* output_ = nullptr;
};

// A copy of this process that fills `bytes` of memory, then waits to be
// ended.
class Filled : public Child {
 public:
  explicit Filled(std::size_t bytes) {
    int ready[2];
    if (pipe(ready) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      void* memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
      if (memory != MAP_FAILED) std::memset(memory, 1, bytes);
      (void)!write(ready[1], "x", 1);
      for (;;) pause();
    }
    char done = 0;
    close(ready[1]);
    filled_ = pid_ > 0 && read(ready[0], &done, 1) == 1;
    close(ready[0]);
  }

  bool FilledUp() const { return filled_; }

 private:
  bool filled_ = false;
};

std::uint64_t ResidentBytesOf(pid_t pid) {
  for (const ChildProcess& child : ChildrenOfThisProgram())
    if (child.pid == pid) return child.residentBytes;
  return 0;
}

bool Alive(pid_t pid) { return kill(pid, 0) == 0; }

TEST(ChildProcesses, HoldsTheNamedChildrenWithinTheLimitEndingTheLargestFirst) {
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").filename().string();
  Filled small(8 << 20), large(96 << 20), middle(32 << 20);
  Started other({"sleep", "30"});
  Started shell({"sh", "-c", "sleep 30 & echo $!; wait"});
  ASSERT_TRUE(small.FilledUp() && large.FilledUp() && middle.FilledUp());
  ASSERT_TRUE(other.Spawned() && shell.Spawned());
  const pid_t grandchild = shell.ReadPid();
  ASSERT_GT(grandchild, 0);
  const std::uint64_t largest = ResidentBytesOf(large.Pid());
  const std::uint64_t total = ResidentBytesOf(small.Pid()) + largest + ResidentBytesOf(middle.Pid());
  ASSERT_GT(largest, std::uint64_t{96} << 20);

  EXPECT_EQ(HoldChildrenWithin({self}, total + (4 << 20)), 0);  // within the limit
  EXPECT_EQ(HoldChildrenWithin({self}, total - largest / 2), 1);
  EXPECT_TRUE(large.Killed());
  EXPECT_TRUE(small.Running() && middle.Running());
  EXPECT_EQ(HoldChildrenWithin({"WebKitWebProcess", self}, 0), 2);
  EXPECT_TRUE(small.Killed() && middle.Killed());
  EXPECT_TRUE(other.Running());
  EXPECT_TRUE(shell.Running());
  EXPECT_TRUE(Alive(grandchild));
  kill(grandchild, SIGKILL);
}

TEST(ChildProcesses, AProcessThatEndsBetweenTheOpeningAndTheReadingOfItsFilesIsPassedOver) {
  Started child({"sleep", "30"});
  ASSERT_TRUE(child.Spawned());
  const std::string stat = "/proc/" + std::to_string(child.Pid()) + "/stat";
  const rtl::TFileDescriptor opened(open(stat.c_str(), O_RDONLY | O_CLOEXEC));
  ASSERT_TRUE(opened.IsOpen());
  const std::vector<ChildProcess> before = ChildrenOfThisProgram();
  EXPECT_TRUE(std::ranges::any_of(before, [&](const ChildProcess& c) { return c.pid == child.Pid(); }));

  kill(child.Pid(), SIGKILL);
  ASSERT_TRUE(child.Killed());  // reaped: its files are gone
  EXPECT_EQ(ReadToEnd(opened, 4096), std::nullopt);
  const std::vector<ChildProcess> after = ChildrenOfThisProgram();
  EXPECT_FALSE(std::ranges::any_of(after, [&](const ChildProcess& c) { return c.pid == child.Pid(); }));
}

}  // namespace
}  // namespace gui
