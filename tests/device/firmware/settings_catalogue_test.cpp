#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <thread>

#include "device/FirmwareCrypto.h"
#include "device/FirmwarePackage.h"
#include "device/SettingsCatalogue.h"
#include "device/SqliteDb.h"
#include "device/VersionControl.h"
#include "platform/hid/SimFirmware.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"
#include "tests/support/DeviceLinkFakes.h"
#include "tests/support/FirmwareFakes.h"
#include "tests/support/SharedOverflowRows.h"
#include "tests/support/file_size_limit.h"
#include "tools/mkfwdb/SettingsDatabaseMaker.h"

namespace device {
namespace {

using fakes::FakeFirmwareShell;
using fakes::FakeFirmwareView;

struct LabelTexts : fakes::FakeTexts {
  std::string LangText(const std::string& key, const std::string&) override { return "<" + key + ">"; }
};

const fwdb::Bytes kPackage = fwdb::MakePackage({1}, {2}, "any");

struct Catalogue : ::testing::Test {
  fakes::TempFolder folder;
  fakes::FakePump pump;
  LabelTexts texts;
  fakes::FakeView view;
  FakeFirmwareView firmware;
  FakeFirmwareShell shell;
  DeviceState state;
  SettingsCatalogue catalogue{state, CatalogueServices{pump, texts, view, firmware, shell}};

  void SetUp() override {
    shell.programFolder = folder.path.string();
    state.SettingsValid = true;
    {
      fwdb::SettingsDatabaseMaker other(folder.File("A_OTHERS01_settings.db3"));
      other.SetDatabaseVersion("V9");
      other.AddController("QV4-1BSD", other.AddSplash("BOAT_ESC"));
    }
    fwdb::SettingsDatabaseMaker cars(folder.File("B_CARS_SETTINGS.DB3"));
    cars.SetDatabaseVersion("V2.5");
    int splash = cars.AddSplash("CAR_ESC");
    int hardware = cars.AddController("QV4-1BSD", splash);
    int otherHardware = cars.AddController("QV4-2BSD", splash);
    for (const char* version : {"V3.10", "V3.15A", "V3.16A", "V3.20BETA", "V3.30A", "V3.40@", "V3.4@1", "V3.50$"})
      cars.AddSoftware(version, hardware, kPackage);
    cars.AddSoftware("V9.99", otherHardware, kPackage);
    int card = cars.AddController("ZENKARLOOPV1.0", cars.AddSplash("PROGRAMECARD"));
    cars.AddSoftware("C1.0", card, kPackage);
    cars.AddSoftware("L1.0", cars.AddController("L1", cars.AddSplash("QV_PORTAVEX")), kPackage);
    folder.Write("version_control.ini",
                 "[CAR_ESC QV4-1BSD]\nbatch=2\nversionnum1=1\nversion1_1=V3.10\nversionnum2=8\n"
                 "version2_1=V3.15A\nversion2_2=V3.16A\nversion2_3=V3.20BETA\nversion2_4=V3.30A\nverBeta2_4=1\n"
                 "version2_5=V3.40@\nversion2_6=V3.4@1\nversion2_7=V3.50$\nversion2_8=V3.16A\n"
                 "[PROGRAMECARD ZENKARLOOPV1.0]\nbatch=1\nversionnum1=1\nversion1_1=C1.0\n"
                 "[QV_PORTAVEX L1]\nbatch=1\nversionnum1=1\nversion1_1=L1.0\n");
  }

