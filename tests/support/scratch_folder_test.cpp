// Each CTest entry has a scratch folder of its own, and every folder where a
// test or a library under it leaves files leads into it, so entries that run
// at once, of one build or of two clones, share no file.
#include <glib.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "tests/support/skip_or_fail.h"

namespace {

namespace fs = std::filesystem;

TEST(ScratchFolder, TheTemporaryAndTheDataFoldersLeadIntoTheEntrysOwn) {
  if (!std::getenv("TEST_TMPDIR")) return test_support::SkipOrFail("no scratch folder: run outside CTest");
  const fs::path scratch = fs::path(::testing::TempDir()).parent_path();  // TempDir() ends in "/"
  EXPECT_EQ(fs::temp_directory_path(), scratch);
  EXPECT_EQ(fs::path(g_get_tmp_dir()), scratch);
  EXPECT_EQ(fs::path(g_get_user_data_dir()).parent_path(), scratch);
}

}  // namespace
