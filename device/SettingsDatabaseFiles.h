#pragma once
// Which files of the program folder are settings databases
// ("*_settings.db3"), and how many of them the folder is read with: shared
// by the scan that looks for the connected controller's database and the
// install that brings databases into the folder.
#include <cstddef>
#include <string_view>

#include "platform/rtl/TextCompare.h"

namespace device {

/// Whether a file of the program folder, by its name, is a settings
/// database: the name ends in "_settings.db3", in any letter case.
inline bool IsSettingsDatabaseName(std::string_view fileName) {
  return rtl::LowerCase(fileName).ends_with("_settings.db3");
}

/// The most settings databases one scan of the program folder reads, in
/// name order; those after them are not opened. The maker ships two, one a
/// product family, and makes six kinds of devices.
inline constexpr std::size_t kMostScannedDatabases = 64;
/// The most settings databases one database install may bring. The folder
/// it leaves holds no more than a scan reads.
inline constexpr std::size_t kMostInstalledDatabases = kMostScannedDatabases / 2;

}  // namespace device
