// A commit of several files cut short by a crash at any of its steps, then
// the recovery a later start runs (itself cut short or not, in the same
// folder or in one moved or copied elsewhere), a later commit or a
// write-back of lang.ini: every file old, or every file new, and never an
// older file over a newer commit.
//
// The crash is real: a child process commits and is killed just before a
// chosen change of a file name or flush.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/rtl/AtomicFile.h"
#include "platform/rtl/FolderTurn.h"
#include "platform/rtl/MemIniFile.h"
#include "platform/rtl/SideFiles.h"
#include "platform/rtl/Streams.h"
#include "tests/support/crash_at_name_change.h"
#include "tests/support/free_descriptors.h"

namespace rtl {
namespace {

namespace fs = std::filesystem;

using Files = std::map<std::string, std::string>;  // path below the folder, content

// The four files of a database package, version_control.xml last; the page
// is new, the others replace files of the folder.
const Files kOld = {{"lang.ini", "[texts]\nversion=OLD\n"},
                    {"CAR_settings.db3", "OLD DB"},
                    {"version_control.xml", "OLD XML"}};
const Files kNew = {{"lang.ini", "[texts]\nversion=NEW\n"},
                    {"help/new.htm", "NEW PAGE"},
                    {"CAR_settings.db3", "NEW DB"},
                    {"version_control.xml", "NEW XML"}};
const Files kNewer = {{"lang.ini", "[texts]\nversion=NEWER\n"},
                      {"help/new.htm", "NEWER PAGE"},
                      {"CAR_settings.db3", "NEWER DB"},
                      {"version_control.xml", "NEWER XML"}};
const char* const kOrder[] = {"lang.ini", "help/new.htm", "CAR_settings.db3", "version_control.xml"};

// The files whose names are not hidden: those a user sees.
Files WithoutSideFiles(Files files) {
  std::erase_if(files, [](const auto& file) { return fs::path(file.first).filename().string().starts_with("."); });
  return files;
}

class CommitRecovery : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("esctool_commit_" + std::to_string(getpid()));
    elsewhere_ = folder_.string() + "_elsewhere";
    said_ = folder_.string() + "_said";
    fs::remove_all(folder_);
    fs::remove_all(elsewhere_);
    fs::create_directories(folder_ / "help");
  }
  void TearDown() override {
    fs::remove_all(folder_);
    fs::remove_all(elsewhere_);
    fs::remove(said_);
  }

  void PutOldFiles() {
    fs::remove_all(folder_);
    fs::create_directories(folder_ / "help");
    for (const auto& [path, content] : kOld) WriteFileBytes((folder_ / path).string(), content);
  }

  // Commits the new files in a child process killed before its n-th name
  // change. Returns whether it was killed (false: the commit ran to its end).
  bool CommitKilledAt(int n) {
    return test_support::RunKilledBeforeNameChange(n, [&] { Commit(kNew); });
  }

  // Stages the files (those of the install's order that `files` holds) as
  // an install does, in the folder's turn, each closed once written, then
  // commits them.
  void Commit(const Files& files) const {
    TFolderTurn turn(folder_.string());
    std::vector<std::unique_ptr<TAtomicFileWriter>> writers;
    for (const char* path : kOrder) {
      if (!files.count(path)) continue;
      writers.push_back(std::make_unique<TAtomicFileWriter>((folder_ / path).string()));
      writers.back()->Write(files.at(path).data(), files.at(path).size());
      writers.back()->Close();
    }
    turn.CommitAll(writers);
  }

  // What the program's start does first; what it says stays unsettled.
  std::optional<std::string> Start() const { return StartIn(folder_); }

