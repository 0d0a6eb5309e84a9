#include "platform/rtl/SideFiles.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <regex>

#include "platform/rtl/FileDescriptor.h"

namespace rtl {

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

bool ProcessIsGone(pid_t pid) { return kill(pid, 0) != 0 && errno == ESRCH; }

bool SameFile(const std::string& a, const std::string& b) {
  struct stat first {}, second {};
  return lstat(a.c_str(), &first) == 0 && lstat(b.c_str(), &second) == 0 && first.st_dev == second.st_dev &&
         first.st_ino == second.st_ino;
}

int SyncFolder(const std::filesystem::path& folder) {
  const TFileDescriptor fd(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!fd.IsOpen()) return 0;
  return fsync(fd.Get()) == 0 || errno == EINVAL ? 0 : errno;
}

}  // namespace rtl
