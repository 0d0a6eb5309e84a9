#include "app/update/DatabasePackage.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/net/XmlDocument.h"
#include "platform/rtl/Streams.h"

namespace app {
namespace {

constexpr std::string_view kVersionFile = "version_control.xml";

bool IsSettingsDatabase(std::string_view path) {
  return path.ends_with("_settings.db3") && path.find('/') == std::string_view::npos;
}

// The files the program reads whole may hold no more than their readers
// take: a larger one would leave the program unable to read its texts or
// versions at every later start.
std::int64_t MaxFileBytes(const std::string& path) {
  if (path == kVersionFile) return static_cast<std::int64_t>(net::kXmlFileLimit);
  if (path == "lang.ini" || path == "version_control.ini") return static_cast<std::int64_t>(rtl::kTextFileLimit);
  return INT64_MAX;
}

net::TZipLimits DatabasePackageLimits() {
  net::TZipLimits limits;
  limits.accept = IsDatabasePackageEntry;
  limits.maxEntries = 4000;
  limits.maxFolders = 4000;
  limits.maxUnpackedBytes = std::int64_t{256} << 20;
  limits.commitLast = [](const std::string& path) { return path == kVersionFile; };
  limits.maxFileBytes = MaxFileBytes;
  return limits;
}

}  // namespace

bool IsDatabasePackageEntry(const std::string& path, bool folder) {
  constexpr std::array<std::string_view, 3> kFolders{"help", "history", "pictures"};
  constexpr std::array<std::string_view, 3> kFiles{"lang.ini", "version_control.ini", kVersionFile};
  const std::string_view name(path);
  const std::string_view top = name.substr(0, name.find('/'));
  if (std::find(kFolders.begin(), kFolders.end(), top) != kFolders.end()) return true;
  if (folder || top != name) return false;
  return IsSettingsDatabase(name) || std::find(kFiles.begin(), kFiles.end(), name) != kFiles.end();
}

TDatabaseInstall::TDatabaseInstall(const std::string& programFolder)
    : install_(programFolder, DatabasePackageLimits()) {}

void TDatabaseInstall::Add(const std::string& zipFileName) {
  const std::vector<std::string> files = install_.Add(zipFileName);
  if (std::none_of(files.begin(), files.end(), [](const std::string& path) { return IsSettingsDatabase(path); }))
    throw net::EZipError(zipFileName + ": holds no settings database");
}

void TDatabaseInstall::Commit() { install_.Commit(); }

}  // namespace app