  // A start whose process may not live to tell: what it says, when it ends,
  // is noted for SaidByTheStart (an empty note for nothing).
  void StartNotingWhatIsSaid() const {
    const std::string said = Start().value_or("");
    std::ofstream(said_) << said;
  }
  // None when that start did not end, else what it said (empty: nothing).
  std::optional<std::string> SaidByTheStart() const {
    std::ifstream note(said_);
    if (!note) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(note), {});
  }
  static std::optional<std::string> StartIn(const fs::path& folder) { return RecoverInterruptedWrites(folder.string()); }

  // The name of the kept old copy of `target` (a file of the folder).
  std::string KeptCopyOf(const std::string& target) const {
    for (const auto& entry : fs::directory_iterator(folder_)) {
      const std::string name = entry.path().filename().string();
      if (name.starts_with("." + target + ".") && name.ends_with(".old")) return name;
    }
    ADD_FAILURE() << "no kept copy of " << target;
    return {};
  }

  // The staged files are lost, as if removed by hand.
  void RemoveStagedFiles() const {
    std::vector<fs::path> staged;
    for (const auto& entry : fs::recursive_directory_iterator(folder_))
      if (entry.path().extension() == ".tmp") staged.push_back(entry.path());
    for (const fs::path& path : staged) fs::remove(path);
  }

  // Every regular file of the folder, temporary or not.
  Files Tree() const { return TreeOf(folder_); }
  static Files TreeOf(const fs::path& folder) {
    Files files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
      if (!entry.is_regular_file()) continue;
      const TBytes bytes = ReadFileBytes(entry.path().string());
      files[fs::relative(entry.path(), folder).generic_string()] = std::string(bytes.begin(), bytes.end());
    }
    return files;
  }

  // Starts the program on the folder reached by another path (another mount
  // point, the folder moved or restored from a backup): the folder moved
  // there and back. Returns the files there after the start.
  Files StartInTheFolderMoved() const {
    fs::rename(folder_, elsewhere_);
    StartIn(elsewhere_);
    fs::rename(elsewhere_, folder_);
    return Tree();
  }

  // Starts the program on a copy of the folder beside it (every file copied,
  // links not kept): the copy's files after the start, the folder's own
  // left as they were.
  Files StartInACopyBeside() const {
    const Files original = Tree();
    fs::copy(folder_, elsewhere_, fs::copy_options::recursive);
    StartIn(elsewhere_);
    EXPECT_EQ(Tree(), original) << "the start of the copy changed the folder it was copied from";
    Files copy = TreeOf(elsewhere_);
    fs::remove_all(elsewhere_);
    return copy;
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
      WriteFileBytes(moved.string(), renumbered(std::string(record.begin(), record.end())));
    }
  }

  // Rewrites the commit record as a version of the program wrote it that
  // named every file by its absolute path and also noted what each target
  // was before and after, with numbers of files that no longer match (the
  // disk came back under another device number, or its file system numbers
  // its files anew at each mount).
  void WriteRecordWithIdentitiesOfAnotherDisk() const {
    const std::string foreign = "1:1:1:1";  // device, inode, size, time of change
    for (const auto& entry : fs::directory_iterator(folder_)) {
      if (entry.path().extension() != ".commit") continue;
      const TBytes bytes = ReadFileBytes(entry.path().string());
      const std::string record(bytes.begin(), bytes.end());
      std::vector<std::string> fields;
      for (std::size_t at = 0, end; (end = record.find('\0', at)) != std::string::npos; at = end + 1)
        fields.push_back(record.substr(at, end - at));
      std::string text = std::string("esctool commit record 2") + '\0' + fields[1] + '\0';
      for (std::size_t at = 2; at + 3 <= fields.size(); at += 3) {
        for (std::size_t i = at; i < at + 3; ++i) (text += fields[i].empty() ? "" : (folder_ / fields[i]).string()) += '\0';
        for (int identity = 0; identity < 2; ++identity) (text += foreign) += '\0';
      }
      WriteFileBytes(entry.path().string(), text);
    }
  }

  // Gives every file a user sees a new number, as a disk mounted again
  // under another device number, or a file system that numbers its files
  // anew at each mount, does: each becomes a copy of the same bytes and
  // time of change.
  void NumberFilesAnewAsARemountDoes() const {
    for (const auto& [path, content] : WithoutSideFiles(Tree())) {
      const fs::path file = folder_ / path, copy = folder_ / (path + "~");
      fs::copy_file(file, copy);
      fs::last_write_time(copy, fs::last_write_time(file));
      fs::rename(copy, file);
    }
  }

  // What a window of another copy of the program writes back into
  // lang.ini when it closes after a change of language.
  void WriteBackLanguage() const {
    TMemIniFile ini((folder_ / "lang.ini").string());
    ini.WriteString("common", "lang", "0");
    ini.UpdateFile();
  }

  fs::path folder_;
  fs::path elsewhere_;  // where the folder is moved or copied
  fs::path said_;       // what a start in a child process said
};

