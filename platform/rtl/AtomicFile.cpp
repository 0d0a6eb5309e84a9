#include "platform/rtl/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <regex>
#include <system_error>

#include "platform/rtl/CommitRecord.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileDescriptor.h"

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

// Temporary files for `target` are named ".<name>.<pid>-<n>.tmp" beside it;
// this is the part before the process id.
std::string TemporaryStem(const fs::path& target) {
  return (target.has_parent_path() ? target.parent_path() / "." : fs::path(".")).string() +
         target.filename().string() + ".";
}

// The process that made a temporary file of that name; none for other names.
std::optional<pid_t> TemporaryFileOwner(const std::string& name) {
  static const std::regex kTemporaryName(R"(\..+\.([0-9]{1,9})-[0-9]+\.tmp)");
  std::smatch match;
  if (!std::regex_match(name, match, kTemporaryName)) return std::nullopt;
  return static_cast<pid_t>(std::stol(match[1].str()));
}

// A name for a temporary file beside `target`, unique in this process.
std::string NextTemporaryName(const fs::path& target) {
  static std::atomic<unsigned> counter{0};
  return TemporaryStem(target) + std::to_string(getpid()) + "-" + std::to_string(counter++) + ".tmp";
}

// The error of a link() on a file system that has no hard links.
bool LacksHardLinks(int error) { return error == EPERM || error == EOPNOTSUPP || error == ENOSYS; }

// A device, a FIFO or a folder in the target's place would be replaced by a
// regular file: the write is refused instead.
void RefuseSpecialFile(const fs::path& target) {
  struct stat status {};
  if (stat(target.c_str(), &status) == 0 && !S_ISREG(status.st_mode))
    throw EFCreateError(Format("Cannot create file \"%s\". Not a regular file", target.c_str()));
}

}  // namespace

// An open, exclusively created file with a name of its own beside the
// target. The name is unlinked unless Commit renames it over the target.
class TAtomicFileWriter::TemporaryFile {
 public:
  explicit TemporaryFile(const fs::path& target) : target_(target) {
    for (int attempt = 0; attempt < 100 && !fd_.IsOpen(); ++attempt) {
      path_ = NextTemporaryName(target);
      fd_ = TFileDescriptor(open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
      if (!fd_.IsOpen() && errno != EEXIST) break;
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

  // The name the target's old file will be kept under by KeepOld, chosen
  // now so the commit's record can hold it; empty when the target does not
  // exist. What came in its place that is no regular file (a folder) is not
  // the writer's to replace.
  const std::string& PlanKeep() {
    struct stat status {};
    if (lstat(target_.c_str(), &status) != 0) {
      if (errno == ENOENT) return keptPath_;
      Fail(errno);
    }
    if (!S_ISREG(status.st_mode)) Fail(S_ISDIR(status.st_mode) ? EISDIR : EINVAL);
    keptPath_ = NextKeptName(target_.string());
    return keptPath_;
  }

  // Keeps the target's file under the planned name, for Restore: as a second
  // link where the file system has them, else moved there.
  void KeepOld() {
    if (keptPath_.empty()) return;
    int error = link(target_.c_str(), keptPath_.c_str()) == 0 ? 0 : errno;
    if (error != 0 && LacksHardLinks(error)) error = rename(target_.c_str(), keptPath_.c_str()) == 0 ? 0 : errno;
    if (error != 0) Fail(error);
    oldPath_ = keptPath_;
  }

  std::string StagedPath() const { return fs::absolute(path_).string(); }
  std::string TargetPath() const { return fs::absolute(target_).string(); }

  // Puts back what the target was before KeepOld, after its Commit or a
  // failed one; false when that could not be done. When the new file never
  // came in, the target and the kept name are two links of one file,
  // between which rename() does nothing: the kept name is removed.
  bool Restore() {
    if (!oldPath_.empty()) {
      std::error_code error;
      const bool stillOld = fs::equivalent(oldPath_, target_, error);
      const int undone = stillOld ? unlink(oldPath_.c_str()) : rename(oldPath_.c_str(), target_.c_str());
      if (undone == 0) oldPath_.clear();
      return undone == 0;
    }
    return !committed_ || unlink(target_.c_str()) == 0;
  }

  // The new file is in to stay: the kept old one goes; false when it could
  // not be removed.
  bool DropOld() {
    if (oldPath_.empty()) return true;
    if (unlink(oldPath_.c_str()) != 0) return false;
    oldPath_.clear();
    return true;
  }

 private:
  [[noreturn]] void Fail(int error) { RaiseWriteError(target_.string(), error); }

  // Makes the rename itself durable. File systems that cannot flush a
  // folder say so with EINVAL; the file is in place either way.
  void SyncFolder() {
    const fs::path folder = target_.has_parent_path() ? target_.parent_path() : fs::path(".");
    const TFileDescriptor fd(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd.IsOpen()) return;
    if (fsync(fd.Get()) != 0 && errno != EINVAL) Fail(errno);
  }

  fs::path target_;
  std::string path_;
  std::string keptPath_;  // where KeepOld will keep the target's old file
  std::string oldPath_;   // the target's old file, kept by KeepOld
  TFileDescriptor fd_;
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

void CommitAll(const std::vector<std::unique_ptr<TAtomicFileWriter>>& writers, const std::string& recordFolder) {
  std::vector<TCommitStep> steps;
  for (const auto& writer : writers) {
    TAtomicFileWriter::TemporaryFile& file = *writer->file_;
    file.Close();
    steps.push_back({file.TargetPath(), file.StagedPath(), file.PlanKeep()});
  }
  TCommitRecord record(recordFolder, steps);
  std::size_t reached = 0;  // the writers whose targets may have changed
  try {
    for (const auto& writer : writers) {
      ++reached;
      writer->file_->KeepOld();
      writer->file_->Commit();
    }
  } catch (...) {
    record.MarkUndoing();
    bool undone = true;
    while (reached > 0) undone &= writers[--reached]->file_->Restore();
    if (undone) record.Remove();  // else the next start carries the undo on
    throw;
  }
  if (!record.MarkCommitted()) return;  // every new file is in; the next start drops the old ones
  bool dropped = true;
  for (const auto& writer : writers) dropped &= writer->file_->DropOld();
  if (dropped) record.Remove();  // else the next start drops what is left
}

void WriteFileBytes(const std::string& fileName, const void* data, std::size_t size) {
  TAtomicFileWriter writer(fileName);
  writer.Write(data, size);
  writer.Commit();
}

void RemoveStaleTemporaryFiles(const std::string& folder) {
  std::error_code error;
  for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
    const std::optional<pid_t> owner = TemporaryFileOwner(entry->path().filename().string());
    if (!owner || !ProcessIsGone(*owner)) continue;  // not one, or its writer still runs
    std::error_code ignored;
    if (entry->is_regular_file(ignored)) fs::remove(entry->path(), ignored);
  }
}

}  // namespace rtl
