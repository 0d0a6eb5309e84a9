#pragma once
// What a settings-database package may bring into the program folder, and
// its unpacking there.
#include <string>

namespace app {

// Whether a database package may hold an entry (its path below the program
// folder, see net::TZipLimits): a settings database "*_settings.db3",
// lang.ini, version_control.ini or version_control.xml at the top, or
// anything in the help/, history/ and pictures/ folders. The program
// itself and anything else of the program folder is no database's.
bool IsDatabasePackageEntry(const std::string& path, bool folder);

// Unpacks the database package `zipFileName` into `programFolder`, all or
// nothing (net::ExtractZipFile), within the entries above, 4000 entries and
// 256 MiB, version_control.xml last, so the installed version changes only
// with the files it describes. Raises as ExtractZipFile does; a package
// refused or failed leaves the program folder as it was.
void UnpackDatabasePackage(const std::string& zipFileName, const std::string& programFolder);

}  // namespace app
