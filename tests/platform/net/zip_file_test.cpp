// Unpacking database packages: everything or nothing, and never outside
// the target folder.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/net/ZipFile.h"
#include "platform/rtl/AtomicFile.h"

namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream content;
  content << in.rdbuf();
  return content.str();
}

struct ZipEntry {
  std::string name;
  std::string content;  // ignored for folders (names ending in "/")
  bool symbolicLink = false;
  bool deflated = false;  // else stored
};

// Writes an archive of stored (uncompressed) entries, so a test can find an
// entry's bytes in the file and damage them, but for those deflated: the
// size stated for one of those is all a reader knows before inflating it.
void MakeZip(const fs::path& path, const std::vector<ZipEntry>& entries) {
  int code = 0;
  zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  ASSERT_NE(archive, nullptr);
  for (const ZipEntry& entry : entries) {
    if (entry.name.ends_with('/')) {
      ASSERT_GE(zip_dir_add(archive, entry.name.c_str(), ZIP_FL_ENC_UTF_8), 0);
      continue;
    }
    zip_source_t* source = zip_source_buffer(archive, entry.content.data(), entry.content.size(), 0);
    const zip_int64_t index = zip_file_add(archive, entry.name.c_str(), source, ZIP_FL_ENC_UTF_8);
    ASSERT_GE(index, 0) << entry.name;
    zip_set_file_compression(archive, index, entry.deflated ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 0);
    if (entry.symbolicLink)
      zip_file_set_external_attributes(archive, index, 0, ZIP_OPSYS_UNIX, (S_IFLNK | 0777u) << 16);
  }
  ASSERT_EQ(zip_close(archive), 0);
}

// Makes the archive state `size` bytes for the entry `name` (in its local
// and central headers), as a package that lies about its size does.
void StateSize(const fs::path& path, const std::string& name, std::uint32_t size) {
  std::string bytes = ReadFile(path);
  const auto patch = [&](const std::string& signature, std::size_t nameLengthAt, std::size_t nameAt,
                         std::size_t sizeAt) {
    for (std::size_t at = bytes.find(signature); at != std::string::npos; at = bytes.find(signature, at + 1)) {
      const std::size_t length = static_cast<unsigned char>(bytes[at + nameLengthAt]) |
                                 static_cast<unsigned char>(bytes[at + nameLengthAt + 1]) << 8;
      if (bytes.compare(at + nameAt, length, name) != 0) continue;
      for (int i = 0; i < 4; ++i) bytes[at + sizeAt + i] = static_cast<char>(size >> (8 * i));
    }
  };
  patch("PK\x03\x04", 26, 30, 22);
  patch("PK\x01\x02", 28, 46, 24);
  rtl::WriteFileBytes(path.string(), bytes);
}

class ZipFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::path(::testing::TempDir()) / ("net-zip-" + std::to_string(getpid()));
    fs::remove_all(root_);
    program_ = root_ / "program";
    fs::create_directories(program_);
    rtl::WriteFileBytes((program_ / "esc_settings.db3").string(), "old database");
  }
  void TearDown() override { fs::remove_all(root_); }

  // Every file below the test's root, as paths relative to it.
  std::vector<std::string> Files() const {
    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(root_))
      if (!entry.is_directory()) files.push_back(fs::relative(entry.path(), root_).string());
    std::sort(files.begin(), files.end());
    return files;
  }

  // Every file (with its content) and folder (ending in "/") below the
  // test's root.
  std::map<std::string, std::string> Tree() const {
    std::map<std::string, std::string> tree;
    for (const auto& entry : fs::recursive_directory_iterator(root_)) {
      const std::string path = fs::relative(entry.path(), root_).string();
      if (entry.is_directory())
        tree[path + "/"] = "";
      else
        tree[path] = ReadFile(entry.path());
    }
    return tree;
  }

  fs::path root_;
  fs::path program_;
  fs::path package_ = fs::path(::testing::TempDir()) / ("net-zip-package-" + std::to_string(getpid()) + ".zip");
};

TEST_F(ZipFileTest, UnpacksEveryEntryWithItsFoldersOverTheOldFiles) {
  MakeZip(package_, {{"esc_settings.db3", "new database"},
                     {"help/", ""},
                     {"help\\help.htm", "<p>help</p>"},
                     {"./data/./version_control.xml", "<v/>"},
                     {"empty.txt", ""}});
  net::ExtractZipFile(package_.string(), program_.string());
  fs::remove(package_);
  EXPECT_EQ(ReadFile(program_ / "esc_settings.db3"), "new database");
  EXPECT_EQ(ReadFile(program_ / "help" / "help.htm"), "<p>help</p>");
  EXPECT_EQ(ReadFile(program_ / "data" / "version_control.xml"), "<v/>");
  EXPECT_EQ(Files(), (std::vector<std::string>{"program/data/version_control.xml", "program/empty.txt",
                                               "program/esc_settings.db3", "program/help/help.htm"}));
}

