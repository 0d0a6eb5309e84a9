#include "platform/rtl/SideFiles.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <regex>

#include "platform/rtl/FileDescriptor.h"

namespace rtl {
namespace {

// Whether `path` still names the file open as `fd`: a start that judged it
// may have removed it, or its writer renamed a new one over it.
bool NamesOpenFile(const std::string& path, int fd) {
  struct stat named {}, opened {};
  return lstat(path.c_str(), &named) == 0 && fstat(fd, &opened) == 0 && named.st_dev == opened.st_dev &&
         named.st_ino == opened.st_ino;
}

bool ProcessIsGone(pid_t pid) { return kill(pid, 0) != 0 && errno == ESRCH; }

}  // namespace

LockOutcome TryExclusiveLock(int fd) {
  while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    return errno == EWOULDBLOCK ? LockOutcome::HeldElsewhere : LockOutcome::NoLocks;
  }
  return LockOutcome::Taken;
}

std::string SideFileName(const std::filesystem::path& file, std::string_view kind) {
  static std::atomic<unsigned> counter{0};
  const std::string name = "." + file.filename().string() + "." + std::to_string(getpid()) + "-" +
                           std::to_string(counter++) + "." + std::string(kind);
  return (file.parent_path() / name).string();
}

std::optional<pid_t> SideFileMaker(const std::string& name, std::string_view kind) {
  static const std::regex kSideFileName(R"(\..+\.([0-9]{1,9})-[0-9]+\.([a-z]+))");
  std::smatch match;
  if (!std::regex_match(name, match, kSideFileName) || match[2].str() != kind) return std::nullopt;
  return static_cast<pid_t>(std::stol(match[1].str()));
}

std::optional<TFileDescriptor> LockNewSideFile(int fd, const std::string& path) {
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
  if (!NamesOpenFile(path, lock.Get())) return std::nullopt;
  return lock;
}

std::optional<TFileDescriptor> ClaimAbandonedSideFile(const std::string& path, pid_t maker) {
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
      if (!NamesOpenFile(path, file.Get())) return std::nullopt;
      break;
  }
  return file;
}

bool SameFile(const std::string& a, const std::string& b) {
  const std::optional<TFileIdentity> first = IdentityOf(a), second = IdentityOf(b);
  return first && second && first->device == second->device && first->inode == second->inode;
}

std::optional<TFileIdentity> IdentityOf(const std::string& path) {
  struct stat status {};
  if (lstat(path.c_str(), &status) != 0) return std::nullopt;
  return IdentityOf(status);
}

TFileIdentity IdentityOf(const struct stat& status) {
  return {status.st_dev, status.st_ino, status.st_size,
          std::int64_t{status.st_mtim.tv_sec} * 1000000000 + status.st_mtim.tv_nsec};
}

int SyncFolder(const std::filesystem::path& folder) {
  const TFileDescriptor fd(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!fd.IsOpen()) return 0;
  return fsync(fd.Get()) == 0 || errno == EINVAL ? 0 : errno;
}

}  // namespace rtl
