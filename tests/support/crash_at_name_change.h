#pragma once
// A real crash at a chosen step of a file commit: work run in a child
// process that is killed just before its n-th change of a file name
// (rename, link or unlink); a child whose renames fail from a chosen
// change on, as an undo that cannot put a file back, or whose first rename
// from there fails once, as a passing I/O error; or a child that stops there
// (or at a point of its work) alive, as a commit still in hand, until it is
// let go on.
//
// This header defines rename, link and unlink for the whole program: they
// count the changes a child may still make and pass each call on to the C
// library. Include it in one file of a test program of its own.
#include <dlfcn.h>
#include <errno.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <utility>

namespace test_support {
namespace crash_detail {

// Name changes the child may still make before it is killed; 0: no limit.
inline int nameChangesBeforeKill = 0;
// Name changes before every rename fails with EIO; 0: renames never fail.
inline int nameChangesBeforeRenamesFail = 0;
inline bool renamesFail = false;
// Name changes before the next rename fails once with EIO; 0: none does.
inline int nameChangesBeforeRenameFailsOnce = 0;
inline bool renameFailsOnce = false;
// Name changes before the child stops; 0: it never stops. It writes a byte
// to `stoppedSignal` when it does, and goes on when a byte comes on
// `goOnSignal`.
inline int nameChangesBeforeStop = 0;
inline int stoppedSignal = -1;
inline int goOnSignal = -1;

// Says that the child stopped, and waits until it is let go on (or, when
// the parent is gone, for ever).
inline void StopUntilLetGo() {
  char signal = 1;
  if (write(stoppedSignal, &signal, 1) == 1 && read(goOnSignal, &signal, 1) != 1)
    for (;;) pause();
}

inline void CountNameChange() {
  if (nameChangesBeforeKill > 0 && --nameChangesBeforeKill == 0) raise(SIGKILL);
  if (nameChangesBeforeStop > 0 && --nameChangesBeforeStop == 0) StopUntilLetGo();
  if (nameChangesBeforeRenamesFail > 0 && --nameChangesBeforeRenamesFail == 0) renamesFail = true;
  if (nameChangesBeforeRenameFailsOnce > 0 && --nameChangesBeforeRenameFailsOnce == 0) renameFailsOnce = true;
}

// Whether a child ended by _exit(0).
inline bool Succeeded(int status) { return WIFEXITED(status) && WEXITSTATUS(status) == 0; }

// Runs `work` in a child process set up by `setUp`, and waits for it, so its
// process is gone on return; an exception of `work` ends the child with
// status 1. Returns the child's status.
inline int RunInChild(const std::function<void()>& setUp, const std::function<void()>& work) {
  const pid_t child = fork();
  if (child == 0) {
    setUp();
    try {
      work();
    } catch (...) {
      _exit(1);
    }
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return status;
}

template <typename Function>
Function Next(const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

}  // namespace crash_detail

// Runs `work` in a child process that is killed before its n-th name change
// (n >= 1) and waits for the child, so its process is gone on return.
// Returns whether it was killed; false: `work` ended first.
inline bool RunKilledBeforeNameChange(int n, const std::function<void()>& work) {
  return WIFSIGNALED(crash_detail::RunInChild([n] { crash_detail::nameChangesBeforeKill = n; }, work));
}

// Runs `work` in a child process in which every rename, from its n-th name
// change on (n >= 1), fails with EIO; links and unlinks still go.
inline void RunWithRenamesFailingFrom(int n, const std::function<void()>& work) {
  crash_detail::RunInChild([n] { crash_detail::nameChangesBeforeRenamesFail = n; }, work);
}

// Runs `work` in a child process, as another copy of the program, and waits
// for it. With n >= 1 the child's first rename from its n-th name change on
// fails once with EIO. Returns whether `work` ended without an exception.
inline bool RunInOtherProcess(const std::function<void()>& work, int renameFailingOnce = 0) {
  return crash_detail::Succeeded(crash_detail::RunInChild(
      [renameFailingOnce] { crash_detail::nameChangesBeforeRenameFailsOnce = renameFailingOnce; }, work));
}

// `work` in a child process that stops before its n-th name change (n >= 1)
// and stays alive, holding what it holds, until it is let go on or the
// object goes (which kills it). With n = 0 it stops where `work` calls
// StopHere().
class ChildStoppedBeforeNameChange {
 public:
  ChildStoppedBeforeNameChange(int n, const std::function<void()>& work) {
    int stopped[2], goOn[2];
    if (pipe(stopped) != 0) return;
    if (pipe(goOn) != 0) {
      close(stopped[0]);
      close(stopped[1]);
      return;
    }
    child_ = fork();
    if (child_ == 0) {
      close(stopped[0]);
      close(goOn[1]);
      crash_detail::nameChangesBeforeStop = n;
      crash_detail::stoppedSignal = stopped[1];
      crash_detail::goOnSignal = goOn[0];
      try {
        work();
      } catch (...) {
        _exit(1);
      }
      _exit(0);  // closes the pipe unwritten when it did not stop
    }
    close(stopped[1]);
    close(goOn[0]);
    goOn_ = goOn[1];
    char signal = 0;
    stopped_ = child_ > 0 && read(stopped[0], &signal, 1) == 1;
    close(stopped[0]);
  }
  ~ChildStoppedBeforeNameChange() {
    if (goOn_ >= 0) close(goOn_);
    if (child_ <= 0) return;
    kill(child_, SIGKILL);
    waitpid(child_, nullptr, 0);
  }
  ChildStoppedBeforeNameChange(const ChildStoppedBeforeNameChange&) = delete;
  ChildStoppedBeforeNameChange& operator=(const ChildStoppedBeforeNameChange&) = delete;

  // Whether the child stopped there (false: `work` ended first).
  bool Stopped() const { return stopped_; }

  // Lets the stopped child go on to its end and waits for it. Returns
  // whether `work` ended without an exception.
  bool GoOn() {
    const char signal = 1;
    if (child_ <= 0 || write(goOn_, &signal, 1) != 1) return false;
    int status = 0;
    waitpid(child_, &status, 0);
    child_ = -1;
    return crash_detail::Succeeded(status);
  }

 private:
  pid_t child_ = -1;
  int goOn_ = -1;
  bool stopped_ = false;
};

// In the work of a ChildStoppedBeforeNameChange made with n = 0: stops
// there.
inline void StopHere() { crash_detail::StopUntilLetGo(); }

}  // namespace test_support

extern "C" int rename(const char* from, const char* to) noexcept {
  test_support::crash_detail::CountNameChange();
  if (test_support::crash_detail::renamesFail || std::exchange(test_support::crash_detail::renameFailsOnce, false)) {
    errno = EIO;
    return -1;
  }
  static const auto next = test_support::crash_detail::Next<int (*)(const char*, const char*)>("rename");
  return next(from, to);
}

extern "C" int link(const char* from, const char* to) noexcept {
  test_support::crash_detail::CountNameChange();
  static const auto next = test_support::crash_detail::Next<int (*)(const char*, const char*)>("link");
  return next(from, to);
}

extern "C" int unlink(const char* name) noexcept {
  test_support::crash_detail::CountNameChange();
  static const auto next = test_support::crash_detail::Next<int (*)(const char*)>("unlink");
  return next(name);
}