// Files() lists the whole root, so a file that an escape writes beside the
// target folder shows in it too.
TEST_F(ZipFileTest, AnEntryThatWouldLeaveTheFolderRefusesTheWholePackage) {
  const std::vector<ZipEntry> escapes = {
      {"../evil.db3", "evil"},     {"sub/../../evil.db3", "evil"}, {(root_ / "evil.db3").string(), "evil"},
      {"..\\evil.db3", "evil"},    {"C:/evil.db3", "evil"},        {"link", "/etc/passwd", true},
      {"sub/..", "evil"},
  };
  for (const ZipEntry& escape : escapes) {
    MakeZip(package_, {{"esc_settings.db3", "new database"}, escape, {"z_settings.db3", "new"}});
    EXPECT_THROW(net::ExtractZipFile(package_.string(), program_.string()), net::EZipError) << escape.name;
    EXPECT_EQ(Files(), std::vector<std::string>{"program/esc_settings.db3"}) << escape.name;
    EXPECT_EQ(ReadFile(program_ / "esc_settings.db3"), "old database") << escape.name;
  }
  fs::remove(package_);
}

TEST_F(ZipFileTest, AnArchiveBeyondItsLimitsIsRefusedWhole) {
  const std::vector<ZipEntry> entries = {
      {"esc_settings.db3", "new database"}, {"help/", ""}, {"help\\a.htm", "<p/>", false, true}};  // 16 bytes
  std::vector<std::string> asked;
  const auto acceptHelpAndDatabases = [&asked](const std::string& path, bool folder) {
    asked.push_back(path + (folder ? "/" : ""));
    return path.ends_with(".db3") || path.starts_with("help");
  };
  // The page's own limit; the archive may state another size for it.
  const auto pageLimit = [](std::int64_t bytes) {
    return [bytes](const std::string& path) { return path == "help/a.htm" ? bytes : INT64_MAX; };
  };
  struct Case {
    const char* what;
    std::vector<ZipEntry> extra;
    std::size_t maxEntries;
    std::int64_t maxUnpackedBytes;
    std::size_t maxFolders = 10;
    std::size_t maxDepth = 10;
    std::int64_t maxPageBytes = 4;
    std::uint32_t statedPageSize = 4;
  };
  const Case cases[] = {
      {"an entry not accepted", {{"esctool", "x"}}, 10, 1000},
      {"too many entries", {}, 2, 1000},
      {"too many bytes", {}, 10, 15},
      {"too many folders", {{"help/b/c.htm", ""}}, 10, 1000, 1},
      {"too many folders, named by folder entries", {{"help/b/", ""}}, 10, 1000, 1},
      {"an entry too deep", {{"help/b/c.htm", ""}}, 10, 1000, 10, 2},
      {"a file larger than its own limit", {}, 10, 1000, 10, 10, 3},
      {"a file larger than its own limit, stated smaller", {}, 10, 1000, 10, 10, 3, 2},
  };
  for (const Case& c : cases) {
    std::vector<ZipEntry> all = entries;
    all.insert(all.end(), c.extra.begin(), c.extra.end());
    MakeZip(package_, all);
    StateSize(package_, "help\\a.htm", c.statedPageSize);
    const net::TZipLimits limits{acceptHelpAndDatabases, c.maxEntries, c.maxUnpackedBytes, {},
                                 c.maxFolders,           c.maxDepth,   pageLimit(c.maxPageBytes)};
    EXPECT_THROW(net::ExtractZipFile(package_.string(), program_.string(), limits), net::EZipError) << c.what;
    EXPECT_EQ(Files(), std::vector<std::string>{"program/esc_settings.db3"}) << c.what;
    EXPECT_EQ(ReadFile(program_ / "esc_settings.db3"), "old database") << c.what;
  }
  MakeZip(package_, entries);
  asked.clear();
  net::ExtractZipFile(package_.string(), program_.string(), {acceptHelpAndDatabases, 3, 16, {}, 1, 2, pageLimit(4)});
  fs::remove(package_);
  EXPECT_EQ(asked, (std::vector<std::string>{"esc_settings.db3", "help/", "help/a.htm"}));
  EXPECT_EQ(ReadFile(program_ / "help" / "a.htm"), "<p/>");
}

