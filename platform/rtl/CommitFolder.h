#pragma once
// A folder that the files of an install are committed into as one
// (rtl::CommitAll), and that keeps the records of those commits
// (rtl::TCommitRecord). Its commits and the recovery a start runs take
// turns by a lock on the folder itself (flock), so that a start never
// judges a commit that is still running and a commit never begins while
// another one runs. Where the file system has no locks, every turn is
// given at once, and a start tells a running commit by the number of its
// process.
#include <optional>
#include <string>

#include "platform/rtl/FileDescriptor.h"

namespace rtl {

class TCommitFolder {
 public:
  // Opens the folder now, so that its lock needs no descriptor later, when
  // the staged files may hold every one the process may have: make it before
  // the files are staged. Raises EFCreateError "Cannot create file "%s". %s"
  // when the folder cannot be opened.
  explicit TCommitFolder(const std::string& folder);
  TCommitFolder(const TCommitFolder&) = delete;
  TCommitFolder& operator=(const TCommitFolder&) = delete;

  const std::string& Path() const { return path_; }

  // The folder's turn, held until the object goes.
  class TTurn {
   public:
    TTurn(TTurn&& other) noexcept;
    TTurn& operator=(TTurn&&) = delete;
    ~TTurn();

   private:
    friend class TCommitFolder;
    explicit TTurn(int lockedFd) : lockedFd_(lockedFd) {}
    int lockedFd_;  // -1: nothing to unlock
  };

  // The turn, when no other commit has it now.
  std::optional<TTurn> TryTurn();
  // The turn, waiting up to five seconds for a commit of another process to
  // end; raises EWriteError "Cannot write file "%s". %s" naming the folder
  // when that commit still runs.
  TTurn WaitTurn();

 private:
  std::string path_;
  TFileDescriptor fd_;
};

}  // namespace rtl
