#include "device/SettingsCatalogue.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <unordered_set>

#include "device/VersionControl.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/TextCompare.h"

namespace device {
namespace {

bool Contains(const std::string& text, std::string_view part) { return text.find(part) != std::string::npos; }

bool EndsAtFirst(const std::string& text, char mark) {
  std::size_t at = text.find(mark);
  return at != std::string::npos && at + 1 == text.size();
}

bool SkippedVersion(const std::string& version) {
  return version.empty() || EndsAtFirst(version, '@') || EndsAtFirst(version, '$');
}

// The package queries' text before and after the name of a row's number.
constexpr std::string_view kPackageRowHead = "select a.";
constexpr std::string_view kPackageRowTail =
    ", a.version from software a where a.version=?3 and a.controller_key in (select b.key from controller b join "
    "splash c on b.splash_key=c.key where b.name=?1 and c.title=?2) order by +a.key desc";
constexpr std::string_view kPackageHead = "select bootloader from software where ";

// The first of the names of a row's number that software does not declare.
constexpr const char* kUndeclaredRowIdName =
    "select n from (select 'rowid' as n, 1 as o union all select 'oid', 2 union all select '_rowid_', 3) "
    "where n not in (select lower(name) from pragma_table_info('software')) order by o limit 1";

}  // namespace

namespace sql {

std::string FirmwarePackageRow(std::string_view rowId) {
  return std::string(kPackageRowHead).append(rowId).append(kPackageRowTail);
}

std::string FirmwarePackage(std::string_view rowId) { return std::string(kPackageHead).append(rowId).append("=?"); }

std::string SoftwareRowIdName(const SqliteDb& db) {
  SqliteStatement query;
  if (!query.Prepare(db, kUndeclaredRowIdName) || query.Step() != kSqliteRow) return {};
  return query.ColumnText(0);
}

}  // namespace sql

bool HoldsStoredCatalogueTables(const SqliteDb& db) {
  return db.HoldsOnlyStoredTables({"splash", "controller", "software", "dbversion"});
}

std::string WithoutFinalA(const std::string& version) {
  if (!version.empty() && version.back() == 'A' && !Contains(version, "BETA"))
    return version.substr(0, version.size() - 1);
  return version;
}

bool MentionsBeta(const std::string& version) { return Contains(version, "Beta") || Contains(version, "BETA"); }

SettingsCatalogue::SettingsCatalogue(DeviceState& state, const CatalogueServices& services)
    : state_(state), services_(services) {}

std::vector<std::string> SettingsCatalogue::DatabaseFiles() {
  std::vector<std::filesystem::path> found;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(services_.shell.ProgramFolder(), error)) {
    if (IsSettingsDatabaseName(entry.path().filename().string()) && entry.is_regular_file(error))
      found.push_back(entry.path());
  }
  std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
    return rtl::LowerCase(a.filename().string()) < rtl::LowerCase(b.filename().string());
  });
  std::vector<std::string> paths;
  for (const auto& path : found) paths.push_back(path.string());
  return paths;
}

bool SettingsCatalogue::OpenActiveDatabase(SqliteDb& db) const { return db.Open(activeDatabasePath_); }

// Opens `path` and asks its splash table for the controller; on a match the
// database becomes the active one and `versionName` its dbversion name.
SettingsCatalogue::Search SettingsCatalogue::AskDatabase(const std::string& path, std::string& versionName) {
  SqliteDb db;
  SqliteStatement query;
  if (!db.Open(path) || !HoldsStoredCatalogueTables(db)) return Search::Unusable;
  if (!query.Prepare(db, sql::kFindDatabase)) return Search::Unusable;
  query.BindText(1, state_.DeviceInfoStrings[kController]);
  const int step = query.Step();
  query.Finalize();
  if (step == kSqliteDone) return Search::NotHere;
  if (step != kSqliteRow) return Search::Unusable;  // damaged, or past its bounds
  activeDatabasePath_ = path;
  db.LimitValueBytes(kVersionNameBytes);
  if (query.Prepare(db, sql::kDatabaseVersion) && query.Step() == kSqliteRow) versionName = query.ColumnText(0);
  return Search::Found;
}

std::string SettingsCatalogue::VersionLabel(const std::string& name) {
  std::string label = services_.texts.LangText("Version", "") + " ";
  if (!Contains(name, "-")) return label + name;
  std::string local = services_.shell.LocalDatabaseVersion();
  if (services_.shell.IsChinese()) return label + local;
  // 2016-03-21 reads 03-21-2016 in English.
  std::size_t dash = local.find('-');
  if (dash == std::string::npos) return label + local;
  return label + local.substr(dash + 1, 5) + "-" + local.substr(0, 4);
}

