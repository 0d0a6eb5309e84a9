#pragma once
// How many settings databases ("*_settings.db3") the program folder is read
// with, shared by the scan that looks for the connected controller's
// database and the install that brings databases into the folder.
#include <cstddef>

namespace device {

/// The most settings databases one scan of the program folder reads, in
/// name order; those after them are not opened. The maker ships two, one a
/// product family, and makes six kinds of devices.
inline constexpr std::size_t kMostScannedDatabases = 64;
/// The most settings databases one database install may bring: half of
/// those a scan reads, so that the folder's own databases beside a package
/// at this bound are all read.
inline constexpr std::size_t kMostInstalledDatabases = kMostScannedDatabases / 2;

}  // namespace device
