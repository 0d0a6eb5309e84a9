#pragma once
// A real crash at a chosen step of a file commit: work run in a child
// process that is killed just before its n-th change of a file name
// (rename, link or unlink) or its n-th flush to disk (fsync); a child whose
// n-th such step fails once, as a passing I/O error; a child whose renames
// fail from a chosen change on, as an undo that cannot put a file back, or
// whose first rename from there fails once; a child in which one file
// cannot be removed; or a child that stops there (or at a point of its
// work) alive, as a commit still in hand, until it is let go on. A child
// that ends another way than planned (a crash, an abort, a sanitizer's
// report) fails the test, naming how.
//
// This header defines rename, link, unlink and fsync for the whole program:
// they count the steps a child may still take and pass each call on to the
// C library. Include it in one file of a test program of its own.
#include <dlfcn.h>
#include <errno.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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
// Steps before the n-th name change, or flush, fails once with EIO; 0: none
// does. Flushes before the child is killed; 0: no limit.
inline int nameChangesBeforeFailure = 0;
inline int flushesBeforeFailure = 0;
inline int flushesBeforeKill = 0;
// Whether the child met the fault it was set up for.
inline bool faultMet = false;
// The name (without its folder) of a file that cannot be removed: each
// unlink of it fails with EIO; empty: none.
inline std::string unremovableFile;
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

// Counts down to a chosen step: whether this is it.
inline bool Reached(int& stepsBefore) { return stepsBefore > 0 && --stepsBefore == 0; }

// Counts a name change; returns whether it is to fail.
inline bool CountNameChange() {
  if (Reached(nameChangesBeforeKill)) raise(SIGKILL);
  if (Reached(nameChangesBeforeStop)) StopUntilLetGo();
  if (Reached(nameChangesBeforeRenamesFail)) renamesFail = true;
  if (Reached(nameChangesBeforeRenameFailsOnce)) renameFailsOnce = true;
  return Reached(nameChangesBeforeFailure) && (faultMet = true);
}

// Counts a flush; returns whether it is to fail.
inline bool CountFlush() {
  if (Reached(flushesBeforeKill)) raise(SIGKILL);
  return Reached(flushesBeforeFailure) && (faultMet = true);
}

inline bool IsUnremovable(std::string_view path) {
  return !unremovableFile.empty() && path.substr(path.rfind('/') + 1) == unremovableFile;
}

// Fails a call with EIO when `fails`; returns -1 then, else 0.
inline int FailWhen(bool fails) {
  if (!fails) return 0;
  errno = EIO;
  return -1;
}

// The status a child ends with when its work raised (a sanitizer's report
// ends it with 1), and when it ran its work to the end before meeting every
// fault it was set up for.
constexpr int kWorkRaised = 3;
constexpr int kFaultsNotMet = 2;

// Whether a kill the child was set up for is still to come.
inline bool KillPending() { return nameChangesBeforeKill > 0 || flushesBeforeKill > 0; }

// Runs `work` in this child process and ends it: status 0, or kWorkRaised.
[[noreturn]] inline void RunWorkAndEnd(const std::function<void()>& work) {
  try {
    work();
  } catch (...) {
    _exit(kWorkRaised);
  }
  _exit(0);
}

// How a child that ended another way than planned ended.
inline std::string HowItEnded(int status) {
  return WIFSIGNALED(status) ? std::string("died of ") + strsignal(WTERMSIG(status))
                             : "ended with status " + std::to_string(WEXITSTATUS(status));
}

// Whether a child's work ended without an exception. A child that ended
// any other way than by its work's end or exception fails the test, naming
// how.
inline bool WorkSucceeded(int status) {
  if (WIFEXITED(status) && (WEXITSTATUS(status) == 0 || WEXITSTATUS(status) == kWorkRaised))
    return WEXITSTATUS(status) == 0;
  ADD_FAILURE() << "the child " << HowItEnded(status);
  return false;
}

