#include "platform/rtl/MemIniFile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/rtl/AtomicFile.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/DebugOutput.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/TextConvert.h"
#include "platform/rtl/TextFileEncoding.h"
#include "tests/support/file_size_limit.h"

namespace rtl {
namespace {

namespace fs = std::filesystem;

class MemIniFileFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::path(::testing::TempDir()) /
              ("mem_ini_file_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  std::string PathOf(const std::string& name) const { return (folder_ / name).string(); }
  static void Write(const std::string& path, const std::string& content) {
    WriteFileBytes(path, content.data(), content.size());
  }
  static ino_t InodeOf(const std::string& path) {
    struct stat status {};
    return stat(path.c_str(), &status) == 0 ? status.st_ino : 0;
  }
  static std::string Read(const std::string& path) {
    const TBytes bytes = ReadFileBytes(path);
    return std::string(bytes.begin(), bytes.end());
  }

  fs::path folder_;
};

constexpr char kSample[] =
    "\xEF\xBB\xBF"
    "orphan=before any section\r\n"
    "; a comment\r\n"
    "  [Common]  \r\n"
    "  chsInfoTitle =  提示  \r\n"
    "engInfoTitle=Information\n"
    "ENGINFOTITLE=second pair loses\r"
    "url=http://host/a?b=c\r\n"
    "Kelvinstraße=folded\r\n"  // KELVIN SIGN, sharp s
    "a bare line\r\n"
    "\r\n"
    "[C H1 F12]\r\n"
    "tab=2\r\n"
    "[common]\r\n"
    "lang=1\r\n";

TEST(TMemIniFile, ReadsTheFileAsSectionsOfTrimmedLines) {
  const TMemIniFile ini("", kSample);
  EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"Common", "C H1 F12"}));
  EXPECT_EQ(ini.ReadString("common", "CHSINFOTITLE", "x"), "提示");
  EXPECT_EQ(ini.ReadString("COMMON", "engInfoTitle", "x"), "Information");
  EXPECT_EQ(ini.ReadString("common", "url", ""), "http://host/a?b=c");
  EXPECT_EQ(ini.ReadString("common", "KELVINSTRASSE", ""), "folded");  // Unicode case folding
  EXPECT_EQ(ini.ReadString("common", "lang", "0"), "1");  // a repeated section continues the first
  EXPECT_EQ(ini.ReadString("common", "orphan", "none"), "none");
  EXPECT_EQ(ini.ReadString("common", "a bare line", "none"), "none");
  EXPECT_EQ(ini.ReadString("missing", "tab", "dflt"), "dflt");
  EXPECT_TRUE(ini.SectionExists("c h1 f12"));
  EXPECT_FALSE(ini.SectionExists("C H1"));
}

TEST(TMemIniFile, ReadsIntegersAndBooleans) {
  struct Case {
    const char* value;
    int integer;  // read with the default -99
    bool boolean; // read with the default false
  };
  const Case cases[] = {
      {"12", 12, true},          {"0x1F", 31, true},     {"0X10", 16, true},
      {"-7", -7, true},          {"+5", 5, true},        {"0", 0, false},
      {"yes", -99, false},       {"12abc", -99, false},  {"", -99, false},
      {"0x", -99, false},        {"1.5", -99, false},    {"99999999999", -99, false},
      {"0xFFFFFFFF", -1, true},  {"0x100000000", -99, false}, {"+-5", -99, false},
      {"0x-5", -99, false},      {"- 5", -99, false},
  };
  for (const Case& c : cases) {
    TMemIniFile ini;
    ini.WriteString("s", "k", c.value);
    EXPECT_EQ(ini.ReadInteger("s", "k", -99), c.integer) << c.value;
    EXPECT_EQ(ini.ReadBool("s", "k", false), c.boolean) << c.value;
  }
  const TMemIniFile empty;
  EXPECT_EQ(empty.ReadInteger("s", "k", 7), 7);
  EXPECT_TRUE(empty.ReadBool("s", "k", true));
}

