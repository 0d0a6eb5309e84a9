/*
 * Tests the firmware upgrade, which reads a package from a settings database and writes it to a
 * simulated device through the simulated adapter. The Upload fixture builds a SettingsCatalogue
 * and FirmwareUpgrade on a link rig, a temporary program folder and fakes. Each case calls Device
 * first, to write a database with a splash and controller row, set the device's strings and select
 * that database, and Offer then adds software rows. UpgradeFirmware returns an empty string on
 * success or an error text. Helpers remake tables to test repeated join rows, declared row-number
 * columns and a maker's schema.
 */
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <algorithm>
#include <filesystem>

#include "device/FirmwareUpgrade.h"
#include "device/ReadCountingVfs.h"
#include "device/SettingsCatalogue.h"
#include "platform/hid/SimFirmware.h"
#include "platform/rtl/Handle.h"
#include "tests/support/DeviceLinkFakes.h"
#include "tests/support/FirmwareFakes.h"
#include "tests/support/SharedOverflowRows.h"
#include "tools/mkfwdb/SettingsDatabaseMaker.h"

namespace device {
namespace {

using fwdb::Bytes;

// Gives the bytes a device should end up holding for a part: the part XORed with the mask when the
// model is bound, and unchanged otherwise. The part is taken by value, so the caller's copy stays
// plain.
Bytes Masked(Bytes part, const XorMask& mask, bool bound) {
  if (bound) ApplyXorMask(part, mask);
  return part;
}

// Returns a copy of the blob with the given bits of one byte toggled, used to damage a package at
// a chosen offset.
Bytes Flipped(Bytes blob, std::size_t at, std::uint8_t bits) {
  blob[at] ^= bits;
  return blob;
}

// A device on the simulated adapter, one settings database in the program
// folder, and the upload wired to both.
struct Upload : ::testing::Test {
  fakes::LinkRig rig;
  fakes::TempFolder folder;
  fakes::FakeFirmwareView firmware;
  fakes::FakeFirmwareShell shell;
  fakes::FakeIdentity identity;
  UpgradeProgress progress;
  // Members are built in declaration order, so the catalogue and the upgrade are made after the
  // rig and the fakes they are given.
  SettingsCatalogue catalogue{rig.link.State(),
                              CatalogueServices{rig.pump, rig.texts, rig.view, firmware, shell}};
  FirmwareUpgrade upgrade{rig.link, catalogue, progress,
                          UpgradeServices{rig.clock, rig.pump, rig.texts, rig.messages, rig.progress, firmware, shell, identity}};
  // Holds the database maker. It is reset before another connection rewrites the same file.
  std::unique_ptr<fwdb::SettingsDatabaseMaker> db;
  // Key of the device's controller row, to which Offer ties each software row.
  int hardwareKey = 0;

  void SetUp() override {
    shell.programFolder = folder.path.string();
    // Fills the device data with a known pattern, 0x30, 0x37, 0x3E and so on, from which the tests
    // build the expected XOR mask.
    for (std::size_t i = 0; i < identity.deviceData.size(); ++i)
      identity.deviceData[i] = static_cast<std::uint8_t>(0x30 + 7 * i);
  }

