#pragma once
// A real crash at a chosen step of a file commit: work run in a child
// process that is killed just before its n-th change of a file name
// (rename, link or unlink); a child whose renames fail from a chosen
// change on, as an undo that cannot put a file back; or a child that stops
// there alive, as a commit still in hand.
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

namespace test_support {
namespace crash_detail {

// Name changes the child may still make before it is killed; 0: no limit.
inline int nameChangesBeforeKill = 0;
// Name changes before every rename fails with EIO; 0: renames never fail.
inline int nameChangesBeforeRenamesFail = 0;
inline bool renamesFail = false;
// Name changes before the child stops for good; 0: it never stops. It
// writes a byte to `stoppedSignal` when it does.
inline int nameChangesBeforeStop = 0;
inline int stoppedSignal = -1;

inline void CountNameChange() {
  if (nameChangesBeforeKill > 0 && --nameChangesBeforeKill == 0) raise(SIGKILL);
  if (nameChangesBeforeStop > 0 && --nameChangesBeforeStop == 0) {
    const char stopped = 1;
    if (write(stoppedSignal, &stopped, 1) == 1)
      for (;;) pause();
  }
  if (nameChangesBeforeRenamesFail > 0 && --nameChangesBeforeRenamesFail == 0) renamesFail = true;
}

// Runs `work` in a child process set up by `setUp`, and waits for it, so its
// process is gone on return; an exception of `work` ends the child. Returns
// the child's status.
inline int RunInChild(const std::function<void()>& setUp, const std::function<void()>& work) {
  const pid_t child = fork();
  if (child == 0) {
    setUp();
    try {
      work();
    } catch (...) {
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

// `work` in a child process that stops before its n-th name change (n >= 1)
// and stays alive, holding what it holds, until the object goes.
class ChildStoppedBeforeNameChange {
 public:
  ChildStoppedBeforeNameChange(int n, const std::function<void()>& work) {
    int signal[2];
    if (pipe(signal) != 0) return;
    child_ = fork();
    if (child_ == 0) {
      close(signal[0]);
      crash_detail::nameChangesBeforeStop = n;
      crash_detail::stoppedSignal = signal[1];
      try {
        work();
      } catch (...) {
      }
      _exit(0);  // closes the pipe unwritten: not stopped
    }
    close(signal[1]);
    char stopped = 0;
    stopped_ = child_ > 0 && read(signal[0], &stopped, 1) == 1;
    close(signal[0]);
  }
  ~ChildStoppedBeforeNameChange() {
    if (child_ <= 0) return;
    kill(child_, SIGKILL);
    waitpid(child_, nullptr, 0);
  }
  ChildStoppedBeforeNameChange(const ChildStoppedBeforeNameChange&) = delete;
  ChildStoppedBeforeNameChange& operator=(const ChildStoppedBeforeNameChange&) = delete;

  // Whether the child stopped there (false: `work` ended first).
  bool Stopped() const { return stopped_; }

 private:
  pid_t child_ = -1;
  bool stopped_ = false;
};

}  // namespace test_support

extern "C" int rename(const char* from, const char* to) noexcept {
  test_support::crash_detail::CountNameChange();
  if (test_support::crash_detail::renamesFail) {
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
