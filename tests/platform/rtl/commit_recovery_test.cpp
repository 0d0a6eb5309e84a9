// A commit of several files cut short by a crash at any of its steps, then
// the recovery a later start runs: every file old, or every file new.
//
// The crash is real: a child process commits and is killed just before a
// chosen change of a file name.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/rtl/AtomicFile.h"
#include "platform/rtl/CommitRecord.h"
#include "platform/rtl/SideFiles.h"
#include "platform/rtl/Streams.h"
#include "tests/support/crash_at_name_change.h"

namespace rtl {
namespace {

namespace fs = std::filesystem;

using Files = std::map<std::string, std::string>;  // path below the folder, content

// The four files of a database package, version_control.xml last; the page
// is new, the others replace files of the folder.
const Files kOld = {{"lang.ini", "OLD TEXTS"}, {"CAR_settings.db3", "OLD DB"}, {"version_control.xml", "OLD XML"}};
const Files kNew = {{"lang.ini", "NEW TEXTS"},
                    {"help/new.htm", "NEW PAGE"},
                    {"CAR_settings.db3", "NEW DB"},
                    {"version_control.xml", "NEW XML"}};
const char* const kOrder[] = {"lang.ini", "help/new.htm", "CAR_settings.db3", "version_control.xml"};

class CommitRecovery : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("esctool_commit_" + std::to_string(getpid()));
    fs::remove_all(folder_);
    fs::create_directories(folder_ / "help");
  }
  void TearDown() override { fs::remove_all(folder_); }

  void PutOldFiles() {
    fs::remove_all(folder_);
    fs::create_directories(folder_ / "help");
    for (const auto& [path, content] : kOld) WriteFileBytes((folder_ / path).string(), content);
  }

  // Commits the new files in a child process killed before its n-th name
  // change. Returns whether it was killed (false: the commit ran to its end).
  bool CommitKilledAt(int n) {
    return test_support::RunKilledBeforeNameChange(n, [&] { CommitNewFiles(); });
  }

  void CommitNewFiles() const {
    std::vector<std::unique_ptr<TAtomicFileWriter>> writers;
    for (const char* path : kOrder) {
      writers.push_back(std::make_unique<TAtomicFileWriter>((folder_ / path).string()));
      writers.back()->Write(kNew.at(path).data(), kNew.at(path).size());
    }
    CommitAll(writers, folder_.string());
  }

  // Every regular file of the folder, temporary or not.
  Files Tree() const {
    Files files;
    for (const auto& entry : fs::recursive_directory_iterator(folder_)) {
      if (!entry.is_regular_file()) continue;
      const TBytes bytes = ReadFileBytes(entry.path().string());
      files[fs::relative(entry.path(), folder_).generic_string()] = std::string(bytes.begin(), bytes.end());
    }
    return files;
  }

  // What a start that ran the clean-up of stale temporary files before the
  // recovery would do: the staged files go, the kept old files must stay.
  void RemoveStaleFiles() const {
    RemoveStaleTemporaryFiles(folder_.string());
    RemoveStaleTemporaryFiles((folder_ / "help").string());
  }

  // Gives every side file of the folder, and every path in the commit
  // record, the process number `to` instead of its maker's, as a reboot
  // may hand the maker's number to another process.
  void RenumberSideFiles(pid_t to) const {
    std::string from;
    for (const auto& entry : fs::directory_iterator(folder_))
      if (const auto maker = SideFileMaker(entry.path().filename().string(), "commit"))
        from = "." + std::to_string(*maker) + "-";
    ASSERT_FALSE(from.empty()) << "no commit record";
    const std::string into = "." + std::to_string(to) + "-";
    const auto renumbered = [&](std::string text) {
      for (std::size_t at; (at = text.find(from)) != std::string::npos;) text.replace(at, from.size(), into);
      return text;
    };
    std::vector<fs::path> sideFiles;
    for (const auto& entry : fs::recursive_directory_iterator(folder_))
      if (entry.path().filename().string().find(from) != std::string::npos) sideFiles.push_back(entry.path());
    for (const fs::path& path : sideFiles) {
      const fs::path moved = path.parent_path() / renumbered(path.filename().string());
      fs::rename(path, moved);
      if (moved.extension() != ".commit") continue;
      const TBytes record = ReadFileBytes(moved.string());
      // In place, so a writer that holds the record's lock goes on holding it.
      std::ofstream(moved, std::ios::binary | std::ios::trunc) << renumbered(std::string(record.begin(), record.end()));
    }
  }

  fs::path folder_;
};

