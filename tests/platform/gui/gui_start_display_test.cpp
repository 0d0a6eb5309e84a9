// Starting GTK touches the environment only while no other thread could be
// reading it. GTK starts once per process: this program has one case.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/gui/GuiInit.h"
#include "tests/support/skip_or_fail.h"

namespace {

std::vector<std::string> EnvironmentNow() {
  std::vector<std::string> entries;
  for (char** entry = environ; *entry != nullptr; ++entry) entries.emplace_back(*entry);
  return entries;
}

std::atomic<bool> otherThreadRuns{false};
std::mutex changesMutex;
std::vector<std::string> changesWhileOtherThreadRan;

// Runs one change of the environment and notes the variable's name when the
// change altered the environment while the case's other thread ran.
template <class Change>
int Noted(const char* name, Change change) {
  if (!otherThreadRuns) return change();
  const std::vector<std::string> before = EnvironmentNow();
  const int result = change();
  if (EnvironmentNow() != before) {
    const std::lock_guard lock(changesMutex);
    changesWhileOtherThreadRan.emplace_back(name);
  }
  return result;
}

}  // namespace

// Every change of this process's environment passes through these, so a
// case sees those made while its other thread ran (GTK's own removal of a
// variable that is not there changes nothing).
extern "C" int setenv(const char* name, const char* value, int overwrite) {
  static const auto real = reinterpret_cast<int (*)(const char*, const char*, int)>(dlsym(RTLD_NEXT, "setenv"));
  return Noted(name, [&] { return real(name, value, overwrite); });
}
extern "C" int unsetenv(const char* name) {
  static const auto real = reinterpret_cast<int (*)(const char*)>(dlsym(RTLD_NEXT, "unsetenv"));
  return Noted(name, [&] { return real(name); });
}

namespace {

TEST(GuiStart, LeavesTheEnvironmentAloneWhileAnotherThreadRuns) {
  unsetenv("GDK_GL");  // the window tests' own setting
  const std::vector<std::string> before = EnvironmentNow();
  std::promise<void> finish;
  std::thread other([finished = finish.get_future()] { finished.wait(); });
  otherThreadRuns = true;
  const bool started = gui::InitGui();
  otherThreadRuns = false;
  finish.set_value();
  other.join();
  if (!started) return test_support::SkipOrFail("no display");
  EXPECT_EQ(changesWhileOtherThreadRan, std::vector<std::string>{});
  EXPECT_EQ(EnvironmentNow(), before);
}

}  // namespace