TEST(TMemIniFile, WritesReplaceTheFirstPairOrAppend) {
  TMemIniFile ini("", "[common]\r\nlang=0\r\nLANG=dup\r\nbare\r\n[dev]\r\nname=X\r\n");
  ini.WriteInteger("Common", "Lang", 1);
  ini.WriteString("common", "cacl1", "2300");
  ini.WriteBool("new", "flag", true);
  EXPECT_EQ(ini.Text(),
            "[common]\r\nlang=1\r\nLANG=dup\r\nbare\r\ncacl1=2300\r\n"
            "[dev]\r\nname=X\r\n"
            "[new]\r\nflag=1\r\n\r\n");
}

// Added lines end as the text's lines do, after the last line of their
// section (a section named twice: its second part), also when the text's
// last line has no line end.
TEST(TMemIniFile, AddedLinesFollowTheLastLineOfTheirSection) {
  const struct {
    const char* text;
    const char* written;
  } cases[] = {
      {"[a]\nx=1\n\n; about b\n[b]\ny=2", "[a]\nx=1\nk=v\n\n; about b\n[b]\ny=2\n[new]\nk=v\n\n"},
      {"[a]\r[b]\r[A]\rz=3\r", "[a]\r[b]\r[A]\rz=3\rk=v\r[new]\rk=v\r\r"},
      {"[a]", "[a]\r\nk=v\r\n[new]\r\nk=v\r\n\r\n"},
      {"", "[a]\r\nk=v\r\n\r\n[new]\r\nk=v\r\n\r\n"},
  };
  for (const auto& c : cases) {
    TMemIniFile ini("", c.text);
    ini.WriteString("a", "k", "v");
    ini.WriteString("new", "k", "v");
    EXPECT_EQ(ini.Text(), c.written) << c.text;
  }
}

TEST_F(MemIniFileFiles, WriteBackKeepsEveryByteButThePairsWritten) {
  const std::string path = PathOf("lang.ini");
  Write(path, kSample);
  {
    TMemIniFile ini(path);
    ini.WriteString("common", "lang", "0");
    ini.WriteString("common", "engInfoTitle", "Information");  // the value it has: the line stays
    ini.WriteString("common", "url", "http://host/new");
    ini.UpdateFile();
  }
  std::string expected = kSample;  // the byte-order mark too
  expected.replace(expected.find("lang=1"), 6, "lang=0");
  expected.replace(expected.find("url=http://host/a?b=c"), 21, "url=http://host/new");
  EXPECT_EQ(Read(path), expected);
  const TMemIniFile again(path);
  EXPECT_EQ(again.Text(), expected.substr(3));
  EXPECT_EQ(again.ReadString("common", "lang", ""), "0");
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 1);  // no temporary left
}

TEST_F(MemIniFileFiles, MissingFileGivesAnEmptyStoreThatWriteBackCreates) {
  const std::string path = PathOf("lang.ini");
  TMemIniFile ini(path);
  EXPECT_TRUE(ini.ReadSections().empty());
  EXPECT_EQ(ini.ReadString("common", "chsInfoTitle", "Information"), "Information");
  ini.WriteString("common", "lang", "1");
  ini.UpdateFile();
  EXPECT_EQ(Read(path), "[common]\r\nlang=1\r\n\r\n");
}

// A write-back into a file as it is then, and what the file holds then.
struct WriteBackCase {
  const char* what;
  std::string file;
  const char* section;
  const char* key;
  const char* value;
  const char* said;  // part of the error raised
};

