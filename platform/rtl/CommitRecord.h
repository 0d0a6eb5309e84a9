#pragma once
// The record that a commit of several files (rtl::CommitAll) leaves in a
// folder while it runs, so that a start after a crash or a power loss in
// the middle of it can finish it or undo it: every target gets its new file,
// or every target its old one (rtl::RecoverInterruptedCommits).
//
// A record is the file ".install.<pid>-<n>.commit" of the committing
// process, written whole through the atomic writer before the first rename
// and removed when the commit is done or undone. It names, for each target,
// the staged new file and the name its old file is kept under while the
// commit runs (".<name>.<pid>-<n>.old" beside the target; empty when the
// target did not exist), every path absolute, and the commit's state:
// committing, committed (every new file is in; the kept files are being
// removed) or undoing. A kept old file is never taken for a stale temporary
// file.
#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

namespace rtl {

// One target of a commit.
struct TCommitStep {
  std::string target;  // the file that is replaced
  std::string staged;  // its new content, closed and flushed, under a temporary name
  std::string kept;    // where its old file is kept during the commit; empty when there was none
};

// The record of one running commit. Construction writes it and raises the
// atomic writer's errors (then nothing has changed yet). The destructor
// leaves the record in place: only Remove says the commit is over.
class TCommitRecord {
 public:
  TCommitRecord(const std::string& folder, const std::vector<TCommitStep>& steps);
  TCommitRecord(const TCommitRecord&) = delete;
  TCommitRecord& operator=(const TCommitRecord&) = delete;

  // Marks every new file as in, before the kept old files are removed: from
  // then on a crash is finished. Returns false when the mark could not be
  // written; the old files must then stay for the next start's recovery.
  bool MarkCommitted() noexcept;
  // Marks the commit as being undone, so a crash while its old files are put
  // back is undone too rather than finished. Best effort: errors are ignored.
  void MarkUndoing() noexcept;
  // The commit is done or undone. Errors are ignored.
  void Remove() noexcept;

 private:
  bool Mark(std::string_view state) noexcept;

  std::string fileName_;
  std::vector<TCommitStep> steps_;
};

// A name, unique in this process, under which the old file of `target` is
// kept during a commit.
std::string NextKeptName(const std::string& target);

// Whether the process `pid` is gone, so its files are nobody's any more.
bool ProcessIsGone(pid_t pid);

}  // namespace rtl
