#include "app/update/DatabasePackage.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

#include "platform/net/ZipFile.h"

namespace app {

bool IsDatabasePackageEntry(const std::string& path, bool folder) {
  constexpr std::array<std::string_view, 3> kFolders{"help", "history", "pictures"};
  constexpr std::array<std::string_view, 3> kFiles{"lang.ini", "version_control.ini", "version_control.xml"};
  const std::string_view name(path);
  const std::string_view top = name.substr(0, name.find('/'));
  if (std::find(kFolders.begin(), kFolders.end(), top) != kFolders.end()) return true;
  if (folder || top != name) return false;
  return name.ends_with("_settings.db3") || std::find(kFiles.begin(), kFiles.end(), name) != kFiles.end();
}

void UnpackDatabasePackage(const std::string& zipFileName, const std::string& programFolder) {
  net::TZipLimits limits;
  limits.accept = IsDatabasePackageEntry;
  limits.maxEntries = 4000;
  limits.maxUnpackedBytes = std::int64_t{256} << 20;
  limits.commitLast = [](const std::string& path) { return path == "version_control.xml"; };
  net::ExtractZipFile(zipFileName, programFolder, limits);
}

}  // namespace app