// Each write-back leaves the file as it was and raises an error saying so:
// the file as it is then is over the bound, or would be with the pair
// written, so that the next reading would refuse it.
void ExpectRefusedWriteBacks(TMemIniFile& ini, const std::string& path, const std::vector<WriteBackCase>& cases) {
  for (const WriteBackCase& c : cases) {
    WriteFileBytes(path, c.file);
    ini.WriteString(c.section, c.key, c.value);
    try {
      ini.UpdateFile();
      ADD_FAILURE() << c.what << ": written";
    } catch (const EStreamError& error) {
      EXPECT_NE(std::string(error.what()).find(c.said), std::string::npos) << c.what << ": " << error.what();
    }
    const TBytes bytes = ReadFileBytes(path);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), c.file) << c.what;
  }
}

// lang.ini may come with a database update: a file of more bytes than the
// store's bound (kTextFileLimit unless it is given one) is refused as one
// that cannot be read is; one of exactly the bound is read. The write-back
// holds the file as it is then, and as it would be written, to the same
// bound.
TEST_F(MemIniFileFiles, AFileOverTheBoundIsRefusedAsAnUnreadableOne) {
  const std::string path = PathOf("lang.ini");
  const std::string text = "[common]\r\nlang=1\r\n; then blanks up to the size\r\n";
  const auto ofSize = [&](std::size_t size) { return text + std::string(size - text.size(), ' '); };
  for (const std::optional<std::size_t> given : {std::optional<std::size_t>(), std::optional<std::size_t>(64)}) {
    const std::size_t bound = given.value_or(kTextFileLimit);
    SCOPED_TRACE(bound);
    std::optional<TMemIniFile> ini;
    const auto read = [&] {
      if (given)
        ini.emplace(path, *given);
      else
        ini.emplace(path);
    };
    Write(path, ofSize(bound + 1));
    EXPECT_THROW(read(), EFOpenError);
    Write(path, ofSize(bound));
    read();
    EXPECT_EQ(ini->ReadString("common", "lang", ""), "1");
    ExpectRefusedWriteBacks(*ini, path,
                            {{"grown past the bound", ofSize(bound + 1), "common", "lang", "0", "It holds more than"},
                             {"a pair added would pass the bound", ofSize(bound - 2), "common", "cacl1", "2300",
                              "It would hold more than"}});
  }
}

// The sections and keys a file may hold: each line that names a section or
// holds a pair in one counts, a section named again and a key's later pair
// too; bare lines, comments and pairs before the first section do not. A
// file of one more is refused as an unreadable one is, and so is a
// write-back into a file grown past the most or that would pass it.
TEST_F(MemIniFileFiles, AFileOfMoreSectionsAndKeysThanItsMostIsRefused) {
  constexpr std::size_t kMost = 4;
  const std::string path = PathOf("record.txt");
  const std::string atTheMost = "orphan=1\n[a]\nk1=1\nbare\n; note\nK1=again\n\n[A]\n";
  struct Case {
    const char* what;
    std::string text;
    bool read;
  } cases[] = {
      {"at the most", atTheMost, true},
      {"a key more", atTheMost + "k2=2\n", false},
      {"a key's later pair", atTheMost + "k1=3\n", false},
      {"a section more", atTheMost + "[b]\n", false},
  };
  for (const Case& c : cases) {
    Write(path, c.text);
    if (c.read) {
      EXPECT_EQ(TMemIniFile(path, kTextFileLimit, kMost).ReadString("a", "k1", ""), "1") << c.what;
    } else {
      EXPECT_THROW(TMemIniFile(path, kTextFileLimit, kMost), EFOpenError) << c.what;
    }
  }

  Write(path, atTheMost);
  TMemIniFile ini(path, kTextFileLimit, kMost);
  ExpectRefusedWriteBacks(ini, path,
                          {{"grown past the most", atTheMost + "[b]\n", "a", "k1", "5", "It holds more than"},
                           {"a key added would pass the most", atTheMost, "a", "k2", "2", "It would hold more than"}});
}

