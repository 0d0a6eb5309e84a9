#pragma once
// The one way the program writes a whole file: readers and a later start see
// either the old content or the new, never a part of it.
//
// The bytes go to a temporary file beside the target; every write, the
// flush to disk and the close are checked; then the temporary file is
// renamed over the target and the folder is flushed so the rename lasts.
// A target that exists keeps its permission bits, and a symbolic link is
// followed, so the file it points to is replaced, or made when it does not
// exist yet, and the link stays.
//
// Errors raise and leave the old file untouched, with no temporary file
// behind: EFCreateError "Cannot create file "%s". %s" when the target
// exists and is no regular file (a folder, a device, a FIFO: "Not a
// regular file") or no temporary file can be made beside it (a missing or
// read-only folder), EWriteError "Cannot write file "%s". %s" when a
// write, the flush, the close or the rename fails (a full disk, a size
// limit). The reason is the system's error text. A size limit is an error
// only where SIGXFSZ is ignored; otherwise the signal ends the process.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace rtl {

class TCommitFolder;

// The same writer for content that arrives in pieces (a download, an entry
// of an archive). Construction makes the temporary file (EFCreateError);
// Write appends; Close flushes the data to disk and closes it, so many
// files can be made ready before any of them replaces its target; Commit
// closes if still open and renames over the target. Write, Close and
// Commit raise EWriteError. A writer destroyed before Commit removes its
// temporary file and leaves the target as it was. The writer locks its file
// from the start to its own end, also after Commit (rtl::LockNewSideFile),
// which costs it a descriptor: while it lives, a start takes the file for a
// live writer's.
class TAtomicFileWriter {
 public:
  explicit TAtomicFileWriter(const std::string& fileName);
  ~TAtomicFileWriter();
  TAtomicFileWriter(const TAtomicFileWriter&) = delete;
  TAtomicFileWriter& operator=(const TAtomicFileWriter&) = delete;

  void Write(const void* data, std::size_t size);
  void Close();
  void Commit();

 private:
  friend void CommitAll(const std::vector<std::unique_ptr<TAtomicFileWriter>>& writers, TCommitFolder& folder);
  class TemporaryFile;
  std::unique_ptr<TemporaryFile> file_;
};

// Commits several writers as one (the files of an archive), in order, all
// or nothing, into `folder` (whose turn it waits for: TCommitFolder::WaitTurn).
// First it settles the commits that writers no longer running left in the
// folder (rtl::SettleAbandonedCommits), so that none of them is carried out
// later over this one. Then a record of the commit is written into the
// folder (rtl::TCommitRecord): each target, its new file, the name its old
// file will be kept under, and what both files are. Then each old file is
// kept under that name beside it (a second link to it, so the target never
// goes missing, or, on a file system without hard links, the file moved
// there) before its new file is renamed in. When every new file is in, the
// old copies and the record are removed; when any step fails, every target
// committed so far gets its old file back, one that did not exist before is
// removed again, and the error raises (EWriteError; the record's own errors
// before anything changed). After a crash in the middle, the next
// rtl::RecoverInterruptedWrites on the folder, or the next commit into it,
// finishes or undoes the commit. The writers must name different targets.
void CommitAll(const std::vector<std::unique_ptr<TAtomicFileWriter>>& writers, TCommitFolder& folder);

void WriteFileBytes(const std::string& fileName, const void* data, std::size_t size);

// Removes the temporary files anywhere below `folder` that writers no
// longer running left behind (a crash or power loss in the middle of a
// write): those whose lock is free, whatever process has the number in
// their name now, except the files `spared` names. Those of running writers
// stay, and so do the old files an interrupted commit keeps. Errors are
// ignored.
void RemoveStaleTemporaryFiles(const std::string& folder, const std::vector<std::string>& spared);
inline void WriteFileBytes(const std::string& fileName, std::string_view bytes) {
  WriteFileBytes(fileName, bytes.data(), bytes.size());
}

}  // namespace rtl
