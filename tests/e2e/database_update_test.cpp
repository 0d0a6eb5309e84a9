// Settings-database updates through Help > Database Update, against a web
// server on the loopback interface, with a controller connected on the
// simulated adapter:
// - Five packages are refused, one with an entry no database package
//   holds, one whose entries collide (lang.ini, help/a and help/a/b), one
//   whose folders go about 2,000 deep, one whose lang.ini is larger than
//   the program reads and one of a settings database more than an install
//   brings, and then two offers of two packages, a good one
//   before the colliding one, and two that hold 4,001 entries together:
//   each time the dialog says the update failed, and so does the box after
//   Cancel, readable on top: nothing is reloaded, so no reconnect reads the
//   controller and no progress box covers the box; lang.ini stays byte for
//   byte as it was, and no folder is added.
// - An offer that lists one package 300 times cannot be installed: its
//   dialog offers no Download, none of its packages is asked for, and
//   Cancel leaves everything as it was, without a box. Its Chinese release
//   notes (paragraphs of Chinese prose and a line of one long address, each
//   wider than the memo and without a space) read in full: each line wraps
//   onto several display lines, none reaching past the memo's width. So do
//   notes of about 250 KB whose layout costs more than their length: runs
//   of tabs, and a line of letters each with 20 combining accents.
// - English chosen, then a program update check against a server that
//   sends its description a byte at a time: Database Update meanwhile does
//   nothing, and Exit ends the program at once, still writing lang.ini:
//   the language is English there and every other line is kept.
// - A package of one settings database of 16 KB whose splash table is a view
//   that never ends, offered before a package of the controller's database
//   with a new version name and a lang.ini two bytes under the most the
//   program reads, without the line of the first calculator value: both go
//   in, the reload passes over the first and shows the second's version,
//   and the success box faces the user within seconds; the program then
//   restarts. The close leaves that lang.ini as it is, since the value would
//   take it past what the restarted program reads, and says the settings
//   could not be saved.
//   The first package also holds a database naming the controller whose
//   schema holds a view of 300,000 IN items, past its bounds: passed over.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/window/MainForm.h"
#include "device/SettingsDatabaseFiles.h"
#include "device/SqliteDb.h"
#include "platform/rtl/MemIniFile.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/TextConvert.h"
#include "tests/support/FirmwareFakes.h"
#include "tests/support/lang_ini_damages.h"
#include "tests/support/program_run.h"
#include "tests/support/web_command_fixture.h"
#include "tests/e2e/e2e_user.h"
#include "ui/controls/vg_memo.h"