// A process number no process has: above the largest the system hands out.
constexpr pid_t kNoProcess = 999999999;

// At each step of the commit (the record, keeping each old file, renaming
// each new one in, marking the record, dropping the old copies and the
// record) a kill, then the
// start's recovery and its removal of stale temporary files: with the staged
// files there, the commit is finished once its record exists; with them lost
// (a clean-up of stale temporaries ran first), it is undone from the kept
// old files unless every new file was in. Nothing else stays behind.
TEST_F(CommitRecovery, ACommitCutShortAtAnyStepIsFinishedOrUndoneAtTheNextStart) {
  int steps = 0;
  for (bool stagedLost : {false, true}) {
    for (int n = 1;; ++n) {
      SCOPED_TRACE("killed before name change " + std::to_string(n) + (stagedLost ? ", staged files lost" : ""));
      PutOldFiles();
      const bool killed = CommitKilledAt(n);
      const bool recorded = n > 1;  // the first change puts the record in place
      const bool allNewIn = Tree().count("version_control.xml") && Tree().at("version_control.xml") == "NEW XML";
      if (stagedLost) RemoveStaleFiles();
      RecoverInterruptedCommits(folder_.string());
      RemoveStaleFiles();
      const Files expected = recorded && (!stagedLost || allNewIn) ? kNew : kOld;
      EXPECT_EQ(Tree(), expected);
      if (!killed) {
        steps = n - 1;
        break;
      }
    }
  }
  EXPECT_EQ(steps, 13) << "the record, 3 old files kept, 4 renames, the record marked, 3 old copies and the "
                          "record dropped";
}

// A recovery cut short by a crash of its own is carried on by the next
// start, in the same direction: an undo begun stays an undo.
TEST_F(CommitRecovery, AnUndoCutShortIsCarriedOnAtTheNextStart) {
  for (int n = 1; n <= 8; ++n) {
    SCOPED_TRACE("recovery killed before name change " + std::to_string(n));
    PutOldFiles();
    ASSERT_TRUE(CommitKilledAt(6));  // lang.ini and the page are in, the database not yet
    RemoveStaleFiles();              // so the commit can only be undone
    test_support::RunKilledBeforeNameChange(n, [&] { RecoverInterruptedCommits(folder_.string()); });
    RecoverInterruptedCommits(folder_.string());
    RemoveStaleTemporaryFiles(folder_.string());
    EXPECT_EQ(Tree(), kOld);
  }
}

// A commit whose renames fail from one of its new files on cannot put the
// old files back itself either: it leaves its record, and the next start
// puts them back.
TEST_F(CommitRecovery, ACommitThatCannotUndoItselfLeavesItsRecordForTheNextStart) {
  for (int n = 5; n <= 8; ++n) {  // the renames of the four new files
    SCOPED_TRACE("renames fail from name change " + std::to_string(n));
    PutOldFiles();
    test_support::RunWithRenamesFailingFrom(n, [&] { CommitNewFiles(); });
    RecoverInterruptedCommits(folder_.string());
    RemoveStaleFiles();
    EXPECT_EQ(Tree(), kOld);
  }
}

// A commit still in hand is its process's, whatever number its files
// bear: a start leaves the record and the staged files alone while the
// writer holds their locks, and carries the commit out once it is gone.
TEST_F(CommitRecovery, ACommitWhoseWriterHoldsItsLockIsLeftAloneWhateverItsNumber) {
  PutOldFiles();
  Files inHand;
  {
    test_support::ChildStoppedBeforeNameChange writer(6, [&] { CommitNewFiles(); });
    ASSERT_TRUE(writer.Stopped());
    RenumberSideFiles(kNoProcess);
    inHand = Tree();
    RecoverInterruptedCommits(folder_.string());
    RemoveStaleFiles();
    EXPECT_EQ(Tree(), inHand);
  }
  RecoverInterruptedCommits(folder_.string());
  RemoveStaleFiles();
  EXPECT_EQ(Tree(), kNew);
}

// After a crash and a reboot the number in the names of the files left may
// be a running process's: with their locks free, the start still finishes
// the commit and removes the staged files.
TEST_F(CommitRecovery, ACommitCutShortIsRecoveredWhileItsNumberBelongsToARunningProcess) {
  PutOldFiles();
  ASSERT_TRUE(CommitKilledAt(6));  // lang.ini and the page are in, the database not yet
  RenumberSideFiles(getppid());
  RecoverInterruptedCommits(folder_.string());
  RemoveStaleFiles();
  EXPECT_EQ(Tree(), kNew);
}

}  // namespace
}  // namespace rtl
