#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/rtl/AtomicFile.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileDescriptor.h"
#include "platform/rtl/FolderTurn.h"
#include "platform/rtl/SideFiles.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/Strings.h"
#include "tests/support/fifo_read.h"
#include "tests/support/file_size_limit.h"

using namespace rtl;

// The write end of a pipe in a holder: the read end, which does not wait,
// reads an end of file once the holder has closed it.
TEST(FileDescriptor, ClosesWhenItsHolderGoesAndReportsAFailedClose) {
  int ends[2];
  ASSERT_EQ(pipe2(ends, O_NONBLOCK | O_CLOEXEC), 0);
  const TFileDescriptor reader(ends[0]);
  char byte = 0;
  {
    TFileDescriptor writer;
    writer = TFileDescriptor(ends[1]);
    EXPECT_EQ(read(reader.Get(), &byte, 1), -1) << "the write end is open: nothing to read yet";
    EXPECT_EQ(errno, EAGAIN);
  }
  EXPECT_EQ(read(reader.Get(), &byte, 1), 0) << "the holder went: its write end is closed";

  TFileDescriptor copy(dup(reader.Get()));
  ASSERT_TRUE(copy.IsOpen());
  ASSERT_EQ(close(copy.Get()), 0);  // closed behind its holder's back
  errno = 0;
  EXPECT_FALSE(copy.Close());
  EXPECT_EQ(errno, EBADF);
  EXPECT_FALSE(copy.IsOpen());
  EXPECT_TRUE(copy.Close()) << "nothing held any more";
}

// The process that made a side file is read from its name, and only from a
// name of the kind asked for.
TEST(SideFiles, TheMakerIsReadFromANameOfItsKind) {
  const struct {
    const char* name;
    const char* kind;
    std::optional<pid_t> maker;
  } cases[] = {{".lang.ini.123-0.tmp", "tmp", 123},
               {".install.42-7.commit", "commit", 42},
               {".a.1-2.tmp.3-4.tmp", "tmp", 3},
               {".lang.ini.123-0.tmp", "old", std::nullopt},
               {".lang.ini.123-0.tmpx", "tmp", std::nullopt},
               {"lang.ini", "tmp", std::nullopt},
               {".123-0.tmp", "tmp", std::nullopt},
               {"..123-0.tmp", "tmp", std::nullopt},
               {".lang.ini.1234567890-0.tmp", "tmp", std::nullopt},
               {".lang.ini.12-.tmp", "tmp", std::nullopt},
               {".lang.ini.-3.tmp", "tmp", std::nullopt}};
  for (const auto& c : cases) EXPECT_EQ(SideFileMaker(c.name, c.kind), c.maker) << c.name << " as " << c.kind;
  const std::filesystem::path made = SideFileName("/folder/lang.ini", "tmp");
  EXPECT_EQ(made.parent_path(), "/folder");
  EXPECT_EQ(SideFileMaker(made.filename().string(), "tmp"), getpid());
}

TEST(Streams, MemoryStreamReadsWritesSeeksAndGrows) {
  TMemoryStream stream;
  stream.WriteBuffer("abcdef", 6);
  EXPECT_EQ(stream.Size(), 6);
  stream.Seek(-2, TSeekOrigin::soEnd);
  char tail[4] = {};
  EXPECT_EQ(stream.Read(tail, 4), 2);  // short read at the end, no error
  EXPECT_STREQ(tail, "ef");
  stream.SetPosition(8);  // writing past the end fills the gap with zeros
  stream.WriteBuffer("x", 1);
  EXPECT_EQ(stream.Size(), 9);
  EXPECT_EQ(stream.Bytes()[6], 0);
  stream.SetPosition(0);
  char all[16];
  EXPECT_THROW(stream.ReadBuffer(all, 10), EReadError);
}

TEST(Streams, CopyFromWholeSourceAndViews) {
  const char bytes[] = "0123456789";
  TBytesViewStream view(bytes, 10);
  view.SetPosition(7);
  TStringStream copy;
  EXPECT_EQ(copy.CopyFrom(view, 0), 10);
  EXPECT_EQ(copy.DataString(), "0123456789");
  EXPECT_EQ(view.Write("z", 1), 0);
}