// Runs `work` in a child process set up by `setUp`, and waits for it, so its
// process is gone on return. Returns the child's status.
inline int RunInChild(const std::function<void()>& setUp, const std::function<void()>& work) {
  const pid_t child = fork();
  if (child == 0) {
    setUp();
    RunWorkAndEnd(work);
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

// The steps a fault can meet, and the faults.
enum class Step { NameChange, Flush };
enum class Fault { Kill, FailOnce };

// A fault a child is set up to meet: a kill before its n-th step of the
// kind (n >= 1), or that step failing once with EIO.
struct FaultAt {
  Step step;
  int n;
  Fault fault;
};

// Runs `work` in a child process set up to meet `faults` (at most one of
// each kind of step and fault; steps count from the child's start), and
// waits for it. Returns whether the child met them all (false: `work`
// ended first). A child that ends any other way fails the test, naming how.
inline bool RunMeetingFaults(const std::vector<FaultAt>& faults, const std::function<void()>& work) {
  using namespace crash_detail;
  const auto planned = [&faults](Fault fault) {
    return std::any_of(faults.begin(), faults.end(), [fault](const FaultAt& at) { return at.fault == fault; });
  };
  const auto setUp = [&faults] {
    for (const FaultAt& at : faults) {
      const bool kill = at.fault == Fault::Kill;
      int& stepsBefore = at.step == Step::NameChange ? (kill ? nameChangesBeforeKill : nameChangesBeforeFailure)
                                                     : (kill ? flushesBeforeKill : flushesBeforeFailure);
      stepsBefore = at.n;
    }
  };
  const auto workThenSayWhetherMet = [&work, failurePlanned = planned(Fault::FailOnce)] {
    try {
      work();
    } catch (...) {
    }
    if (KillPending() || (failurePlanned && !faultMet)) _exit(kFaultsNotMet);
  };
  const int status = RunInChild(setUp, workThenSayWhetherMet);
  if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL && planned(Fault::Kill)) return true;
  if (WIFEXITED(status) && (WEXITSTATUS(status) == 0 || WEXITSTATUS(status) == kFaultsNotMet))
    return WEXITSTATUS(status) == 0;
  ADD_FAILURE() << "the child meeting the faults " << HowItEnded(status);
  return false;
}

// Runs `work` in a child process that is killed before its n-th name change
// (n >= 1) and waits for the child, so its process is gone on return.
// Returns whether it was killed; false: `work` ended first.
inline bool RunKilledBeforeNameChange(int n, const std::function<void()>& work) {
  return RunMeetingFaults({{Step::NameChange, n, Fault::Kill}}, work);
}

// Runs `work` in a child process in which every rename, from its n-th name
// change on (n >= 1), fails with EIO; links and unlinks still go. Returns
// whether `work` ended without an exception.
inline bool RunWithRenamesFailingFrom(int n, const std::function<void()>& work) {
  return crash_detail::WorkSucceeded(
      crash_detail::RunInChild([n] { crash_detail::nameChangesBeforeRenamesFail = n; }, work));
}

// Runs `work` in a child process in which the file named `name` (without
// its folder) cannot be removed, and waits for it. Returns whether `work`
// ended without an exception.
inline bool RunWithAFileThatCannotBeRemoved(const std::string& name, const std::function<void()>& work) {
  return crash_detail::WorkSucceeded(
      crash_detail::RunInChild([&name] { crash_detail::unremovableFile = name; }, work));
}

// Runs `work` in a child process, as another copy of the program, and waits
// for it. With n >= 1 the child's first rename from its n-th name change on
// fails once with EIO. Returns whether `work` ended without an exception.
inline bool RunInOtherProcess(const std::function<void()>& work, int renameFailingOnce = 0) {
  return crash_detail::WorkSucceeded(crash_detail::RunInChild(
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
      crash_detail::RunWorkAndEnd(work);  // closes the pipe unwritten when it did not stop
    }
    close(stopped[1]);
    close(goOn[0]);
    goOn_ = goOn[1];
    char signal = 0;
    stopped_ = child_ > 0 && read(stopped[0], &signal, 1) == 1;
    close(stopped[0]);
    if (!stopped_ && child_ > 0) WaitForTheEnd();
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
    return WaitForTheEnd();
  }

 private:
  bool WaitForTheEnd() {
    int status = 0;
    waitpid(child_, &status, 0);
    child_ = -1;
    return crash_detail::WorkSucceeded(status);
  }

  pid_t child_ = -1;
  int goOn_ = -1;
  bool stopped_ = false;
};

// In the work of a ChildStoppedBeforeNameChange made with n = 0: stops
// there.
inline void StopHere() { crash_detail::StopUntilLetGo(); }

}  // namespace test_support

extern "C" int rename(const char* from, const char* to) noexcept {
  namespace detail = test_support::crash_detail;
  const bool fails = detail::CountNameChange();
  if (detail::FailWhen(fails || detail::renamesFail || std::exchange(detail::renameFailsOnce, false))) return -1;
  static const auto next = detail::Next<int (*)(const char*, const char*)>("rename");
  return next(from, to);
}

extern "C" int link(const char* from, const char* to) noexcept {
  namespace detail = test_support::crash_detail;
  if (detail::FailWhen(detail::CountNameChange())) return -1;
  static const auto next = detail::Next<int (*)(const char*, const char*)>("link");
  return next(from, to);
}

extern "C" int unlink(const char* name) noexcept {
  namespace detail = test_support::crash_detail;
  const bool fails = detail::CountNameChange();
  if (detail::FailWhen(fails || detail::IsUnremovable(name))) return -1;
  static const auto next = detail::Next<int (*)(const char*)>("unlink");
  return next(name);
}

extern "C" int fsync(int fd) {
  namespace detail = test_support::crash_detail;
  if (detail::FailWhen(detail::CountFlush())) return -1;
  static const auto next = detail::Next<int (*)(int)>("fsync");
  return next(fd);
}