// Whether a user would find the folder's files neither all old nor all new.
bool Mixed(const Files& tree) {
  const Files seen = WithoutSideFiles(tree);
  return seen != kOld && seen != kNew;
}

// The files with the language of WriteBackLanguage written back.
Files WithLanguageWrittenBack(Files files) {
  files["lang.ini"] += "[common]\nlang=0\n\n";
  return files;
}

// A process number no process has: above the largest the system hands out.
constexpr pid_t kNoProcess = 999999999;

// At each step of the commit (the record, keeping each old file, renaming
// each new one in, marking the record, dropping the old copies and the
// record) a kill, then what the next start does: with the staged files
// there, the commit is finished once its record exists, also where every
// file has another number by then, where the folder is reached by another
// path, and in a copy of the folder, whose start leaves the folder it was
// copied from alone; with them lost, it is undone from the kept old files
// unless every new file was in. Nothing else stays behind, also not below
// the folder.
TEST_F(CommitRecovery, ACommitCutShortAtAnyStepIsFinishedOrUndoneAtTheNextStart) {
  enum class Meanwhile { Nothing, StagedFilesLost, FilesNumberedAnew, FolderMoved, FolderCopiedBeside };
  int steps = 0;
  for (const Meanwhile meanwhile : {Meanwhile::Nothing, Meanwhile::StagedFilesLost, Meanwhile::FilesNumberedAnew,
                                    Meanwhile::FolderMoved, Meanwhile::FolderCopiedBeside}) {
    for (int n = 1;; ++n) {
      SCOPED_TRACE("killed before name change " + std::to_string(n) + ", then " +
                   std::to_string(static_cast<int>(meanwhile)));
      PutOldFiles();
      const bool killed = CommitKilledAt(n);
      const bool recorded = n > 1;  // the first change puts the record in place
      const bool allNewIn = Tree().count("version_control.xml") && Tree().at("version_control.xml") == "NEW XML";
      if (meanwhile == Meanwhile::StagedFilesLost) RemoveStagedFiles();
      if (meanwhile == Meanwhile::FilesNumberedAnew) NumberFilesAnewAsARemountDoes();
      const Files expected = recorded && (meanwhile != Meanwhile::StagedFilesLost || allNewIn) ? kNew : kOld;
      if (meanwhile == Meanwhile::FolderMoved) {
        EXPECT_EQ(StartInTheFolderMoved(), expected);
      } else if (meanwhile == Meanwhile::FolderCopiedBeside) {
        EXPECT_EQ(StartInACopyBeside(), expected);
      } else {
        Start();
        EXPECT_EQ(Tree(), expected);
      }
      if (!killed) {
        steps = n - 1;
        break;
      }
    }
  }
  EXPECT_EQ(steps, 13) << "the record, 3 old files kept, 4 renames, the record marked, 3 old copies and the "
                          "record dropped";
}

