#include "app/update/DatabasePackage.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string_view>
#include <utility>
#include <vector>

#include "device/SettingsDatabaseFiles.h"
#include "platform/net/XmlDocument.h"
#include "platform/rtl/Exceptions.h"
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

net::TZipLimits DatabasePackageLimits(std::function<bool(const std::string& path, bool folder)> accept) {
  net::TZipLimits limits;
  limits.accept = std::move(accept);
  limits.maxEntries = 4000;
  limits.maxFolders = 4000;
  limits.maxUnpackedBytes = std::int64_t{256} << 20;
  limits.commitLast = [](const std::string& path) { return path == kVersionFile; };
  limits.maxFileBytes = MaxFileBytes;
  return limits;
}

// The names of the settings databases the folder holds now.
std::set<std::string> SettingsDatabasesIn(const std::string& folder) {
  std::set<std::string> names;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    const std::string name = entry.path().filename().string();
    if (device::IsSettingsDatabaseName(name) && entry.is_regular_file(error)) names.insert(name);
  }
  return names;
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

// The entries are counted as the archive's are checked, before any is staged:
// a package of thousands of databases is refused at once, not after they
// were written out.
TDatabaseInstall::TDatabaseInstall(const std::string& programFolder)
    : folder_(programFolder),
      install_(programFolder, DatabasePackageLimits([this](const std::string& path, bool folder) {
        return IsDatabasePackageEntry(path, folder) && (folder || CountDatabase(path));
      })) {}

bool TDatabaseInstall::CountDatabase(const std::string& path) {
  if (!IsSettingsDatabase(path) || !databases_.insert(path).second) return true;
  if (databases_.size() > device::kMostInstalledDatabases)
    throw net::EZipError(rtl::Format("\"%s\": an install brings at most %zu settings databases", path.c_str(),
                                     device::kMostInstalledDatabases));
  // Listed once the install holds the folder's turn, so no other copy adds to it meanwhile.
  if (!inFolder_) inFolder_ = SettingsDatabasesIn(folder_);
  const auto added = std::count_if(databases_.begin(), databases_.end(),
                                   [this](const std::string& name) { return !inFolder_->contains(name); });
  if (inFolder_->size() + static_cast<std::size_t>(added) > device::kMostScannedDatabases)
    throw net::EZipError(rtl::Format("\"%s\": the program folder would hold more than %zu settings databases",
                                     path.c_str(), device::kMostScannedDatabases));
  return true;
}

void TDatabaseInstall::Add(const std::string& zipFileName) {
  const std::set<std::string> before = databases_;  // a package refused counts for nothing
  std::vector<std::string> files;
  try {
    files = install_.Add(zipFileName);
  } catch (...) {
    databases_ = before;
    throw;
  }
  if (std::none_of(files.begin(), files.end(), [](const std::string& path) { return IsSettingsDatabase(path); }))
    throw net::EZipError(zipFileName + ": holds no settings database");
}

void TDatabaseInstall::Commit() { install_.Commit(); }

}  // namespace app
