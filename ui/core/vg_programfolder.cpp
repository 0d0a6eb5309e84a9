/*
 * Returns the running executable's folder by reading /proc/self/exe; an unreadable link gives an
 * empty path.
 */
#include "ui/core/vg_programfolder.h"

#include <system_error>

namespace vg {

std::filesystem::path ProgramFolder() {
  std::error_code error;
  return std::filesystem::read_symlink("/proc/self/exe", error).parent_path();
}

}  // namespace vg
