#pragma once
// What a settings-database package may bring into the program folder, and
// its unpacking there.
#include <optional>
#include <set>
#include <string>

#include "platform/net/ZipFile.h"

namespace app {

// Whether a database package may hold an entry (its path below the program
// folder, see net::TZipLimits): a settings database "*_settings.db3",
// lang.ini, version_control.ini or version_control.xml at the top, or
// anything in the help/, history/ and pictures/ folders. The program
// itself and anything else of the program folder is no database's.
bool IsDatabasePackageEntry(const std::string& path, bool folder);

// The database packages of one offer, installed into the program folder as
// one (net::TZipInstall) within the entries above, 4000 entries, 4000
// folders and 256 MiB in all, at most device::kMostInstalledDatabases
// settings databases (by name) in all, leaving the folder with no more than
// device::kMostScannedDatabases (those it holds counted too, a database of
// the same name once), and lang.ini, version_control.ini and
// version_control.xml no larger than the program reads them
// (rtl::kTextFileLimit, net::kXmlFileLimit). version_control.xml goes in last, so the
// installed version changes only with the files it describes. From the
// first package on, the install holds the program folder's turn
// (rtl::TFolderTurn), so another copy of the program neither writes there
// nor judges the staged files.
class TDatabaseInstall {
 public:
  explicit TDatabaseInstall(const std::string& programFolder);

  // Checks the package and stages its files. Raises net::EZipError for a
  // package refused as net::ExtractZipFile refuses one; for one that holds
  // no settings database (an empty archive, texts only), which would
  // install no database; and for one that brings the install's settings
  // databases, or the folder's, past their most, before any of its files is
  // staged. Raises the turn's errors too (another copy keeps the turn, an
  // install cut short cannot be settled). Nothing is replaced yet.
  void Add(const std::string& zipFileName);
  // Puts every staged file in; raises the atomic writer's errors, and then
  // the program folder is as it was.
  void Commit();

 private:
  // Counts an accepted entry that is a settings database; raises past the most.
  bool CountDatabase(const std::string& path);

  std::string folder_;
  std::optional<std::set<std::string>> inFolder_;  // the settings databases the folder held before
  std::set<std::string> databases_;                // the settings databases of the packages so far
  net::TZipInstall install_;
};

}  // namespace app
