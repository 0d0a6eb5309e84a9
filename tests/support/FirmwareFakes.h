#pragma once
// Fakes of the firmware widgets, the shell and identification's information
// read, and a temporary program folder for settings databases.
#include <array>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "device/FirmwareServices.h"
#include "device/SqliteDb.h"

namespace device::fakes {

/// One widget set of the firmware page (single device or link adapter).
struct FakeFirmwareWidgets {
  std::vector<std::string> items;
  int itemIndex = -1;
  bool comboEnabled = false, comboFocused = false, fieldsEnabled = false, upgradeEnabled = false;
  std::string controller, hardware, firmware;
};

struct FakeFirmwareView : IFirmwareView {
  FakeFirmwareWidgets single, link;
  std::string versionLabel = "(untouched)";
  std::vector<int> sidePages;
  bool motorChecker = false, linkLed = true;
  int motorCheckerClicks = 0, tabCount = 3, formStyleResets = 0;
  bool settingsButtonsEnabled = false;
  std::string programCardCaption = "LCD Program Card";

  FakeFirmwareWidgets& Set(bool l) { return l ? link : single; }
  void SetVersionLabel(const std::string& text) override { versionLabel = text; }
  void ClearFirmwareCombo(bool l) override { Set(l).items.clear(), Set(l).itemIndex = -1; }
  void AddFirmwareItem(bool l, const std::string& text) override { Set(l).items.push_back(text); }
  int FirmwareItemCount(bool l) override { return static_cast<int>(Set(l).items.size()); }
  int FirmwareItemIndex(bool l) override { return Set(l).itemIndex; }
  void SetFirmwareItemIndex(bool l, int index) override {
    Set(l).itemIndex = index >= 0 && index < FirmwareItemCount(l) ? index : -1;
  }
  std::string FirmwareItemText(bool l) override {
    int index = Set(l).itemIndex;
    return index >= 0 ? Set(l).items[static_cast<std::size_t>(index)] : std::string();
  }
  void SetFirmwareComboEnabled(bool l, bool on) override { Set(l).comboEnabled = on; }
  void FocusFirmwareCombo(bool l) override { Set(l).comboFocused = true; }
  void SetDeviceFields(bool l, const std::string& c, const std::string& h) override {
    Set(l).controller = c, Set(l).hardware = h;
  }
  void SetFirmwareField(bool l, const std::string& text) override { Set(l).firmware = text; }
  void SetDeviceFieldsEnabled(bool l, bool on) override { Set(l).fieldsEnabled = on; }
  void SetSettingsButtonsEnabled(bool on) override { settingsButtonsEnabled = on; }
  bool UpgradeButtonEnabled(bool l) override { return Set(l).upgradeEnabled; }
  void SetUpgradeButtonEnabled(bool l, bool on) override { Set(l).upgradeEnabled = on; }
  void ShowSidePage(SidePage page) override { sidePages.push_back(page); }
  bool MotorCheckerChecked() override { return motorChecker; }
  void ClickMotorChecker() override { ++motorCheckerClicks; }
  std::string ProgramCardCaption() override { return programCardCaption; }
  int DescriptionTabCount() override { return tabCount; }
  bool LinkLedOn() override { return linkLed; }
  void SetFormStyleNormal() override { ++formStyleResets; }
};

struct FakeFirmwareShell : IFirmwareShell {
  std::string programFolder;
  std::string localDatabaseVersion = "2016-03-21";
  bool chinese = false;
  std::deque<bool> answers;  ///< Yes/No answers in order; Yes when none is left
  std::vector<std::string> questions;

