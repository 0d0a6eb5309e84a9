/*
 * Takes and uses the exclusive lock on an install folder. The constructor opens the folder, waits
 * for its lock and settles abandoned commits before any write. CommitAll plans every writer's
 * step, records them, puts each new file in, then finishes the record or undoes it.
 * RecoverInterruptedWrites takes the lock only if it is free, settles what it can, and removes
 * stale temporary files that no record still needs.
 */
#include "platform/rtl/FolderTurn.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <thread>
#include <utility>

#include "platform/rtl/AtomicFile.h"
#include "platform/rtl/CommitRecord.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SideFiles.h"

namespace rtl {
namespace {

namespace fs = std::filesystem;

TFileDescriptor OpenFolder(const std::string& folder) {
  // O_CLOEXEC keeps programs started from here from inheriting the descriptor, and with it the
  // lock.
  TFileDescriptor fd(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!fd.IsOpen())
    throw EFCreateError(Format("Cannot create file \"%s\". %s", folder.c_str(), std::strerror(errno)));
  return fd;
}

// Locks the folder open as `fd`, waiting up to five seconds for another
// holder. Returns whether the lock is had: false on a file system without
// locks.
bool WaitForLock(int fd, const std::string& folder) {
  constexpr auto kLongestWait = std::chrono::seconds(5);
  constexpr auto kPoll = std::chrono::milliseconds(20);
  // The first try is immediate; after that, a held lock is retried every 20 ms, about 250 times,
  // before the deadline raises.
  const auto deadline = std::chrono::steady_clock::now() + kLongestWait;
  for (;;) {
    switch (TryExclusiveLock(fd)) {
      case LockOutcome::Taken:
        return true;
      case LockOutcome::NoLocks:
        return false;
      case LockOutcome::HeldElsewhere:
        break;
    }
    if (std::chrono::steady_clock::now() >= deadline)
      throw EWriteError(Format("Cannot write file \"%s\". %s", folder.c_str(), std::strerror(EWOULDBLOCK)));
    std::this_thread::sleep_for(kPoll);
  }
}

// Removes the temporary files anywhere below `folder` whose writers no
// longer run, except the files `spared` names. Errors are ignored.
void RemoveStaleTemporaryFiles(const std::string& folder, const std::vector<std::string>& spared) {
  std::vector<TFileIdentity> sparedFiles;
  // Spared files are matched by file identity, not by path spelling; a spared path with no
  // identity is simply left out.
  for (const std::string& path : spared)
    if (const std::optional<TFileIdentity> file = IdentityOf(path)) sparedFiles.push_back(*file);
  const auto isSpared = [&](const fs::path& path) {
    const std::optional<TFileIdentity> file = IdentityOf(path.string());
    return file && std::find(sparedFiles.begin(), sparedFiles.end(), *file) != sparedFiles.end();
  };
  std::error_code error;
  constexpr auto kSkipUnreadableFolders = fs::directory_options::skip_permission_denied;
  // Any error, whether opening the walk or stepping it, ends the walk quietly; folders that cannot
  // be read are passed over.
  for (fs::recursive_directory_iterator entry(folder, kSkipUnreadableFolders, error), end; !error && entry != end;
       entry.increment(error)) {
    // Only names SideFileMaker reads as temporary files, with the process number of their maker,
    // are looked at.
    const std::optional<pid_t> owner = SideFileMaker(entry->path().filename().string(), kTemporaryFileKind);
    if (!owner || isSpared(entry->path())) continue;
    // The file is unlinked only when it can be claimed; the claim's descriptor stays open across
    // the unlink and closes at the end of the loop body.
    const std::optional<TFileDescriptor> claim = ClaimAbandonedSideFile(entry->path().string(), *owner);
    if (claim) unlink(entry->path().c_str());
  }
}

}  // namespace

TFolderTurn::TFolderTurn(std::string folder, TFileDescriptor locked, bool exclusive)
    : path_(std::move(folder)), folder_(std::move(locked)), exclusive_(exclusive) {}

TFolderTurn::TFolderTurn(const std::string& folder)
    : path_(folder), folder_(OpenFolder(folder)), exclusive_(WaitForLock(folder_.Get(), folder)) {
  // If settling raises, the already built folder_ is destroyed, which closes the descriptor and
  // releases the lock.
  SettleOrRaise();
}

TFolderTurn::~TFolderTurn() = default;  // closing the folder ends its lock

std::optional<TFolderTurn> TFolderTurn::TryTake(const std::string& folder) {
  TFileDescriptor opened = OpenFolder(folder);
  // No waiting here: when no locks exist, the caller still gets a turn, marked not exclusive.
  const LockOutcome lock = TryExclusiveLock(opened.Get());
  if (lock == LockOutcome::HeldElsewhere) return std::nullopt;
  return TFolderTurn(folder, std::move(opened), lock == LockOutcome::Taken);
}

std::optional<TUnsettledCommit> TFolderTurn::Settle() const {
  std::optional<TUnsettledCommit> unsettled = SettleAbandonedCommits(*this);
  // Adds the folder to the reason, so the message names both the blocking file and the folder.
  if (unsettled)
    unsettled->reason = Format("%s. An install cut short in \"%s\" can be neither finished nor undone",
                               unsettled->reason.c_str(), path_.c_str());
  return unsettled;
}

void TFolderTurn::SettleOrRaise() const {
  if (const std::optional<TUnsettledCommit> unsettled = Settle()) throw EWriteError(unsettled->reason);
}

void TFolderTurn::CommitAll(const std::vector<std::unique_ptr<TAtomicFileWriter>>& writers) {
  SettleOrRaise();  // a commit of this turn that could not undo itself
  std::vector<TCommitStep> steps;
  // Every step is planned before the record exists, so a planning failure raises with no record
  // written and no target touched.
  for (const auto& writer : writers) steps.push_back(writer->PlanCommitStep());
  TCommitRecord record(*this, steps);
  try {
    for (const auto& writer : writers) writer->PutInKeepingOld();
  } catch (...) {
    // Undo runs only after the record exists; the original error is then rethrown unchanged.
    record.Undo();
    throw;
  }
  record.Finish();
}

std::optional<std::string> RecoverInterruptedWrites(const std::string& folder) {
  try {
    const std::optional<TFolderTurn> turn = TFolderTurn::TryTake(folder);
    if (!turn) return std::nullopt;  // another writer is at work there: its files are in hand
    const std::optional<TUnsettledCommit> unsettled = turn->Settle();
    // When the records' staged files cannot be listed, no temporary file is removed at all.
    if (const std::optional<std::vector<std::string>> needed = StagedFilesOfRecords(*turn))
      RemoveStaleTemporaryFiles(folder, *needed);
    // A commit that cannot be settled but left every file all old or all new is not reported.
    if (!unsettled || !unsettled->filesMixed) return std::nullopt;
    return unsettled->reason;
  } catch (const EStreamError&) {
    return std::nullopt;  // the folder cannot be opened: nothing of it is judged
  }
}

}  // namespace rtl
