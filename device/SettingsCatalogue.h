#pragma once
// The settings databases beside the program ("*_settings.db3", one per
// product family): which one serves the connected controller, its version
// label, and the firmware versions offered to the device, filtered by the
// upgrade batches of version_control.ini.
#include <cstddef>
#include <optional>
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
/// The firmware queries find the keys of the device's controller rows
/// first and then read `software` once, in whatever plan SQLite picks: a
/// key list evaluated once, tested against each software row (or used to
/// search an index of it), never a join that could read the packages again
/// for each controller row. Their rows come newest key first, sorted rather
/// than walked along an index: the `+` keeps SQLite from walking the index
/// of a key declared `int primary key` (a unique index, not the row number)
/// backwards and looking each row up again. The package row's query tests
/// the version first, then the controller key, which is stored after the
/// package: only the rows of that version have their packages walked.
namespace sql {
inline constexpr const char* kFindDatabase = "select * from splash where title=?";
inline constexpr const char* kDatabaseVersion = "select a.name, 'ok' as value from dbversion a";
inline constexpr const char* kFirmwareList =
    "select a.key, a.version from software a where a.controller_key in (select b.key from controller b join splash "
    "c on b.splash_key=c.key where b.name=? and c.title=?) order by +a.key desc";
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
/// text included (the shipped rows take a dozen): the rows the list sorts,
/// however many a database holds, stay small.
inline constexpr int kFirmwareListRowBytes = 256;
/// The largest firmware package read, in bytes: a few times the largest a
/// controller takes.
inline constexpr int kFirmwarePackageBytes = 16 << 20;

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
  /// A file that cannot be opened or queried within its bounds (SqliteDb's,
  /// each file its own) is skipped with a debug line. The files after the
  /// first kMostScannedDatabases are not opened (one debug line says how
  /// many, from which), so a controller whose database is among them is not
  /// found and the active database stays as it was. Begins a new
  /// identification's firmware list. Does nothing while the controller is
  /// unknown; never throws.
  void SelectSettingsDatabase();
  /// Lists the firmware versions of the active database for the device's
  /// batch, each version once, fills the device fields, sets the LEDs and
  /// buttons; never throws. The database's list is read once for each
  /// identification: called again for the same device and database, it
  /// lists what the first call read.
  void FillFirmwareList();

  /// UTF-8 path of the active database; empty until one is found.
  const std::string& ActiveDatabasePath() const { return activeDatabasePath_; }
  /// Opens the active database to be read; false when it cannot be opened.
  bool OpenActiveDatabase(SqliteDb& db) const;
  /// Listed versions whose final "A" was removed for display (as listed).
  const std::vector<std::string>& StrippedVersions() const { return strippedVersions_; }

 private:
  enum class Search { Unusable, NotHere, Found };
  // The versions a database lists for one device, each once, newest row
  // first; `usable` false when the list could not be read.
  struct FirmwareRows {
    std::string database, hardware, controller;
    bool usable = false;
    std::vector<std::string> versions;
  };
  std::vector<std::string> DatabaseFiles();
  Search AskDatabase(const std::string& path, std::string& versionName);
  std::string VersionLabel(const std::string& name);
  FirmwareRows FirmwareRowsOfTheDevice();
  bool QueryFirmwareVersions(std::vector<std::string>& versions);
  bool ListFirmware(const std::vector<std::string>& versionsFound, bool link, std::string& display);
  void AddListedVersion(bool link, const std::string& version, bool beta);
  void ShowDeviceFields(bool link);
  void ShowFirmwareField(bool link, const std::string& display);
  void ShowPageAndFields(LinkMode linkMode);
  void SetLedsAndButtons(bool link, bool listed);

  DeviceState& state_;
  CatalogueServices services_;
  std::string activeDatabasePath_;
  std::optional<FirmwareRows> firmwareRows_;
  std::vector<std::string> strippedVersions_;
};

}  // namespace device
