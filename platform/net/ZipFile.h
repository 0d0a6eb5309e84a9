#pragma once
// Unpacking a zip archive, over libzip.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/rtl/Exceptions.h"

namespace net {

class EZipError : public rtl::Exception {
 public:
  using rtl::Exception::Exception;
};

// What an archive may hold. `accept` is asked for every entry with its path
// below the target folder ("/" between the parts, no "." parts, a folder
// without its trailing "/"); empty, it takes every entry.
// `commitLast` names the files that go in after all others (one that says
// what the others are); empty, the archive's order holds.
// `maxEntries` bounds the entries of an install (all its archives) and
// `maxUnpackedBytes` what they unpack to. `maxFolders` bounds the folders
// that the entries of an install name or imply, each counted once
// ("help/a/b.htm" implies "help" and "help/a"), whether they exist already
// or not; `maxDepth` the parts of an entry's path ("help/a/b.htm" has
// three). `maxFileBytes` gives, for a file's path, the most bytes that
// file may unpack to; empty, only `maxUnpackedBytes` bounds it.
struct TZipLimits {
  std::function<bool(const std::string& path, bool folder)> accept;
  std::size_t maxEntries = 10000;
  std::int64_t maxUnpackedBytes = std::int64_t{512} << 20;
  std::function<bool(const std::string& path)> commitLast;
  std::size_t maxFolders = 10000;
  std::size_t maxDepth = 32;
  std::function<std::int64_t(const std::string& path)> maxFileBytes;
};

// Unpacks every entry of `zipFileName` into `folder`, with the folders the
// entry names hold, all or nothing:
// - An entry whose name is absolute (a leading "/" or a drive letter),
//   climbs out with a ".." part ("\" counts as a separator too), is longer
//   than the system opens (PATH_MAX) or deeper than the limit, is a
//   symbolic link or is not accepted, more entries than the limit (with
//   those of the install's earlier archives), entries that name or imply
//   more folders than the limit (likewise), entries that would unpack to
//   more bytes than the limit, or a file that would unpack to more than its
//   own limit (as the archive states their sizes, or as they turn out while
//   unpacking) refuse the whole archive before anything is replaced, and
//   but for an entry that turns out larger than stated, before any folder
//   or file of it is made.
// - So do entries that collide: a file named twice (after "\" and "."
//   parts are resolved), a file where another entry needs a folder, and a
//   file whose target is an existing folder.
// - Every file is first written beside its target under a temporary name;
//   only when all entries have been read and checked are they renamed over
//   their targets, as one (rtl::TFolderTurn::CommitAll, its record in
//   `folder`): if any rename fails, every old file is put back, and a crash
//   in the middle is finished or undone by the next writer that takes the
//   folder's turn (rtl::RecoverInterruptedWrites at a start).
// - The unpacking holds the turn of `folder` (rtl::TFolderTurn) from before
//   its first file is staged to its end, and raises its errors.
// A refused or failed archive leaves the folder as it was, without the
// folders made for it. Raises EZipError naming the archive for an archive
// that cannot be opened or read and for a refused entry, and the atomic
// writer's errors for a target that cannot be written.
void ExtractZipFile(const std::string& zipFileName, const std::string& folder, const TZipLimits& limits = {});

// Several archives unpacked into one folder as one install. Add checks an
// archive and stages its files as ExtractZipFile does, raising the same
// errors (an archive refused stages nothing), and returns the paths of the
// files it holds, below the folder. The archives of one install together
// hold at most the limits' maxEntries entries, unpack to at most their
// maxUnpackedBytes and name or imply at most their maxFolders folders; an
// archive refused spends none of these. Commit puts every staged file of
// every archive in as one; a file that a later archive holds too comes from
// the later one. An install dropped without Commit leaves the folder as it was. The
// install holds the folder's turn (rtl::TFolderTurn) from its first Add to
// its end: the first Add, or a Commit without one, takes it and raises its
// errors.
class TZipInstall {
 public:
  TZipInstall(const std::string& folder, TZipLimits limits);
  ~TZipInstall();
  TZipInstall(const TZipInstall&) = delete;
  TZipInstall& operator=(const TZipInstall&) = delete;

  std::vector<std::string> Add(const std::string& zipFileName);
  void Commit();

 private:
  struct Staging;
  std::unique_ptr<Staging> staging_;
};

}  // namespace net