  void Device(const std::string& controller, const std::string& hardware) {
    // The controller row is tied to a splash row made from the controller name.
    db = std::make_unique<fwdb::SettingsDatabaseMaker>(folder.File("FAMILY0001_settings.db3"));
    hardwareKey = db->AddController(hardware, db->AddSplash(controller));
    DeviceState& state = rig.link.State();
    // The information strings and flags are set before SelectSettingsDatabase runs.
    state.DeviceInfoStrings = {controller, hardware, "V0.9", ""};
    state.Connected = state.Busy = true;
    catalogue.SelectSettingsDatabase();
  }
  // Needs Device to have run first, because it writes through db with the key that Device stored.
  void Offer(const std::string& version, const Bytes& blob) { db->AddSoftware(version, hardwareKey, blob); }
  // Remakes the tables without keys, each splash and controller row
  // `copies` times: the joins then repeat every firmware row `copies` x
  // `copies` times, in no order the query could take from a key.
  void RepeatJoinedRows(int copies) {
    // Releases the maker before a second connection rewrites the file.
    db.reset();
    std::string sql;
    // For each table, the code copies it to once, drops it, and recreates it as the cross join of
    // once with a recursive count of `times` rows. A table made by create-as-select has no primary
    // key. With copies 40, each firmware row joins 40 x 40 = 1,600 times.
    for (const auto& [table, times] : {std::pair{"splash", copies}, {"controller", copies}, {"software", 1}})
      sql += std::string("create table once as select * from ") + table + "; drop table " + table + ";" +
             "create table " + table + " as select once.* from once, (with recursive n(x) as (select 1 union all "
             "select x+1 from n limit " + std::to_string(times) + ") select x from n); drop table once;";
    SqliteDb remade;
    ASSERT_TRUE(remade.Create(folder.File("FAMILY0001_settings.db3")) && remade.Execute(sql));
  }
  // Remakes the tables as a maker may keep them (fakes::KeptAsAMakerMay),
  // the device's hardware named by `namings` controller rows.
  void KeepAsAMakerMay(int namings) {
    db.reset();
    SqliteDb remade;
    ASSERT_TRUE(remade.Create(folder.File("FAMILY0001_settings.db3")) &&
                remade.Execute(fakes::KeptAsAMakerMay({.namings = namings})));
  }
  // The bytes that finding the package row of `version` reads from the
  // database, counted by the program's counting file layer.
  std::int64_t PackageRowReads(const std::string& version) {
    sqlite3* opened = nullptr;
    sqlite3_open_v2(folder.File("FAMILY0001_settings.db3").c_str(), &opened, SQLITE_OPEN_READONLY,
                    ReadCountingVfsName());
    const rtl::THandle<sqlite3, sqlite3_close_v2> database(opened);
    std::int64_t bytes = 0;
    // The counter is set up after the open and before the prepare and the steps.
    const ReadsCountedIn counted(bytes);
    sqlite3_stmt* prepared = nullptr;
    sqlite3_prepare_v2(database.get(), sql::FirmwarePackageRow("rowid").c_str(), -1, &prepared, nullptr);
    // Declared after the database, the statement is finalized before the database handle closes.
    const rtl::THandle<sqlite3_stmt, sqlite3_finalize> query(prepared);
    const auto& info = rig.link.State().DeviceInfoStrings;
    // Parameters 1 to 3 take the hardware, the controller and the version asked for.
    // SQLITE_TRANSIENT makes SQLite keep its own copy of each text.
    for (const auto& [index, text] : {std::pair{1, info[kHardware]}, {2, info[kController]}, {3, version}})
      sqlite3_bind_text(query.get(), index, text.c_str(), -1, SQLITE_TRANSIENT);
    // Steps through every result row, so the whole lookup's reads are counted.
    while (sqlite3_step(query.get()) == SQLITE_ROW) {
    }
    return bytes;
  }
  // Adds to software a column of each of the space-separated `names` (among
  // rowid, oid and _rowid_), 7 in every row.
  void DeclareRowNumberColumns(const std::string& names) {
    db.reset();
    std::string sql;
    // Splits names at single spaces, so "ROWID oid" gives two alter statements. Once no space
    // remains, find returns npos, min clamps end to the size, and at passes the end.
    for (std::size_t at = 0; at < names.size();) {
      const std::size_t end = std::min(names.find(' ', at), names.size());
      // Each added column holds 7 in every row and hides the built-in row number that has the same
      // name in SQLite.
      sql += "alter table software add column " + names.substr(at, end - at) + " integer default 7;";
      at = end + 1;
    }
    SqliteDb altered;
    ASSERT_TRUE(altered.Create(folder.File("FAMILY0001_settings.db3")) && altered.Execute(sql));
  }
};

// The package of parts `a` and `b` for `version`, padded with zeros behind
// its parts to `bytes` when shorter.
Bytes PackageOfBytes(const Bytes& a, const Bytes& b, const std::string& version, std::size_t bytes) {
  // The plain package is padded with zeros up to `bytes`, never shrunk, and then encrypted under
  // the version. A `bytes` of 0 leaves the package at its own size.
  Bytes plain = fwdb::PackFirmware(fwdb::FirmwareHexText(a), fwdb::FirmwareHexText(b));
  plain.resize(std::max(plain.size(), bytes));
  return fwdb::EncryptPackage(plain, version);
}

TEST_F(Upload, PackagesArriveDecodedInBothProtocols) {
  struct Case {
    const char* name;
    bool classic;
    std::string controller, hardware;
    std::size_t sizeA, sizeB;
    bool bound;
    std::size_t packageBytes = 0;
    int copies = 1;  ///< of each splash and controller row
    const char* declares = nullptr;  ///< names of a row's number that software declares, after an older row
    int namings = 0;  ///< controller rows naming the hardware, in tables kept as a maker may
  } cases[] = {
      {"classic", true, "CAR_ESC", "VALTORINE_456_A", 1000, 333, false},
      {"classic, XOR model, 40-byte part", true, "Corvanel_V3", "V3", 40, 4096, true},
      {"register", false, "CAR_ESC", "QV4-ASK-2", 3000, 1096, false},
      {"register, XOR model", false, "CAR_ESC", "QV4-1SD", 2008, 40, true},
      // Joined 1,600 times: the package is read once, not sorted with each copy.
      {"classic, a package of 512 KiB repeated by the joins", true, "CAR_ESC", "VALTORINE_456_A", 1000, 333, false,
       512 << 10, 40},
      // Each declared column names another row than the one chosen.
      {"classic, software declaring rowid", true, "CAR_ESC", "VALTORINE_456_A", 1000, 333, false, 0, 1, "rowid"},
      {"register, software declaring rowid and oid", false, "CAR_ESC", "QV4-ASK-2", 3000, 1096, false, 0, 1,
       "ROWID oid"},
      {"classic, a maker's keys, indexes and statistics, the hardware named by four controller rows", true, "CAR_ESC",
       "VALTORINE_456_A", 1000, 333, false, 0, 1, nullptr, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fakes::LinkRig& r = rig;
    Device(c.controller, c.hardware);
    Bytes a = fwdb::SampleFirmware(c.sizeA, "a"), b = fwdb::SampleFirmware(c.sizeB, "b");
    // Writes the version into part A, which the device reports once it runs the new image.
    hid::NameSimFirmwareVersion(a, "V1.2A");
    // The older row is offered only in the declares cases, so a lookup that follows a declared
    // column to the wrong row brings back the old part A.
    if (c.declares) Offer("V1.0", fwdb::MakePackage(fwdb::SampleFirmware(c.sizeA, "old"), b, "V1.0"));
    const Bytes package = PackageOfBytes(a, b, "V1.2A", c.packageBytes);
    Offer("V1.2A", package);
    // The remakes run after the offers, so they rewrite tables that already hold the package.
    if (c.copies > 1) {
      ASSERT_NO_FATAL_FAILURE(RepeatJoinedRows(c.copies));
    }
    if (c.declares) {
      ASSERT_NO_FATAL_FAILURE(DeclareRowNumberColumns(c.declares));
    }
    if (c.namings > 0) {
      ASSERT_NO_FATAL_FAILURE(KeepAsAMakerMay(c.namings));
    }
    // Its row is found reading its package and few other pages: not the
    // other versions' packages, which hold the maker's database's bytes.
    const auto fileBytes = std::filesystem::file_size(folder.File("FAMILY0001_settings.db3"));
    // The bound is the package size plus a twentieth of the file plus 64 KiB. For the 512 KiB
    // case, that is 512 KiB plus a twentieth of the file plus 64 KiB, far below reading all 1,600
    // joined copies.
    EXPECT_LE(PackageRowReads("V1.2A"), static_cast<std::int64_t>(package.size() + fileBytes / 20) + (64 << 10));
    XorMask mask = MakeXorMask(identity.deviceData);
    // The case's bound flag must match the model check, so both masked and plain models are
    // covered.
    ASSERT_EQ(IsXorModel(c.controller, c.hardware), c.bound);
    if (c.classic) {
      auto device = r.Attach(std::make_shared<hid::SimClassicFirmware>(r.clock));
      if (c.bound) device->mask = mask;  // the device's own data, as the host read it
      // Selector 1 is set for the classic loader and 0 for the register loader.
      r.link.State().ProtocolSelector = 1;
      // The channel title "0" puts no prefix on the status line, as the last check of the loop
      // shows.
      EXPECT_EQ(upgrade.UpgradeFirmware("V1.2A", "0"), "");
      EXPECT_EQ(device->restarts, 1);
      EXPECT_EQ(device->partA, Masked(a, mask, c.bound));
      EXPECT_EQ(device->partB, Masked(b, mask, c.bound));
      EXPECT_TRUE(device->partBComplete);
      EXPECT_EQ(hid::SimFirmwareVersion(device->device.infoBlock), "V1.2A") << "the new firmware runs";
    } else {
      auto device = r.Attach(std::make_shared<hid::SimRegisterFirmware>());
      if (c.bound) device->mask = mask;
      r.link.State().ProtocolSelector = 0;
      EXPECT_EQ(upgrade.UpgradeFirmware("V1.2A", "0"), "");
      // The register device holds one image, part A followed by part B, each masked on its own.
      Bytes whole = Masked(a, mask, c.bound);
      Bytes maskedB = Masked(b, mask, c.bound);
      whole.insert(whole.end(), maskedB.begin(), maskedB.end());
      EXPECT_EQ(device->image, whole);
      EXPECT_TRUE(device->ended);
      EXPECT_EQ(hid::SimFirmwareVersion(device->device.info), "V1.2A") << "the new firmware runs";
    }
    EXPECT_FALSE(r.link.State().Upgrading);
    // The progress range is the sum of the two parts' sizes, for example 1000 + 333 = 1333 in the
    // first case.
    EXPECT_EQ(rig.progress.maximum, static_cast<int>(c.sizeA + c.sizeB));
    EXPECT_EQ(progress.ResultMessageKey, "upgrade_drive");
    // The shown version drops the trailing A of V1.2A, while V1.3BETA in the next test is shown
    // whole.
    EXPECT_EQ(r.messages.shown.back(), std::make_pair(std::string("upgrade_drive(Version V1.2)..."), 0));
  }
}

TEST_F(Upload, ChannelTitleLeadsTheStatusLine) {
  Device("CAR_ESC", "VALTORINE_456_A");
  Offer("V1.3BETA", fwdb::MakePackage(Bytes(20, 1), Bytes(20, 2), "V1.3BETA"));
  rig.Attach(std::make_shared<hid::SimClassicFirmware>(rig.clock));
  EXPECT_EQ(upgrade.UpgradeFirmware("V1.3BETA", "CH2"), "");
  EXPECT_EQ(rig.messages.shown.back(), std::make_pair(std::string("CH2: upgrade_drive(Version V1.3BETA)..."), 0));
}

// Every check passes before the first firmware byte goes out.
TEST_F(Upload, BrokenPackagesNeverReachTheDevice) {
  Device("CAR_ESC", "VALTORINE_456_A");
  const std::string textA = fwdb::FirmwareHexText(Bytes(100, 0xAB)), textB = fwdb::FirmwareHexText(Bytes(50, 0xCD));
  Bytes good = fwdb::MakePackage(Bytes(100, 0xAB), Bytes(50, 0xCD), "V1");
  // Flipping byte 3, byte 20 or the last byte fails three different checks. An extra hex digit
  // fails the hex conversion, and a package made under another version fails as a file error.
  struct Case {
    std::string version;
    Bytes blob;
    std::string message;
  } cases[] = {
      {"V1", Flipped(good, 3, 0x01), "File Error."},
      {"V1", Flipped(good, 20, 0x01), "Hash1 Error."},
      {"V1", Flipped(good, good.size() - 1, 0x01), "Hash2 Error."},
      {"V1", fwdb::EncryptPackage(fwdb::PackFirmware(textA, textB + "F"), "V1"), "HtoD Error."},
      {"V1", fwdb::MakePackage(Bytes(100, 0xAB), Bytes(50, 0xCD), "V2"), "File Error."},  // another key
      {"V2", good, "Program not found."},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.message);
    Device("CAR_ESC", "VALTORINE_456_A");
    // Only the V1 cases offer their blob, so the V2 case leaves no row for the V1 that is asked
    // for.
    if (c.version == "V1") Offer(c.version, c.blob);
    auto device = rig.Attach(std::make_shared<hid::SimClassicFirmware>(rig.clock));
    EXPECT_EQ(upgrade.UpgradeFirmware("V1", "0"), c.message);
    EXPECT_TRUE(device->partA.empty() && device->partB.empty());
    // No progress window is ever created.
    EXPECT_EQ(rig.progress.creates, 0);
    EXPECT_FALSE(rig.link.State().Upgrading);
  }
}

TEST_F(Upload, EarlyEndsKeepTheDeviceUntouched) {
  struct Case {
    const char* name;
    std::string message;
    // arrange spoils one thing after the defaults are set, and version is what the upgrade asks
    // for.
    std::function<void(Upload&)> arrange;
    std::string version = "V1";
  } cases[] = {
      {"link LED off", "USB Error", [](Upload& u) { u.firmware.linkLed = false; }},
      {"hardware unknown", "USB Error", [](Upload& u) { u.rig.link.State().DeviceInfoStrings[kHardware].clear(); }},
      {"information read fails", "ESC Error.", [](Upload& u) { u.identity.readMessage = "Return Fail."; }},
      {"database gone", "Open Database Fail.",
       [](Upload& u) { std::filesystem::remove(u.folder.File("FAMILY0001_settings.db3")); }},
      {"database damaged", "SQL parse Error.",
       [](Upload& u) { u.folder.Write("FAMILY0001_settings.db3", "SQLite format 3" + std::string(200, '\x7f')); }},
      {"software became an endless view", "SQL parse Error.",
       [](Upload& u) {
         SqliteDb db;
         ASSERT_TRUE(db.Create(u.folder.File("FAMILY0001_settings.db3")) &&
                     db.Execute("drop table software;" + fakes::EndlessView("software", "x as key, 'V1' as version, "
                                                                                         "zeroblob(100) as bootloader, "
                                                                                         "1 as controller_key")));
       }},
      {"a query past its work budget", "Execute Query Fail.",
       [](Upload& u) {
         ASSERT_TRUE(u.folder.Database("FAMILY0001_settings.db3", fakes::RepeatingDatabase(250, "VALTORINE_456_A", "V1")));
       }},
      // The joins name the row 1,600 times; it is read once, and its package
      // (100 zero bytes) checked.
      {"a long version named by 1,600 joined rows", "File Error.",
       [](Upload& u) {
         // The version asked for is this 256 KiB string, passed through the case's version field.
         ASSERT_TRUE(u.folder.Database("FAMILY0001_settings.db3",
                                       fakes::RepeatingDatabase(40, "VALTORINE_456_A", std::string(256 << 10, 'V'))));
       },
       std::string(256 << 10, 'V')},
      {"a package at its bound", "File Error.", [](Upload& u) { u.Offer("V1", Bytes(kFirmwarePackageBytes, 0)); }},
      {"a package past its bound", "Execute Query Fail.",
       [](Upload& u) { u.Offer("V1", Bytes(kFirmwarePackageBytes + 1, 0)); }},
      // Each row of the version asked for has its controller key (7: a stored
      // byte, another hardware's) read past its package, walking the same
      // 2,000 pages again: past the query's reading bounds.
      {"15,000 rows of one package chain of 1 MiB", "Execute Query Fail.",
       [](Upload& u) {
         // Pages of 512 bytes make the 1 MiB package a chain of 1,048,576 / 512 = 2,048 pages.
         const std::string file = u.folder.File("FAMILY0001_settings.db3");
         ASSERT_TRUE(u.folder.Database(
             "FAMILY0001_settings.db3",
             "pragma page_size=512; create table splash (key integer primary key, title text);"
             "insert into splash values (1, 'CAR_ESC');"
             "create table controller (key integer primary key, name text, splash_key integer);"
             "insert into controller values (7, 'VALTORINE_456_B', 1); create table software (key integer primary "
             "key, version text, bootloader blob, controller_key integer);"
             "insert into software values (1, 'V1', zeroblob(1048576), 7); create table dbversion (name text);"));
         ASSERT_TRUE(fakes::RepeatFirstRow(file, "software", 15'000));
       }},
      {"software declaring rowid, oid and _rowid_", "SQL parse Error.",
       [](Upload& u) {
         u.Offer("V1", fwdb::MakePackage(Bytes(5, 1), Bytes(3, 2), "V1"));
         // With rowid, oid and _rowid_ all declared, no name is left for the row number, and the
         // lookup fails as a parse error.
         ASSERT_NO_FATAL_FAILURE(u.DeclareRowNumberColumns("rowid oid _rowid_"));
       }},
      {"a schema past its bounds", "SQL parse Error.",
       [](Upload& u) {
         SqliteDb db;
         ASSERT_TRUE(db.Create(u.folder.File("FAMILY0001_settings.db3")) &&
                     db.Execute(fakes::LongView(kSchemaTextBytes + 1)));
       }},
      {"odd register image", "Program Error.", [](Upload& u) {
         u.Offer("V1", fwdb::MakePackage(Bytes(5, 1), Bytes(2, 2), "V1"));
         // A 5 + 2 = 7-byte image on the register protocol is rejected as odd.
         u.rig.link.State().ProtocolSelector = 0;
       }},
      {"link lost before the upload", "Connect Error.", [](Upload& u) {
         u.Offer("V1", fwdb::MakePackage(Bytes(5, 1), Bytes(3, 2), "V1"));
         // Clearing Busy stands for a link lost before the upload starts.
         u.rig.link.State().Busy = false;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Restores what an earlier case's arrange may have changed.
    firmware.linkLed = true;
    identity.readMessage.clear();
    Device("CAR_ESC", "VALTORINE_456_A");
    auto device = rig.Attach(std::make_shared<hid::SimRegisterFirmware>());
    // Uses the classic selector by default; the odd-image case switches to the register selector.
    rig.link.State().ProtocolSelector = 1;
    c.arrange(*this);
    // Releases the maker before the upload opens the file.
    db.reset();
    EXPECT_EQ(upgrade.UpgradeFirmware(c.version, "0"), c.message);
    // The loader is never started, and both Upgrading and the progress window are cleared.
    EXPECT_FALSE(device->started);
    EXPECT_FALSE(rig.link.State().Upgrading);
    EXPECT_FALSE(rig.progress.exists);
  }
}

// The adapter leaves and comes back while the device restarts into its
// loader; the upload goes on with part B once the adapter is open again.
TEST_F(Upload, PartBFollowsTheAdapterBackAfterTheLoaderRestart) {
  Device("CAR_ESC", "VALTORINE_456_A");
  Bytes a = fwdb::SampleFirmware(500, "a"), b = fwdb::SampleFirmware(300, "b");
  Offer("V1", fwdb::MakePackage(a, b, "V1"));
  auto device = rig.Attach(std::make_shared<hid::SimClassicFirmware>(rig.clock));
  // The loader restarts at once, so the unplug below follows part A directly.
  device->restartMs = 0;
  std::uint32_t backAt = 0;
  bool gone = false, back = false;
  // Runs on each message pump. After part A it unplugs the adapter and sets the return for 800 ms
  // later on the rig clock; once that time has passed, it plugs the same device back in at the
  // same path.
  rig.pump.onPump = [&] {
    if (device->partAComplete && !gone) {
      rig.hid.Unplug(fakes::LinkRig::kPath);
      gone = true;
      backAt = rig.clock.GetTickCount() + 800;
    } else if (gone && !back && rig.clock.GetTickCount() >= backAt) {
      // Reuses the same device object, so its parts keep gathering across the replug.
      rig.hid.Plug({fakes::LinkRig::kPath, 0x10C4, 0x82CD, u"CP2110 HID USB-to-UART", 64, 65, "1-1"}, device);
      rig.link.SelectAdapter(rig.hid.Enumerate().back());  // what the arrival handling does
      back = true;
    }
  };
  EXPECT_EQ(upgrade.UpgradeFirmware("V1", "0"), "");
  EXPECT_TRUE(back);
  EXPECT_EQ(rig.handlers.arrivals, 1) << "the lost adapter ran the unplug path";
  EXPECT_EQ(device->partA, a);
  EXPECT_EQ(device->partB, b);
  EXPECT_TRUE(rig.link.State().Connected && rig.link.State().Busy);
  EXPECT_FALSE(rig.link.State().Upgrading);
}

TEST_F(Upload, LoadersThatGiveUpEndTheUpload) {
  Device("CAR_ESC", "VALTORINE_456_A");
  Offer("V1", fwdb::MakePackage(Bytes(64, 1), Bytes(64, 2), "V1"));
  auto classic = rig.Attach(std::make_shared<hid::SimClassicFirmware>(rig.clock));
  classic->restartMs = 60000;  // the loader never comes back
  // The loader never returns, so part A was sent in full and part B never started.
  EXPECT_EQ(upgrade.UpgradeFirmware("V1", "0"), "Max Fail Error.");
  EXPECT_EQ(classic->partA.size(), 64u);
  EXPECT_TRUE(classic->partB.empty());

  Device("CAR_ESC", "VALTORINE_456_A");
  Offer("V1", fwdb::MakePackage(Bytes(2048, 1), Bytes(64, 2), "V1"));
  auto registers = rig.Attach(std::make_shared<hid::SimRegisterFirmware>());
  rig.link.State().ProtocolSelector = 0;
  // The commit answers with a status that the upload treats as a failure, and the image is never
  // ended.
  registers->commitStatus = 14;
  EXPECT_EQ(upgrade.UpgradeFirmware("V1", "0"), "Program Error. Please restart the ESC.");
  EXPECT_FALSE(registers->ended);
}

}  // namespace
}  // namespace device

namespace device {
namespace {

// The adapter leaves during the upload (its removal noticed by the message
// loop, or first by a read that finds it gone) and never comes back: once
// Upgrading is clear the form gets the no-adapter reset the upgrade deferred.
TEST_F(Upload, AnAdapterThatNeverReturnsEndsInTheNoAdapterState) {
  // The number of writes after which the adapter is unplugged, from early to late in the upload.
  for (int unplugAt : {1, 3, 20, 60, 140, 160}) {
    SCOPED_TRACE(unplugAt);
    fakes::LinkRig& r = rig;
    // The arrival is rerun whenever the unplug path asks for it.
    r.handlers.onArrival = [&r] { r.link.HidCtlDeviceArrival(); };  // the unplug path's re-enumeration
    r.hid.Plug({fakes::LinkRig::kPath, 0x10C4, 0x82CD, u"CP2110", 64, 65, "1-1"},
               std::make_shared<hid::SimClassicFirmware>(r.clock));
    r.link.HidCtlDeviceArrival();
    Device("CAR_ESC", "VALTORINE_456_A");
    Offer("V1.2A", fwdb::MakePackage(fwdb::SampleFirmware(2000, "a"), fwdb::SampleFirmware(500, "b"), "V1.2A"));
    // Seeds a lit link LED, a disabled window and no editor loads, so the deferred reset can be
    // seen.
    r.view.fill[Led::Link] = kLedOn;
    r.view.mainWindowEnabled = false;
    r.editor.loads.clear();
    r.hid.Faults(fakes::LinkRig::kPath).unplugAfterWrites = unplugAt;
    bool noticed = false;
    // Stands in for the message loop: the first pump after the adapter is gone runs the removal
    // once.
    r.pump.onPump = [&] {
      if (!noticed && r.hid.Enumerate().empty()) {
        noticed = true;
        r.link.HidCtlDeviceRemove();
      }
    };

    EXPECT_NE(upgrade.UpgradeFirmware("V1.2A", "0"), "");
    const DeviceState& s = r.link.State();
    EXPECT_FALSE(s.Upgrading || s.Connected || s.Busy);
    EXPECT_FALSE(r.link.AdapterListed() || r.link.AdapterOpen());
    EXPECT_TRUE(s.DeviceInfoStrings[kController].empty());
    EXPECT_EQ(r.view.fill[Led::Link], kLedOff);
    EXPECT_FALSE(r.editor.loads.empty()) << "the description of no device is loaded";
    EXPECT_EQ(r.pages.shown.back(), kAboutPage);
    EXPECT_TRUE(r.view.mainWindowEnabled);
    // The hook holds this iteration's noticed by reference, so it is cleared before that local
    // goes out of scope.
    r.pump.onPump = nullptr;
  }
}

}  // namespace
}  // namespace device