  void Identify(const std::string& controller, const std::string& hardware, const std::string& firmwareText) {
    state.DeviceInfoStrings = {controller, hardware, firmwareText, ""};
    catalogue.SelectSettingsDatabase();
    catalogue.FillFirmwareList();
  }
};

TEST_F(Catalogue, TheFirstDatabaseNamingTheControllerBecomesActive) {
  Identify("CAR_ESC", "QV4-1BSD", "V3.16A");
  EXPECT_EQ(catalogue.ActiveDatabasePath(), folder.File("B_CARS_SETTINGS.DB3"));
  EXPECT_EQ(firmware.versionLabel, "<Version> V2.5");

  state.DeviceInfoStrings[kController] = "UNKNOWN_ESC";
  catalogue.SelectSettingsDatabase();
  EXPECT_EQ(catalogue.ActiveDatabasePath(), folder.File("B_CARS_SETTINGS.DB3")) << "kept when none matches";
  EXPECT_EQ(firmware.versionLabel, "");
}

TEST_F(Catalogue, DatabasesAreOpenedOnlyToBeRead) {
  Identify("CAR_ESC", "QV4-1BSD", "V3.16A");
  SqliteDb db;
  ASSERT_TRUE(db.Open(catalogue.ActiveDatabasePath()));
  EXPECT_FALSE(db.Execute("create table scratch(a)"));
}

TEST_F(Catalogue, DatabaseVersionWithADashShowsTheLocalVersion) {
  {
    fwdb::SettingsDatabaseMaker dated(folder.File("B_CARS_SETTINGS.DB3"));
    dated.SetDatabaseVersion("2016-03-21");
    dated.AddSplash("CAR_ESC");
  }
  state.DeviceInfoStrings[kController] = "CAR_ESC";
  shell.localDatabaseVersion = "2017-04-30";
  catalogue.SelectSettingsDatabase();
  EXPECT_EQ(firmware.versionLabel, "<Version> 04-30-2017");
  shell.chinese = true;
  catalogue.SelectSettingsDatabase();
  EXPECT_EQ(firmware.versionLabel, "<Version> 2017-04-30");
}

TEST_F(Catalogue, ListsTheDeviceBatchWithoutFinalAAndMarksBetas) {
  Identify("CAR_ESC", "QV4-1BSD", "V3.16A");
  // Newest row first; "@" or "$" closing a version hides it; V3.16A is in the
  // batch twice and listed once; batch 1's V3.10 and other hardware stay out.
  EXPECT_EQ(firmware.single.items, (std::vector<std::string>{"V3.4@1", "V3.30 (Beta)", "V3.20BETA", "V3.16", "V3.15"}));
  EXPECT_EQ(catalogue.StrippedVersions(), (std::vector<std::string>{"V3.30", "V3.16", "V3.15"}));
  EXPECT_EQ(firmware.single.firmware, "V3.16");
  EXPECT_EQ(firmware.single.controller, "CAR_ESC");
  EXPECT_EQ(firmware.single.itemIndex, 0);
  EXPECT_TRUE(firmware.single.comboEnabled && firmware.single.upgradeEnabled && firmware.single.fieldsEnabled);
  EXPECT_TRUE(firmware.settingsButtonsEnabled);
  EXPECT_EQ(view.fill[Led::Link], kLedOn);
  EXPECT_EQ(view.fill[Led::Activity], kLedOn);
}

TEST_F(Catalogue, DeviceFieldsFollowTheDeviceKind) {
  struct Case {
    const char* name;
    std::string controller, hardware, firmwareText;
    LinkMode linkMode;
    bool card, settingsValid;
    std::string shownController, shownHardware, shownFirmware;
    bool link, activityLed, upgradeEnabled;
  } cases[] = {
      {"own version a beta", "CAR_ESC", "QV4-1BSD", "V3.30A", LinkMode::None, false, true, "CAR_ESC", "QV4-1BSD",
       "V3.30 (Beta)", false, true, true},
      {"settings unread", "CAR_ESC", "QV4-1BSD", "V3.10", LinkMode::None, false, false, "CAR_ESC", "QV4-1BSD", "V3.10", false,
       false, true},
      {"program card", "PROGRAMECARD", "ZENKARLOOPV1.0", "C1.0", LinkMode::None, true, true, "LCD Program Card", "QV310 V1.0",
       "C1.0", false, true, true},
      {"CAN link mode", "CAR_ESC", "QV4-1BSD", "V3.16A", LinkMode::Can, false, true, "CAR_ESC", "QV4-1BSD", "V3.16", true, true,
       true},
      {"link adapter itself", "QV_PORTAVEX", "L1", "L1.0", LinkMode::UartToEsc, false, true, "QV_PORTAVEX", "L1", "L1.0", true, true,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    firmware = FakeFirmwareView{};
    state.ChosenLinkMode = c.linkMode;
    view.programCard = c.card;
    state.SettingsValid = c.settingsValid;
    Identify(c.controller, c.hardware, c.firmwareText);
    fakes::FakeFirmwareWidgets& widgets = firmware.Set(c.link);
    EXPECT_EQ(widgets.controller, c.shownController);
    EXPECT_EQ(widgets.hardware, c.shownHardware);
    EXPECT_EQ(widgets.firmware, c.shownFirmware);
    EXPECT_EQ(view.fill[Led::Activity], c.activityLed ? kLedOn : kLedOff);
    EXPECT_EQ(widgets.upgradeEnabled, c.upgradeEnabled);
    EXPECT_FALSE(firmware.Set(!c.link).upgradeEnabled);
  }
}

TEST_F(Catalogue, AnUnusableDatabaseFileIsSkipped) {
  folder.Write("A_JUNK0000_settings.db3", "not a database, sorted before the others");
  Identify("CAR_ESC", "QV4-1BSD", "V3.16A");
  EXPECT_EQ(catalogue.ActiveDatabasePath(), folder.File("B_CARS_SETTINGS.DB3"));
  EXPECT_FALSE(firmware.single.items.empty());
  EXPECT_EQ(view.debug, std::vector<std::string>{"skipped unusable settings database " +
                                                 folder.File("A_JUNK0000_settings.db3")});
}

// The tables as the databases hold them, each but those in `except`.
std::string CatalogueTables(std::initializer_list<std::string_view> except = {}) {
  const std::pair<std::string_view, const char*> tables[] = {
      {"splash", "create table splash (key integer primary key, title text);"},
      {"controller", "create table controller (key integer primary key, name text, splash_key integer);"},
      {"software", "create table software (key integer primary key, version text, bootloader blob, controller_key integer);"},
      {"dbversion", "create table dbversion (name text); insert into dbversion values ('V7');"}};
  std::string sql;
  for (const auto& [name, create] : tables)
    if (std::find(except.begin(), except.end(), name) == except.end()) sql += create;
  return sql;
}

constexpr const char* kNamesTheCars = "insert into splash values (1, 'CAR_ESC');";

// A table of `columns` columns.
std::string SplashOfColumns(int columns) {
  std::string sql = "create table splash (key integer primary key, title text";
  for (int column = 3; column <= columns; ++column) sql += ", c" + std::to_string(column);
  return sql + ");";
}

// The tables as a maker may keep them: indexes, one more table, thousands of
// models, controllers and firmware rows.
std::string MakerShapedTables() {
  const auto rows = [](int count) {
    return " with recursive n(x) as (select 1 union all select x+1 from n limit " + std::to_string(count) + ") ";
  };
  return CatalogueTables() + kNamesTheCars +
         "create table models (key integer primary key, name text, picture blob, splash_key integer);"
         "create index splash_title on splash(title); create index controller_name on controller(name, splash_key);"
         "create index software_controller on software(controller_key, version);"
         "create index models_splash on models(splash_key);"
         "insert into splash" + rows(3000) + "select x + 1, 'MODEL' || x from n;"
         "insert into models" + rows(3000) + "select x, 'MODEL' || x, zeroblob(2000), x + 1 from n;"
         "insert into controller" + rows(9000) + "select x, 'HW' || x, x % 3000 + 2 from n;"
         "insert into software" + rows(5000) + "select x, 'V' || x, zeroblob(500), x from n;";
}

// The tables in pages of `pageBytes`, splash holding a row of a title
// `bytes` long and then the cars' row: repeated (fakes::RepeatFirstRow),
// every copy's title is the first row's one overflow chain. At 1,000,258
// bytes, a page of 512 bytes holds nine copies.
std::string LongTitleSplash(int bytes, int pageBytes = 512) {
  const std::string n = std::to_string(bytes);
  return "pragma page_size=" + std::to_string(pageBytes) + ";" + CatalogueTables() +
         "insert into splash values (1, substr(replace(hex(zeroblob(" + n + ")), '00', 'x'), 1, " + n + "));" +
         "insert into splash values (2, 'CAR_ESC');";
}

// Databases from outside sort before the cars' one. Each that cannot be read
// within its bounds (a queried table that is a view, a virtual table or a
// table that computes a column as it is read; a query past its work budget;
// a schema entry's text past its length, more entries than its reading may
// run over, entries whose parsed trees hold more than its memory; a table of
// too many columns; a value past its length; more than a few dozen rows
// whose titles share one chain of a megabyte, copied again for each row
// from the file or the page cache, whatever its page size) is skipped as a
// damaged one is, and the next one serves; the others, a maker's own among
// them, serve, whatever else the controller's row holds.
TEST_F(Catalogue, ADatabaseThatCannotBeReadWithinItsBoundsIsSkipped) {
  // About three instructions a row of some 21 bytes: a scan of 100,000 rows
  // fits the budget, which grows with the file, one of 300,000 does not.
  const auto splashOfRows = [](int rows) {
    return CatalogueTables({"splash"}) + "create table splash (key integer, title text);"
           "insert into splash with recursive n(x) as (select 1 union all select x+1 from n limit " +
           std::to_string(rows - 1) + ") select x, 'NOPE' || x from n;"
           "insert into splash values (0, 'CAR_ESC');";
  };
  struct Case {
    const char* name;
    std::string sql;
    bool skipped;
    int copies = 0;  ///< of the first splash row, sharing its overflow chain
  } cases[] = {
      {"splash an endless view", CatalogueTables({"splash"}) + fakes::EndlessView("splash", "x as key, 'NOPE' || x as title"), true},
      {"splash a view naming the controller", CatalogueTables({"splash"}) + "create view SPLASH as select 1 as key, 'CAR_ESC' as title;", true},
      {"software an endless view", CatalogueTables({"software"}) + kNamesTheCars +
           "insert into controller values (1, 'QV4-1BSD', 1);" +
           fakes::EndlessView("software", "x as key, hex(randomblob(500)) as version, null as bootloader, 1 as controller_key"),
       true},
      {"dbversion a view", CatalogueTables({"dbversion"}) + kNamesTheCars + "create view dbversion as select 'V7' as name;", true},
      {"splash a virtual table", CatalogueTables({"splash"}) + "create virtual table splash using fts4(key, title);" + kNamesTheCars, true},
      {"splash computes its title", CatalogueTables({"splash"}) +
           "create table splash (key integer primary key, t text, title text as (t)); insert into splash values (1, 'CAR_ESC');",
       true},
      {"splash stored its computed title", CatalogueTables({"splash"}) +
           "create table splash (key integer primary key, t text, title text as (t) stored); insert into splash values (1, 'CAR_ESC');",
       false},
      {"controller and software missing", CatalogueTables({"controller", "software"}) + kNamesTheCars, false},
      {"splash of 100,000 rows", splashOfRows(100'000), false},
      {"splash of 300,000 rows", splashOfRows(300'000), true},
      {"a view's text at its bound", CatalogueTables() + kNamesTheCars + fakes::LongView(kSchemaTextBytes), false},
      {"splash's text past its bound, with a CHECK list",
       CatalogueTables() + kNamesTheCars + fakes::LongSplashCheck(kSchemaTextBytes + 1), true},
      {"1,000 views", CatalogueTables() + kNamesTheCars + fakes::Views(1000, "SELECT 1"), false},
      {"2,000 views", CatalogueTables() + kNamesTheCars + fakes::Views(2000, "SELECT 1"), true},
      {"5 views of 499-way compounds", CatalogueTables() + kNamesTheCars + fakes::Views(5, fakes::Compound(499)), false},
      {"40 views of 499-way compounds", CatalogueTables() + kNamesTheCars + fakes::Views(40, fakes::Compound(499)),
       true},
      {"splash of 100 columns", CatalogueTables({"splash"}) + SplashOfColumns(100) +
           "insert into splash (key, title) values (1, 'CAR_ESC');", false},
      {"splash of 101 columns", CatalogueTables({"splash"}) + SplashOfColumns(101) +
           "insert into splash (key, title) values (1, 'CAR_ESC');", true},
      {"a splash picture of 20 KiB", CatalogueTables({"splash"}) +
           "create table splash (key integer primary key, title text, picture blob);"
           "insert into splash values (1, 'CAR_ESC', zeroblob(20480));", false},
      {"a splash value at its bound", CatalogueTables({"splash"}) +
           "create table splash (key integer primary key, title text, picture blob);"
           "insert into splash values (1, 'CAR_ESC', zeroblob(" + std::to_string(kValueBytes) + "));", false},
      {"a splash value past its bound", CatalogueTables({"splash"}) +
           "create table splash (key integer primary key, title text, picture blob);"
           "insert into splash values (1, 'CAR_ESC', zeroblob(" + std::to_string(kValueBytes + 1) + "));", true},
      {"85,000 splash titles of 1,000,258 bytes in one chain", LongTitleSplash(1'000'258), true, 85'000},
      {"12 splash titles of a megabyte in one cached chain of 8 KiB pages", LongTitleSplash(1 << 20, 8192), false, 12},
      {"6,900 splash titles of a megabyte in one cached chain of 8 KiB pages", LongTitleSplash(1 << 20, 8192), true,
       6'900},
      {"a maker's tables, indexes and thousands of rows", MakerShapedTables(), false},
  };
  const std::string outside = folder.File("A_OUTSIDE0_settings.db3");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(folder.Database("A_OUTSIDE0_settings.db3", c.sql));
    if (c.copies > 0) {
      ASSERT_TRUE(fakes::RepeatFirstRow(outside, "splash", c.copies));
    }
    view.debug.clear();
    firmware = FakeFirmwareView();
    Identify("CAR_ESC", "QV4-1BSD", "V3.16A");
    if (c.skipped) {
      EXPECT_EQ(view.debug, std::vector<std::string>{"skipped unusable settings database " + outside});
      EXPECT_EQ(catalogue.ActiveDatabasePath(), folder.File("B_CARS_SETTINGS.DB3"));
      EXPECT_EQ(firmware.versionLabel, "<Version> V2.5");
      EXPECT_EQ(firmware.single.items.size(), 5u);
    } else {
      EXPECT_TRUE(view.debug.empty());
      EXPECT_EQ(catalogue.ActiveDatabasePath(), outside);
      EXPECT_EQ(firmware.versionLabel, "<Version> V7");
    }
  }
}

// The version name is a short label: up to 64 bytes it is shown; a longer
// one reads as none, as when the database has no version, and is not read.
TEST_F(Catalogue, TheVersionNameIsShownUpToItsBound) {
  struct Case {
    std::string name, label;
  } cases[] = {
      {std::string(64, 'W'), "<Version> " + std::string(64, 'W')},
      {"数据库" + std::string(55, 'W'), "<Version> 数据库" + std::string(55, 'W')},
      {std::string(65, 'W'), ""},
      {"hex:4000000", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name.substr(0, 12));
    const std::string name = c.name.starts_with("hex:") ? "hex(zeroblob(" + c.name.substr(4) + "))" : "'" + c.name + "'";
    ASSERT_TRUE(folder.Database("A_OUTSIDE0_settings.db3", CatalogueTables({"dbversion"}) + kNamesTheCars +
                                                               "create table dbversion (name text);"
                                                               "insert into dbversion values (" + name + ");"));
    Identify("CAR_ESC", "QV4-1BSD", "V3.16A");
    EXPECT_EQ(catalogue.ActiveDatabasePath(), folder.File("A_OUTSIDE0_settings.db3"));
    EXPECT_EQ(firmware.versionLabel, c.label);
  }
}

// How the firmware list query on `path` ends.
int FirmwareListEnds(const std::string& path) {
  SqliteDb db;
  SqliteStatement query;
  if (!db.Open(path) || !query.Prepare(db, sql::kFirmwareList)) return SQLITE_ERROR;
  query.BindText(1, "QV4-1BSD");
  query.BindText(2, "CAR_ESC");
  int step;
  while ((step = query.Step()) == kSqliteRow) {
  }
  return step;
}

// The tables naming the cars' controller 7 (QV4-1BSD), whose key, stored
// after its package, the firmware list reads past the package; `software`
// rows to add.
std::string PackagesOfController7(const std::string& software, int pageBytes = 4096) {
  return "pragma page_size=" + std::to_string(pageBytes) + ";" + CatalogueTables() + kNamesTheCars +
         "insert into controller values (7, 'QV4-1BSD', 1); insert into software " + software + ";";
}

// The active database's firmware list read past its bounds (a query past its
// work budget, a row longer than the list reads, a table that became a view,
// rows that read one chain of package pages again and again, from the file
// or from the page cache) makes the database unusable: the device is named
// and nothing else changes. Within them, each version is listed once,
// however many rows repeat it, however long the messages pumped between the
// rows take, and however much of the file the list reads (a maker's
// database without indexes is read whole, and one whose indexes and
// statistics would have SQLite look up the device's controller rows first
// still reads its firmware rows once, never walking a key index backwards
// to look each row up). The work budget grows with the file: tens of
// thousands of firmware rows with packages are listed, as many without any
// are not. What the query sorts stays in memory: no file grows past 4 MiB.
TEST_F(Catalogue, AFirmwareListPastItsBoundsNamesTheDeviceOnly) {
  const std::string packages40 = PackagesOfController7(
      "with recursive n(x) as (select 1 union all select x+1 from n limit 40) "
      "select x, 'V3.16A', zeroblob(262144), 7 from n");
  // One package, repeated by fakes::RepeatFirstRow: 4 MiB in pages of 4 KiB
  // is more than the page cache holds, so every row reads it from the file;
  // 1 MiB in pages of 512 bytes stays cached.
  const std::string chainOf4MiB = PackagesOfController7("values (1, 'V3.16A', zeroblob(4194304), 7)");
  const std::string chainOf1MiB = PackagesOfController7("values (1, 'V3.16A', zeroblob(1048576), 7)", 512);
  const auto otherHardware = [](int packageBytes) {
    return PackagesOfController7("values (1, 'V3.16A', zeroblob(1000), 7)") +
           fakes::FirmwareRows(50'000, "QV4-2BSD", "V9.99", packageBytes);
  };
  const auto twoVersions = [](int pageBytes) {
    return PackagesOfController7("values (1, 'V3.15A', zeroblob(1000), 7), (2, 'V3.16A', zeroblob(1000), 7)",
                                 pageBytes);
  };
  struct Case {
    const char* name;
    std::string sql;
    bool usable;
    std::vector<std::string> items;
    int copies = 0;  ///< of the first software row, sharing its overflow chain
    std::chrono::milliseconds pumped{};  ///< what the messages pumped at each row take
  } cases[] = {
      {"9 rows", fakes::RepeatingDatabase(3, "QV4-1BSD", "V3.16A"), true, {"V3.16"}},
      {"62,500 rows joined in a file of 28 KiB", fakes::RepeatingDatabase(250, "QV4-1BSD", "V3.16A"), false, {}},
      {"50,000 rows of other hardware, packages of 100 bytes", otherHardware(100), true, {"V3.16"}},
      {"50,000 rows of other hardware without packages", otherHardware(0), false, {}},
      {"a version of 240 bytes", fakes::RepeatingDatabase(1, "QV4-1BSD", std::string(240, 'V')), true, {}},
      {"a version of 256 bytes", fakes::RepeatingDatabase(1, "QV4-1BSD", std::string(256, 'V')), false, {}},
      {"software an endless view", CatalogueTables({"software"}) + kNamesTheCars +
           "insert into controller values (1, 'QV4-1BSD', 1);" +
           fakes::EndlessView("software", "x as key, 'V3.16A' as version, null as bootloader, 1 as controller_key"),
       false, {}},
      {"40 packages of 256 KiB, each read past", packages40, true, {"V3.16"}},
      {"3 rows sharing a package chain of 4 MiB", chainOf4MiB, true, {"V3.16"}, 3},
      {"8 rows sharing a package chain of 4 MiB", chainOf4MiB, false, {}, 8},
      {"16 rows sharing a cached package chain of 1 MiB", chainOf1MiB, true, {"V3.16"}, 16},
      {"24 rows sharing a cached package chain of 1 MiB", chainOf1MiB, false, {}, 24},
      {"a maker's keys, indexes and statistics, the hardware named by four controller rows",
       twoVersions(4096) + fakes::KeptAsAMakerMay({.namings = 4, .packages = 100}), true, {"V3.16", "V3.15"}},
      {"a maker's keys declared int primary key, pages of 64 KiB, 500 packages of 1,000 bytes",
       twoVersions(65536) + fakes::KeptAsAMakerMay({.packages = 500, .packageBytes = 1000, .keys = "int primary key"}),
       true, {"V3.16", "V3.15"}},
      {"4 rows, 150 ms of messages after each", fakes::RepeatingDatabase(2, "QV4-1BSD", "V3.16A"), true, {"V3.16"}, 0,
       std::chrono::milliseconds(150)},
  };
  const std::string outside = folder.File("A_OUTSIDE0_settings.db3");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(folder.Database("A_OUTSIDE0_settings.db3", fakes::RepeatingDatabase(1, "QV4-1BSD", "V1")));
    state.DeviceInfoStrings = {"CAR_ESC", "QV4-1BSD", "V3.16A", ""};
    catalogue.SelectSettingsDatabase();
    ASSERT_EQ(catalogue.ActiveDatabasePath(), outside);
    ASSERT_TRUE(folder.Database("A_OUTSIDE0_settings.db3", c.sql));  // after the choice
    if (c.copies > 0) {
      ASSERT_TRUE(fakes::RepeatFirstRow(outside, "software", c.copies));
    }
    pump.onPump = [&c] { std::this_thread::sleep_for(c.pumped); };
    firmware = FakeFirmwareView();
    firmware.single.items = {"earlier"};
    view.fill.clear();
    catalogue.FillFirmwareList();
    EXPECT_EQ(firmware.single.controller, "CAR_ESC");
    EXPECT_EQ(firmware.single.firmware, "V3.16");
    EXPECT_EQ(firmware.single.items, c.usable ? c.items : std::vector<std::string>{"earlier"});
    EXPECT_EQ(view.fill.count(Led::Link), c.usable ? 1u : 0u);
    pump.onPump = nullptr;
  }
  ASSERT_TRUE(folder.Database("A_OUTSIDE0_settings.db3", fakes::RepeatingDatabase(250, "QV4-1BSD", std::string(240, 'V'))));
  // A temporary file past the limit fails the query with a write error.
  EXPECT_EQ(test_support::RunWithFileSizeLimit(4 << 20,
                                               [&] {
                                                 const int end = FirmwareListEnds(outside);
                                                 if ((end & 0xff) == SQLITE_IOERR || end == SQLITE_FULL)
                                                   throw rtl::EWriteError("temporary file");
                                                 if (end != SQLITE_INTERRUPT) throw std::runtime_error("unstopped");
                                               }),
            test_support::LimitedRun::Returned);
}

// An identification lists the firmware twice (after the settings are read
// as well): the database is read once, at the first list; the next
// identification reads it again, also when one begins while the rows are
// read (a message pumped between them).
TEST_F(Catalogue, AnIdentificationReadsTheFirmwareListOnce) {
  Identify("CAR_ESC", "QV4-1BSD", "V3.16A");
  const std::vector<std::string> listed = firmware.single.items;
  ASSERT_EQ(listed.size(), 5u);
  {
    std::filesystem::remove(folder.File("B_CARS_SETTINGS.DB3"));
    fwdb::SettingsDatabaseMaker newer(folder.File("B_CARS_SETTINGS.DB3"));
    const int hardware = newer.AddController("QV4-1BSD", newer.AddSplash("CAR_ESC"));
    newer.AddSoftware("V3.15A", hardware, kPackage);
    newer.AddSoftware("V3.16A", hardware, kPackage);
  }
  firmware = FakeFirmwareView();
  catalogue.FillFirmwareList();
  EXPECT_EQ(firmware.single.items, listed) << "the identification's first list";
  EXPECT_TRUE(firmware.settingsButtonsEnabled);

  int pumped = 0;  // before the list, then at each row: another begins past the first row
  pump.onPump = [&] {
    if (++pumped == 3) catalogue.SelectSettingsDatabase();
  };
  catalogue.SelectSettingsDatabase();
  firmware = FakeFirmwareView();
  catalogue.FillFirmwareList();
  EXPECT_GE(pumped, 3);
  EXPECT_EQ(firmware.single.items, (std::vector<std::string>{"V3.16", "V3.15"})) << "the next identification's";
  pump.onPump = nullptr;
}

// A scan reads at most kMostScannedDatabases files, in name order, each
// within its own bounds: the files past the count are not opened, one debug
// line says so, and a controller whose database is among them is not found.
// Within it, every file is read, however costly the files before it were.
TEST_F(Catalogue, AScanOfTheFolderStaysWithinItsBounds) {
  // 40,000 rows whose titles follow a picture of 1 MiB, one chain of pages
  // for all: each title read walks 2,000 pages, past a file's bounds long
  // before the last row, which names the controller.
  const std::string chained = folder.File("chained.db3");
  ASSERT_TRUE(folder.Database("chained.db3", "pragma page_size=512;" + CatalogueTables({"splash"}) +
                                                 "create table splash (key integer primary key, picture blob, "
                                                 "title text); insert into splash values (1, zeroblob(1048576), "
                                                 "'NOPE'), (2, null, 'CAR_ESC');"));
  ASSERT_TRUE(fakes::RepeatFirstRow(chained, "splash", 40'000));
  ASSERT_TRUE(folder.Database("empty.db3", CatalogueTables()));
  const std::string cars = folder.File("B_CARS_SETTINGS.DB3");
  const auto filler = [&](std::size_t n) { return folder.File(rtl::Format("A_FILL%03zu_settings.db3", n)); };
  const auto chain = [&](int n) { return folder.File(rtl::Format("A_CHAIN%d_settings.db3", n)); };
  const std::size_t most = kMostScannedDatabases;
  struct Case {
    const char* name;
    std::size_t fillers;  ///< empty databases first
    int chains;           ///< then copies of the chained one
    std::string active;
    std::vector<std::string> debug;
  } cases[] = {
      {"the cars' the last file read", most - 2, 0, cars, {}},
      {"the cars' the first file past the count", most - 1, 0, "",
       {"skipped the settings databases past the scan's bounds: 1, from " + cars}},
      {"three costly files before the cars'", 0, 3, cars,
       {"skipped unusable settings database " + chain(1), "skipped unusable settings database " + chain(2),
        "skipped unusable settings database " + chain(3)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (std::size_t n = 0; n < c.fillers; ++n) std::filesystem::copy_file(folder.File("empty.db3"), filler(n));
    for (int n = 1; n <= c.chains; ++n) std::filesystem::copy_file(chained, chain(n));
    view.debug.clear();
    SettingsCatalogue scan(state, {pump, texts, view, firmware, shell});
    state.DeviceInfoStrings = {"CAR_ESC", "QV4-1BSD", "V3.16A", ""};
    scan.SelectSettingsDatabase();
    EXPECT_EQ(scan.ActiveDatabasePath(), c.active);
    EXPECT_EQ(view.debug, c.debug);
    for (std::size_t n = 0; n < c.fillers; ++n) std::filesystem::remove(filler(n));
    for (int n = 1; n <= c.chains; ++n) std::filesystem::remove(chain(n));
  }
}

// The version file may arrive over plain HTTP: counts up to 2^31 - 1 are read
// once and capped, so listing stays quick and the real entries still count.
TEST_F(Catalogue, HugeCountsInTheVersionFileAreCapped) {
  folder.Write("version_control.ini",
               "[CAR_ESC QV4-1BSD]\nbatch=2147483647\nversionnum1=2147483647\nversion1_1=V3.10\n"
               "versionnum2=2147483647\nversion2_1=V3.15A\nversion2_2=V3.16A\n");
  Identify("CAR_ESC", "QV4-1BSD", "V3.16A");
  EXPECT_EQ(firmware.single.items, (std::vector<std::string>{"V3.16", "V3.15"}));
}

TEST(VersionControlFile, ReadsBatchesWithinTheCaps) {
  fakes::TempFolder folder;
  const std::string database = folder.File("CARS000001_settings.db3");
  const int most = VersionControl::kMaxVersions;
  folder.Write("version_control.ini",
               "[C H]\nbatch=99\nversionnum1=300\nversion1_1=V1\nversion1_" + std::to_string(most) +
                   "=V256\nversion1_" + std::to_string(most + 1) + "=V257\nverBeta1_1=1\n"
                   "versionnum" + std::to_string(VersionControl::kMaxBatches) + "=1\nversion" +
                   std::to_string(VersionControl::kMaxBatches) + "_1=VLAST\n"
                   "versionnum65=1\nversion65_1=VBEYOND\n");
  VersionControl versions(database, "C", "H");
  EXPECT_EQ(versions.BatchKey(), 99);
  struct Case {
    const char* version;
    int batch;
  } cases[] = {{"V1", 1}, {"V256", 1}, {"V257", 0}, {"VLAST", VersionControl::kMaxBatches}, {"VBEYOND", 0},
               {"", 1}};  // the unset entries between read as empty
  for (const Case& c : cases) EXPECT_EQ(versions.BatchOf(c.version), c.batch) << c.version;
  ASSERT_EQ(versions.VersionsOf(1).size(), static_cast<std::size_t>(most));
  EXPECT_TRUE(versions.VersionsOf(1)[0].beta);
  EXPECT_TRUE(versions.VersionsOf(0).empty() && versions.VersionsOf(65).empty());
}

// The version file may come with a database update: one that cannot be read
// lists nothing, as garbage does, and the identification still ends with the
// device named and its settings buttons on. A FIFO is not waited for; the
// fixture's own file grown past the text bound is not read.
TEST_F(Catalogue, AnUnreadableVersionFileReadsAsMissing) {
  const std::filesystem::path file = folder.path / "version_control.ini";
  const rtl::TBytes listing = rtl::ReadFileBytes(file.string());
  const std::function<void()> unreadable[] = {
      [&] { std::filesystem::create_directory(file); },
      [&] { ASSERT_EQ(mkfifo(file.c_str(), 0600), 0); },
      [&] { folder.Write("version_control.ini", std::string("\xff\xfe[\x01garbage\0\n", 14)); },
      [&] {
        folder.Write("version_control.ini", std::string(listing.begin(), listing.end()));
        std::filesystem::resize_file(file, rtl::kTextFileLimit + 1);
      },
  };
  for (const auto& make : unreadable) {
    std::filesystem::remove(file);
    make();
    firmware = FakeFirmwareView();
    view = fakes::FakeView();
    Identify("CAR_ESC", "QV4-1BSD", "V3.16A");
    EXPECT_EQ(firmware.single.controller, "CAR_ESC");
    EXPECT_EQ(firmware.single.hardware, "QV4-1BSD");
    EXPECT_EQ(firmware.single.firmware, "V3.16");
    EXPECT_TRUE(firmware.single.items.empty());
    EXPECT_FALSE(firmware.single.upgradeEnabled);
    EXPECT_TRUE(firmware.settingsButtonsEnabled);
    EXPECT_TRUE(VersionControl(catalogue.ActiveDatabasePath(), "CAR_ESC", "QV4-1BSD").VersionsOf(1).empty());
  }
}

// A device no database knows (the link adapter itself, say) is still named
// on its page; nothing is listed and nothing can be upgraded.
TEST_F(Catalogue, WithoutADatabaseTheDeviceIsNamedButNothingListed) {
  SqliteDb db;
  EXPECT_FALSE(db.Open(""));
  state.DeviceInfoStrings = {"BOAT_ESC", "QV80-_YT", "1.0", ""};
  catalogue.FillFirmwareList();  // no database chosen yet
  EXPECT_EQ(firmware.single.controller, "BOAT_ESC");
  EXPECT_EQ(firmware.single.hardware, "QV80-_YT");
  EXPECT_EQ(firmware.single.firmware, "1.0");
  EXPECT_EQ(firmware.single.itemIndex, -1);
  EXPECT_TRUE(firmware.single.items.empty());
  EXPECT_FALSE(firmware.single.upgradeEnabled);

  Identify("BOAT_ESC", "QV4-1BSD", "1.0");  // the first database has no versions for it
  EXPECT_EQ(catalogue.ActiveDatabasePath(), folder.File("A_OTHERS01_settings.db3"));
  EXPECT_TRUE(firmware.single.items.empty());
  EXPECT_EQ(view.fill[Led::Link], kLedOff);
  EXPECT_FALSE(firmware.single.upgradeEnabled);
}

// The program folder's sample databases: every version of the recipe is
// listed for its device, and its package decrypts and decodes to an image
// naming that version for the simulated loader.
TEST(SampleDatabases, ListAndDecryptOutOfTheBox) {
  const char* sourceDir = std::getenv("ESCTOOL_SOURCE_DIR");
  ASSERT_NE(sourceDir, nullptr) << "ESCTOOL_SOURCE_DIR names the source tree (ctest sets it)";
  const std::filesystem::path source = sourceDir;
  fakes::TempFolder folder;
  fwdb::MakeDatabasesFromRecipe((source / "data/sample_databases.txt").string(), folder.path.string());
  std::filesystem::copy_file(source / "data/version_control.ini", folder.path / "version_control.ini");
  fakes::FakePump pump;
  LabelTexts texts;
  fakes::FakeView view;
  FakeFirmwareView firmware;
  FakeFirmwareShell shell;
  shell.programFolder = folder.path.string();
  DeviceState state;
  SettingsCatalogue catalogue(state, {pump, texts, view, firmware, shell});
  state.DeviceInfoStrings = {"AIRPLANE_ESC", "HW1", "FW1.1A", ""};
  catalogue.SelectSettingsDatabase();
  catalogue.FillFirmwareList();
  EXPECT_EQ(firmware.single.items, (std::vector<std::string>{"FW1.2", "FW1.1"}));
  EXPECT_EQ(firmware.versionLabel, "<Version> V1.3");

  SqliteDb db;
  ASSERT_TRUE(db.Open(catalogue.ActiveDatabasePath()));
  SqliteStatement rows;
  ASSERT_TRUE(rows.Prepare(db, "select version, bootloader from software"));
  int packages = 0;
  while (rows.Step() == kSqliteRow) {
    std::string version = rows.ColumnText(0);
    Bytes blob = rows.ColumnBlob(1), plain(blob.size());
    DecryptPackage(std::to_string(blob.size()) + version, blob.data(), blob.size(), plain.data());
    FirmwareImage image;
    EXPECT_EQ(UnpackFirmware(plain, nullptr, image), "") << version;
    EXPECT_EQ(hid::SimFirmwareVersion(image.partA), version);
    ++packages;
  }
  EXPECT_EQ(packages, 7);
}

}  // namespace
}  // namespace device