namespace {

using app::TfrmInterface;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

// The language lang.ini's text stores: "1" Chinese, "0" English.
std::string LanguageIn(const std::string& langIni) {
  return rtl::TMemIniFile("lang.ini", langIni).ReadString("common", "lang", "");
}

// Connected and idle: no box, no progress, the window usable.
bool UpdateSettled(TfrmInterface& form) { return e2e::LampOn(form) && e2e::Settled(form); }

// The update dialog once it faces the user, else nullptr.
e2e::TSceneForm* UpdateBox() { return e2e::Dialog("TfrmUpdate"); }

// A description that offers newer databases from `packageUrl`, with the
// Chinese release notes at `notesUrl` when given.
std::string DatabaseOffer(const std::string& packageUrl, const std::string& notesUrl = {}) {
  return "<VersionControl><Software><Version>V1</Version><VersionCode>1</VersionCode></Software>"
         "<Database><Version>2031-01-01</Version><VersionCode>20310101</VersionCode><ReadmeCn>" +
         notesUrl + "</ReadmeCn><ReadmeEn></ReadmeEn><Url>" + packageUrl + "</Url></Database></VersionControl>";
}

// Release notes as the maker writes them: a paragraph a line, Chinese prose
// with full-width punctuation, and a line of one address of 180 characters.
std::vector<std::string> ChineseNotes() {
  std::vector<std::string> notes;
  for (const char* number : {"1", "2", "3"})
    notes.push_back(std::string("第") + number + "行：新的设置数据库，更新了参数说明和帮助，修正了若干已知问题，并改进了中文和英文的显示。");
  std::string address = "下载地址：http://downloads.example.com/Upload/software/database/";
  while (address.size() < 200) address += "CARFAMILY1_settings_20310101/";
  notes.push_back(address.substr(0, 200));
  return notes;
}

// Notes just under 256 KiB: 130 runs of 1,000 tabs and a letter, and a
// line of 3,000 letters each with 20 combining acute accents.
std::vector<std::string> CostlyNotes() {
  std::string tabs, accents;
  for (int run = 0; run < 130; ++run) tabs += std::string(1000, '\t') + "y";
  for (int letter = 0; letter < 3000; ++letter) {
    accents += "a";
    for (int accent = 0; accent < 20; ++accent) accents += "\xCC\x81";
  }
  return {tabs, accents};
}

std::string Joined(const std::vector<std::string>& lines, const char* separator) {
  std::string text;
  for (const std::string& line : lines) text += (text.empty() ? "" : separator) + line;
  return text;
}

// What a memo shows: its text, how many display lines each of its lines
// takes, and the width of its widest display line as laid out and drawn.
struct ShownNotes {
  std::string text;
  std::vector<int> displayLines;
  float widest = 0, room = 0;
};

ShownNotes Notes(vg::TvgMemo& memo) {
  ShownNotes shown{rtl::Utf16ToUtf8(memo.Text()), {0}, 0, vg::vgRectWidth(memo.ContentRect())};
  for (int line = 0; line < memo.GetLineCount(); ++line) {
    ++shown.displayLines.back();
    const int length = static_cast<int>(memo.GetLine(line).size());
    shown.widest = std::max(shown.widest, memo.GetPositionPoint({line, length}).X - memo.GetPositionPoint({line, 0}).X);
    if (memo.GetLineInternal(line).size() > static_cast<std::size_t>(length)) shown.displayLines.push_back(0);
  }
  return shown;
}

class DatabaseUpdate : public ::testing::Test {
 public:
  DatabaseUpdate() : server_([this](httplib::Server& server) { app_test::ServeFiles(server, served_, server_); }) {}
  void Serve(const std::string& path, std::string body) {
    std::lock_guard guard(served_.lock);
    served_.files[path] = std::move(body);
  }
  void Drip(const std::string& path, std::string body) {
    std::lock_guard guard(served_.lock);
    served_.files.erase(path);
    served_.dripped[path] = std::move(body);
  }
  int Gets(const std::string& path) {
    std::lock_guard guard(served_.lock);
    return served_.gets[path];
  }
  int Heads(const std::string& path) {
    std::lock_guard guard(served_.lock);
    return served_.heads[path];
  }
  // Offers newer databases in `package`, and in `second` after it when given.
  void Offer(std::string package, std::string second) {
    Serve("/db.zip", std::move(package));
    std::string urls = server_.Url("/db.zip");
    if (!second.empty()) {
      Serve("/db2.zip", std::move(second));
      urls += "|" + server_.Url("/db2.zip");
    }
    Serve(e2e::kVersionFilePath, DatabaseOffer(urls));
  }

