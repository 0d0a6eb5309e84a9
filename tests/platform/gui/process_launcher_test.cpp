/*
 * Checks where the program folder is taken from and that the launcher starts a program without
 * waiting. With ESCTOOL_PROGRAM_DIR unset, the folder is the running test binary's folder plus a
 * trailing slash. With the variable set, it is that value with a slash added. The launcher returns
 * true for a shell script it can start and false for a file that does not exist.
 */
#include "platform/gui/ProcessLauncher.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <thread>

#include "tests/support/scoped_env.h"

namespace gui {
namespace {

namespace fs = std::filesystem;

TEST(ProgramFolder, IsTheExecutablesFolderUnlessOverridden) {
  const test_support::ScopedEnv notSet("ESCTOOL_PROGRAM_DIR", std::nullopt);
  EXPECT_EQ(fs::path(ExecutablePath()).filename(), "gui_core_tests");
  EXPECT_EQ(ProgramFolder(), fs::path(ExecutablePath()).parent_path().string() + "/");
  const test_support::ScopedEnv overridden("ESCTOOL_PROGRAM_DIR", "/tmp/somewhere");
  EXPECT_EQ(ProgramFolder(), "/tmp/somewhere/");
}

TEST(ProcessLauncher, StartsAnExecutableWithoutWaiting) {
  const fs::path folder = fs::path(::testing::TempDir()) / "launcher";
  fs::create_directories(folder);
  const fs::path script = folder / "touch.sh", mark = folder / "started";
  fs::remove(mark);
  {
    std::FILE* file = std::fopen(script.c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fprintf(file, "#!/bin/sh\ntouch '%s'\n", mark.c_str());
    std::fclose(file);
  }
  fs::permissions(script, fs::perms::owner_all);
  TProcessLauncher launcher;
  EXPECT_TRUE(launcher.Launch(script.string()));
  EXPECT_FALSE(launcher.Launch((folder / "missing").string()));
  // Launch does not wait for the script, so this polls for the touched file up to 200 times at 10
  // ms, about two seconds in all.
  for (int i = 0; i < 200 && !fs::exists(mark); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_TRUE(fs::exists(mark));
  fs::remove_all(folder);
}

}  // namespace
}  // namespace gui