TEST_F(MemIniFileFiles, UpdateFileFailureIsReported) {
  TMemIniFile ini(PathOf("no-such-folder/lang.ini"));
  ini.WriteString("common", "lang", "1");
  EXPECT_THROW(ini.UpdateFile(), EStreamError);
}

// Another program changes the file while the store is open: a write-back
// with nothing changed leaves the file alone (not even replaced by the same
// bytes); one with a changed pair changes that line of the file as it is now.
TEST_F(MemIniFileFiles, WriteBackGoesIntoTheFileAsItIsThen) {
  const std::string path = PathOf("lang.ini");
  Write(path, "[common]\r\nlang=1\r\nengTitle=Tool\r\ncacl1=2300\r\n");
  TMemIniFile ini(path);
  const std::string edited = "[common]\r\nlang=1\r\nengTitle=My tool\r\ncacl1=2300\r\n\r\n[user]\r\nnote=kept\r\n";
  Write(path, edited);
  const ino_t inode = InodeOf(path);
  ini.WriteString("common", "lang", "1");     // the values read: nothing changed
  ini.WriteString("common", "cacl1", "2300");
  ini.UpdateFile();
  EXPECT_EQ(Read(path), edited);
  EXPECT_EQ(InodeOf(path), inode);

  ini.WriteString("common", "lang", "0");
  ini.WriteString("common", "cacl2", "15");
  ini.UpdateFile();
  EXPECT_EQ(Read(path), "[common]\r\nlang=0\r\nengTitle=My tool\r\ncacl1=2300\r\ncacl2=15\r\n\r\n[user]\r\nnote=kept\r\n");
  EXPECT_EQ(ini.ReadString("common", "engTitle", ""), "Tool");  // the store keeps what it read

  Write(path, edited);  // written back once: the same changes are not written again
  ini.UpdateFile();
  EXPECT_EQ(Read(path), edited);
}

// The file keeps the form it has when it is written back: its byte-order
// mark and its encoding.
TEST_F(MemIniFileFiles, WriteBackKeepsTheMarkAndTheEncoding) {
  const std::string before = "; 语言\r\n[common]\r\nchsTitle=电调\r\nlang=1\r\n";
  const std::string after = "; 语言\r\n[common]\r\nchsTitle=电调\r\nlang=0\r\nchsOk=确定\r\n";
  const auto utf16 = [](const std::string& text, bool bigEndian) {
    const TBytes bytes = Utf16ToBomBytes(Utf8ToUtf16(text));
    std::string file(bytes.begin(), bytes.end());
    if (bigEndian)
      for (std::size_t i = 0; i < file.size(); i += 2) std::swap(file[i], file[i + 1]);
    return file;
  };
  const struct {
    const char* form;
    std::function<std::string(const std::string&)> file;
  } forms[] = {
      {"UTF-8", [](const std::string& text) { return text; }},
      {"UTF-8 with its mark", [](const std::string& text) { return "\xEF\xBB\xBF" + text; }},
      {"UTF-16 little-endian", [&](const std::string& text) { return utf16(text, false); }},
      {"UTF-16 big-endian", [&](const std::string& text) { return utf16(text, true); }},
      {"GBK", [](const std::string& text) { return Utf8ToCodePage(text, "GBK"); }},
  };
  const std::string path = PathOf("lang.ini");
  for (const auto& form : forms) {
    Write(path, form.file(before));
    TMemIniFile ini(path);
    EXPECT_EQ(ini.ReadString("common", "chsTitle", ""), "电调") << form.form;
    ini.WriteString("common", "lang", "0");
    ini.WriteString("common", "chsOk", "确定");
    ini.UpdateFile();
    EXPECT_EQ(Read(path), form.file(after)) << form.form;
  }
}

