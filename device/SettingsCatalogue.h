#pragma once
// The settings databases beside the program ("*_settings.db3", one per
// product family): which one serves the connected controller, its version
// label, and the firmware versions offered to the device, filtered by the
// upgrade batches of version_control.ini.
#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "device/DeviceState.h"
#include "device/FirmwareServices.h"
#include "device/LinkServices.h"
#include "device/SettingsDatabaseFiles.h"
#include "device/SqliteDb.h"

namespace device {

/// The queries sent to a settings database, as the databases expect them.
namespace sql {
inline constexpr const char* kFindDatabase = "select * from splash where title=?";
inline constexpr const char* kDatabaseVersion = "select a.name, 'ok' as value from dbversion a";
inline constexpr const char* kFirmwareList =
    "select a.key, a.version from software a left join controller b on a.controller_key=b.key left join splash c "
    "on b.splash_key=c.key where b.name=? and c.title=? order by a.key desc";
/// The row of one version's firmware package, found as the firmware list
/// finds versions: its number, by the name `rowId` (rowid, oid or
/// _rowid_), and its version text, without the package.
std::string FirmwarePackageRow(std::string_view rowId);
/// That row's package alone.
std::string FirmwarePackage(std::string_view rowId);
/// The name by which the two queries above reach a software row's number:
/// the first of rowid, oid and _rowid_ that the table does not declare as
/// a column of its own (one it declares names that column instead). Empty
/// when it declares all three, or when it cannot be asked.
std::string SoftwareRowIdName(const SqliteDb& db);
}  // namespace sql

/// Whether the tables the queries above read are, where `db` holds them,
/// stored tables. A database where one is a view or computes a column as it
/// is read is unusable on every road to it: its queries could run for ever.
bool HoldsStoredCatalogueTables(const SqliteDb& db);
/// The longest database version name shown, in bytes; a longer one reads as
/// no name, unread.
inline constexpr int kVersionNameBytes = 64;
/// The most bytes of a row the firmware list reads or sorts, its version
/// text included (the shipped rows take a dozen): rows that a database
/// repeats through its joins stay small.
inline constexpr int kFirmwareListRowBytes = 256;
/// The largest firmware package read, in bytes: a few times the largest a
/// controller takes.
inline constexpr int kFirmwarePackageBytes = 16 << 20;
/// The longest value of a splash row read, in bytes: the shipped rows hold a
/// key and a model name of a few bytes. Every row's title is read to be
/// compared with the controller, so this is what each row may cost.
inline constexpr int kSplashValueBytes = 16 << 10;

/// What the catalogue's reading of the settings databases may cost.
struct CatalogueBounds {
  /// The most files one scan of the folder reads, in name order.
  std::size_t mostDatabases = kMostScannedDatabases;
  /// What one scan's work on all its files may take: the shipped two take a
  /// millisecond or two, 64 of 70 KB whose views parse to 1.7 MB each about
  /// 0.35 s.
  std::chrono::milliseconds scanTime{3'000};
  /// What reading the active database may take on each road to it: its
  /// firmware list, a firmware package.
  std::chrono::milliseconds readTime = kReadTime;
};

struct CatalogueServices {
  IMessagePump& pump;
  ITexts& texts;
  IDeviceView& view;
  IFirmwareView& firmware;
  IFirmwareShell& shell;
};

/// "V1.2A" -> "V1.2": a final "A" goes unless the text holds "BETA".
std::string WithoutFinalA(const std::string& version);
/// Whether a version text holds "Beta" or "BETA".
bool MentionsBeta(const std::string& version);

class SettingsCatalogue {
 public:
  SettingsCatalogue(DeviceState& state, const CatalogueServices& services);

  /// Makes the first database (by file name) whose splash table names the
  /// connected controller the active one, and shows its version in lVersion.
  /// A file that cannot be opened or queried within its bounds is skipped
  /// with a debug line. The scan as a whole stays within the bounds: the
  /// files after the first `mostDatabases`, and those left when the scan's
  /// time is spent, are not opened (one debug line says how many, from
  /// which), so a controller whose database is among them is not found and
  /// the active database stays as it was. Does nothing while the controller
  /// is unknown; never throws.
  void SelectSettingsDatabase();
  /// Lists the firmware versions of the active database for the device's
  /// batch, fills the device fields, sets the LEDs and buttons; never throws.
  void FillFirmwareList();

  /// UTF-8 path of the active database; empty until one is found.
  const std::string& ActiveDatabasePath() const { return activeDatabasePath_; }
  /// Opens the active database to be read, all its work within the read
  /// time of the bounds; false when it cannot be opened.
  bool OpenActiveDatabase(SqliteDb& db) const;
  /// The bounds of the scans and reads from now on; the program keeps the
  /// defaults.
  void SetBounds(const CatalogueBounds& bounds) { bounds_ = bounds; }
  /// Listed versions whose final "A" was removed for display (as listed).
  const std::vector<std::string>& StrippedVersions() const { return strippedVersions_; }

 private:
  enum class Search { Unusable, NotHere, Found };
  std::vector<std::string> DatabaseFiles();
  Search AskDatabase(const std::string& path, WorkClock::duration time, std::string& versionName);
  std::string VersionLabel(const std::string& name);
  bool QueryFirmwareVersions(std::vector<std::string>& versions);
  bool ListFirmware(const std::vector<std::string>& versionsFound, bool link, std::string& display);
  void AddListedVersion(bool link, const std::string& version, bool beta);
  void ShowDeviceFields(bool link);
  void ShowFirmwareField(bool link, const std::string& display);
  void ShowPageAndFields(LinkMode linkMode);
  void SetLedsAndButtons(bool link, bool listed);

  DeviceState& state_;
  CatalogueServices services_;
  CatalogueBounds bounds_;
  std::string activeDatabasePath_;
  std::vector<std::string> strippedVersions_;
};

}  // namespace device
