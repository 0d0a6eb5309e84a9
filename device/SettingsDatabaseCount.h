#pragma once
// How many settings databases ("*_settings.db3") the program folder is read
// with.
#include <cstddef>

namespace device {

/// The most settings databases one scan of the program folder reads, in
/// name order; those after them are not opened. The maker ships two, one a
/// product family, and makes six kinds of devices.
inline constexpr std::size_t kMostScannedDatabases = 64;

}  // namespace device