// A start that settles a commit cut short is itself killed, or meets one
// I/O error, at any of its own changes of a file name and flushes, or meets
// an I/O error that turns its finish into an undo and is killed a few name
// changes on: the next start carries the settling on the way the first one
// chose, so every file ends old or every file new, with nothing else left.
// (A kill never turns a finish back; a new file that cannot go in turns it
// into an undo.) A start that ends says that an install can be neither
// finished nor undone where it leaves the files mixed, and only there: the
// side files it could not remove are for the next start. With two records
// to settle, one over whole files and one over mixed ones, it says so
// whichever it meets first.
TEST_F(CommitRecovery, ASettlingCutShortIsCarriedOnTheSameWayByTheNextStart) {
  using test_support::Fault;
  using test_support::FaultAt;
  using test_support::Step;
  // The commit killed before name change n, then a start meeting `faults`;
  // returns whether it met them all.
  const auto settleMeeting = [&](int n, const std::vector<FaultAt>& faults) {
    PutOldFiles();
    EXPECT_TRUE(CommitKilledAt(n));
    fs::remove(said_);
    const bool met = test_support::RunMeetingFaults(faults, [&] { StartNotingWhatIsSaid(); });
    if (const std::optional<std::string> said = SaidByTheStart()) {
      EXPECT_EQ(!said->empty(), Mixed(Tree())) << "said: \"" << *said << "\" over " << ::testing::PrintToString(Tree());
    }
    EXPECT_EQ(Start(), std::nullopt);
    const Files tree = Tree();
    const bool killedOnly = faults.size() == 1 && faults[0].fault == Fault::Kill;
    if (killedOnly || n == 11)
      EXPECT_EQ(tree, kNew);
    else
      EXPECT_TRUE(tree == kNew || tree == kOld) << ::testing::PrintToString(tree);
    return met;
  };
  for (int n : {3, 4, 6, 11}) {  // lang.ini kept, not in; lang.ini in; the page too; all in, one old copy dropped
    for (const Step step : {Step::NameChange, Step::Flush}) {
      for (const Fault fault : {Fault::Kill, Fault::FailOnce}) {
        for (int at = 1;; ++at) {
          SCOPED_TRACE("commit killed before name change " + std::to_string(n) + "; the settling " +
                       (fault == Fault::Kill ? "killed before" : "failing once at") + " its " +
                       (step == Step::NameChange ? "name change " : "flush ") + std::to_string(at));
          if (!settleMeeting(n, {{step, at, fault}})) break;
        }
      }
    }
  }
  for (int n : {3, 4, 6}) {
    for (int failing = 2; failing <= 8; ++failing) {
      for (int later = 1; later <= 6; ++later) {
        SCOPED_TRACE("commit killed before name change " + std::to_string(n) + "; the settling failing once at its " +
                     "name change " + std::to_string(failing) + ", killed " + std::to_string(later) + " later");
        settleMeeting(n, {{Step::NameChange, failing, Fault::FailOnce}, {Step::NameChange, failing + later, Fault::Kill}});
      }
    }
  }

  // Two records, met in either order: the install of a page alone that
  // could mark nothing (every rename failing), its files all old, and a
  // commit whose renames failed after lang.ini went in, its files mixed. A
  // start whose every rename fails settles neither and says so; the next
  // start makes the folder whole.
  const fs::path aside = folder_.string() + "_records";
  fs::create_directories(aside);
  const auto takeRecordAside = [&](const char* as) {
    for (const auto& entry : fs::directory_iterator(folder_))
      if (entry.path().extension() == ".commit") fs::rename(entry.path(), aside / as);
  };
  PutOldFiles();
  EXPECT_FALSE(test_support::RunWithRenamesFailingFrom(2, [&] { Commit({{"help/new.htm", "NEW PAGE"}}); }));
  EXPECT_EQ(WithoutSideFiles(Tree()), kOld);
  takeRecordAside("whole");
  EXPECT_FALSE(test_support::RunWithRenamesFailingFrom(6, [&] { Commit(kNew); }));
  EXPECT_TRUE(Mixed(Tree()));
  takeRecordAside("mixed");
  const fs::path places[] = {folder_ / ".install.999999998-1.commit", folder_ / ".install.999999999-1.commit"};
  for (const auto& order : {std::array{"whole", "mixed"}, std::array{"mixed", "whole"}}) {
    SCOPED_TRACE(std::string("records placed in the order ") + order[0] + ", " + order[1]);
    for (int k = 0; k < 2; ++k) fs::rename(aside / order[k], places[k]);
    fs::remove(said_);
    test_support::RunWithRenamesFailingFrom(1, [&] { StartNotingWhatIsSaid(); });
    EXPECT_TRUE(Mixed(Tree()));
    EXPECT_NE(SaidByTheStart().value_or(""), "");
    for (int k = 0; k < 2; ++k) fs::rename(places[k], aside / order[k]);
  }
  for (int k = 0; k < 2; ++k) fs::rename(aside / (k ? "mixed" : "whole"), places[k]);
  EXPECT_EQ(Start(), std::nullopt);
  EXPECT_EQ(Tree(), kOld);
  fs::remove_all(aside);
}

