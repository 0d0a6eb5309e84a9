/*
 * Names, locks and judges the side files a writer keeps beside a file it replaces. SideFileName
 * builds a name from the file, this process's pid and a counter, and SideFileMaker reads the pid
 * back out of such a name. The writer passes its new file to LockNewSideFile, which holds an flock
 * on a duplicate descriptor. A later start passes a file it finds to ClaimAbandonedSideFile, which
 * takes that lock or, where the file system has no locks, asks whether the maker's pid is gone.
 * After taking a lock, both check with NamesOpenFile that the path still names the locked file.
 */
#include "platform/rtl/SideFiles.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <string>

#include "platform/rtl/FileDescriptor.h"

namespace rtl {
namespace {

// Whether `path` still names the file open as `fd`: a start that judged it
// may have removed it, or its writer renamed a new one over it.
bool NamesOpenFile(const std::string& path, int fd) {
  // Device and inode together identify a file; lstat judges the name itself, so a symlink at
  // `path` never matches the file it points to.
  struct stat named {}, opened {};
  return lstat(path.c_str(), &named) == 0 && fstat(fd, &opened) == 0 && named.st_dev == opened.st_dev &&
         named.st_ino == opened.st_ino;
}

// Removes `suffix` from the end of `text`; false when it does not end so.
bool DropSuffix(std::string_view& text, std::string_view suffix) {
  if (!text.ends_with(suffix)) return false;
  text.remove_suffix(suffix.size());
  return true;
}

// Removes the digits that end `text` and returns them; none when there are
// none or more than `most`.
std::string_view TakeDigits(std::string_view& text, std::size_t most) {
  std::size_t count = 0;
  while (count < text.size() && text[text.size() - 1 - count] >= '0' && text[text.size() - 1 - count] <= '9') ++count;
  // Too many digits leaves `text` untouched: "a123" with most 2 gives 3 digits and returns empty.
  // No digits also returns empty, so callers treat empty as no match.
  if (count > most) return {};
  const std::string_view digits = text.substr(text.size() - count);
  text.remove_suffix(count);
  return digits;
}

}  // namespace

LockOutcome TryExclusiveLock(int fd) {
  // Retries when a signal interrupts; EWOULDBLOCK means another open file holds the lock, and any
  // other error counts as NoLocks.
  while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    return errno == EWOULDBLOCK ? LockOutcome::HeldElsewhere : LockOutcome::NoLocks;
  }
  return LockOutcome::Taken;
}

std::string SideFileName(const std::filesystem::path& file, std::string_view kind) {
  // Atomic so threads of one process never share a number; with the pid this keeps names apart.
  // File "/d/a.ini", pid 42, counter 0, kind "tmp" gives "/d/.a.ini.42-0.tmp".
  static std::atomic<unsigned> counter{0};
  const std::string name = "." + file.filename().string() + "." + std::to_string(getpid()) + "-" +
                           std::to_string(counter++) + "." + std::string(kind);
  return (file.parent_path() / name).string();
}

std::optional<pid_t> SideFileMaker(const std::string& name, std::string_view kind) {
  // Read from the end: ".<kind>", then "<n>", "-", "<pid>" and "." before the
  // file's own name, which is not empty.
  std::string_view rest(name);
  if (!rest.starts_with('.') || !rest.ends_with(kind)) return std::nullopt;
  rest.remove_prefix(1);
  rest.remove_suffix(kind.size());
  // Tracing ".a.ini.42-0.tmp": drop "." and "tmp", then ".", the counter "0" and "-", leaving
  // "a.ini.42".
  if (!DropSuffix(rest, ".") || TakeDigits(rest, 20).empty() || !DropSuffix(rest, "-")) return std::nullopt;
  // At most 9 digits keeps the pid at or below 999999999, so std::stol cannot overflow and the
  // value fits a 32-bit pid_t.
  const std::string_view pid = TakeDigits(rest, 9);
  if (pid.empty() || !DropSuffix(rest, ".") || rest.empty()) return std::nullopt;
  return static_cast<pid_t>(std::stol(std::string(pid)));
}

std::optional<TFileDescriptor> LockNewSideFile(int fd, const std::string& path) {
  // flock belongs to the open file description, which the duplicate shares and keeps alive, so
  // closing `fd` does not drop the lock.
  TFileDescriptor lock(fcntl(fd, F_DUPFD_CLOEXEC, 0));
  if (!lock.IsOpen()) return TFileDescriptor();
  switch (TryExclusiveLock(lock.Get())) {
    case LockOutcome::HeldElsewhere:
      return std::nullopt;
    case LockOutcome::NoLocks:
      return TFileDescriptor();
    case LockOutcome::Taken:
      break;
  }
  // A start that judged the file first may have removed it before this lock was taken.
  if (!NamesOpenFile(path, lock.Get())) return std::nullopt;
  return lock;
}

std::optional<TFileDescriptor> ClaimAbandonedSideFile(const std::string& path, pid_t maker) {
  // O_NOFOLLOW refuses a symlink, and O_NONBLOCK keeps the open from waiting on a FIFO, which the
  // S_ISREG check then rejects.
  TFileDescriptor file(open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  struct stat status {};
  if (!file.IsOpen() || fstat(file.Get(), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
  switch (TryExclusiveLock(file.Get())) {
    case LockOutcome::HeldElsewhere:
      return std::nullopt;
    case LockOutcome::NoLocks:
      if (!ProcessIsGone(maker)) return std::nullopt;
      break;
    case LockOutcome::Taken:
      // The writer may have renamed a new file over `path` before the lock was taken.
      if (!NamesOpenFile(path, file.Get())) return std::nullopt;
      break;
  }
  return file;
}

// Signal 0 only checks for existence; EPERM means a process holds the number, so only ESRCH counts
// as gone.
bool ProcessIsGone(pid_t pid) { return kill(pid, 0) != 0 && errno == ESRCH; }

bool SameFile(const std::string& a, const std::string& b) {
  const std::optional<TFileIdentity> first = IdentityOf(a);
  // Checking `first` keeps two missing names from comparing equal as two empty optionals.
  return first && first == IdentityOf(b);
}

std::optional<TFileIdentity> IdentityOf(const std::string& path) {
  struct stat status {};
  if (lstat(path.c_str(), &status) != 0) return std::nullopt;
  return TFileIdentity{status.st_dev, status.st_ino};
}

int KeepOldFile(const std::string& file, const std::string& kept) {
  if (link(file.c_str(), kept.c_str()) == 0) return 0;
  // These errors are taken as a file system without hard links; any other failure is returned
  // without moving the file.
  const bool lacksHardLinks = errno == EPERM || errno == EOPNOTSUPP || errno == ENOSYS;
  if (!lacksHardLinks) return errno;
  return rename(file.c_str(), kept.c_str()) == 0 ? 0 : errno;
}

int SyncFolder(const std::filesystem::path& folder) {
  const TFileDescriptor fd(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  // A folder that cannot be opened is reported as done, 0.
  if (!fd.IsOpen()) return 0;
  return fsync(fd.Get()) == 0 || errno == EINVAL ? 0 : errno;
}

}  // namespace rtl