// A name that leads to no file that could be read (a link to a share not
// mounted) gives the defaults, and the write-back leaves the name as it was:
// no file of a few pairs takes the place of the user's link.
// A link to a share that is not mounted, at the start or only by the time
// of the write-back.
TEST_F(MemIniFileFiles, ANameThatLeadsToNoFileIsNotWrittenBack) {
  const std::string path = PathOf("lang.ini");
  fs::create_directory(PathOf("share"));
  for (const bool goneLater : {false, true}) {
    SCOPED_TRACE(goneLater ? "gone after the read" : "gone at the start");
    if (goneLater) Write(PathOf("share/lang.ini"), "[common]\r\nlang=1\r\n");
    fs::create_symlink("share/lang.ini", path);
    TMemIniFile ini(path);
    EXPECT_EQ(ini.ReadString("common", "lang", "none"), goneLater ? "1" : "none");
    fs::remove(PathOf("share/lang.ini"));
    ini.WriteString("common", "lang", "0");
    ini.UpdateFile();
    EXPECT_TRUE(fs::is_symlink(path));
    EXPECT_FALSE(fs::exists(PathOf("share/lang.ini")));
    fs::remove(path);
  }
}

TEST_F(MemIniFileFiles, AWriteBackStoppedByTheFileSizeLimitKeepsTheOldFile) {
  const std::string path = PathOf("lang.ini");
  std::string text = "[common]\r\n";
  for (int i = 0; text.size() < 3100; ++i) text += "key" + std::to_string(i) + "=some text of the program\r\n";
  Write(path, text);
  TMemIniFile ini(path);
  ini.WriteString("common", "lang", "0");
  EXPECT_EQ(test_support::RunWithFileSizeLimit(1000, [&] { ini.UpdateFile(); }),
            test_support::LimitedRun::WriteError);
  EXPECT_EQ(Read(path), text);
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 1);
}

TEST(TMemIniFile, RefusesKeysAndFlattensValuesThatWouldChangeTheFile) {
  TMemIniFile ini;
  ini.WriteString("common", "lang", "1");
  for (const char* key : {"", "[evil", ";note", "a=b", "two\nlines", "cr\r", " padded", "tab\t"})
    EXPECT_THROW(ini.WriteString("common", key, "v"), EConvertError) << key;
  EXPECT_THROW(ini.WriteString("com\nmon", "key", "v"), EConvertError);
  ini.WriteString("common", "cacl1", "line1\n[evil]\r\nlang=9");
  ini.WriteString("common", "url", "a=b;c[d]");
  const TMemIniFile again("", ini.Text());
  EXPECT_EQ(again.ReadSections(), std::vector<std::string>{"common"});
  EXPECT_EQ(again.ReadString("common", "lang", ""), "1");
  EXPECT_EQ(again.ReadString("common", "cacl1", ""), "line1 [evil]  lang=9");
  EXPECT_EQ(again.ReadString("common", "url", ""), "a=b;c[d]");
}

TEST_F(MemIniFileFiles, ALegacyFileIsReadAsGbkAndSaidSoAndStaysGbk) {
  const std::string path = PathOf("lang.ini");
  Write(path, "[common]\r\nchsInfoTitle=\xCC\xE1\xCA\xBE\r\nlang=1\r\n");  // 提示 in GBK
  std::vector<std::string> lines;
  const TDebugSink previous = SetDebugSink([&](const std::string& line) { lines.push_back(line); });
  TMemIniFile ini(path);
  SetDebugSink(previous);
  EXPECT_EQ(ini.ReadString("common", "chsInfoTitle", ""), "提示");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find(path), std::string::npos);
  EXPECT_NE(lines[0].find("GBK"), std::string::npos);
  ini.WriteString("common", "lang", "0");
  ini.WriteString("common", "chsProcess", "处理中");
  ini.UpdateFile();
  EXPECT_EQ(Read(path), "[common]\r\nchsInfoTitle=\xCC\xE1\xCA\xBE\r\nlang=0\r\nchsProcess=\xB4\xA6\xC0\xED\xD6\xD0\r\n");
}

}  // namespace
}  // namespace rtl