TEST(Streams, FileStreamRoundTripAndErrors) {
  const auto path = std::filesystem::path(::testing::TempDir()) / "esctool_streams_test.bin";
  WriteFileBytes(path.string(), "hello", 5);
  EXPECT_EQ(ReadFileBytes(path.string()), (TBytes{'h', 'e', 'l', 'l', 'o'}));
  {
    TFileStream file(path.string(), fmOpenReadWrite);
    file.SetSize(2);
    EXPECT_EQ(file.Size(), 2);
  }
  std::filesystem::remove(path);
  try {
    TFileStream missing(path.string(), fmOpenRead);
    FAIL();
  } catch (const EFOpenError& e) {
    EXPECT_NE(e.Message().find("Cannot open file \"" + path.string() + "\"."), std::string::npos);
  }
}

namespace {

namespace fs = std::filesystem;
using test_support::LimitedRun;
using test_support::RunWithFileSizeLimit;

// A fresh folder per test, removed afterwards.
class AtomicWrites : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::path(::testing::TempDir()) /
              ("esctool_atomic_" + std::to_string(getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override {
    fs::permissions(folder_, fs::perms::owner_all, fs::perm_options::add);
    fs::remove_all(folder_);
  }
  std::string PathOf(const std::string& name) const { return (folder_ / name).string(); }
  std::string Read(const std::string& path) const {
    const TBytes bytes = ReadFileBytes(path);
    return std::string(bytes.begin(), bytes.end());
  }
  int FilesInFolder() const {
    return static_cast<int>(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()));
  }
  // Writers of the files, each written and closed, ready to be committed.
  std::vector<std::unique_ptr<TAtomicFileWriter>> Stage(
      std::initializer_list<std::pair<const char*, const char*>> files) const {
    std::vector<std::unique_ptr<TAtomicFileWriter>> writers;
    for (const auto& [name, content] : files) {
      writers.push_back(std::make_unique<TAtomicFileWriter>(PathOf(name)));
      writers.back()->Write(content, std::strlen(content));
      writers.back()->Close();
    }
    return writers;
  }

  fs::path folder_;
};

TEST_F(AtomicWrites, AWriteStoppedByTheFileSizeLimitKeepsTheOldFileAndLeavesNoTemporary) {
  const std::string path = PathOf("lang.ini");
  const std::string old(3100, 'o');
  WriteFileBytes(path, old);
  const std::string fresh(3100, 'n');
  EXPECT_EQ(RunWithFileSizeLimit(1000, [&] { WriteFileBytes(path, fresh); }), LimitedRun::WriteError);
  EXPECT_EQ(Read(path), old);
  EXPECT_EQ(FilesInFolder(), 1);
  EXPECT_EQ(RunWithFileSizeLimit(4000, [&] { WriteFileBytes(path, fresh); }), LimitedRun::Returned);
  EXPECT_EQ(Read(path), fresh);
}

TEST_F(AtomicWrites, EveryWholeFileWriterRaisesAtTheFileSizeLimit) {
  const std::string path = PathOf("out.txt");
  TStringList lines;
  lines.SetText(std::string(600, 'x') + "\n" + std::string(600, 'y'));
  TMemoryStream memory;
  memory.WriteBuffer(std::string(1500, 'm'));
  EXPECT_EQ(RunWithFileSizeLimit(1000, [&] { lines.SaveToFile(path); }), LimitedRun::WriteError);
  EXPECT_EQ(RunWithFileSizeLimit(1000, [&] { memory.SaveToFile(path); }), LimitedRun::WriteError);
  EXPECT_FALSE(fs::exists(path));
  EXPECT_EQ(FilesInFolder(), 0);
}

TEST_F(AtomicWrites, KeepsModeFollowsLinksAndRefusesWhatItCannotReplace) {
  const std::string real = PathOf("real.ini");
  const std::string link = PathOf("link.ini");
  WriteFileBytes(real, "old");
  fs::permissions(real, fs::perms::owner_read | fs::perms::owner_write);
  fs::create_symlink("real.ini", link);
  WriteFileBytes(link, "new");
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(Read(real), "new");
  EXPECT_EQ(fs::status(real).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);

  fs::create_directory(PathOf("folder"));
  ASSERT_EQ(mkfifo(PathOf("fifo").c_str(), 0666), 0);
  const bool node = mknod(PathOf("full").c_str(), S_IFCHR | 0666, makedev(1, 7)) == 0;  // as /dev/full
  for (const char* special : {"folder", "fifo", "full"}) {
    if (std::string(special) == "full" && !node) continue;  // no right to make device nodes
    try {
      WriteFileBytes(PathOf(special), "x");
      ADD_FAILURE() << special << " was written";
    } catch (const EFCreateError& e) {
      EXPECT_NE(e.Message().find("Not a regular file"), std::string::npos) << special;
    }
  }
  EXPECT_TRUE(fs::is_fifo(PathOf("fifo")));
  EXPECT_TRUE(!node || fs::is_character_file(PathOf("full")));
  EXPECT_THROW(WriteFileBytes(PathOf("missing/file"), "x"), EFCreateError);
  EXPECT_EQ(FilesInFolder(), node ? 5 : 4);
}

// A link whose file is not there (yet) is followed as well: the write makes
// the file the link names, in the folder it names; with no such folder the
// write fails. The link stays either way, and no temporary is left.
TEST_F(AtomicWrites, ALinkWhoseFileIsNotThereIsFollowedAndStays) {
  fs::create_directory(PathOf("share"));
  fs::create_symlink("share/lang.ini", PathOf("lang.ini"));
  fs::create_symlink(PathOf("unmounted/lang.ini"), PathOf("away.ini"));
  WriteFileBytes(PathOf("lang.ini"), "new");
  EXPECT_TRUE(fs::is_symlink(PathOf("lang.ini")));
  EXPECT_EQ(Read(PathOf("share/lang.ini")), "new");
  EXPECT_THROW(WriteFileBytes(PathOf("away.ini"), "new"), EFCreateError);
  EXPECT_TRUE(fs::is_symlink(PathOf("away.ini")));
  EXPECT_FALSE(fs::exists(PathOf("unmounted")));
  EXPECT_EQ(FilesInFolder(), 3);
  EXPECT_EQ(std::distance(fs::directory_iterator(PathOf("share")), fs::directory_iterator()), 1);
}

// Files replaced as one: when a rename fails, the files already renamed in
// get their old content back and a new one goes again.
TEST_F(AtomicWrites, FilesCommittedTogetherAllGoInOrNoneDoes) {
  WriteFileBytes(PathOf("lang.ini"), "OLD");
  fs::create_directory(PathOf("help"));
  {
    const auto writers = Stage({{"lang.ini", "NEW"}, {"added.txt", "added"}, {"help/a", "x"}});
    fs::create_directory(PathOf("help/a"));  // in the way of the last rename
    TFolderTurn turn(folder_.string());
    EXPECT_THROW(turn.CommitAll(writers), EWriteError);
  }
  EXPECT_EQ(Read(PathOf("lang.ini")), "OLD");
  EXPECT_FALSE(fs::exists(PathOf("added.txt")));
  EXPECT_TRUE(fs::is_directory(PathOf("help/a")));
  EXPECT_EQ(FilesInFolder(), 2) << "a temporary file stayed";
  fs::remove(PathOf("help/a"));

  TFolderTurn turn(folder_.string());
  turn.CommitAll(Stage({{"lang.ini", "NEW"}, {"added.txt", "added"}, {"help/a", "x"}}));
  EXPECT_EQ(Read(PathOf("lang.ini")), "NEW");
  EXPECT_EQ(Read(PathOf("added.txt")), "added");
  EXPECT_EQ(Read(PathOf("help/a")), "x");
  EXPECT_EQ(FilesInFolder(), 3) << "an old copy stayed";
  EXPECT_EQ(fs::hard_link_count(PathOf("lang.ini")), 1u);
}

// The last rename fails (its temporary file is gone) after the old file got
// its second link: the target still is that file, so renaming the second
// link onto it puts nothing back and the link has to go by other means.
TEST_F(AtomicWrites, ARenameFailingAfterTheOldFileIsKeptLeavesOnlyTheOldFiles) {
  WriteFileBytes(PathOf("lang.ini"), "OLD");
  WriteFileBytes(PathOf("version_control.xml"), "OLD XML");
  {
    const auto writers = Stage({{"lang.ini", "NEW"}, {"version_control.xml", "NEW XML"}});
    for (const auto& entry : fs::directory_iterator(folder_))
      if (entry.path().filename().string().starts_with(".version_control.xml.")) fs::remove(entry.path());
    TFolderTurn turn(folder_.string());
    EXPECT_THROW(turn.CommitAll(writers), EWriteError);
  }
  EXPECT_EQ(Read(PathOf("lang.ini")), "OLD");
  EXPECT_EQ(Read(PathOf("version_control.xml")), "OLD XML");
  EXPECT_EQ(FilesInFolder(), 2) << "a kept link stayed";
  EXPECT_EQ(fs::hard_link_count(PathOf("version_control.xml")), 1u);
}

TEST(Streams, FileStreamWriteBeyondTheFileSizeLimitRaises) {
  const auto path = fs::path(::testing::TempDir()) / ("esctool_limited_" + std::to_string(getpid()));
  const auto writePastTheRoom = [&] {
    TFileStream file(path.string(), fmCreate);
    file.WriteBuffer("abc", 3);
  };
  EXPECT_EQ(RunWithFileSizeLimit(2, writePastTheRoom), LimitedRun::WriteError);
  fs::remove(path);
}

TEST(Streams, FileStreamReadsAfterWritesWithoutASeek) {
  const auto path = fs::path(::testing::TempDir()) / ("esctool_rw_" + std::to_string(getpid()));
  {
    TFileStream file(path.string(), fmCreate);
    file.WriteBuffer("0123456789", 10);
    file.SetPosition(2);
    char two[2];
    file.ReadBuffer(two, 2);
    file.WriteBuffer("ab", 2);  // at position 4
    file.Close();
  }
  const TBytes bytes = ReadFileBytes(path.string());
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "0123ab6789");
  const TBytes start = ReadFileBytes(path.string(), 4);
  EXPECT_EQ(std::string(start.begin(), start.end()), "0123");
  fs::remove(path);
}