// A child that crashes, whatever it was run for, fails its row, naming how
// it died: it is no planned kill, nor an error its work met.
TEST(FaultsInAChild, ACrashIsNeverTakenForThePlannedEnd) {
  using test_support::Fault;
  using test_support::Step;
  const auto crash = [] { std::abort(); };
  const std::function<void()> runs[] = {
      [&] { test_support::RunMeetingFaults({{Step::NameChange, 1, Fault::Kill}}, crash); },
      [&] { test_support::RunMeetingFaults({{Step::NameChange, 1, Fault::FailOnce}}, crash); },
      [&] { test_support::RunWithRenamesFailingFrom(1, crash); },
      [&] { test_support::RunWithAFileThatCannotBeRemoved("lang.ini", crash); },
      [&] { test_support::RunInOtherProcess(crash, 1); },
      [&] { test_support::ChildStoppedBeforeNameChange before(1, crash); },
      [&] {
        test_support::ChildStoppedBeforeNameChange after(0, [] {
          test_support::StopHere();
          std::abort();
        });
        after.GoOn();
      },
  };
  for (const auto& run : runs) EXPECT_NONFATAL_FAILURE(run(), "died of Aborted");
}

// A recovery cut short by a crash of its own is carried on by the next
// start, in the same direction: an undo begun stays an undo.
TEST_F(CommitRecovery, AnUndoCutShortIsCarriedOnAtTheNextStart) {
  for (int n = 1; n <= 8; ++n) {
    SCOPED_TRACE("recovery killed before name change " + std::to_string(n));
    PutOldFiles();
    ASSERT_TRUE(CommitKilledAt(6));  // lang.ini and the page are in, the database not yet
    RemoveStagedFiles();             // so the commit can only be undone
    test_support::RunKilledBeforeNameChange(n, [&] { Start(); });
    Start();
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
    test_support::RunWithRenamesFailingFrom(n, [&] { Commit(kNew); });
    Start();
    EXPECT_EQ(Tree(), kOld);
  }
}

// A start whose recovery fails once (a passing I/O error) keeps what the
// next start needs to finish the commit rather than undo it: the staged
// files a record still names are no stale temporary files.
TEST_F(CommitRecovery, AStartWhoseRecoveryFailsOnceLeavesTheCommitToTheNextStart) {
  for (int n : {4, 6}) {  // lang.ini is in; the page too
    SCOPED_TRACE("killed before name change " + std::to_string(n));
    PutOldFiles();
    ASSERT_TRUE(CommitKilledAt(n));
    test_support::RunInOtherProcess([&] { Start(); }, 1);
    Start();
    EXPECT_EQ(Tree(), kNew);
  }
}