void SettingsCatalogue::SelectSettingsDatabase() {
  if (state_.DeviceInfoStrings[kController].empty()) return;
  try {
    firmwareRows_.reset();
    services_.firmware.SetVersionLabel("");
    const std::vector<std::string> paths = DatabaseFiles();
    std::size_t read = 0;
    for (; read < paths.size() && read < kMostScannedDatabases; ++read) {
      const std::string& path = paths[read];
      std::string versionName;
      Search result = AskDatabase(path, versionName);
      if (result == Search::Unusable) {
        // A stray or half-written file must not hide the databases after it.
        services_.view.DebugOutput("skipped unusable settings database " + path);
        continue;
      }
      if (result == Search::Found) {
        if (!versionName.empty()) services_.firmware.SetVersionLabel(VersionLabel(versionName));
        return;
      }
    }
    if (read < paths.size())
      services_.view.DebugOutput(rtl::Format("skipped the settings databases past the scan's bounds: %zu, from ",
                                             paths.size() - read) + paths[read]);
  } catch (const std::exception&) {
    // A broken database leaves the previous choice.
  }
}

void SettingsCatalogue::AddListedVersion(bool link, const std::string& version, bool beta) {
  std::string shown = version;
  if (!shown.empty() && shown.back() == 'A' && !MentionsBeta(shown)) {
    shown.pop_back();
    strippedVersions_.push_back(shown);
  }
  services_.firmware.AddFirmwareItem(link, beta ? shown + " (Beta)" : shown);
}

// The device's firmware rows of the active database, read at the first call
// of an identification. The reading pumps messages, which may begin another
// identification: the rows are kept only once read, and handed out as a
// copy.
SettingsCatalogue::FirmwareRows SettingsCatalogue::FirmwareRowsOfTheDevice() {
  const auto& info = state_.DeviceInfoStrings;
  if (firmwareRows_ && firmwareRows_->database == activeDatabasePath_ && firmwareRows_->hardware == info[kHardware] &&
      firmwareRows_->controller == info[kController])
    return *firmwareRows_;
  FirmwareRows rows{activeDatabasePath_, info[kHardware], info[kController], false, {}};
  rows.usable = QueryFirmwareVersions(rows.versions);
  firmwareRows_ = rows;
  return rows;
}

// Reads the firmware list of the active database to its end, pumping
// messages at each row, and keeps each version once, where it first comes;
// false when the database is unusable (missing, damaged, its schema or a
// query past its bounds).
bool SettingsCatalogue::QueryFirmwareVersions(std::vector<std::string>& versions) {
  const auto& info = state_.DeviceInfoStrings;
  SqliteDb db;
  SqliteStatement query;
  if (!OpenActiveDatabase(db) || !HoldsStoredCatalogueTables(db) || !query.Prepare(db, sql::kFirmwareList))
    return false;
  db.LimitValueBytes(kFirmwareListRowBytes);
  query.BindText(1, info[kHardware]);
  query.BindText(2, info[kController]);
  std::unordered_set<std::string> seen;
  int step;
  while ((step = query.Step()) == kSqliteRow) {
    services_.pump.ProcessMessages();
    std::string version = query.ColumnText(1);
    if (seen.insert(version).second) versions.push_back(std::move(version));
  }
  return step == kSqliteDone;
}

// Lists the versions that belong to the device's batch, each once (as its
// first entry in the batch marks it). Returns whether any version was
// listed; `display` becomes the firmware display text when the device's own
// version is a beta.
bool SettingsCatalogue::ListFirmware(const std::vector<std::string>& versionsFound, bool link, std::string& display) {
  const auto& info = state_.DeviceInfoStrings;
  const std::string& firmware = info[kFirmware];
  VersionControl versions(activeDatabasePath_, info[kController], info[kHardware]);
  const int deviceBatch = versions.BatchOf(firmware);
  const std::vector<VersionControl::Entry>& batch = versions.VersionsOf(deviceBatch);
  const auto entryOf = [&batch](const std::string& version) {
    return std::find_if(batch.begin(), batch.end(), [&](const auto& entry) { return entry.version == version; });
  };
  bool listed = false;
  for (const std::string& version : versionsFound) {
    if (SkippedVersion(version)) continue;
    listed = true;
    if (const auto entry = entryOf(version); entry != batch.end()) AddListedVersion(link, version, entry->beta);
  }
  const bool ownVersionABeta = std::any_of(batch.begin(), batch.end(), [&](const auto& entry) {
    return entry.version == firmware && entry.beta;
  });
  if (listed && ownVersionABeta) display = WithoutFinalA(firmware) + " (Beta)";
  return listed;
}