TEST(Streams, ReadFileBytesRefusesWhatIsNotARegularFile) {
  const fs::path fifo = fs::path(::testing::TempDir()) / ("esctool_fifo_" + std::to_string(getpid()));
  ASSERT_EQ(mkfifo(fifo.c_str(), 0666), 0);
  const std::function<void(const std::string&)> readers[] = {
      [](const std::string& path) { ReadFileBytes(path); },
      [](const std::string& path) { ReadWholeFile(path, kTextFileLimit); },
  };
  for (const auto& reader : readers) {
    for (const std::string& path : {::testing::TempDir(), std::string("/dev/null"), fifo.string()}) {
      const std::string refusal = test_support::ReadWithoutWaitingForAWriter(path, [&] {
        try {
          reader(path);
          return std::string("read");
        } catch (const EFOpenError& e) {
          return e.Message();
        }
      });
      EXPECT_NE(refusal.find("Not a regular file"), std::string::npos) << path;
    }
  }
  fs::remove(fifo);
}

// A file of exactly the bound is read whole; one byte more is refused from
// its size, naming the file and the bound. A sparse file of a terabyte is
// refused too: a reader that read before it checked could not hold it.
TEST(Streams, ReadWholeFileReadsUpToItsBoundAndRefusesOneByteMore) {
  const fs::path path = fs::path(::testing::TempDir()) / ("esctool_whole_" + std::to_string(getpid()));
  WriteFileBytes(path.string(), "0123456789", 10);
  const TBytes whole = ReadWholeFile(path.string(), 10);
  EXPECT_EQ(std::string(whole.begin(), whole.end()), "0123456789");
  const struct {
    std::uintmax_t size;
    std::size_t bound;
  } refused[] = {{10, 9}, {std::uintmax_t{1} << 40, kTextFileLimit}};
  for (const auto& [size, bound] : refused) {
    fs::resize_file(path, size);
    try {
      ReadWholeFile(path.string(), bound);
      ADD_FAILURE() << size << " bytes read";
    } catch (const EFOpenError& e) {
      EXPECT_EQ(e.Message(), "Cannot open file \"" + path.string() + "\". It holds more than " +
                                 std::to_string(bound) + " bytes");
    }
  }
  fs::remove(path);
}

}  // namespace