// A commit cut short by the death of its writer while another copy of the
// program runs, then a newer commit by that copy, then a start: the newer
// files stay, whole, and nothing of the older commit is left; also where a
// passing I/O error stopped the recovery of the start before the newer
// commit. (That the start then spares the older commit's staged files is
// shown by AStartWhoseRecoveryFailsOnceLeavesTheCommitToTheNextStart: here
// the newer commit would undo the older one as well as finish it.) A newer
// commit that cannot settle the older one puts nothing in: the older one is
// then made whole by the next start, and the newer one goes in when tried
// again.
TEST_F(CommitRecovery, ACommitCutShortNeverGoesInOverANewerOne) {
  enum class FailingOnce { Nothing, TheStartBefore, TheNewerCommit };
  for (const FailingOnce failing : {FailingOnce::Nothing, FailingOnce::TheStartBefore, FailingOnce::TheNewerCommit}) {
    for (int n : {2, 4, 6}) {  // the record is in; lang.ini too; the page too
      SCOPED_TRACE("older commit killed before name change " + std::to_string(n) + ", failing once: " +
                   std::to_string(static_cast<int>(failing)));
      PutOldFiles();
      ASSERT_TRUE(CommitKilledAt(n));
      if (failing == FailingOnce::TheStartBefore) test_support::RunInOtherProcess([&] { Start(); }, 1);
      if (failing == FailingOnce::TheNewerCommit) {
        EXPECT_FALSE(test_support::RunInOtherProcess([&] { Commit(kNewer); }, 1));
        Start();
        EXPECT_EQ(Tree(), kNew);
      }
      ASSERT_TRUE(test_support::RunInOtherProcess([&] { Commit(kNewer); }));
      EXPECT_EQ(Tree(), kNewer);
      Start();
      EXPECT_EQ(Tree(), kNewer);
    }
  }
}

// Another copy of the program writes its settings back into lang.ini, at
// its close, after an install died in its commit: the install is made whole
// first, and the settings go into its lang.ini. Also where the kept old copy
// of lang.ini cannot be removed, once the install is finished, or undone
// (its staged files lost): that stops no one from writing, and once it can
// go, the next start removes it and leaves the settings written.
TEST_F(CommitRecovery, AWriteBackAfterACommitCutShortFindsItWhole) {
  struct Case {
    int n;  // lang.ini kept, not in; lang.ini in; the page too; the database too
    bool stagedLost, keptCopyStuck;
  };
  for (const Case& c : {Case{4, false, false}, Case{6, false, false}, Case{8, false, false}, Case{4, false, true},
                        Case{8, false, true}, Case{3, true, true}}) {
    SCOPED_TRACE("killed before name change " + std::to_string(c.n) + (c.stagedLost ? ", staged files lost" : "") +
                 (c.keptCopyStuck ? ", the kept copy of lang.ini cannot be removed" : ""));
    PutOldFiles();
    ASSERT_TRUE(CommitKilledAt(c.n));
    if (c.stagedLost) RemoveStagedFiles();
    const Files expected = WithLanguageWrittenBack(c.stagedLost ? kOld : kNew);
    if (c.keptCopyStuck) {
      ASSERT_TRUE(test_support::RunWithAFileThatCannotBeRemoved(KeptCopyOf("lang.ini"), [&] { WriteBackLanguage(); }));
      EXPECT_EQ(WithoutSideFiles(Tree()), expected);
    } else {
      ASSERT_TRUE(test_support::RunInOtherProcess([&] { WriteBackLanguage(); }));
      EXPECT_EQ(Tree(), expected);
    }
    EXPECT_EQ(Start(), std::nullopt);
    EXPECT_EQ(Tree(), expected);
  }
}

// A write-back of lang.ini asked for while another process commits (its
// old lang.ini still in place) waits for the commit to end, then merges
// into the lang.ini the commit put in.
TEST_F(CommitRecovery, AWriteBackWaitsForACommitInHandAndMergesIntoItsFile) {
  PutOldFiles();
  test_support::ChildStoppedBeforeNameChange install(3, [&] { Commit(kNew); });  // before lang.ini goes in
  ASSERT_TRUE(install.Stopped());
  std::future<void> writeBack = std::async(std::launch::async, [&] { WriteBackLanguage(); });
  EXPECT_EQ(writeBack.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout)
      << "written back in the middle of the commit";
  EXPECT_TRUE(install.GoOn());
  EXPECT_NO_THROW(writeBack.get());
  EXPECT_EQ(Tree(), WithLanguageWrittenBack(kNew));
}

