#include "platform/rtl/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>

#include "platform/rtl/CommitRecord.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileDescriptor.h"
#include "platform/rtl/SideFiles.h"

namespace rtl {
namespace {

namespace fs = std::filesystem;

[[noreturn]] void RaiseWriteError(const std::string& fileName, int error) {
  throw EWriteError(Format("Cannot write file \"%s\". %s", fileName.c_str(), std::strerror(error)));
}

// The file a write to `fileName` must replace: the end of its chain of
// links, also when no file is there yet (then the write makes it).
fs::path ResolveTarget(const std::string& fileName) {
  constexpr int kMostLinks = 40;  // as the system follows at most
  fs::path target(fileName);
  std::error_code error;
  for (int links = 0; fs::is_symlink(target, error); ++links) {
    const fs::path next = fs::read_symlink(target, error);
    if (error || links == kMostLinks)
      throw EFCreateError(Format("Cannot create file \"%s\". %s", fileName.c_str(),
                                 std::strerror(error ? error.value() : ELOOP)));
    target = next.is_absolute() ? next : target.parent_path() / next;
  }
  return target;
}

// A device, a FIFO or a folder in the target's place would be replaced by a
// regular file: the write is refused instead.
void RefuseSpecialFile(const fs::path& target) {
  struct stat status {};
  if (stat(target.c_str(), &status) == 0 && !S_ISREG(status.st_mode))
    throw EFCreateError(Format("Cannot create file \"%s\". Not a regular file", target.c_str()));
}

}  // namespace

// An open, exclusively created file with a name of its own beside the
// target, locked from its making to the end of the writer (so a start
// leaves it alone). The name is unlinked unless Commit renames it over the
// target.
class TAtomicFileWriter::TemporaryFile {
 public:
  explicit TemporaryFile(const fs::path& target) : target_(target) {
    for (int attempt = 0; attempt < 100 && !fd_.IsOpen(); ++attempt) {
      path_ = SideFileName(target, kTemporaryFileKind);
      fd_ = TFileDescriptor(open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
      if (!fd_.IsOpen() && errno != EEXIST) break;
      if (fd_.IsOpen() && !TakeLock()) errno = EEXIST;
    }
    if (!fd_.IsOpen())
      throw EFCreateError(Format("Cannot create file \"%s\". %s", target.c_str(), std::strerror(errno)));
  }
  ~TemporaryFile() {
    if (!committed_) unlink(path_.c_str());
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  void Write(const void* data, std::size_t size) {
    const auto* bytes = static_cast<const char*>(data);
    while (size > 0) {
      const ssize_t written = write(fd_.Get(), bytes, size);
      if (written < 0 && errno == EINTR) continue;
      if (written < 0) Fail(errno);
      bytes += written;
      size -= static_cast<std::size_t>(written);
    }
  }

  void KeepModeOf(const fs::path& original) {
    struct stat status {};
    if (stat(original.c_str(), &status) == 0 && fchmod(fd_.Get(), status.st_mode & 07777) != 0) Fail(errno);
  }

  void Close() {
    if (!fd_.IsOpen()) return;
    if (fsync(fd_.Get()) != 0) Fail(errno);
    if (!fd_.Close()) Fail(errno);
  }

  void Commit() {
    Close();
    if (rename(path_.c_str(), target_.c_str()) != 0) Fail(errno);
    committed_ = true;
    SyncFolder();
  }

  // The step of a commit that puts this file in: the target, the staged
  // file, and the name the target's old file will be kept under by KeepOld
  // (chosen now so the commit's record can hold it; empty when the target
  // does not exist). What came in the target's place that is no regular
  // file (a folder) is not the writer's to replace.
  TCommitStep PlanStep() {
    struct stat status {};
    if (lstat(target_.c_str(), &status) == 0) {
      if (!S_ISREG(status.st_mode)) Fail(S_ISDIR(status.st_mode) ? EISDIR : EINVAL);
      keptPath_ = SideFileName(target_, kKeptFileKind);
    } else if (errno != ENOENT) {
      Fail(errno);
    }
    return {TargetPath(), StagedPath(), keptPath_};
  }

  // Keeps the target's file under the planned name, for an undo: as a
  // second link where the file system has them, else moved there.
  void KeepOld() {
    if (keptPath_.empty()) return;
    if (const int error = KeepOldFile(target_.string(), keptPath_)) Fail(error);
  }

  std::string StagedPath() const { return fs::absolute(path_).string(); }
  std::string TargetPath() const { return fs::absolute(target_).string(); }

 private:
  [[noreturn]] void Fail(int error) { RaiseWriteError(target_.string(), error); }

  // False, with the file dropped, when a start that took it for a dead
  // writer's got its lock first.
  bool TakeLock() {
    std::optional<TFileDescriptor> lock = LockNewSideFile(fd_.Get(), path_);
    if (lock) {
      lock_ = std::move(*lock);
      return true;
    }
    fd_.Close();
    unlink(path_.c_str());
    return false;
  }

  // Makes the rename itself durable.
  void SyncFolder() {
    if (const int error = rtl::SyncFolder(target_.has_parent_path() ? target_.parent_path() : fs::path("."))) Fail(error);
  }

  fs::path target_;
  std::string path_;
  std::string keptPath_;  // where KeepOld keeps the target's old file
  TFileDescriptor fd_;
  TFileDescriptor lock_;  // lasts past the close of fd_
  bool committed_ = false;
};

TAtomicFileWriter::TAtomicFileWriter(const std::string& fileName) {
  const fs::path target = ResolveTarget(fileName);
  RefuseSpecialFile(target);
  file_ = std::make_unique<TemporaryFile>(target);
  file_->KeepModeOf(target);
}

TAtomicFileWriter::~TAtomicFileWriter() = default;

void TAtomicFileWriter::Write(const void* data, std::size_t size) { file_->Write(data, size); }
void TAtomicFileWriter::Close() { file_->Close(); }
void TAtomicFileWriter::Commit() { file_->Commit(); }

TCommitStep TAtomicFileWriter::PlanCommitStep() {
  file_->Close();
  return file_->PlanStep();
}

void TAtomicFileWriter::PutInKeepingOld() {
  file_->KeepOld();
  file_->Commit();
}

void WriteFileBytes(const std::string& fileName, const void* data, std::size_t size) {
  TAtomicFileWriter writer(fileName);
  writer.Write(data, size);
  writer.Commit();
}

}  // namespace rtl
