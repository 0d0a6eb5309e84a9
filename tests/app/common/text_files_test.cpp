/*
 * Checks that WriteTextFile drops a byte order mark only at the very start of the text and keeps
 * the same bytes elsewhere. Also checks that LangKey puts the language's code in front of a key.
 */
#include "app/common/TextFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/common/LangKey.h"
#include "platform/rtl/Streams.h"

namespace app {
namespace {

namespace fs = std::filesystem;

// Reads the raw bytes, so any mark written to the file stays visible in the result.
std::string Read(const fs::path& path) {
  const rtl::TBytes bytes = rtl::ReadFileBytes(path.string());
  return std::string(bytes.begin(), bytes.end());
}

TEST(TextFiles, AreWrittenWithoutAByteOrderMark) {
  // A fresh folder under the test temp dir; it is cleared first so that files from an earlier run
  // cannot pass the checks.
  const fs::path folder = fs::path(::testing::TempDir()) / "text_files";
  fs::remove_all(folder);
  fs::create_directories(folder);
  WriteTextFile((folder / "a.txt").string(), "\xEF\xBB\xBF[common]\r\n");
  WriteTextFile((folder / "b.txt").string(), "[common]\xEF\xBB\xBF\r\n");
  EXPECT_EQ(Read(folder / "a.txt"), "[common]\r\n");
  EXPECT_EQ(Read(folder / "b.txt"), "[common]\xEF\xBB\xBF\r\n");
  fs::remove_all(folder);
}

TEST(LangKey, PrefixesTheLanguage) {
  EXPECT_EQ(LangKey(Language::Chinese, "InfoTitle"), "chsInfoTitle");
  EXPECT_EQ(LangKey(Language::English, "InfoTitle"), "engInfoTitle");
}

}  // namespace
}  // namespace app
