#pragma once
// The record that a commit of several files (rtl::CommitAll) leaves in a
// folder while it runs, so that a start after a crash or a power loss in
// the middle of it can finish it or undo it: every target gets its new file,
// or every target its old one (rtl::RecoverInterruptedCommits).
//
// A record is the file ".install.<pid>-<n>.commit" of the committing
// process, written whole through the atomic writer before the first rename
// and removed when the commit is done or undone; the committing process
// holds the record's lock (rtl::LockNewSideFile) until then, and a start
// recovers only a record whose lock it can take. It names, for each target,
// the staged new file and the name its old file is kept under while the
// commit runs (".<name>.<pid>-<n>.old" beside the target; empty when the
// target did not exist), every path absolute, and the commit's state:
// committing, committed (every new file is in; the kept files are being
// removed) or undoing. A kept old file is never taken for a stale temporary
// file.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace rtl {

class TAtomicFileWriter;

// One target of a commit.
struct TCommitStep {
  std::string target;  // the file that is replaced
  std::string staged;  // its new content, closed and flushed, under a temporary name
  std::string kept;    // where its old file is kept during the commit; empty when there was none
};

// The record of one running commit. Construction writes it and raises the
// atomic writer's errors (then nothing has changed yet). The destructor
// leaves the record in place, unlocked: only Finish or Undo, when it gets to
// the end, removes it; what they could not do, the next start does.
class TCommitRecord {
 public:
  TCommitRecord(const std::string& folder, const std::vector<TCommitStep>& steps);
  ~TCommitRecord();
  TCommitRecord(const TCommitRecord&) = delete;
  TCommitRecord& operator=(const TCommitRecord&) = delete;

  // Every new file is in: marks the commit committed (from then on a crash
  // is finished), removes the kept old files, then the record. When the
  // mark cannot be written or an old file cannot be removed, the record
  // stays and the next start's recovery does the rest.
  void Finish() noexcept;
  // A step failed: marks the commit as being undone (so a crash in the
  // middle is undone too rather than finished; best effort), puts every
  // old file back, removes the staged files, then the record. What cannot
  // be put back, the next start's recovery puts back.
  void Undo() noexcept;

 private:
  bool Mark(std::string_view state) noexcept;

  std::string fileName_;
  std::vector<TCommitStep> steps_;
  std::unique_ptr<TAtomicFileWriter> version_;  // of the record on disk, and with it its lock
};

// Finishes the commits whose records a process no longer running left in
// `folder` (records whose lock is free, whatever process has the number in
// their name now) when every new file is still staged or already in, and undoes
// them otherwise (every target gets its old file back). Meant for the start
// of the program, before it commits anything and before
// RemoveStaleTemporaryFiles, which would take the staged files. A record
// that cannot be read or carried out stays for the next start; errors are
// not raised.
void RecoverInterruptedCommits(const std::string& folder);

}  // namespace rtl
