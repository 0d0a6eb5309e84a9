// libFuzzer target: any bytes as the one settings database of a program
// folder, read on every road to it: the catalogue's scan for a connected
// controller, the firmware list of the database chosen, and the upgrade's
// package read. Each input stays within what a database may cost: SQLite's
// heap grows by no more than a statement's memory bound and a package (its
// own high-water mark, checked after every input), and the schema's reading
// and every statement stop within their instruction budgets, and each road
// within a second, far inside the run's time limit per input. The seeds are
// small databases of the shapes that once cost without bound: long view and
// CHECK texts, many views of compounds, a package repeated by the joins, a
// maker's indexes and tables, splash titles that all share one overflow
// chain.
#include <sqlite3.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "device/FirmwareUpgrade.h"
#include "device/SettingsCatalogue.h"
#include "device/SqliteDb.h"
#include "platform/hid/SimFirmware.h"
#include "platform/rtl/AtomicFile.h"
#include "platform/rtl/Streams.h"
#include "tests/support/DeviceLinkFakes.h"
#include "tests/support/FirmwareFakes.h"
#include "tests/support/SharedOverflowRows.h"
#include "tests/support/fuzz_corpus.h"
#include "tools/mkfwdb/SettingsDatabaseMaker.h"

namespace {

namespace fs = std::filesystem;
using namespace device;

constexpr const char* kModelKey = "CAR_ESC";
constexpr const char* kHardwareVersion = "VALTORINE_456_A";
constexpr const char* kOffered = "V1.1A";
constexpr std::int64_t kMostMemory = kStatementBounds.memoryBytes + kFirmwarePackageBytes;

fs::path DatabaseFile() { return test_support::InputFolder() / "A_FUZZ0001_settings.db3"; }

// A database of the shipped shape offering kOffered to the controller, with
// `more` run on it afterwards, and then its first splash row repeated
// `copies` times when given (fakes::RepeatFirstRow).
std::string SeedDatabase(const std::string& more, int copies = 0) {
  const fs::path file = test_support::InputFolder() / "seed.db3";
  {
    fwdb::SettingsDatabaseMaker maker(file.string());
    maker.SetDatabaseVersion("V7");
    const int hardware = maker.AddController(kHardwareVersion, maker.AddSplash(kModelKey));
    maker.AddSoftware("V1.0", hardware, fwdb::MakePackage(fwdb::SampleFirmware(64, "a"), {1, 2}, "V1.0"));
    maker.AddSoftware(kOffered, hardware, fwdb::MakePackage(fwdb::SampleFirmware(96, "b"), {3, 4}, kOffered));
  }
  SqliteDb db;
  if (!more.empty() && !(db.Create(file.string()) && db.Execute(more))) std::abort();
  db.Close();
  if (copies > 0 && !fakes::RepeatFirstRow(file.string(), "splash", copies)) std::abort();
  const rtl::TBytes bytes = rtl::ReadFileBytes(file.string());
  fs::remove(file);
  return std::string(bytes.begin(), bytes.end());
}

// Statements that give the tables no keys and repeat each splash and
// controller row 40 times: the joins repeat each firmware row 1,600 times.
std::string RepeatedRows() {
  std::string sql;
  for (const char* table : {"splash", "controller", "software"})
    sql += std::string("create table once as select * from ") + table + "; drop table " + table + "; create table " +
           table + " as select once.* from once, (with recursive n(x) as (select 1 union all select x+1 from n limit " +
           (std::string(table) == "software" ? "1" : "40") + ") select x from n); drop table once;";
  return sql;
}

void Check(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "settings database fuzz: %s\n", what);
  std::abort();
}

// The scan, the list and the package read, as identification and the
// upgrade run them on a controller of the database's family.
void ReadOnEveryRoad() {
  fakes::LinkRig rig;
  fakes::FakeFirmwareView firmware;
  fakes::FakeFirmwareShell shell;
  fakes::FakeIdentity identity;
  shell.programFolder = test_support::InputFolder().string();
  SettingsCatalogue catalogue(rig.link.State(), {rig.pump, rig.texts, rig.view, firmware, shell});
  DeviceState& state = rig.link.State();
  state.DeviceInfoStrings = {kModelKey, kHardwareVersion, "V1.0", ""};
  catalogue.SelectSettingsDatabase();
  catalogue.FillFirmwareList();
  if (catalogue.ActiveDatabasePath().empty()) return;
  rig.Attach(std::make_shared<hid::SimClassicFirmware>(rig.clock));
  state.Connected = state.Busy = true;
  UpgradeProgress progress;
  FirmwareUpgrade upgrade(rig.link, catalogue, progress,
                          {rig.clock, rig.pump, rig.texts, rig.messages, rig.progress, firmware, shell, identity});
  upgrade.UpgradeFirmware(kOffered, "0");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  rtl::WriteFileBytes((test_support::InputFolder() / "version_control.ini").string(),
                      std::string("[") + kModelKey + " " + kHardwareVersion +
                          "]\nbatch=1\nversionnum1=2\nversion1_1=V1.0\nversion1_2=" + kOffered + "\n");
  test_support::WriteSeedsIfEmpty(
      *argc, *argv,
      {SeedDatabase(""), SeedDatabase(fakes::LongView(kSchemaTextBytes + 1)),
       SeedDatabase(fakes::LongSplashCheck(kSchemaTextBytes + 1)),
       SeedDatabase(fakes::Views(200, fakes::Compound(20))), SeedDatabase(RepeatedRows()),
       SeedDatabase("create table models (key integer primary key, name text, splash_key integer);"
                    "create index splash_title on splash(title); create index controller_name on controller(name);"
                    "insert into models values (1, 'MODEL1', 1), (2, 'MODEL2', 1);"),
       // 40 titles of 20,354 bytes, past what a splash row is read to, in
       // one chain of pages of 512 bytes; then the controller's.
       SeedDatabase("pragma page_size=512; vacuum; update splash set title = substr(replace(hex(zeroblob(20354)), "
                    "'00', 'x'), 1, 20354) where key = 1; insert into splash values (2, '" + std::string(kModelKey) +
                        "'); update controller set splash_key = 41;",
                    40),
       std::string("SQLite format 3\0", 16) + std::string(84, '\x10')});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  test_support::WriteInputFile(DatabaseFile(), data, size);
  const std::int64_t before = sqlite3_memory_used();
  sqlite3_memory_highwater(1);
  ReadOnEveryRoad();
  Check(sqlite3_memory_highwater(0) - before <= kMostMemory, "SQLite's heap grew past a database's bounds");
  return 0;
}