  std::string ProgramFolder() override { return programFolder; }
  std::string LocalDatabaseVersion() override { return localDatabaseVersion; }
  bool IsChinese() override { return chinese; }
  bool HasInvalidChars(const std::string& text) override {
    for (unsigned char c : text)
      if (!std::isalnum(c) && c != '-' && c != '.' && c != '_') return true;
    return false;
  }
  bool AskYesNo(const std::string& text, const std::string& caption) override {
    questions.push_back(caption + ": " + text);
    if (answers.empty()) return true;
    bool answer = answers.front();
    answers.pop_front();
    return answer;
  }
};

struct FakeIdentity : IDeviceIdentity {
  std::string readMessage;
  std::array<std::uint8_t, 32> deviceData{};
  int reads = 0;
  std::string ReadDeviceInfo(bool) override { return ++reads, readMessage; }
  std::array<std::uint8_t, 32> DeviceData() override { return deviceData; }
};

/// A fresh, empty folder under the system's temporary folder, removed with the object.
struct TempFolder {
  std::filesystem::path path;
  TempFolder() {
    std::random_device random;
    path = std::filesystem::temp_directory_path() / ("esctool-fw-" + std::to_string(random()));
    std::filesystem::create_directories(path);
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
  std::string File(const std::string& name) const { return (path / name).string(); }
  void Write(const std::string& name, const std::string& text) const { std::ofstream(path / name) << text; }
  /// Makes the database `name` afresh with the statements `sql`; false when
  /// they cannot run.
  bool Database(const std::string& name, const std::string& sql) const {
    std::filesystem::remove(path / name);
    SqliteDb db;
    return db.Create(File(name)) && db.Execute(sql);
  }
};

/// Statements that make the view `name` of the columns `columns`, an SQL
/// list over the counter x of rows that never end.
inline std::string EndlessView(const std::string& name, const std::string& columns) {
  return "create view " + name + " as with recursive n(x) as (select 1 union all select x+1 from n) select " + columns +
         " from n;";
}

/// `head`, a list of ones and blanks, then `tail`: `bytes` long in all.
inline std::string TextOfLength(std::string head, std::string_view tail, std::size_t bytes) {
  head += '1';
  while (head.size() + 2 + tail.size() <= bytes) head += ",1";
  head.append(bytes - head.size() - tail.size(), ' ');
  return head.append(tail);
}

/// Statements that add the view zz, whose text is `bytes` long with an IN
/// list of ones, to the schema as it stands, without parsing it.
inline std::string LongView(std::size_t bytes) {
  return "pragma writable_schema=on; insert into sqlite_master values ('view', 'zz', 'zz', 0, '" +
         TextOfLength("CREATE VIEW zz AS SELECT 1 WHERE 1 IN (", ")", bytes) + "');";
}

/// Statements that give the table splash a CHECK list of ones that makes
/// its text `bytes` long, in the schema as it stands, without parsing it.
inline std::string LongSplashCheck(std::size_t bytes) {
  return "pragma writable_schema=on; update sqlite_master set sql = '" +
         TextOfLength("CREATE TABLE splash (key integer primary key, title text, CHECK (key IN (", ")))", bytes) +
         "' where name = 'splash';";
}

/// Statements that add `count` views v1, v2, ... of `select` to the schema
/// as they stand, without parsing them.
inline std::string Views(int count, const std::string& select) {
  return "pragma writable_schema=on; insert into sqlite_master with recursive n(x) as (select 1 union all select x+1 "
         "from n limit " + std::to_string(count) + ") select 'view', 'v' || x, 'v' || x, 0, 'CREATE VIEW v' || x || "
         "' AS " + select + "' from n;";
}

/// A select of `terms` terms joined by UNION ALL, about 19 bytes a term.
inline std::string Compound(int terms) {
  std::string select = "SELECT 1";
  for (int term = 1; term < terms; ++term) select += " UNION ALL SELECT 1";
  return select;
}

/// A database naming CAR_ESC with the hardware `hardware`, whose tables have
/// no keys: `copies` splash and controller rows alike join its one firmware
/// row, of `version`, `copies` x `copies` times.
inline std::string RepeatingDatabase(int copies, const std::string& hardware, const std::string& version) {
  const std::string rows =
      "with recursive n(x) as (select 1 union all select x+1 from n limit " + std::to_string(copies) + ")";
  return "create table splash (key integer, title text);"
         "create table controller (key integer, name text, splash_key integer);"
         "create table software (key integer, version text, bootloader blob, controller_key integer);"
         "create table dbversion (name text); insert into dbversion values ('V7');"
         "insert into splash " + rows + " select 1, 'CAR_ESC' from n;"
         "insert into controller " + rows + " select 1, '" + hardware + "', 1 from n;"
         "insert into software values (1, '" + version + "', zeroblob(100), 1);";
}

/// The statements of a recursive count from 1 to `count`, as a table of
/// one column x.
inline std::string CountedRows(int count) {
  return " (with recursive n(x) as (select 1 union all select x+1 from n limit " + std::to_string(count) +
         ") select x from n) ";
}

/// How KeptAsAMakerMay keeps the tables.
struct MakerTables {
  int namings = 4;                   ///< controller rows naming the device's hardware
  int packages = 100;                ///< firmware rows added, shared out among them
  int packageBytes = 256 << 10;      ///< each of their packages
  std::string keys = "integer";      ///< how the `key` columns are declared
};

/// Statements that remake a settings database's tables as a maker may keep
/// them, with their rows: `key` columns declared as `tables.keys` says
/// (plain columns, not row numbers, unless it says "int primary key", a
/// unique index of its own); indexes on the controllers' names and the
/// splash titles; thousands of other models and controllers; the first
/// controller row's hardware named by `tables.namings` controller rows of
/// its model (one per revision); `tables.packages` more firmware rows,
/// versions V0.1, V0.2, ..., shared out among them; and statistics. With
/// these, SQLite looks up the device's controller rows and splash row by
/// their indexes before it reads the firmware rows.
inline std::string KeptAsAMakerMay(const MakerTables& tables) {
  const std::pair<const char*, const char*> columns[] = {
      {"splash", "title text"},
      {"controller", "name text, splash_key integer"},
      {"software", "version text, bootloader blob, controller_key integer"}};
  std::string sql;
  for (const auto& [table, rest] : columns)
    sql += std::string("create table plain as select * from ") + table + "; drop table " + table + ";" +
           "create table " + table + " (key " + tables.keys + ", " + rest + "); insert into " + table +
           " select * from plain; drop table plain;";
  return sql +
         "create temp table device as select key, name, splash_key from controller order by rowid limit 1;"
         "insert into controller select (select max(key) from controller) + x, name, splash_key from device," +
         CountedRows(tables.namings - 1) + ";"
         "create temp table naming as select row_number() over (order by key) - 1 as n, key from controller "
         "where name = (select name from device);"
         "insert into software select (select max(key) from software) + x, 'V0.' || x, zeroblob(" +
         std::to_string(tables.packageBytes) + "), (select key from naming where n = x % " +
         std::to_string(tables.namings) + ") from" + CountedRows(tables.packages) + ";"
         "insert into splash select 100000 + x, 'MODEL' || x from" + CountedRows(3000) + ";"
         "insert into controller select 100000 + x, 'HW' || x, 100000 + x % 3000 from" + CountedRows(9000) + ";"
         "create index controller_name on controller(name); create index splash_title on splash(title); analyze;";
}

/// Statements that add `rows` firmware rows of the version `version` to a
/// settings database, each with a package of `packageBytes` zero bytes,
/// for the hardware `hardware` (named by a new controller row of the first
/// model when no row names it yet).
inline std::string FirmwareRows(int rows, const std::string& hardware, const std::string& version, int packageBytes) {
  return "insert into controller (key, name, splash_key) select (select max(key) from controller) + 1, '" + hardware +
         "', (select min(key) from splash) where not exists (select 1 from controller where name = '" + hardware +
         "'); insert into software select (select max(key) from software) + x, '" + version + "', zeroblob(" +
         std::to_string(packageBytes) + "), (select min(key) from controller where name = '" + hardware + "') from" +
         CountedRows(rows) + ";";
}

}  // namespace device::fakes
