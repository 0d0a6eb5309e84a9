/*
 * Opens the commit folder once, when the object is made, and hands out its turn as a TTurn that
 * calls flock to unlock the folder's descriptor when destroyed. TryTurn makes one lock attempt and
 * maps its outcome to a turn or to none. WaitTurn repeats TryTurn every 20 ms until it gets a turn
 * or five seconds pass.
 */
#include "platform/rtl/CommitFolder.h"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>
#include <utility>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SideFiles.h"

namespace rtl {

TCommitFolder::TCommitFolder(const std::string& folder)
    : path_(folder), fd_(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
  if (!fd_.IsOpen())
    throw EFCreateError(Format("Cannot create file \"%s\". %s", folder.c_str(), std::strerror(errno)));
}

// The moved-from turn is left with -1, so only one of the two unlocks the folder.
TCommitFolder::TTurn::TTurn(TTurn&& other) noexcept : lockedFd_(std::exchange(other.lockedFd_, -1)) {}

TCommitFolder::TTurn::~TTurn() {
  if (lockedFd_ >= 0) flock(lockedFd_, LOCK_UN);
}

std::optional<TCommitFolder::TTurn> TCommitFolder::TryTurn() {
  switch (TryExclusiveLock(fd_.Get())) {
    case LockOutcome::Taken:
      return TTurn(fd_.Get());
    case LockOutcome::NoLocks:
      // A turn holding -1 unlocks nothing when it is destroyed.
      return TTurn(-1);
    case LockOutcome::HeldElsewhere:
      break;
  }
  return std::nullopt;
}

TCommitFolder::TTurn TCommitFolder::WaitTurn() {
  constexpr auto kLongestWait = std::chrono::seconds(5);
  constexpr auto kPoll = std::chrono::milliseconds(20);
  const auto deadline = std::chrono::steady_clock::now() + kLongestWait;
  for (;;) {
    if (std::optional<TTurn> turn = TryTurn()) return std::move(*turn);
    // The deadline is checked only after an attempt, so at least one attempt is always made; the
    // error names the folder with the text for EWOULDBLOCK.
    if (std::chrono::steady_clock::now() >= deadline)
      throw EWriteError(Format("Cannot write file \"%s\". %s", path_.c_str(), std::strerror(EWOULDBLOCK)));
    std::this_thread::sleep_for(kPoll);
  }
}

}  // namespace rtl
