#pragma once
// The record that a commit of several files (rtl::CommitAll) leaves in its
// folder (rtl::TCommitFolder) while it runs, so that a start after a crash
// or a power loss in the middle of it can finish it or undo it: every target
// gets its new file, or every target its old one
// (rtl::RecoverInterruptedWrites).
//
// A record is the file ".install.<pid>-<n>.commit" of the committing
// process, written whole through the atomic writer before the first rename
// and removed when the commit is done or undone. It names, for each target,
// the staged new file, the name its old file is kept under while the commit
// runs (".<name>.<pid>-<n>.old" beside the target; empty when the target did
// not exist), every path absolute, and the identities of the target's old
// file and of its new one; and the commit's state: committing, committed
// (every new file is in; the kept files are being removed) or undoing. A
// kept old file is never taken for a stale temporary file.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/SideFiles.h"

namespace rtl {

class TAtomicFileWriter;
class TCommitFolder;

// One target of a commit.
struct TCommitStep {
  std::string target;  // the file that is replaced
  std::string staged;  // its new content, closed and flushed, under a temporary name
  std::string kept;    // where its old file is kept during the commit; empty when there was none
  // What the target is before the commit (none: no file) and after it (the
  // staged file), so that a later start can tell whether it is still a file
  // of this commit. Unknown in the records of the program's first versions.
  struct TFiles {
    std::optional<TFileIdentity> before;
    TFileIdentity after;
  };
  std::optional<TFiles> files;
};

// The record of one running commit. Construction writes it and raises the
// atomic writer's errors (then nothing has changed yet). The destructor
// leaves the record in place: only Finish or Undo, when it gets to the end,
// removes it; what they could not do, a later start or commit does.
class TCommitRecord {
 public:
  TCommitRecord(const std::string& folder, const std::vector<TCommitStep>& steps);
  ~TCommitRecord();
  TCommitRecord(const TCommitRecord&) = delete;
  TCommitRecord& operator=(const TCommitRecord&) = delete;

  // Every new file is in: marks the commit committed (from then on a crash
  // is finished), removes the kept old files, then the record. When the
  // mark cannot be written or an old file cannot be removed, the record
  // stays and the next recovery does the rest.
  void Finish() noexcept;
  // A step failed: marks the commit as being undone (so a crash in the
  // middle is undone too rather than finished; best effort), puts every
  // old file back, removes the staged files, then the record. What cannot
  // be put back, the next recovery puts back.
  void Undo() noexcept;

 private:
  bool Mark(std::string_view state) noexcept;

  std::string fileName_;
  std::vector<TCommitStep> steps_;
  std::unique_ptr<TAtomicFileWriter> version_;  // of the record on disk
};

// Carries out the records of `folder` whose commits no longer run, for a
// caller that holds the folder's turn: a commit about to begin, or a start.
// A commit is finished when every new file is still staged or already in,
// and undone otherwise (every target gets its old file back). Only a target
// that is still the file the record left (its old file, or its new one) is
// touched: a commit whose targets were replaced since (by a later install)
// is undone where its targets are still its own, and its side files go. A
// record that cannot be read or carried out stays; errors are not raised.
void SettleAbandonedCommits(const TCommitFolder& folder);

// What a start does first in a folder that commits go into, before it reads
// any of its files: unless a commit runs there now, it settles the
// abandoned commits (SettleAbandonedCommits), then removes the temporary
// files that writers no longer running left anywhere below the folder
// (rtl::RemoveStaleTemporaryFiles), except those a record that stays still
// needs. Errors are not raised.
void RecoverInterruptedWrites(const std::string& folder);

}  // namespace rtl
