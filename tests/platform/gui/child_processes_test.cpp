// The memory limit on helper processes, on real processes: it ends the
// children running a named executable past the limit, and nothing else: not
// a child under the limit, not a child running another executable, not a
// process that is a child of a child.
#include "platform/gui/ChildProcesses.h"

#include <glib.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace gui {
namespace {

// A process this test started, ended and reaped when the test ends.
class Started {
 public:
  explicit Started(std::vector<const char*> command) {
    command.push_back(nullptr);
    gint out = -1;
    spawned_ = g_spawn_async_with_pipes(nullptr, const_cast<gchar**>(command.data()), nullptr,
                                        static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH | G_SPAWN_DO_NOT_REAP_CHILD),
                                        nullptr, nullptr, &pid_, nullptr, &out, nullptr, nullptr);
    if (out >= 0) output_ = fdopen(out, "r");
  }
  ~Started() {
    if (output_) fclose(output_);
    if (!spawned_ || ended_) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  Started(const Started&) = delete;
  Started& operator=(const Started&) = delete;

  bool Spawned() const { return spawned_; }
  // The first number the process wrote.
  pid_t ReadPid() {
    int pid = 0;
    return output_ && std::fscanf(output_, "%d", &pid) == 1 ? pid : 0;
  }
  bool Running() {
    int status = 0;
    return waitpid(pid_, &status, WNOHANG) == 0;
  }
  // Waits for the process to end: true when SIGKILL ended it.
  bool Killed() {
    int status = 0;
    ended_ = waitpid(pid_, &status, 0) == pid_;
    return ended_ && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  }

 private:
  GPid pid_ = 0;
  bool spawned_ = false;
  bool ended_ = false;
  FILE* output_ = nullptr;
};

bool Alive(pid_t pid) { return kill(pid, 0) == 0; }

TEST(ChildProcesses, EndsOnlyTheNamedChildrenPastTheLimit) {
  Started first({"sleep", "30"}), second({"sleep", "30"});
  Started shell({"sh", "-c", "sleep 30 & echo $!; wait"});
  ASSERT_TRUE(first.Spawned() && second.Spawned() && shell.Spawned());
  const pid_t grandchild = shell.ReadPid();
  ASSERT_GT(grandchild, 0);

  EXPECT_EQ(EndChildrenAbove({"sleep"}, std::uint64_t{1} << 40), 0);  // under the limit
  EXPECT_EQ(EndChildrenAbove({"WebKitWebProcess", "sleep"}, 0), 2);
  EXPECT_TRUE(first.Killed());
  EXPECT_TRUE(second.Killed());
  EXPECT_TRUE(shell.Running());
  EXPECT_TRUE(Alive(grandchild));
  kill(grandchild, SIGKILL);
}

}  // namespace
}  // namespace gui