  app_test::ServedFiles served_;
  test_support::LoopbackHttpServer server_;
  const test_support::ScopedWebHost webHost_{server_.Host()};
};

// The folders below `folder`.
std::vector<std::string> FoldersBelow(const fs::path& folder) {
  std::vector<std::string> folders;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    if (entry.is_directory()) folders.push_back(fs::relative(entry.path(), folder).string());
  std::sort(folders.begin(), folders.end());
  return folders;
}

// What the user saw of an update that failed, and the settings reads the
// controller was sent from the offer to the box's answer.
struct FailedUpdate {
  std::string dialogSays, boxSays, langAfter;
  std::vector<std::string> foldersBefore, foldersAfter;
  bool progressOverBox = false, shots[2] = {};
  int readsBefore = -1, readsAfter = -1;
};

// Steps that offer `package` (and `second` after it, when given), click
// Download, read the failure in the dialog, click Cancel, watch the box for
// two seconds and answer it.
void FailAnUpdate(app::testing::ProgramRun& run, DatabaseUpdate& test, std::string package, const std::string& name,
                  FailedUpdate& seen, std::string second = {}) {
  auto box = std::make_shared<e2e::TSceneForm*>(nullptr);
  auto boxShown = std::make_shared<Clock::time_point>();
  run.Then(name + ": Database Update chosen",
           [&test, &seen, &run, package = std::move(package), second = std::move(second)](TfrmInterface& form) {
             if (!UpdateSettled(form)) return false;
             seen.readsBefore = e2e::SettingsReadsSent();
             seen.foldersBefore = FoldersBelow(run.folder);
             test.Offer(package, second);
             return e2e::Choose(form, "DBUpdate");
           })
      .Then(name + ": Download clicked",
            [](TfrmInterface&) {
              e2e::TSceneForm* dialog = UpdateBox();
              return dialog && e2e::Click(*dialog, "btnInstall");
            })
      .Then(name + ": the dialog says the update failed",
            [&seen](TfrmInterface&) {
              e2e::TSceneForm* dialog = UpdateBox();
              if (!dialog || e2e::Reachable(*dialog, "ProgressBar1") || e2e::Reachable(*dialog, "btnInstall"))
                return false;
              seen.dialogSays = e2e::Shows(*dialog, "Label1");
              return true;
            })
      .Then(name + ": dialog shot", e2e::ShotStep("e2e_database_update_" + name, &seen.shots[0]))
      .Then(name + ": Cancel clicked",
            [](TfrmInterface&) {
              e2e::TSceneForm* dialog = UpdateBox();
              return dialog && e2e::Click(*dialog, "btnCancel");
            })
      .Then(name + ": the box faces the user",
            [&seen, box, boxShown](TfrmInterface&) {
              *box = e2e::Dialog("TfrmInfo");
              if (!*box) return false;
              seen.boxSays = e2e::Shows(**box, "Label1");
              *boxShown = Clock::now();
              return true;
            })
      .Then(name + ": nothing covers the box for two seconds",
            [&seen, boxShown](TfrmInterface& form) {
              seen.progressOverBox = seen.progressOverBox || e2e::ShownWindow(form, "TfrmProgress");
              return Clock::now() - *boxShown > std::chrono::seconds(2);
            })
      .Then(name + ": box shot", e2e::ShotStep("e2e_database_update_" + name + "_box", &seen.shots[1]))
      .Then(name + ": box answered",
            [&seen, box](TfrmInterface&) {
              if (e2e::Front() != *box) return true;
              seen.readsAfter = e2e::SettingsReadsSent();
              e2e::Click(**box, "btnOk");
              return false;
            })
      .Then(name + ": lang.ini read", [&seen, &run](TfrmInterface&) {
        seen.langAfter = app::testing::ReadLang(run.folder);
        seen.foldersAfter = FoldersBelow(run.folder);
        return true;
      });
}

// What the user saw of an offer that cannot be installed.
struct UninstallableOffer {
  bool downloadOffered = true, boxShown = true, shot = false;
  std::string langAfter;
  std::vector<std::string> foldersBefore, foldersAfter;
  ShownNotes notes;
};

// Steps that offer the package at `path` listed `times` times with the
// release notes at `notesPath`, look at the dialog and click Cancel.
void SeeAnOfferThatCannotBeInstalled(app::testing::ProgramRun& run, DatabaseUpdate& test, const std::string& path,
                                     int times, const std::string& notesPath, const std::string& name,
                                     UninstallableOffer& seen) {
  run.Then(name + ": Database Update chosen",
           [&test, &seen, &run, path, times, notesPath](TfrmInterface& form) {
             if (!UpdateSettled(form)) return false;
             seen.foldersBefore = FoldersBelow(run.folder);
             std::string urls = test.server_.Url(path);
             for (int n = 1; n < times; ++n) urls += "|" + test.server_.Url(path);
             test.Serve(e2e::kVersionFilePath, DatabaseOffer(urls, test.server_.Url(notesPath)));
             return e2e::Choose(form, "DBUpdate");
           })
      .Then(name + ": the offer shows",
            [&seen](TfrmInterface&) {
              e2e::TSceneForm* dialog = UpdateBox();
              if (!dialog || !e2e::Reachable(*dialog, "btnCancel")) return false;
              seen.downloadOffered = e2e::Reachable(*dialog, "btnInstall") != nullptr;
              if (auto* memo = dynamic_cast<vg::TvgMemo*>(e2e::Reachable(*dialog, "mmoDetail"))) seen.notes = Notes(*memo);
              return true;
            })
      .Then(name + ": dialog shot", e2e::ShotStep("e2e_database_update_" + name, &seen.shot))
      .Then(name + ": Cancel clicked",
            [](TfrmInterface&) {
              e2e::TSceneForm* dialog = UpdateBox();
              return dialog && e2e::Click(*dialog, "btnCancel");
            })
      .Then(name + ": the dialog is gone", [&seen, &run](TfrmInterface& form) {
        if (UpdateBox() || !UpdateSettled(form)) return false;
        seen.boxShown = e2e::Dialog("TfrmInfo") != nullptr;
        seen.langAfter = app::testing::ReadLang(run.folder);
        seen.foldersAfter = FoldersBelow(run.folder);
        return true;
      });
}

// A package of a settings database named `name` and `pages` help pages.
std::vector<std::pair<std::string, std::string>> HelpPages(const std::string& name, int pages) {
  std::vector<std::pair<std::string, std::string>> entries = {{name + "_settings.db3", "db"}};
  for (int page = 0; page < pages; ++page) entries.emplace_back("help/" + name + "/" + std::to_string(page) + ".htm", "");
  return entries;
}

TEST_F(DatabaseUpdate, ARefusedPackageChangesNothingAndExitEndsARunningCheck) {
  app::testing::ProgramRun run("CAR_ESC");
  const fs::path scratch = run.folder.parent_path() / ("database_update_scratch_" + std::to_string(getpid()));
  fs::create_directories(scratch);
  const std::string langBefore = app::testing::ReadLang(run.folder);
  FailedUpdate refused, colliding, deep, largeTexts, manyDatabases, halfGood, manyEntries;
  FailAnUpdate(run, *this, app_test::ZipBytes(scratch / "db.zip", {{"help/new.htm", "<p/>"}, {"esctool", "#!"}}),
               "refused", refused);
  FailAnUpdate(run, *this,
               app_test::ZipBytes(scratch / "db.zip", {{"lang.ini", "NEW"}, {"help/a", "x"}, {"help/a/b", "y"}}),
               "colliding", colliding);
  auto deepFolders = app_test::DeepFolderEntries(run.folder, 20);
  deepFolders.insert(deepFolders.begin(), {{"lang.ini", "[common]\nlang=1\n"}, {"new_settings.db3", "db"}});
  FailAnUpdate(run, *this, app_test::ZipBytes(scratch / "db.zip", deepFolders), "deep", deep);
  FailAnUpdate(run, *this,
               app_test::ZipBytes(scratch / "db.zip",
                                  {{"lang.ini", langBefore + std::string(20 << 20, ';')}, {"new_settings.db3", "db"}}),
               "large_texts", largeTexts);
  std::vector<std::pair<std::string, std::string>> databases;
  for (std::size_t n = 0; n <= device::kMostInstalledDatabases; ++n)
    databases.emplace_back("A" + std::to_string(1000 + n) + "_settings.db3", "db");
  FailAnUpdate(run, *this, app_test::ZipBytes(scratch / "db.zip", databases), "many_databases", manyDatabases);
  // A good package offered before a refused one does not go in alone.
  FailAnUpdate(run, *this,
               app_test::ZipBytes(scratch / "db.zip", {{"lang.ini", "[common]\n"}, {"new_settings.db3", "db"}}),
               "half_good", halfGood,
               app_test::ZipBytes(scratch / "db.zip", {{"lang.ini", "NEW"}, {"help/a", "x"}, {"help/a/b", "y"}}));
  FailAnUpdate(run, *this, app_test::ZipBytes(scratch / "db.zip", HelpPages("new", 1999)), "many_entries",
               manyEntries, app_test::ZipBytes(scratch / "db.zip", HelpPages("more", 2000)));
  UninstallableOffer manyPackages, costlyNotes;
  Serve("/small.zip", app_test::ZipBytes(scratch / "db.zip", {{"new_settings.db3", "db"}}));
  const std::vector<std::string> notes = ChineseNotes(), costly = CostlyNotes();
  Serve("/notes_cn.txt", Joined(notes, "\n") + "\n");
  Serve("/notes_costly.txt", Joined(costly, "\n"));
  SeeAnOfferThatCannotBeInstalled(run, *this, "/small.zip", 300, "/notes_cn.txt", "many_packages", manyPackages);
  SeeAnOfferThatCannotBeInstalled(run, *this, "/small.zip", 300, "/notes_costly.txt", "costly_notes", costlyNotes);

  bool settledShot = false;
  Clock::time_point checkAsked, exitChosen;
  int versionGetsBefore = -1, versionGetsAfter = -1;
  run.Then("settled after the failures", [](TfrmInterface& form) { return UpdateSettled(form); })
      .Then("window shot", e2e::ShotStep("e2e_database_update_after", &settledShot))
      .Then("English chosen", [](TfrmInterface& form) { return e2e::Choose(form, "English1"); })
      .Then("Update chosen against a trickling server",
            [&](TfrmInterface& form) {
              Drip(e2e::kVersionFilePath, DatabaseOffer(server_.Url("/db.zip")));
              versionGetsBefore = Gets(e2e::kVersionFilePath);
              return e2e::Choose(form, "Update1");
            })
      .Then("Database Update chosen during the check",
            [&](TfrmInterface& form) {
              if (Gets(e2e::kVersionFilePath) == versionGetsBefore) return false;  // not asked yet
              checkAsked = Clock::now();
              return e2e::Choose(form, "DBUpdate");
            })
      .Then("a second later", [&](TfrmInterface&) { return Clock::now() - checkAsked > std::chrono::seconds(1); })
      .Then("Exit chosen during the check", [&](TfrmInterface& form) {
        versionGetsAfter = Gets(e2e::kVersionFilePath);
        exitChosen = Clock::now();
        return e2e::Choose(form, "Exit1");
      });
  EXPECT_EQ(run.Run(std::chrono::seconds(90)), 0);
  const auto exitTook = Clock::now() - exitChosen;
  EXPECT_EQ(run.timedOut, "");

  for (const FailedUpdate* seen : {&refused, &colliding, &deep, &largeTexts, &manyDatabases, &halfGood, &manyEntries}) {
    EXPECT_EQ(seen->dialogSays, "升级失败，请重新升级！");
    EXPECT_EQ(seen->boxSays, "升级失败，请重新升级！");
    EXPECT_FALSE(seen->progressOverBox);
    EXPECT_EQ(seen->readsAfter, seen->readsBefore) << "the controller was read again";
    EXPECT_TRUE(seen->langAfter == langBefore) << "lang.ini changed: " << seen->langAfter.size() << " bytes";
    EXPECT_EQ(seen->foldersAfter, seen->foldersBefore);
    for (bool shot : seen->shots) EXPECT_TRUE(shot);
  }
  EXPECT_FALSE(manyPackages.downloadOffered);
  EXPECT_EQ(Heads("/small.zip") + Gets("/small.zip"), 0) << "a package of the offer was asked for";
  EXPECT_FALSE(manyPackages.boxShown);
  EXPECT_TRUE(manyPackages.langAfter == langBefore);
  EXPECT_EQ(manyPackages.foldersAfter, manyPackages.foldersBefore);
  EXPECT_TRUE(manyPackages.shot);
  for (const auto& [shown, lines] : {std::pair{&manyPackages.notes, &notes}, std::pair{&costlyNotes.notes, &costly}}) {
    EXPECT_EQ(shown->text, Joined(*lines, "\r\n")) << "the memo holds every character of the notes";
    ASSERT_EQ(shown->displayLines.size(), lines->size());
    for (std::size_t line = 0; line < lines->size(); ++line)
      EXPECT_GE(shown->displayLines[line], 2) << "paragraph " << line + 1;
    EXPECT_GT(shown->room, 300);
    EXPECT_LE(shown->widest, shown->room) << "a display line reaches past the memo's width";
  }
  EXPECT_GE(manyPackages.notes.displayLines.back(), 4) << "the address";
  EXPECT_TRUE(costlyNotes.shot);
  EXPECT_FALSE(fs::exists(run.folder / "help" / "a"));
  EXPECT_FALSE(fs::exists(run.folder / "help" / "new.htm"));
  EXPECT_FALSE(fs::exists(run.folder / "new_settings.db3"));
  for (const auto& [name, content] : databases) EXPECT_FALSE(fs::exists(run.folder / name)) << name;
  EXPECT_FALSE(fs::exists(run.folder / "_dbupdate.zip"));
  EXPECT_TRUE(settledShot);

  EXPECT_EQ(versionGetsAfter, versionGetsBefore + 1) << "a second check ran";
  EXPECT_LT(exitTook, std::chrono::seconds(10));  // the description would take half a minute
  EXPECT_EQ(LanguageIn(langBefore), "1");
  const std::string langAtExit = app::testing::ReadLang(run.folder);
  EXPECT_EQ(LanguageIn(langAtExit), "0") << "Exit did not write lang.ini";
  EXPECT_EQ(test_support::ChangedBesidesExitSettings(langBefore, langAtExit), "");
  EXPECT_TRUE(run.launcher.launched.empty());
  fs::remove_all(scratch);
}

// The program folder's lang.ini without the line "cacl1=2300", and with
// comment lines after it up to two bytes under the most bytes the program
// reads.
std::string LangIniTwoBytesUnderTheBound(const fs::path& folder) {
  std::string lang = app::testing::ReadLang(folder);
  const std::string value = "cacl1=2300\n";
  lang.erase(lang.find("\n" + value) + 1, value.size());
  const std::string line = "; a line that fills the file\n";
  const std::size_t size = rtl::kTextFileLimit - 2;
  while (lang.size() + line.size() <= size) lang += line;
  if (lang.size() < size) lang += std::string(size - lang.size() - 1, ';') + "\n";
  return lang;
}

// The bytes of the settings database `file` after `sql` ran on it.
std::string DatabaseBytes(const fs::path& file, const std::string& sql) {
  {
    device::SqliteDb db;
    EXPECT_TRUE(db.Create(file.string()) && db.Execute(sql)) << file;
  }
  std::string bytes = app_test::ReadFile(file);
  fs::remove(file);
  return bytes;
}

TEST_F(DatabaseUpdate, ADatabaseWhoseQueryNeverEndsInstallsAndTheProgramRestarts) {
  app::testing::ProgramRun run("CAR_ESC");
  const fs::path scratch = run.folder.parent_path() / ("database_update_scratch_" + std::to_string(getpid()));
  fs::create_directories(scratch);
  const std::string endless = app_test::ZipBytes(
      scratch / "db.zip",
      {{"AAAA000001_settings.db3",
        DatabaseBytes(scratch / "endless.db3",
                      "create view splash as with recursive n(x) as (select 1 union all select x+1 from n) "
                      "select x as key, 'NOPE' || x as title from n;"
                      "create table controller (key integer primary key, name text, splash_key integer);"
                      "create table software (key integer primary key, version text, bootloader blob, "
                      "controller_key integer); create table dbversion (name text);")},
       {"AAAA000002_settings.db3",
        DatabaseBytes(scratch / "long_view.db3",
                      "create table splash (key integer primary key, title text);"
                      "insert into splash values (1, 'CAR_ESC');"
                      "create table controller (key integer primary key, name text, splash_key integer);"
                      "create table software (key integer primary key, version text, bootloader blob, "
                      "controller_key integer); create table dbversion (name text);"
                      "insert into dbversion values ('NOPE');" + device::fakes::LongView(600'000))}});
  fs::copy_file(run.folder / "CARFAMILY1_settings.db3", scratch / "cars.db3");
  const std::string fullLang = LangIniTwoBytesUnderTheBound(run.folder);
  const std::string cars = app_test::ZipBytes(
      scratch / "db.zip",
      {{"CARFAMILY1_settings.db3", DatabaseBytes(scratch / "cars.db3", "update dbversion set name = 'V8.8'")},
       {"lang.ini", fullLang}});
  run.dialogs.AnswerBox(gui::IDOK);  // the box of the settings not saved at the close
  std::string boxSays, labelSays;
  Clock::time_point downloadClicked, boxShown;
  bool shot = false;
  run.Then("Database Update chosen",
           [&](TfrmInterface& form) {
             if (!UpdateSettled(form)) return false;
             Offer(endless, cars);
             return e2e::Choose(form, "DBUpdate");
           })
      .Then("Download clicked",
            [&](TfrmInterface&) {
              e2e::TSceneForm* dialog = UpdateBox();
              downloadClicked = Clock::now();
              return dialog && e2e::Click(*dialog, "btnInstall");
            })
      .Then("the box faces the user",
            [&](TfrmInterface& form) {
              e2e::TSceneForm* box = e2e::Dialog("TfrmInfo");
              if (!box) return false;
              boxShown = Clock::now();
              boxSays = e2e::Shows(*box, "Label1");
              labelSays = e2e::Shows(form, "lVersion");
              return true;
            })
      .Then("box shot", e2e::ShotStep("e2e_database_update_endless", &shot))
      .Then("box answered", [](TfrmInterface&) {
        e2e::TSceneForm* box = e2e::Dialog("TfrmInfo");
        return box && e2e::Click(*box, "btnOk");
      });
  EXPECT_EQ(run.Run(std::chrono::seconds(60)), 0);
  EXPECT_EQ(run.timedOut, "");
  std::cout << "package of " << endless.size() << " bytes; Download to the box "
            << std::chrono::duration_cast<std::chrono::milliseconds>(boxShown - downloadClicked).count() << " ms\n";
  EXPECT_EQ(boxSays, "升级成功");
  EXPECT_EQ(labelSays, "数据库版本 V8.8");
  EXPECT_TRUE(shot);
  EXPECT_TRUE(fs::exists(run.folder / "AAAA000001_settings.db3"));
  EXPECT_TRUE(fs::exists(run.folder / "AAAA000002_settings.db3"));
  EXPECT_EQ(run.launcher.launched.size(), 1u) << "the program restarts";
  const fs::path lang = run.folder / "lang.ini";
  EXPECT_TRUE(app::testing::ReadLang(run.folder) == fullLang) << fs::file_size(lang) << " bytes after the close";
  EXPECT_EQ(rtl::TMemIniFile(lang.string()).ReadString("common", "lang", ""), "1") << "the restart reads it";
  ASSERT_FALSE(run.dialogs.Messages.empty());
  EXPECT_EQ(rtl::Utf16ToUtf8(run.dialogs.Messages.back().Text), "无法保存语言和计算器设置： " + lang.string());
  fs::remove_all(scratch);
}

}  // namespace