// A commit still in hand is its process's, whatever number its files
// bear: a start leaves the record and the staged files alone while the
// writer holds the folder's turn, another commit waits for it and gives
// up, changing nothing, and a start carries the commit out once its writer
// is gone.
TEST_F(CommitRecovery, ACommitWhoseWriterHoldsTheTurnIsLeftAloneWhateverItsNumber) {
  PutOldFiles();
  Files inHand;
  {
    test_support::ChildStoppedBeforeNameChange writer(6, [&] { Commit(kNew); });
    ASSERT_TRUE(writer.Stopped());
    RenumberSideFiles(kNoProcess);
    inHand = Tree();
    Start();
    EXPECT_EQ(Tree(), inHand);
    EXPECT_FALSE(test_support::RunInOtherProcess([&] { Commit(kNewer); }));
    EXPECT_EQ(Tree(), inHand);
  }
  Start();
  EXPECT_EQ(Tree(), kNew);
}

// A writer that gets no lock for most of its files (every descriptor it
// may have is taken) is still known to be at work by the folder's turn it
// holds: a start in the middle of its commit leaves the folder as it is,
// and the commit then goes in whole and says so.
TEST_F(CommitRecovery, ACommitWithoutLocksOfItsFilesIsLeftToItsWriter) {
  PutOldFiles();
  test_support::ChildStoppedBeforeNameChange writer(6, [&] {
    test_support::LeaveFreeDescriptors(3);
    Commit(kNew);
  });
  ASSERT_TRUE(writer.Stopped());
  const Files inHand = Tree();
  Start();
  EXPECT_EQ(Tree(), inHand);
  EXPECT_TRUE(writer.GoOn());
  EXPECT_EQ(Tree(), kNew);
}

// A record that an earlier version of the program left, naming what each
// target was before and after by numbers that no longer match (another
// device number after a remount), is carried out by its files as any other.
TEST_F(CommitRecovery, ARecordNamingFilesByOtherNumbersIsStillFinishedOrUndone) {
  for (bool stagedLost : {false, true}) {
    SCOPED_TRACE(stagedLost ? "staged files lost" : "staged files there");
    PutOldFiles();
    ASSERT_TRUE(CommitKilledAt(6));  // lang.ini and the page are in, the database not yet
    WriteRecordWithIdentitiesOfAnotherDisk();
    if (stagedLost) RemoveStagedFiles();
    Start();
    EXPECT_EQ(Tree(), stagedLost ? kOld : kNew);
  }
}

// Such a record names the files of the folder where it was written: a start
// in a copy of that folder (or in the folder reached by another path) finds
// none of its own files named there, so it changes nothing, here or in the
// folder the record names, and says so; the folder itself is finished by its
// own start.
TEST_F(CommitRecovery, AnEarlierRecordNamingAnotherFolderIsLeftAndSaid) {
  PutOldFiles();
  ASSERT_TRUE(CommitKilledAt(6));  // lang.ini and the page are in, the database not yet
  WriteRecordWithIdentitiesOfAnotherDisk();
  const Files inHand = Tree();
  fs::copy(folder_, elsewhere_, fs::copy_options::recursive);
  const std::optional<std::string> said = StartIn(elsewhere_);
  ASSERT_TRUE(said.has_value());
  EXPECT_NE(said->find("It names the files of another folder"), std::string::npos) << *said;
  EXPECT_EQ(TreeOf(elsewhere_), inHand);
  EXPECT_EQ(Tree(), inHand);
  EXPECT_EQ(Start(), std::nullopt);
  EXPECT_EQ(Tree(), kNew);
}

// After a crash and a reboot the number in the names of the files left may
// be a running process's: with their locks free, the start still finishes
// the commit and removes the staged files.
TEST_F(CommitRecovery, ACommitCutShortIsRecoveredWhileItsNumberBelongsToARunningProcess) {
  PutOldFiles();
  ASSERT_TRUE(CommitKilledAt(6));  // lang.ini and the page are in, the database not yet
  RenumberSideFiles(getppid());
  Start();
  EXPECT_EQ(Tree(), kNew);
}

}  // namespace
}  // namespace rtl
