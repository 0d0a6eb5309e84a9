// The real hidraw back end's account of a device it cannot open.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/hid/HidapiBackend.h"

namespace {

TEST(HidapiBackend, OpenFailureNamesThePathAndTheSystemReason) {
  namespace fs = std::filesystem;
  const fs::path folder = ::testing::TempDir();
  const fs::path missing = folder / "esctool_no_such_hidraw";
  hid::HidapiBackend api;
  // Each case pairs a path that cannot be opened with the expected failure text: the path, then
  // the system's error message. Neither case is a refused permission, so Denied must stay false.
  const struct {
    std::string path, reason;
  } cases[] = {
      {missing.string(), "cannot open " + missing.string() + ": No such file or directory"},
      {folder.string(), "cannot open " + folder.string() + ": Is a directory"},
  };
  for (const auto& c : cases) {
    // The failure is kept by the back end after the null handle is returned.
    EXPECT_EQ(api.OpenPath(c.path), nullptr);
    EXPECT_EQ(api.LastOpenFailure().text, c.reason);
    EXPECT_FALSE(api.LastOpenFailure().Denied());
  }
}

}  // namespace
