#pragma once
// The files a writer keeps beside the files it replaces while it works (a
// temporary file, a kept old file, the record of a commit), each named
// ".<name>.<pid>-<n>.<kind>" after the file it serves and the process that
// made it; the keeping of an old file; and the folder flush that makes its
// renames last.
//
// A writer holds an exclusive lock (flock) on each temporary file from the
// moment it makes it, so that a later start can tell the files of a live
// writer from those of a dead one: the lock dies with its process and does
// not outlive a reboot, while the number in the name may by then belong to
// another process.
#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/rtl/FileDescriptor.h"

namespace rtl {

// The kinds of side file: the temporary file of a writer, a target's old
// file kept while a commit runs, the record of a commit.
inline constexpr std::string_view kTemporaryFileKind = "tmp";
inline constexpr std::string_view kKeptFileKind = "old";
inline constexpr std::string_view kCommitRecordKind = "commit";

// A name beside `file`, unique in this process: ".<name>.<pid>-<n>.<kind>".
std::string SideFileName(const std::filesystem::path& file, std::string_view kind);

// The process that made the side file `name` (a name without its folder)
// when it is one of that kind; none for other names.
std::optional<pid_t> SideFileMaker(const std::string& name, std::string_view kind);

// An exclusive lock (flock) asked for without waiting: taken, held by
// another open file, or not to be had on this file system (no locks there).
enum class LockOutcome { Taken, HeldElsewhere, NoLocks };
LockOutcome TryExclusiveLock(int fd);

// Takes the lock of the side file just made and opened as `fd` at `path`.
// The lock lasts as long as the returned descriptor, whatever becomes of
// `fd`. None is returned when a start judging the file took its lock first
// (it removes the file: make another). Where no lock can be had (a file
// system without locks, no descriptor left) the descriptor is not open and
// the file goes unlocked.
std::optional<TFileDescriptor> LockNewSideFile(int fd, const std::string& path);

// The lock of the side file `path`, made by the process `maker`, when its
// writer is gone: taken at once and held by the returned descriptor while
// the caller finishes, undoes or removes what the writer left. None while a
// live writer holds it, or when `path` is no regular file. Where the file
// system has no locks, the writer counts as gone when no process has its
// number.
std::optional<TFileDescriptor> ClaimAbandonedSideFile(const std::string& path, pid_t maker);

// Whether no process has the number `pid` now.
bool ProcessIsGone(pid_t pid);

// Whether both names are links of one file (links are not followed).
bool SameFile(const std::string& a, const std::string& b);

// Which file a name stands for now: its device and inode, as lstat gives
// them. Good for telling names of one file apart from others at one
// moment; after a remount the same file may have other numbers.
struct TFileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  bool operator==(const TFileIdentity&) const = default;
};

// The identity of the file `path` names (links are not followed); none
// when nothing is there or it cannot be read.
std::optional<TFileIdentity> IdentityOf(const std::string& path);

// Keeps the file `file` also under the name `kept` while a commit replaces
// it: as a second link where the file system has hard links, else moved
// there (then `file` is missing until its new file goes in). Returns 0, or
// the error.
int KeepOldFile(const std::string& file, const std::string& kept);

// Flushes `folder`, so the renames made in it last. Returns 0, or the error
// of a failed flush. A file system that cannot flush a folder says so with
// EINVAL, which counts as done; a folder that cannot be opened is left as
// it is.
int SyncFolder(const std::filesystem::path& folder);

}  // namespace rtl
