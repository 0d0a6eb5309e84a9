// A database install killed in the middle of its commit: until the next
// start, version_control.xml still names the old databases (it goes in
// last), and the next start finishes the install. A start beside an install
// still at work leaves it alone.
#include <gtest/gtest.h>
#include <unistd.h>
#include <zip.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/update/DatabasePackage.h"
#include "platform/rtl/AtomicFile.h"
#include "platform/rtl/FolderTurn.h"
#include "platform/rtl/Streams.h"
#include "tests/support/crash_at_name_change.h"
#include "tests/support/free_descriptors.h"

namespace app {
namespace {

namespace fs = std::filesystem;

using Files = std::map<std::string, std::string>;

void MakeZip(const fs::path& path, const std::vector<std::pair<std::string, std::string>>& entries) {
  int code = 0;
  zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  ASSERT_NE(archive, nullptr);
  for (const auto& [name, content] : entries)
    ASSERT_GE(zip_file_add(archive, name.c_str(), zip_source_buffer(archive, content.data(), content.size(), 0),
                           ZIP_FL_ENC_UTF_8),
              0);
  ASSERT_EQ(zip_close(archive), 0);
}

std::string Read(const fs::path& path) {
  const rtl::TBytes bytes = rtl::ReadFileBytes(path.string());
  return std::string(bytes.begin(), bytes.end());
}

TEST(DatabasePackageInstall, AKillMidwayLeavesTheOldVersionFileAndTheNextStartFinishesIt) {
  const fs::path root = fs::temp_directory_path() / ("esctool_db_install_" + std::to_string(getpid()));
  const fs::path program = root / "program", package = root / "package.zip";
  // The version file comes first in the archive, as makers of packages put it.
  const std::vector<std::pair<std::string, std::string>> entries = {{"version_control.xml", "<new/>"},
                                                                    {"lang.ini", "new texts"},
                                                                    {"AIR_settings.db3", "new air"},
                                                                    {"CAR_settings.db3", "new car"}};
  const Files old = {{"version_control.xml", "<old/>"},
                     {"lang.ini", "old texts"},
                     {"AIR_settings.db3", "old air"},
                     {"CAR_settings.db3", "old car"}};
  bool killed = true;
  for (int n = 1; killed; ++n) {
    SCOPED_TRACE("killed before name change " + std::to_string(n));
    fs::remove_all(root);
    fs::create_directories(program);
    for (const auto& [name, content] : old) rtl::WriteFileBytes((program / name).string(), content);
    MakeZip(package, entries);
    killed = test_support::RunKilledBeforeNameChange(n, [&] {
      TDatabaseInstall install(program.string());
      install.Add(package.string());
      install.Commit();
    });
    const bool othersNew =
        Read(program / "lang.ini") == "new texts" && Read(program / "AIR_settings.db3") == "new air" &&
        Read(program / "CAR_settings.db3") == "new car";
    if (!othersNew) {
      EXPECT_EQ(Read(program / "version_control.xml"), "<old/>");
    }

    rtl::RecoverInterruptedWrites(program.string());
    Files after;
    for (const auto& entry : fs::directory_iterator(program)) after[entry.path().filename()] = Read(entry.path());
    const bool recorded = n > 1;  // the first name change puts the commit's record in place
    EXPECT_TRUE(killed || recorded) << "the install ended without putting a file in";
    Files expected = old;
    if (recorded)
      for (const auto& [name, content] : entries) expected[name] = content;
    EXPECT_EQ(after, expected);
  }
  fs::remove_all(root);
}

// Every file below `folder`, hidden ones too.
Files TreeOf(const fs::path& folder) {
  Files files;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    if (entry.is_regular_file()) files[fs::relative(entry.path(), folder).generic_string()] = Read(entry.path());
  return files;
}

// An install still staging its files, most of them without a lock of their
// own (it is short of descriptors, as a large package under a low limit on
// open files is), and a start of another copy meanwhile: the start changes
// nothing, and the install then goes in whole.
TEST(DatabasePackageInstall, AStartBesideAnInstallStillStagingLeavesItAlone) {
  const fs::path root = fs::temp_directory_path() / ("esctool_db_staging_" + std::to_string(getpid()));
  const fs::path program = root / "program", package = root / "package.zip";
  fs::remove_all(root);
  fs::create_directories(program);
  rtl::WriteFileBytes((program / "lang.ini").string(), "old texts");
  MakeZip(package, {{"lang.ini", "new texts"}, {"AIR_settings.db3", "new air"}, {"help/page.htm", "new page"}});
  test_support::ChildStoppedBeforeNameChange install(0, [&] {
    TDatabaseInstall staging(program.string());
    test_support::LeaveFreeDescriptors(3);
    staging.Add(package.string());
    test_support::StopHere();
    staging.Commit();
  });
  ASSERT_TRUE(install.Stopped());
  const Files staged = TreeOf(program);
  rtl::RecoverInterruptedWrites(program.string());
  EXPECT_EQ(TreeOf(program), staged);
  EXPECT_TRUE(install.GoOn());
  const Files installed = {{"lang.ini", "new texts"}, {"AIR_settings.db3", "new air"}, {"help/page.htm", "new page"}};
  EXPECT_EQ(TreeOf(program), installed);
  fs::remove_all(root);
}

}  // namespace
}  // namespace app
