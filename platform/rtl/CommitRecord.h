#pragma once
// The record that a commit of several files (rtl::TFolderTurn::CommitAll)
// leaves in its folder while it runs, so that whoever takes the folder's
// turn after a crash or a power loss in the middle of it can finish it or
// undo it: every target gets its new file, or every target its old one.
//
// A record is the file ".install.<pid>-<n>.commit" of the committing
// process, written whole through the atomic writer before the first rename
// and removed when the commit is done or undone. It names, for each target,
// the staged new file and the name its old file is kept under while the
// commit runs (".<name>.<pid>-<n>.old" beside the target; empty when the
// target did not exist), each relative to the folder the record lies in,
// so that the record holds wherever the folder is reached from (another
// mount point, a folder moved or restored elsewhere) and names nothing of
// another copy of it; a target outside the folder (behind a link) goes by
// its absolute path. And the commit's state: committing, committed (every
// new file goes in; then the kept files go), undoing (every old file goes
// back) or undone (every old file is back; then the kept and staged files
// go). A kept old file is never taken for a stale temporary file.
//
// How far a commit got is read off the files its record names: a staged
// file still there has not gone in; a target that is no longer a link of
// its kept old file holds its new one. No number of a file is kept in the
// record, as a disk may come back after a crash under another device
// number, or with its files numbered anew. Records of earlier versions,
// which named every file by its absolute path (one of them with numbers,
// which are left aside), are read; one whose files lie outside the folder
// where it is found is left as it is.
//
// Whoever carries a commit out writes its decision (finish, or undo) into
// the record before the first file moves, so a crash in the middle is
// carried on the same way, never turned back; only a new file that cannot
// go in turns a finish into an undo, that decision written first too. Once
// every target holds its new file, or every one its old file, only side
// files are left to go: what keeps them is no obstacle to anyone, as no
// target of the commit moves again.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rtl {

class TFolderTurn;

// One target of a commit.
struct TCommitStep {
  std::string target;  // the file that is replaced
  std::string staged;  // its new content, closed and flushed, under a temporary name
  std::string kept;    // where its old file is kept during the commit; empty when there was none
};

// The record of one running commit, in the folder whose turn its writer
// holds. The steps name files in that folder or below it by absolute paths.
// Construction writes the record and raises the atomic writer's errors
// (then nothing has changed yet). The destructor leaves the record in
// place: only Finish or Undo, when it gets to the end, removes it; what
// they could not do, the next holder of the turn does.
class TCommitRecord {
 public:
  TCommitRecord(const TFolderTurn& turn, const std::vector<TCommitStep>& steps);
  TCommitRecord(const TCommitRecord&) = delete;
  TCommitRecord& operator=(const TCommitRecord&) = delete;

  // Every new file is in: marks the commit committed (from then on a crash
  // is finished), removes the kept old files, then the record. When the
  // mark cannot be written or an old file cannot be removed, the record
  // stays.
  void Finish() noexcept;
  // A step failed: marks the commit as being undone (so a crash in the
  // middle is undone too rather than finished; best effort), puts every
  // old file back, marks it undone, removes the kept and staged files, then
  // the record. What cannot be put back stays for the next holder of the
  // turn.
  void Undo() noexcept;

 private:
  std::string folder_;
  std::string fileName_;
  std::vector<TCommitStep> steps_;
};

// What keeps a commit that no longer runs from its end.
struct TUnsettledCommit {
  // "Cannot write file "<file>". <reason>", or the reading error of its
  // record.
  std::string reason;
  // Its targets are left neither all old nor all new, or cannot be told.
  bool filesMixed = true;
};

// Carries out the records in the turn's folder whose commits no longer run
// (on a file system without locks: whose makers' numbers no process has).
// A commit is finished when every new file is still staged or already in,
// and undone otherwise (every target gets its old file back). Returns what
// keeps one of them from its end, one whose files are left mixed first;
// none when each is done, or has only files beside its targets left to go
// (kept old copies, staged files, a folder flush owed), which the next
// holder of the turn removes. A file that is no record is left as it is.
// Errors are not raised.
std::optional<TUnsettledCommit> SettleAbandonedCommits(const TFolderTurn& turn);

// The staged files that the records left in the turn's folder name; none
// when one of them cannot be read or names the files of another folder, so
// nothing it may name here is known.
std::optional<std::vector<std::string>> StagedFilesOfRecords(const TFolderTurn& turn);

}  // namespace rtl