TEST_F(ZipFileTest, ADamagedEntryLeavesEveryOldFileInPlace) {
  const std::string marker = "SECOND-ENTRY-CONTENT";
  MakeZip(package_, {{"esc_settings.db3", "new database"}, {"z_settings.db3", marker}});
  std::string bytes = ReadFile(package_);
  const auto at = bytes.find(marker);
  ASSERT_NE(at, std::string::npos);
  bytes[at] = 'X';  // the stored CRC no longer matches
  rtl::WriteFileBytes(package_.string(), bytes);

  EXPECT_THROW(net::ExtractZipFile(package_.string(), program_.string()), net::EZipError);
  fs::remove(package_);
  EXPECT_EQ(Files(), std::vector<std::string>{"program/esc_settings.db3"});
  EXPECT_EQ(ReadFile(program_ / "esc_settings.db3"), "old database");
}

// Entries that would unpack over one another, or a file over a folder,
// refuse the archive before anything is replaced or made.
TEST_F(ZipFileTest, EntriesThatCollideRefuseTheWholePackage) {
  rtl::WriteFileBytes((program_ / "lang.ini").string(), "[common]\nlang=1\n");
  fs::create_directories(program_ / "help" / "old");
  const std::map<std::string, std::string> before = Tree();
  struct Case {
    const char* what;
    std::vector<ZipEntry> entries;
  };
  const Case cases[] = {
      {"a file that is another entry's folder", {{"lang.ini", "NEW"}, {"help/a", "x"}, {"help/a/b", "y"}}},
      {"the same file twice", {{"lang.ini", "NEW"}, {"help/x", "1"}, {"help\\./x", "2"}}},
      {"a file that is a folder entry", {{"lang.ini", "NEW"}, {"help/b/", ""}, {"help/b", "x"}}},
      {"a file over an existing folder", {{"lang.ini", "NEW"}, {"help/new/c", "x"}, {"help/old", "x"}}},
      // "help/a.txt" lies between the two in the order of the names' bytes.
      {"a file that is a deeper entry's folder", {{"help/a/b/c", "x"}, {"help/a.txt", "y"}, {"help/a", "z"}}},
  };
  for (const Case& c : cases) {
    MakeZip(package_, c.entries);
    EXPECT_THROW(net::ExtractZipFile(package_.string(), program_.string()), net::EZipError) << c.what;
    EXPECT_EQ(Tree(), before) << c.what;
  }
  fs::remove(package_);
}

// Entries deeper than any package needs are refused at once, before any
// folder is made: a path longer than the system opens (its folder check
// held every parent of the path in full, gigabytes for a 32 KB name), and
// entries each about 2,000 folders deep, which made one folder for every
// two bytes of name, each left for every later walk of the folder to visit.
TEST_F(ZipFileTest, EntriesTooDeepAreRefusedBeforeAnyFolderIsMade) {
  const auto nested = [](std::string path, std::size_t length) {
    while (path.size() + 2 < length) path += "a/";
    return path;
  };
  // Each deep folder stays within what the system opens from the root.
  const std::size_t deepFolder = PATH_MAX - 1 - program_.native().size() - 1;
  std::vector<ZipEntry> deepFolders = {{"esc_settings.db3", "new database"}};
  for (int k = 0; k < 20; ++k) deepFolders.push_back({nested("help/" + std::to_string(k) + "/", deepFolder), ""});
  struct Case {
    const char* what;
    std::vector<ZipEntry> entries;
  };
  const Case cases[] = {
      {"longer than the system opens", {{"esc_settings.db3", "new database"}, {nested("help/", 32000) + "f", "x"}}},
      {"20 entries about 2,000 folders deep", deepFolders},
  };
  const std::map<std::string, std::string> before = Tree();
  for (const Case& c : cases) {
    MakeZip(package_, c.entries);
    try {
      net::ExtractZipFile(package_.string(), program_.string());
      ADD_FAILURE() << c.what << ": unpacked";
    } catch (const net::EZipError& error) {
      EXPECT_NE(error.Message().find("refused entry"), std::string::npos) << c.what << ": "
                                                                          << error.Message().substr(0, 200);
    }
    EXPECT_EQ(Tree(), before) << c.what;
  }
  fs::remove(package_);
}