void SettingsCatalogue::ShowDeviceFields(bool link) {
  const auto& info = state_.DeviceInfoStrings;
  std::string controller = services_.view.ProgramCardChecked() ? services_.firmware.ProgramCardCaption()
                                                               : info[kController];
  std::string hardware = info[kController] == "PROGRAMECARD" && info[kHardware] == "ZENKARLOOPV1.0"
                             ? "QV310 V1.0"
                             : info[kHardware];
  services_.firmware.SetDeviceFields(link, controller, hardware);
}

void SettingsCatalogue::ShowFirmwareField(bool link, const std::string& display) {
  const auto& info = state_.DeviceInfoStrings;
  const std::string& extra = info[kExtraText];
  if (info[kController] == "QZ_FOC_ESC_V5" && !extra.empty() && !services_.shell.HasInvalidChars(extra))
    services_.firmware.SetFirmwareField(link, extra);
  else
    services_.firmware.SetFirmwareField(link, WithoutFinalA(display));
}

void SettingsCatalogue::ShowPageAndFields(LinkMode linkMode) {
  const auto& info = state_.DeviceInfoStrings;
  IFirmwareView& firmware = services_.firmware;
  if (services_.view.ProgramCardChecked()) {
    ShowDeviceFields(false);
    firmware.ShowSidePage(kSoftwareInfoPage);
  } else if (IsLinkFirmwareMode(linkMode)) {
    firmware.SetDeviceFields(true, info[kController], info[kHardware]);
    firmware.ShowSidePage(kSoftwareInfoPage);
  } else if (linkMode == LinkMode::EscParams) {
    firmware.ShowSidePage(kChannelParamPage);
  } else {
    ShowDeviceFields(false);
    if (firmware.MotorCheckerChecked()) {
      firmware.ClickMotorChecker();
      firmware.ShowSidePage(kSoftwareInfoPage);
    } else if (linkMode == LinkMode::Adapter) {
      firmware.ShowSidePage(kSoftwareInfoPage);
    }
  }
}

void SettingsCatalogue::SetLedsAndButtons(bool link, bool listed) {
  IFirmwareView& firmware = services_.firmware;
  bool settingsValid = state_.SettingsValid;
  bool editable = listed && settingsValid && firmware.DescriptionTabCount() > 0;
  services_.view.SetLedFill(Led::Link, listed ? kLedOn : kLedOff);
  services_.view.SetLedFill(Led::Activity, listed && settingsValid ? kLedOn : kLedOff);
  firmware.SetFirmwareItemIndex(link, 0);
  firmware.SetDeviceFieldsEnabled(link, listed);
  firmware.SetSettingsButtonsEnabled(editable);
  bool hasItems = firmware.FirmwareItemCount(link) > 0;
  firmware.SetFirmwareComboEnabled(link, hasItems);
  bool linkAdapterItself = link && Contains(state_.DeviceInfoStrings[kController], "PORTAVEX");
  firmware.SetUpgradeButtonEnabled(link, hasItems && !linkAdapterItself);
}

void SettingsCatalogue::FillFirmwareList() {
  const auto& info = state_.DeviceInfoStrings;
  const LinkMode linkMode = state_.ChosenLinkMode;
  const bool link = IsLinkFirmwareMode(linkMode);
  strippedVersions_.clear();
  try {
    services_.pump.ProcessMessages();
    const FirmwareRows rows = FirmwareRowsOfTheDevice();
    // Without a database to open (a device no database knows, such as the
    // link adapter itself) the device is still named, as with one that
    // cannot be queried.
    if (!rows.usable) {
      if (!info[kController].empty() && !info[kHardware].empty() && !info[kFirmware].empty()) {
        ShowDeviceFields(link);
        ShowFirmwareField(link, info[kFirmware]);
      }
      return;
    }
    services_.firmware.ClearFirmwareCombo(link);
    std::string display = info[kFirmware];
    bool listed = ListFirmware(rows.versions, link, display);
    ShowPageAndFields(linkMode);
    ShowFirmwareField(link, display);
    SetLedsAndButtons(link, listed);
  } catch (const std::exception&) {
    // The list stays as far as it got.
  }
}

}  // namespace device
