#pragma once
// The files a writer keeps beside the files it replaces while it works (a
// temporary file, a kept old file, the record of a commit), each named
// ".<name>.<pid>-<n>.<kind>" after the file it serves and the process that
// made it, so that a later start can tell whose they are and whether that
// process still runs; and the folder flush that makes its renames last.
#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace rtl {

// A name beside `file`, unique in this process: ".<name>.<pid>-<n>.<kind>".
std::string SideFileName(const std::filesystem::path& file, std::string_view kind);

// The process that made the side file `name` (a name without its folder)
// when it is one of that kind; none for other names.
std::optional<pid_t> SideFileMaker(const std::string& name, std::string_view kind);

// Whether the process `pid` is gone, so its files are nobody's any more.
bool ProcessIsGone(pid_t pid);

// Whether both names are links of one file (links are not followed).
bool SameFile(const std::string& a, const std::string& b);

// Flushes `folder`, so the renames made in it last. Returns 0, or the error
// of a failed flush. A file system that cannot flush a folder says so with
// EINVAL, which counts as done; a folder that cannot be opened is left as
// it is.
int SyncFolder(const std::filesystem::path& folder);

}  // namespace rtl