// The archives of one install go in together: nothing changes until the
// commit, a refused archive leaves the others staged but nothing in, a file
// of a later archive wins, and the file named last goes in after the others.
TEST_F(ZipFileTest, ArchivesOfOneInstallGoInTogether) {
  const fs::path second = root_.string() + "-second.zip";
  MakeZip(package_, {{"version_control.xml", "<v2/>"}, {"esc_settings.db3", "first"}, {"help/a.htm", "a"}});
  MakeZip(second, {{"esc_settings.db3", "second"}, {"lang.ini", "NEW"}});
  {
    net::TZipLimits limits;
    limits.commitLast = [](const std::string& path) { return path == "version_control.xml"; };
    net::TZipInstall install(program_.string(), limits);
    EXPECT_EQ(install.Add(package_.string()),
              (std::vector<std::string>{"version_control.xml", "esc_settings.db3", "help/a.htm"}));
    EXPECT_EQ(install.Add(second.string()), (std::vector<std::string>{"esc_settings.db3", "lang.ini"}));
    rtl::WriteFileBytes(package_.string(), "not a zip");
    EXPECT_THROW(install.Add(package_.string()), net::EZipError);
    EXPECT_EQ(ReadFile(program_ / "esc_settings.db3"), "old database");
    EXPECT_FALSE(fs::exists(program_ / "lang.ini"));
    install.Commit();
  }
  EXPECT_EQ(ReadFile(program_ / "esc_settings.db3"), "second");
  EXPECT_EQ(ReadFile(program_ / "lang.ini"), "NEW");
  EXPECT_EQ(ReadFile(program_ / "help/a.htm"), "a");
  EXPECT_EQ(ReadFile(program_ / "version_control.xml"), "<v2/>");
  EXPECT_EQ(Files(), (std::vector<std::string>{"program/esc_settings.db3", "program/help/a.htm", "program/lang.ini",
                                               "program/version_control.xml"}));
  {
    net::TZipInstall dropped(program_.string(), {});
    MakeZip(second, {{"esc_settings.db3", "third"}, {"history/h.htm", "h"}});
    dropped.Add(second.string());
  }
  EXPECT_EQ(ReadFile(program_ / "esc_settings.db3"), "second");
  EXPECT_FALSE(fs::exists(program_ / "history")) << "a folder made for a dropped install stayed";
  fs::remove(second);
  fs::remove(package_);
}

// However many archives a server offers, the install's entries, the bytes
// of its staged files and the folders they name stay within one limit
// each; an archive refused for one spends none of any, and a folder named
// again counts once.
TEST_F(ZipFileTest, TheArchivesOfOneInstallShareOneLimitOfEntriesSizeAndFolders) {
  net::TZipLimits limits;
  limits.maxEntries = 6;
  limits.maxUnpackedBytes = 10;
  limits.maxFolders = 3;
  net::TZipInstall install(program_.string(), limits);
  const std::pair<std::vector<ZipEntry>, bool> archives[] = {
      {{{"a_settings.db3", "123456"}}, true},
      {{{"b_settings.db3", "123456"}}, false},  // 12 bytes
      {{{"c_settings.db3", "1234"}}, true},
      {{{"help/x/d.htm", ""}}, true},
      {{{"history/a/e.htm", ""}}, false},  // 4 folders
      {{{"pictures/p.png", ""}}, true},
      {{{"help/f.htm", ""}, {"help/x/", ""}, {"help/g.htm", ""}}, false},  // 7 entries
      {{{"help/f.htm", ""}, {"help/x/", ""}}, true},
  };
  for (const auto& [entries, accepted] : archives) {
    MakeZip(package_, entries);
    if (accepted)
      EXPECT_NO_THROW(install.Add(package_.string())) << entries[0].name;
    else
      EXPECT_THROW(install.Add(package_.string()), net::EZipError) << entries[0].name;
  }
  install.Commit();
  fs::remove(package_);
  EXPECT_EQ(Files(), (std::vector<std::string>{"program/a_settings.db3", "program/c_settings.db3",
                                               "program/esc_settings.db3", "program/help/f.htm",
                                               "program/help/x/d.htm", "program/pictures/p.png"}));
}

TEST_F(ZipFileTest, AFileThatIsNoArchiveIsAnError) {
  rtl::WriteFileBytes(package_.string(), "<html>not found</html>");
  EXPECT_THROW(net::ExtractZipFile(package_.string(), program_.string()), net::EZipError);
  fs::remove(package_);
  EXPECT_THROW(net::ExtractZipFile(package_.string(), program_.string()), net::EZipError);
  EXPECT_EQ(ReadFile(program_ / "esc_settings.db3"), "old database");
}

}  // namespace
