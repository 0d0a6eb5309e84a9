#pragma once
// The turn of a folder that installs go into (the program folder). Every
// writer there of files an install also brings holds it while it works: an
// install from its first staged file to its end, the write-back of a
// settings file (rtl::TMemIniFile) from its reading to its end, and the
// recovery a start runs. Other files of the folder (downloads, exports)
// are written without it. Whoever takes the turn first settles what installs that no longer
// run left in the folder (rtl::TCommitRecord), and writes nothing while one
// of them cannot be settled. So an install is never met in the middle, and
// what a record left names has not been touched since its writer stopped:
// the record's own files say how far it got.
//
// The turn is a lock on the folder itself (flock): it dies with its
// process and does not outlive a reboot. Where the file system has no
// locks, the turn is given at once, and a record counts as left when no
// process has the number of the one that made it.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/rtl/CommitRecord.h"
#include "platform/rtl/FileDescriptor.h"

namespace rtl {

class TAtomicFileWriter;

class TFolderTurn {
 public:
  // Waits up to five seconds for the turn of `folder`, then settles what
  // abandoned installs left there. Raises EFCreateError "Cannot create file
  // "%s". %s" when the folder cannot be opened, EWriteError "Cannot write
  // file "%s". %s" naming the folder when another writer keeps the turn,
  // and, when an install left there can be neither finished nor undone
  // (then the caller must write nothing), EWriteError "Cannot write file
  // "<file>". <reason>. An install cut short in "<folder>" can be neither
  // finished nor undone", naming the file in its way. Files beside an
  // install's targets that cannot go yet keep no one from writing.
  explicit TFolderTurn(const std::string& folder);
  TFolderTurn(TFolderTurn&&) = default;
  TFolderTurn& operator=(TFolderTurn&&) = delete;
  ~TFolderTurn();

  const std::string& Path() const { return path_; }
  // False on a file system without locks: the turn is no one's alone.
  bool Exclusive() const { return exclusive_; }

  // Commits several writers as one (the files of an install), in order, all
  // or nothing. A record of the commit is written into the folder first
  // (rtl::TCommitRecord): each target, its new file and the name its old
  // file will be kept under. Then each old file is kept under that name
  // beside it (a second link to it, so the target never goes missing, or,
  // on a file system without hard links, the file moved there) before its
  // new file is renamed in. When every new file is in, the old copies and
  // the record are removed; when any step fails, every target committed so
  // far gets its old file back, one that did not exist before is removed
  // again, and the error raises (EWriteError; the record's own errors before
  // anything changed). After a crash in the middle, whoever takes the turn
  // next finishes or undoes the commit. The writers must name different
  // targets in this folder or below it.
  void CommitAll(const std::vector<std::unique_ptr<TAtomicFileWriter>>& writers);

 private:
  friend std::optional<std::string> RecoverInterruptedWrites(const std::string& folder);
  TFolderTurn(std::string folder, TFileDescriptor locked, bool exclusive);
  // The turn when no other writer has it now; none else.
  static std::optional<TFolderTurn> TryTake(const std::string& folder);
  // What keeps an abandoned install there from its end, in the words
  // SettleOrRaise raises; none when nothing does.
  std::optional<TUnsettledCommit> Settle() const;
  void SettleOrRaise() const;

  std::string path_;
  TFileDescriptor folder_;  // locked while it is open
  bool exclusive_;
};

// What a start does first in a folder that installs go into, before it
// reads any of its files: unless another writer has the folder's turn now,
// it takes it, settles what abandoned installs left (as far as it can), and
// removes the temporary files that writers no longer running left anywhere
// below the folder (a crash or power loss in the middle of a write): those
// whose lock is free, whatever process has the number in their name now,
// except those a record that stays still needs. Errors are not raised: it
// returns, in the words TFolderTurn raises, what keeps an install cut short
// from being finished or undone where it leaves the install's files
// neither all old nor all new (for the user to hear once), or none.
std::optional<std::string> RecoverInterruptedWrites(const std::string& folder);

}  // namespace rtl
