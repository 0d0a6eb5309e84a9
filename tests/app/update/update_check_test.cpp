// The program and database update checks against a web server on the
// loopback interface: what the user is shown, what is installed into the
// program folder, and what the main window is asked to do afterwards.
#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <new>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/update/DatabasePackage.h"
#include "app/update/UpdateCheck.h"
#include "app/update/UpdateForm.h"
#include "device/SettingsDatabaseFiles.h"
#include "platform/gui/Shell.h"
#include "platform/net/HttpClient.h"
#include "platform/net/WebHost.h"
#include "platform/net/XmlDocument.h"
#include "platform/rtl/AtomicFile.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/TextConvert.h"
#include "tests/support/web_command_fixture.h"
#include "tests/support/gui_fakes.h"
#include "tests/support/scoped_env.h"

namespace app_test {
namespace {

using app::TfrmUpdate;
using app::UpdateState;
using app::UpdateTarget;
using Info = test_support::TFakeMainWindow::Info;

// Builds one version element of the description: the same readme goes into both ReadmeCn and
// ReadmeEn, and readme and urls are pasted in as they stand, so they must already be valid element
// text. For example, Element("Database", "D8", 8, "", u) gives
// "<Database><Version>D8</Version><VersionCode>8</VersionCode><ReadmeCn></ReadmeCn><ReadmeEn></ReadmeEn><Url>u</Url></Database>".
std::string Element(const char* name, const std::string& version, int code, const std::string& readme,
                    const std::string& urls) {
  return std::string("<") + name + "><Version>" + version + "</Version><VersionCode>" + std::to_string(code) +
         "</VersionCode><ReadmeCn>" + readme + "</ReadmeCn><ReadmeEn>" + readme + "</ReadmeEn><Url>" + urls +
         "</Url></" + name + ">";
}

// Wraps the software and database elements, in the order given, in a VersionControl root behind a
// UTF-8 XML declaration, the form both the local file and the served description take.
std::string VersionFile(const std::string& software, const std::string& database) {
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?><VersionControl>" + software + database + "</VersionControl>";
}

// SetUp writes this into esc_settings.db3, and the tests compare against it: the file still
// holding it means nothing was installed.
constexpr const char* kInstalledDatabase = "old settings";

using PackageEntries = std::vector<std::pair<std::string, std::string>>;

// `count` settings databases named `stem` and a number, from `first` on.
PackageEntries SettingsDatabases(std::size_t count, const char* stem, std::size_t first = 0) {
  // Names run from first to first + count - 1, padded to three digits. For example,
  // SettingsDatabases(2, "family", 5) gives family005_settings.db3 holding "database 5" and
  // family006_settings.db3 holding "database 6". Different first values give disjoint names, so
  // two calls can be combined without a repeat.
  PackageEntries entries;
  for (std::size_t n = first; n < first + count; ++n)
    entries.emplace_back(rtl::Format("%s%03zu_settings.db3", stem, n), rtl::Format("database %zu", n));
  return entries;
}

// folder_, window_, server_, served_, shell_ and the Serve, Fail, Drip, ServeEndless, Gets and
// Heads helpers used below all come from WebCommandTest.
class UpdateCheckTest : public WebCommandTest {
 protected:
  void SetUp() override {
    // The base SetUp runs first, because the files below go into its folder_.
    WebCommandTest::SetUp();
    // The installed description: program code 40, database code 7. Offers are judged against these
    // codes.
    rtl::WriteFileBytes(folder_ / "version_control.xml",
                        VersionFile(Element("Software", "V4.0", 40, "", ""), Element("Database", "D7", 7, "", "")));
    rtl::WriteFileBytes(folder_ / "esc_settings.db3", kInstalledDatabase);
    // Reads the local codes into state_. The ASSERT makes sure both codes parsed as numbers,
    // because every later test compares an offer against them.
    app::GetXMLDBVersion(state_, window_.Folder);
    ASSERT_TRUE(state_.NumericVersionCodes);
    // The texts the dialog and the info boxes show, under the keys the update code looks up. The
    // EXPECTs compare against these short values.
    window_.Texts = {{"engUpdateNew", "A new version"},       {"engUpdateAlready", "Up to date"},
                     {"engDBUpdateNew", "New databases"},      {"engDBUpdateAlready", "Databases up to date"},
                     {"engnetwork_connect_fail", "No network"}, {"engupgrade_succ", "Updated"},
                     {"engUpgrade_fail", "Update failed"},      {"engfolderwriteerror", "Folder not written:"}};
  }
  // Offers a database of code 8 from these packages.
  void OfferDatabase(const std::string& urls) {
    // The program stays at 40, so only the database (code 8 against the installed 7) is newer.
    // urls may list several packages joined by "|".
    Serve(app::kVersionFilePath,
          VersionFile(Element("Software", "V4.0", 40, "", ""), Element("Database", "D8", 8, "", urls)));
  }
  // Runs the check; `step` acts on the dialog as the user would.
  void Check(UpdateTarget target, std::function<void(TfrmUpdate&)> step, const net::THttpTimeouts& timeouts = {}) {
    // The scripted runner stands in for the modal loop. step runs on the shown dialog, and Shown
    // records each dialog, so a check that opens none leaves step uncalled.
    test_support::TScriptedModalRunner runner;
    runner.Then([&](gui::TForm& form) {
      step(static_cast<TfrmUpdate&>(form));
      // A step that left no result would keep the dialog open. Setting mrCancel ends it as the
      // close box does, so Check always returns.
      if (form.ModalResult() == gui::mrNone) form.SetModalResult(gui::mrCancel);  // the close box
    });
    app::RunUpdateCheck(state_, target, window_, timeouts);
    // Kept so that a test can tell "no dialog" (0) from the one dialog a check opens.
    dialogs_ = static_cast<int>(runner.Shown.size());
  }
  // Presses Install through its click handler, with the button as sender. The download and
  // unpacking run inside this call, before it returns.
  static void Install(TfrmUpdate& form) { form.btnInstallClick(form.btnInstall); }

  // Shared by every Check of a test. SetUp fills its local codes, and a test that rewrites
  // version_control.xml must reset and reread it.
  UpdateState state_;
  // Set by each Check; it holds only the latest check's count.
  int dialogs_ = 0;
};

TEST_F(UpdateCheckTest, ShowsTheOfferOrTheLatestNoteOrSaysTheNetworkFailed) {
  std::string deadHost;
  {
    test_support::LoopbackHttpServer gone;
    deadHost = gone.Host();
  }
  // One scenario. label is the dialog text expected, or nullptr when no dialog may open.
  // installShown and installEnabled describe the Install button. infos lists the boxes expected on
  // the main window.
  struct Case {
    const char* what;
    std::function<void()> arrange;
    UpdateTarget target;
    const char* label;  // nullptr: no dialog
    bool installShown, installEnabled;
    std::vector<Info> infos;
  };
  // Code 41 beats the installed 40. The readme slot holds the address of the release notes, which
  // the dialog fetches and shows.
  const std::string software41 = Element("Software", "V4.1", 41, server_.Url("/notes.txt"), server_.Url("/a.exe"));
  const std::string database7 = Element("Database", "D7", 7, "", "");
  // The cases run in order against one server. "up to date" shows that the code decides, not the
  // version text: V4.9 with code 40 offers nothing. The missing-package case makes /a.exe fail, so
  // it must come after "newer program", which needs /a.exe. In that case the offer is still shown,
  // with Install disabled.
  const Case cases[] = {
      {"up to date", [&] { Serve(app::kVersionFilePath, VersionFile(Element("Software", "V4.9", 40, "", ""), database7)); },
       UpdateTarget::Software, "Up to date", false, false, {}},
      {"newer program", [&] { Serve(app::kVersionFilePath, VersionFile(software41, database7)); },
       UpdateTarget::Software, "A new version", true, true, {}},
      {"databases up to date", [&] { Serve(app::kVersionFilePath, VersionFile(software41, database7)); },
       UpdateTarget::Database, "Databases up to date", false, false, {}},
      {"a package that is missing", [&] { Fail("/a.exe", 404); }, UpdateTarget::Software, "A new version", true, false,
       {}},
      {"server down", [&] { UseWebHost(deadHost); }, UpdateTarget::Software, nullptr,
       false, false, {{"No network", 2}}},
      {"404", [&] { Fail(app::kVersionFilePath, 404); }, UpdateTarget::Database, nullptr, false, false,
       {{"No network", 2}}},
      {"malformed", [&] { Serve(app::kVersionFilePath, "<VersionControl><Software>"); }, UpdateTarget::Software,
       nullptr, false, false, {{"No network", 2}}},
      {"time-out", [&] { Fail(app::kVersionFilePath, 0); }, UpdateTarget::Software, nullptr, false, false,
       {{"No network", 2}}},
  };
  // Served once for every case; the missing-package case later replaces /a.exe.
  Serve("/notes.txt", "What is new\nline two");
  Serve("/a.exe", std::string(300, 'x'));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    window_.Infos.clear();
    // Restores the live host, because the "server down" case switches to deadHost and would
    // otherwise leave it for the cases after it.
    UseWebHost(server_.Host());
    c.arrange();
    std::string label, notes;
    bool installShown = false, installEnabled = false;
    // Reads the dialog while it is open. When no dialog opens, label, notes and the button flags
    // keep their defaults.
    Check(c.target, [&](TfrmUpdate& form) {
      label = rtl::Utf16ToUtf8(form.Label1->Text());
      notes = rtl::Utf16ToUtf8(form.mmoDetail->Lines()->Text());
      installShown = form.btnInstall->Visible();
      installEnabled = form.btnInstall->Enabled();
    });
    EXPECT_EQ(dialogs_, c.label ? 1 : 0);
    if (c.label) {
      EXPECT_EQ(label, c.label);
      EXPECT_EQ(installShown, c.installShown);
      if (c.installShown) {
        EXPECT_EQ(installEnabled, c.installEnabled);
        // Only the first 11 characters, "What is new", are compared, so the line break and the
        // second line may come back in any form.
        EXPECT_EQ(notes.substr(0, 11), "What is new");
      }
    }
    // No case may close or reload the main window: only an install does.
    EXPECT_EQ(window_.Infos, c.infos);
    EXPECT_EQ(window_.Closes, 0);
    EXPECT_EQ(window_.Reloads, 0);
  }
}

// The server answers, but the description cannot be kept in the program
// folder (it cannot be written; here a folder is in the way of the copy):
// the box says that the folder could not be written, not that the network
// failed, and no dialog opens.
TEST_F(UpdateCheckTest, AProgramFolderThatCannotBeWrittenIsSaidAsSuch) {
  // Both the program and the database are newer, so both targets would reach the dialog if the
  // description could be kept.
  Serve(app::kVersionFilePath, VersionFile(Element("Software", "V4.1", 41, "", ""), Element("Database", "D8", 8, "", "")));
  // The description is written by way of _control.tmp, which the database test below finds after
  // an install. A non-empty folder at that path blocks the write.
  fs::create_directories(folder_ / "_control.tmp" / "in the way");
  for (const UpdateTarget target : {UpdateTarget::Software, UpdateTarget::Database}) {
    window_.Infos.clear();
    Check(target, [](TfrmUpdate&) {});
    EXPECT_EQ(dialogs_, 0);
    // The box names the folder after its text, and it is the same for both targets.
    EXPECT_EQ(window_.Infos, (std::vector<Info>{{"Folder not written: " + folder_.string(), 2}}));
  }
}

// Bytes that keep coming never trip the read time-out: the check stops
// reading a description or release notes longer than any real one.
TEST_F(UpdateCheckTest, AnEndlessDescriptionOrReleaseNoteIsCutShort) {
  // 24 << 20 is 25,165,824 bytes: the read limit together with what the sockets can buffer.
  constexpr std::int64_t kSentAtMost = std::int64_t{24} << 20;  // the limit and what the sockets buffer
  ServeEndless(app::kVersionFilePath);
  Check(UpdateTarget::Software, [](TfrmUpdate&) {});
  // An endless description counts as a failed check: no dialog opens, and the network box is
  // shown.
  EXPECT_EQ(dialogs_, 0);
  EXPECT_EQ(window_.Infos, (std::vector<Info>{{"No network", 2}}));
  EXPECT_LT(served_.endlessSent, kSentAtMost);

  window_.Infos.clear();
  // Second part: the description itself is fine, but the notes never end. The dialog still opens
  // with empty notes and no box.
  ServeEndless("/notes.txt");
  Serve("/a.exe", "installer");
  Serve(app::kVersionFilePath, VersionFile(Element("Software", "V4.1", 41, server_.Url("/notes.txt"),
                                                   server_.Url("/a.exe")),
                                           Element("Database", "D7", 7, "", "")));
  std::string notes = "not shown";
  Check(UpdateTarget::Software, [&](TfrmUpdate& form) { notes = rtl::Utf16ToUtf8(form.mmoDetail->Lines()->Text()); });
  EXPECT_EQ(dialogs_, 1);
  EXPECT_EQ(notes, "");
  EXPECT_TRUE(window_.Infos.empty());
  // served_.endlessSent is not reset between the two checks, so it adds up; each endless reply may
  // send up to the bound, hence twice the bound.
  EXPECT_LT(served_.endlessSent, 2 * kSentAtMost);
}

TEST_F(UpdateCheckTest, BlanksAroundTheVersionCodesAreNoReasonToOfferAnUpdate) {
  // Puts newlines between the elements and a space on each side of the code, as a hand-edited file
  // might.
  const auto spaced = [](const char* name, const char* version, const char* code) {
    return std::string("<") + name + ">\n  <Version>" + version + "</Version>\n  <VersionCode> " + code +
           " </VersionCode>\n  <ReadmeCn/>\n  <ReadmeEn/>\n  <Url/>\n</" + name + ">\n";
  };
  rtl::WriteFileBytes(folder_ / "version_control.xml",
                      VersionFile(spaced("Software", "V4.0", "40"), spaced("Database", "D7", "7")));
  // The local file changed, so state_ is reset and reread. Otherwise it would keep the codes from
  // SetUp.
  state_ = UpdateState();
  app::GetXMLDBVersion(state_, window_.Folder);
  struct Case {
    const char* code;
    const char* label;
  };
  // "40" equals the local " 40 " once the blanks are trimmed, so nothing is offered despite V4.9.
  // "\n 41\t" trims to 41, so an update is offered. Blanks of any kind are dropped around both
  // sides' codes.
  for (const Case c : {Case{"40", "Up to date"}, Case{"\n 41\t", "A new version"}}) {
    Serve(app::kVersionFilePath, VersionFile(spaced("Software", "V4.9", c.code), spaced("Database", "D7", "7")));
    std::string label;
    Check(UpdateTarget::Software, [&](TfrmUpdate& form) { label = rtl::Utf16ToUtf8(form.Label1->Text()); });
    EXPECT_EQ(label, c.label) << c.code;
  }
}

TEST_F(UpdateCheckTest, TheLatestNoteShowsThePictureLangIniNames) {
  // A 12 by 20 PNG in the program folder, for the case whose updateimage setting names it.
  cairo_surface_t* picture = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 12, 20);
  ASSERT_EQ(cairo_surface_write_to_png(picture, (folder_ / "update.png").c_str()), CAIRO_STATUS_SUCCESS);
  cairo_surface_destroy(picture);
  // Up to date, so the dialog shows the latest note with its picture.
  Serve(app::kVersionFilePath,
        VersionFile(Element("Software", "V4.0", 40, "", ""), Element("Database", "D7", 7, "", "")));
  struct Case {
    const char* setting;
    int width;
    bool defaultShown;
  };
  // A named picture that loads shows at its width of 12 and hides the default picture. A missing
  // file or an empty setting leaves the picture empty (width 0) and shows the default.
  for (const Case& c : {Case{"update.png", 12, false}, Case{"missing.png", 0, true}, Case{"", 0, true}}) {
    window_.Settings["updateimage"] = c.setting;
    Check(UpdateTarget::Software, [&](TfrmUpdate& form) {
      EXPECT_EQ(form.Image1->Bitmap()->Width(), c.width) << c.setting;
      EXPECT_EQ(form.DefaultPicture->Visible(), c.defaultShown) << c.setting;
    });
  }
}

// The address names a zip archive whatever the letter case of its ".zip".
// A package as large as they come, its 3,000 pages a few folders deep,
// installs as a small one does, and so do texts and versions as large as
// the program reads them, and as many settings databases as an install
// brings.
TEST_F(UpdateCheckTest, ANewerDatabaseIsUnpackedIntoTheProgramFolderAndTheProgramRestarts) {
  using Entries = std::vector<std::pair<std::string, std::string>>;
  // The five kinds of entry an install accepts, then 3,000 pages.
  Entries large = {{"esc_settings.db3", "new settings"}, {"lang.ini", "[common]\n"}, {"history/index_en.html", "h"},
                   {"pictures/update.png", "p"}, {"help/new.htm", "<p/>"}};
  for (int page = 0; page < 3000; ++page)
    large.emplace_back(rtl::Format("help/chapter%d/section%d/page%d.htm", page / 300, page / 30 % 10, page), "<p/>");
  // Each text is exactly at its limit. One byte more is refused in the next test.
  const Entries readAtTheirBounds = {{"esc_settings.db3", "new settings"},
                                     {"lang.ini", std::string(rtl::kTextFileLimit, ';')},
                                     {"version_control.ini", std::string(rtl::kTextFileLimit, ';')},
                                     {"version_control.xml", std::string(net::kXmlFileLimit, ' ')}};
  // "/DB.ZIP" checks that the extension is matched in any letter case. The last offer brings
  // exactly the most settings databases an install allows.
  const std::pair<const char*, Entries> offers[] = {
      {"/db.zip", {{"esc_settings.db3", "new settings"}, {"help/new.htm", "<p/>"}}},
      {"/DB.ZIP", {{"esc_settings.db3", "new settings"}, {"help/new.htm", "<p/>"}}},
      {"/db.zip", large},
      {"/db.zip", readAtTheirBounds},
      {"/db.zip", SettingsDatabases(device::kMostInstalledDatabases, "family")},
  };
  for (const auto& [path, entries] : offers) {
    SCOPED_TRACE(rtl::Format("%s, %zu entries", path, entries.size()));
    // Each offer starts from the installed state: the old database, no help folder left from the
    // offer before, zeroed counters, and the global RestartFlag cleared.
    rtl::WriteFileBytes(folder_ / "esc_settings.db3", kInstalledDatabase);
    fs::remove_all(folder_ / "help");
    window_.Infos.clear();
    window_.Reloads = window_.Closes = 0;
    app::RestartFlag = false;
    // ZipBytes builds the archive through scratch.zip in the program folder.
    Serve(path, ZipBytes(folder_ / "scratch.zip", entries));
    OfferDatabase(server_.Url(path));
    Check(UpdateTarget::Database, Install);
    // Every entry is read back byte-equal. EXPECT_TRUE on == does not print the contents, some of
    // which run to the size limits.
    for (const auto& [name, content] : entries) EXPECT_TRUE(ReadFile(folder_ / name) == content) << name;
    // The downloaded archive is removed once unpacked, while the kept description _control.tmp
    // stays.
    EXPECT_FALSE(fs::exists(folder_ / "_dbupdate.zip"));
    EXPECT_TRUE(fs::exists(folder_ / "_control.tmp"));
    // One reload, one "Updated" box, the restart flag set, and one close: the order of an accepted
    // database update.
    EXPECT_EQ(window_.Reloads, 1);
    EXPECT_EQ(window_.Infos, (std::vector<Info>{{"Updated", 2}}));
    EXPECT_TRUE(app::RestartFlag);
    EXPECT_EQ(window_.Closes, 1);
  }
}

// A database package holds databases, texts and pages: one that climbs out
// of the program folder, would replace the program or any other file, holds
// entries that collide, names folders thousands deep, brings texts or
// versions larger than the program reads, brings more settings databases
// than an install may or than the folder is then read with, or runs past
// the size its address announced is
// refused whole, and the dialog says so. So is one
// that would install nothing: an address that names no zip archive, no zip
// behind a ".zip" address, an empty archive, or one without a settings
// database. Nothing is reloaded: the texts in memory are still those of the
// program folder.
TEST_F(UpdateCheckTest, ADatabasePackageWithAnythingButDatabaseFilesIsRefusedWhole) {
  // The texts and the description are recorded before the cases, so each case can show that
  // neither changed.
  const std::string texts = "[common]\nengInfoTitle=Information\n";
  rtl::WriteFileBytes(folder_ / "lang.ini", texts);
  const std::string versions = ReadFile(folder_ / "version_control.xml");
  fs::create_directories(folder_ / "help");
  // Every case's package has a good settings database, so a refusal comes only from the entry
  // under test.
  const auto package = [&](const char* name, const std::string& content) {
    return ZipBytes(folder_ / "scratch.zip", {{"esc_settings.db3", "new settings"}, {name, content}});
  };
  struct Case {
    const char* what;
    std::function<void()> serve;
    // A path that a partial install would have left. It is relative to folder_, so
    // "../escaped.txt" checks the folder above.
    const char* createdFile;  // must not appear
    // The address offered. Only the case without an extension changes it.
    const char* path = "/db.zip";  // the address offered
  };
  const Case cases[] = {
      {"climbs out", [&] { Serve("/db.zip", package("../escaped.txt", "x")); }, "../escaped.txt"},
      {"the program", [&] { Serve("/db.zip", package("esctool", "#!/bin/sh\n")); }, "esctool"},
      {"another file", [&] { Serve("/db.zip", package("config.dat", "e30=")); }, "config.dat"},
      {"entries that collide",
       [&] {
         // help/a is a file, while help/a/b needs help/a to be a folder, so the two entries cannot
         // both be installed.
         Serve("/db.zip", ZipBytes(folder_ / "scratch.zip", {{"esc_settings.db3", "new settings"},
                                                             {"lang.ini", "NEW"},
                                                             {"help/a", "x"},
                                                             {"help/a/b", "y"}}));
       },
       "help/a"},
      {"folders 2,000 deep",
       [&] {
         // The deep entries come before the settings database, so the package fails only on its
         // depth.
         auto entries = DeepFolderEntries(folder_, 20);
         entries.emplace_back("esc_settings.db3", "new settings");
         Serve("/db.zip", ZipBytes(folder_ / "scratch.zip", entries));
       },
       "help/0"},
      {"lang.ini larger than the program reads",
       [&] { Serve("/db.zip", package("lang.ini", std::string(rtl::kTextFileLimit + 1, ';'))); }, "_dbupdate.zip"},
      {"version_control.ini larger than the program reads",
       [&] { Serve("/db.zip", package("version_control.ini", std::string(rtl::kTextFileLimit + 1, ';'))); },
       "version_control.ini"},
      {"version_control.xml larger than the program reads",
       [&] { Serve("/db.zip", package("version_control.xml", std::string(net::kXmlFileLimit + 1, ' '))); },
       "_dbupdate.zip"},
      {"more settings databases than an install brings",
       [&] {
         // One more than kMostInstalledDatabases, with no other entry.
         Serve("/db.zip",
               ZipBytes(folder_ / "scratch.zip", SettingsDatabases(device::kMostInstalledDatabases + 1, "family")));
       },
       "family000_settings.db3"},
      {"longer than announced", [&] { ServeEndless("/db.zip", 1000); }, "_dbupdate.zip"},
      {"no zip", [&] { Serve("/db.zip", "<html>moved</html>"); }, "_dbupdate.zip"},
      {"an empty zip", [&] { Serve("/db.zip", std::string("PK\x05\x06", 4) + std::string(18, '\0')); },
       "_dbupdate.zip"},
      {"no settings database",
       [&] { Serve("/db.zip", ZipBytes(folder_ / "scratch.zip", {{"lang.ini", "NEW"}, {"help/x.htm", "x"}})); },
       "help/x.htm"},
      {"an address without an extension",
       [&] { Serve("/package", ZipBytes(folder_ / "scratch.zip", {{"esc_settings.db3", "new settings"}})); },
       "_dbupdate_package", "/package"},
      {"a folder then holding more settings databases than it is read with",
       [&] {
         // The folder already holds esc_settings.db3. With these kMostScannedDatabases - 1 kept
         // databases and family000 from the package, it would hold kMostScannedDatabases + 1, one
         // more than it is read with. The kept files stay, so this case must remain the last.
         for (const auto& [name, content] : SettingsDatabases(device::kMostScannedDatabases - 1, "kept"))
           rtl::WriteFileBytes(folder_ / name, content);
         Serve("/db.zip", ZipBytes(folder_ / "scratch.zip", SettingsDatabases(1, "family")));
       },
       "family000_settings.db3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Serves the case's package before offering it. Earlier cases' paths stay served, and each
    // case replaces /db.zip.
    c.serve();
    window_.Infos.clear();
    OfferDatabase(server_.Url(c.path));
    std::string label;
    bool cancelEnabled = false, progressShown = true;
    float progress = -1;
    // The install runs inside the step, so the dialog's state is read right after it fails, while
    // the dialog is still open.
    Check(UpdateTarget::Database, [&](TfrmUpdate& form) {
      Install(form);
      EXPECT_TRUE(form.InstallFailed);
      // A failed install keeps the dialog open with no result. Check then closes it with mrCancel.
      EXPECT_EQ(form.ModalResult(), gui::mrNone);  // the dialog stays to say so
      cancelEnabled = form.btnCancel->Enabled();
      label = rtl::Utf16ToUtf8(form.Label1->Text());
      progressShown = form.ProgressBar1->Visible();
      progress = form.ProgressBar1->Value();
    });
    EXPECT_TRUE(cancelEnabled);
    EXPECT_EQ(label, "Update failed");
    // After a failure the progress bar is hidden and set back to 0, and Cancel is enabled again.
    EXPECT_FALSE(progressShown);
    EXPECT_EQ(progress, 0);
    EXPECT_EQ(ReadFile(folder_ / "esc_settings.db3"), kInstalledDatabase);
    EXPECT_TRUE(ReadFile(folder_ / "lang.ini") == texts) << "lang.ini changed";
    EXPECT_TRUE(ReadFile(folder_ / "version_control.xml") == versions) << "version_control.xml changed";
    // Neither the case's entry nor the downloaded archive is left behind.
    EXPECT_FALSE(fs::exists(folder_ / c.createdFile));
    EXPECT_FALSE(fs::exists(folder_ / "_dbupdate.zip"));
    EXPECT_EQ(window_.Infos, (std::vector<Info>{{"Update failed", 2}}));
    // No reload, no restart and no close: the main window keeps the texts it has.
    EXPECT_EQ(window_.Reloads, 0);
    EXPECT_FALSE(app::RestartFlag);
    EXPECT_EQ(window_.Closes, 0);
  }
  // endlessSent adds up over the cases, with only the "longer than announced" case sending
  // endlessly.
  EXPECT_LT(served_.endlessSent, std::int64_t{24} << 20);
}

// The packages of one offer go in together: when the second is refused,
// the first, good one is not installed either, the failure is said, and
// nothing is reloaded. So it is when their entries pass 4,000 together,
// however few each holds, and when their settings databases pass the most
// an install brings. Two good ones both go in, a file of the second
// winning, and so do two of 2,000 entries each.
TEST_F(UpdateCheckTest, AnOfferGoesInWholeOrNotAtAll) {
  // first is good. second is refused: lang.ini is a file while lang.ini/x needs it as a folder.
  // third is good and brings another database and its own lang.ini.
  Serve("/first.zip", ZipBytes(folder_ / "scratch.zip", {{"esc_settings.db3", "new settings"}, {"lang.ini", "1"}}));
  Serve("/second.zip", ZipBytes(folder_ / "scratch.zip", {{"lang.ini", "NEW"}, {"lang.ini/x", "y"}}));
  Serve("/third.zip", ZipBytes(folder_ / "scratch.zip", {{"car_settings.db3", "car"}, {"lang.ini", "3"}}));
  // One settings database plus entries - 1 pages, so pages(name, n) holds exactly n entries. 2000
  // + 2001 gives the 4,001 that is refused; 2000 + 2000 gives 4,000, which is accepted.
  const auto pages = [&](const char* name, int entries) {
    std::vector<std::pair<std::string, std::string>> package = {{rtl::Format("%s_settings.db3", name), name}};
    for (int page = 1; page < entries; ++page) package.emplace_back(rtl::Format("help/%s/%d.htm", name, page), "");
    return ZipBytes(folder_ / "scratch.zip", package);
  };
  Serve("/pages2000.zip", pages("car", 2000));
  Serve("/pages2001.zip", pages("air", 2001));
  Serve("/more2000.zip", pages("air", 2000));
  // half is numbered from 0 and overhalf from half, so no name repeats, and the two together bring
  // 2 * half + 1 databases.
  const std::size_t half = device::kMostInstalledDatabases / 2;
  Serve("/half.zip", ZipBytes(folder_ / "scratch.zip", SettingsDatabases(half, "family")));
  Serve("/overhalf.zip", ZipBytes(folder_ / "scratch.zip", SettingsDatabases(half + 1, "family", half)));
  struct Case {
    const char* what;
    std::string urls;
  };
  const Case refused[] = {
      {"the only package is refused", server_.Url("/second.zip")},
      {"the second package is refused", server_.Url("/first.zip") + "|" + server_.Url("/second.zip")},
      {"the first package is refused", server_.Url("/second.zip") + "|" + server_.Url("/first.zip")},
      {"4,001 entries in all", server_.Url("/pages2000.zip") + "|" + server_.Url("/pages2001.zip")},
      {"one settings database more than an install brings, in all",
       server_.Url("/half.zip") + "|" + server_.Url("/overhalf.zip")},
  };
  for (const Case& c : refused) {
    window_.Calls.clear();
    OfferDatabase(c.urls);
    Check(UpdateTarget::Database, Install);
    // Only the box: no reload and no close of the main window, whatever the order of the packages.
    EXPECT_EQ(window_.Calls, std::vector<std::string>{"ShowInfo"}) << c.what;
    EXPECT_EQ(window_.Infos.back(), (Info{"Update failed", 2})) << c.what;
    EXPECT_EQ(ReadFile(folder_ / "esc_settings.db3"), kInstalledDatabase) << c.what;
    // SetUp writes no lang.ini and no help folder, and every refused offer brings one, so their
    // absence shows that no package was installed.
    EXPECT_FALSE(fs::exists(folder_ / "lang.ini")) << c.what;
    EXPECT_FALSE(fs::exists(folder_ / "help")) << c.what;
    EXPECT_FALSE(fs::exists(folder_ / "family000_settings.db3")) << c.what;
    EXPECT_FALSE(app::RestartFlag) << c.what;
  }
  // 4,000 entries together are accepted, and both packages' pages arrive.
  OfferDatabase(server_.Url("/pages2000.zip") + "|" + server_.Url("/more2000.zip"));
  Check(UpdateTarget::Database, Install);
  EXPECT_EQ(ReadFile(folder_ / "air_settings.db3"), "air");
  EXPECT_TRUE(fs::exists(folder_ / "help" / "car" / "1999.htm"));
  EXPECT_TRUE(fs::exists(folder_ / "help" / "air" / "1999.htm"));
  EXPECT_EQ(window_.Infos.back(), (Info{"Updated", 2}));
  // Cleared so that the flag checked after the next offer is set by that offer alone.
  app::RestartFlag = false;
  OfferDatabase(server_.Url("/first.zip") + "|" + server_.Url("/third.zip"));
  Check(UpdateTarget::Database, Install);
  EXPECT_EQ(ReadFile(folder_ / "esc_settings.db3"), "new settings");
  EXPECT_EQ(ReadFile(folder_ / "car_settings.db3"), "car");
  // Both packages bring lang.ini, and the later package's "3" wins over the first's "1".
  EXPECT_EQ(ReadFile(folder_ / "lang.ini"), "3");
  EXPECT_EQ(window_.Infos.back(), (Info{"Updated", 2}));
  EXPECT_TRUE(app::RestartFlag);
}

// A server that trickles keeps no check and no download going for long:
// the description has a deadline, a package a minimum rate, and either
// ends with the texts a failure has.
TEST_F(UpdateCheckTest, ATricklingServerEndsTheCheckOrTheDownload) {
  net::THttpTimeouts timeouts;
  // The description must arrive within 600 ms. A package must keep a rate of at least 1000,
  // measured over 1 second.
  timeouts.TotalMs = 600;
  timeouts.MinimumRate = 1000;
  timeouts.MinimumRateSeconds = 1;
  using Clock = std::chrono::steady_clock;

  // Drip serves the description slowly, so only the deadline ends the check, well within the 4
  // seconds allowed.
  Drip(app::kVersionFilePath,
       VersionFile(Element("Software", "V4.0", 40, "", ""), Element("Database", "D8", 8, "", "")));
  auto start = Clock::now();
  Check(UpdateTarget::Database, [](TfrmUpdate&) {}, timeouts);
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(4));
  EXPECT_EQ(dialogs_, 0);
  EXPECT_EQ(window_.Infos, (std::vector<Info>{{"No network", 2}}));

  window_.Infos.clear();
  // The package is dripped, so its rate stays under the minimum and the download is ended as a
  // failure.
  Drip("/db.zip", ZipBytes(folder_ / "scratch.zip", {{"esc_settings.db3", "new settings"}}));
  OfferDatabase(server_.Url("/db.zip"));
  std::string label;
  start = Clock::now();
  Check(UpdateTarget::Database, [&](TfrmUpdate& form) {
    Install(form);
    label = rtl::Utf16ToUtf8(form.Label1->Text());
  }, timeouts);
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(5));
  EXPECT_EQ(label, "Update failed");
  EXPECT_EQ(window_.Infos, (std::vector<Info>{{"Update failed", 2}}));
  // A download ended for its rate installs nothing and reloads nothing.
  EXPECT_EQ(ReadFile(folder_ / "esc_settings.db3"), kInstalledDatabase);
  EXPECT_EQ(window_.Reloads, 0);
}

// Cancel, the close box and the program closing each end a download that
// runs, at once: nothing is installed, nothing reloaded, nothing said.
TEST_F(UpdateCheckTest, CancelOrClosingEndsARunningDownloadAtOnce) {
  // Dripped, so the download is still running when the message pump action fires.
  Drip("/db.zip", ZipBytes(folder_ / "scratch.zip", {{"esc_settings.db3", "new settings"}}));
  OfferDatabase(server_.Url("/db.zip"));
  struct Case {
    const char* what;
    std::function<void(TfrmUpdate&)> stop;
  };
  const Case cases[] = {
      {"Cancel", [](TfrmUpdate& form) { form.btnCancel->Click(); }},
      {"the close box", [](TfrmUpdate& form) { form.Close(); }},
      {"the program closing", [this](TfrmUpdate&) { window_.MessagePump.Closed = true; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Reset each time, because the third case sets Closed and the download loop watches it.
    window_.MessagePump.Closed = false;
    bool cancelEnabled = false, failed = true;
    const auto start = std::chrono::steady_clock::now();
    Check(UpdateTarget::Database, [&](TfrmUpdate& form) {
      // The message pump is run while the download goes on. The action stops the download only
      // once it is visible and still unresolved, records whether Cancel was offered, and then
      // returns at once on later calls.
      window_.MessagePump.Action = [&] {
        if (!form.ProgressBar1->Visible() || form.ModalResult() != gui::mrNone || window_.MessagePump.Closed) return;
        cancelEnabled = form.btnCancel->Enabled();
        c.stop(form);
      };
      Install(form);
      window_.MessagePump.Action = nullptr;
      // Stopping is not a failure: InstallFailed must stay false, so no "Update failed" is shown.
      failed = form.InstallFailed;
    });
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
    EXPECT_TRUE(cancelEnabled);
    EXPECT_FALSE(failed);
    EXPECT_EQ(ReadFile(folder_ / "esc_settings.db3"), kInstalledDatabase);
    // Counting every entry of folder_ catches a leftover partial download, whatever its name.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 3)
        << "a download was left (the folder holds the two descriptions and the database)";
    EXPECT_TRUE(window_.Infos.empty());
    EXPECT_EQ(window_.Reloads, 0);
  }
}

// While a check runs (waiting for the web server, or in its dialog's
// download), the update commands do nothing; the program closing ends the
// check without a box.
TEST_F(UpdateCheckTest, AnUpdateCommandDuringACheckDoesNothing) {
  Serve("/db.zip", ZipBytes(folder_ / "scratch.zip", {{"esc_settings.db3", "new settings"}}));
  OfferDatabase(server_.Url("/db.zip"));
  bool commanding = false;
  // Runs both update commands from inside the pump, as a menu click during the check would. The
  // exchange guard returns at once when those nested calls pump again, which would otherwise
  // recurse.
  window_.MessagePump.Action = [&] {
    if (std::exchange(commanding, true)) return;
    app::RunUpdateCheck(state_, UpdateTarget::Software, window_);
    app::RunUpdateCheck(state_, UpdateTarget::Database, window_);
    commanding = false;
  };
  Check(UpdateTarget::Database, Install);
  window_.MessagePump.Action = nullptr;
  EXPECT_GT(window_.MessagePump.Calls, 1);
  // Only the outer check fetched the description: both nested commands did nothing.
  EXPECT_EQ(Gets(app::kVersionFilePath), 1);
  EXPECT_EQ(dialogs_, 1);
  EXPECT_EQ(window_.Infos, (std::vector<Info>{{"Updated", 2}}));

  window_.Infos.clear();
  Drip(app::kVersionFilePath,
       VersionFile(Element("Software", "V4.0", 40, "", ""), Element("Database", "D8", 8, "", "")));
  // Reports the program as closed from the fourth pump call on, while the dripped description is
  // still arriving.
  window_.MessagePump.Action = [this] { window_.MessagePump.Closed = window_.MessagePump.Calls > 3; };
  window_.MessagePump.Calls = 0;
  const auto start = std::chrono::steady_clock::now();
  Check(UpdateTarget::Database, [](TfrmUpdate&) {});
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
  EXPECT_EQ(dialogs_, 0);
  EXPECT_TRUE(window_.Infos.empty());
  // Both are global. The first part's install set RestartFlag, so both are cleared for the tests
  // after this one.
  window_.MessagePump.Closed = false;
  app::RestartFlag = false;
}

// An offer lists at most eight packages: one that lists more cannot be
// installed, and none of its packages is asked for, not even its size; its
// install, tried all the same, fails before any download.
TEST_F(UpdateCheckTest, AnOfferOfMoreThanEightPackagesCannotBeInstalled) {
  Serve("/db.zip", ZipBytes(folder_ / "scratch.zip", {{"esc_settings.db3", "new settings"}}));
  // Exactly the most, which is installable, and one more, which is not.
  for (const std::size_t listed : {app::kMaxOfferedPackages, app::kMaxOfferedPackages + 1}) {
    SCOPED_TRACE(rtl::Format("%zu packages", listed));
    const bool installable = listed <= app::kMaxOfferedPackages;
    rtl::WriteFileBytes(folder_ / "esc_settings.db3", kInstalledDatabase);
    served_.heads.clear();
    served_.gets.clear();
    window_.Infos.clear();
    app::RestartFlag = false;
    std::string urls = server_.Url("/db.zip");
    // The same address repeated listed times, so each listed package counts once in the Heads and
    // Gets tallies.
    for (std::size_t n = 1; n < listed; ++n) urls += "|" + server_.Url("/db.zip");
    OfferDatabase(urls);
    // Starts opposite to the expected value, so the check fails if no dialog opens.
    bool offered = !installable;
    Check(UpdateTarget::Database, [&](TfrmUpdate& form) {
      offered = form.btnInstall->Enabled();
      Install(form);
    });
    EXPECT_EQ(offered, installable);
    // An installable offer asks each package once for its size and fetches each once. An offer of
    // too many packages does neither, even though Install is pressed.
    EXPECT_EQ(Heads("/db.zip"), installable ? static_cast<int>(listed) : 0);
    EXPECT_EQ(Gets("/db.zip"), installable ? static_cast<int>(listed) : 0);
    EXPECT_EQ(ReadFile(folder_ / "esc_settings.db3"), installable ? "new settings" : kInstalledDatabase);
    EXPECT_EQ(window_.Infos, (std::vector<Info>{{installable ? "Updated" : "Update failed", 2}}));
  }
}

// The packages of a program offer together, each with its download's
// slack, bring at most what one download may: an offer that announces more
// cannot be installed, and nothing of it is downloaded.
TEST_F(UpdateCheckTest, AProgramOfferAnnouncingMoreThanOneDownloadCannotBeInstalled) {
  // The largest size one package may announce, its slack counted in.
  const std::int64_t most = net::kMaxDownloadBytes - app::kDownloadSlack;  // one package alone
  const std::int64_t huge = 999'999'999'999'999'999;                      // the largest size announced
  struct Case {
    std::vector<std::int64_t> sizes;
    bool installable;
  };
  // Each package adds its own slack. For the two-package cases, (most - slack - 10) + 10 + 2 *
  // slack comes to exactly kMaxDownloadBytes, which is allowed; with 11 it is one over. The two
  // huge sizes add up to about 2e18, far over the limit.
  const Case cases[] = {
      {{most}, true},
      {{most + 1}, false},
      {{most - app::kDownloadSlack - 10, 10}, true},
      {{most - app::kDownloadSlack - 10, 11}, false},
      {{huge, huge}, false},
  };
  for (const Case& c : cases) {
    std::string urls;
    for (std::size_t i = 0; i < c.sizes.size(); ++i) {
      const std::string path = rtl::Format("/p%zu.exe", i);
      // Announces c.sizes[i] as the size but never has to send it, since nothing may be
      // downloaded.
      ServeEndless(path, c.sizes[i]);
      urls += (urls.empty() ? "" : "|") + server_.Url(path);
    }
    SCOPED_TRACE(urls);
    Serve(app::kVersionFilePath,
          VersionFile(Element("Software", "V4.1", 41, "", urls), Element("Database", "D7", 7, "", "")));
    bool offered = !c.installable;
    Check(UpdateTarget::Software, [&](TfrmUpdate& form) { offered = form.btnInstall->Enabled(); });
    EXPECT_EQ(offered, c.installable);
    // Gets of an address never served count 0, so the sum also covers the single-package cases.
    EXPECT_EQ(Gets("/p0.exe") + Gets("/p1.exe"), 0);
  }
}

// A reload that fails once the files are in is said as such, with its
// reason in the user's words, not as a network failure; the program
// restarts to read them.
TEST_F(UpdateCheckTest, AReloadThatFailsAfterTheInstallIsSaidAsSuch) {
  struct Case {
    std::function<void()> reload;
    const char* said;
  };
  // Each reload failure and the text expected: the loadError text followed by the exception's
  // reason, with bad_alloc said as "Out of memory".
  const Case cases[] = {
      {[] { throw rtl::EReadError("Stream read error"); }, "Installed, not loaded: Stream read error"},
      {[] { throw std::bad_alloc(); }, "Installed, not loaded: Out of memory"},
  };
  window_.Texts["engupgradeloaderror"] = "Installed, not loaded:";
  Serve("/db.zip", ZipBytes(folder_ / "scratch.zip", {{"esc_settings.db3", "new settings"}}));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.said);
    window_.Infos.clear();
    window_.Closes = 0;
    app::RestartFlag = false;
    // The fake window runs this on Reload, after the files are installed.
    window_.OnReload = c.reload;
    OfferDatabase(server_.Url("/db.zip"));
    Check(UpdateTarget::Database, Install);
    // The files stay installed despite the failed reload, and the restart is still asked for so
    // that they are read.
    EXPECT_EQ(ReadFile(folder_ / "esc_settings.db3"), "new settings");
    EXPECT_EQ(window_.Infos, (std::vector<Info>{{c.said, 2}}));
    EXPECT_TRUE(app::RestartFlag);
    EXPECT_EQ(window_.Closes, 1);
  }
}

TEST(DatabasePackageEntryTest, TakesDatabasesTextsAndPagesOnly) {
  struct Case {
    const char* path;
    bool folder, accepted;
  };
  // Only the named top-level files and the help, history and pictures trees are accepted, compared
  // exactly. "Lang.ini" and "esc_settings.db3.sh" fail, as does "helpers/x" although it begins
  // with "help". A folder named like a file (lang.ini) and a file in a subfolder
  // (sub/esc_settings.db3) are refused too.
  const Case cases[] = {
      {"esc_settings.db3", false, true},      {"lang.ini", false, true},
      {"version_control.ini", false, true},   {"version_control.xml", false, true},
      {"help", true, true},                   {"help/help_gb.htm", false, true},
      {"history/img/a.png", false, true},     {"pictures/update.png", false, true},
      {"esctool", false, false},              {"esc_settings.db3.sh", false, false},
      {"sub/esc_settings.db3", false, false}, {"lang.ini", true, false},
      {"config.dat", false, false},           {"helpers/x", false, false},
      {"Lang.ini", false, false},             {"lib", true, false},
  };
  for (const Case& c : cases) EXPECT_EQ(app::IsDatabasePackageEntry(c.path, c.folder), c.accepted) << c.path;
}

TEST_F(UpdateCheckTest, ADatabasePackageThatIsNoZipLeavesTheInstalledFilesAlone) {
  // The address names a database file, not a zip archive.
  Serve("/esc_settings.db3", "downloaded");
  OfferDatabase(server_.Url("/esc_settings.db3"));
  Check(UpdateTarget::Database, Install);
  EXPECT_EQ(ReadFile(folder_ / "esc_settings.db3"), kInstalledDatabase);
  // Refused before the download: the address alone decides that nothing would be unpacked.
  EXPECT_EQ(Gets("/esc_settings.db3"), 0) << "a package that would not be unpacked was downloaded";
  EXPECT_EQ(window_.Reloads, 0);
  EXPECT_EQ(window_.Infos, (std::vector<Info>{{"Update failed", 2}}));
  EXPECT_FALSE(app::RestartFlag);
}

TEST_F(UpdateCheckTest, CancellingTheOfferInstallsNothing) {
  Serve("/db.zip", ZipBytes(folder_ / "scratch.zip", {{"esc_settings.db3", "new settings"}}));
  OfferDatabase(server_.Url("/db.zip"));
  // Cancel before Install: nothing is downloaded, installed or said.
  Check(UpdateTarget::Database, [](TfrmUpdate& form) { form.btnCancelClick(form.btnCancel); });
  EXPECT_EQ(ReadFile(folder_ / "esc_settings.db3"), kInstalledDatabase);
  EXPECT_EQ(window_.Reloads, 0);
  EXPECT_TRUE(window_.Infos.empty());
  EXPECT_FALSE(app::RestartFlag);
}

TEST_F(UpdateCheckTest, ASlowDownloadShowsItsProgressWhileTheWindowsRun) {
  // A 6,000-byte database whose bytes vary with their position.
  std::string settings(6000, '\0');
  for (std::size_t i = 0; i < settings.size(); ++i) settings[i] = static_cast<char>((i * 7919 + i / 13) % 251);
  const std::string package = ZipBytes(folder_ / "scratch.zip", {{"esc_settings.db3", settings}});
  // Each chunk is delayed 40 ms, so the pump runs several times during the download.
  served_.slowChunkDelay = std::chrono::milliseconds(40);
  Serve("/slow/db.zip", package);
  OfferDatabase(server_.Url("/slow/db.zip"));
  std::vector<float> seen;
  bool onlyCancelOffered = true;
  Check(UpdateTarget::Database, [&](TfrmUpdate& form) {
    // The bar's maximum is the package's full size, set before the download starts.
    EXPECT_EQ(form.ProgressBar1->Max(), static_cast<float>(package.size()));
    window_.MessagePump.Action = [&] {
      if (!form.ProgressBar1->Visible()) return;
      // Only changes are recorded, so seen holds each distinct value in the order shown.
      if (seen.empty() || seen.back() != form.ProgressBar1->Value()) seen.push_back(form.ProgressBar1->Value());
      onlyCancelOffered = onlyCancelOffered && !form.btnInstall->Enabled() && form.btnCancel->Enabled();
    };
    Install(form);
    window_.MessagePump.Action = nullptr;
  });
  // At least a start, a value in between and the end. The second value lies strictly between 0 and
  // the size, and the last equals the size.
  ASSERT_GE(seen.size(), 3u);
  // Sorted: the bar never goes back.
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
  EXPECT_GT(seen[1], 0);
  EXPECT_LT(seen[1], static_cast<float>(package.size()));
  EXPECT_EQ(seen.back(), static_cast<float>(package.size()));
  // Throughout the download only Cancel may be pressed: Install stays disabled.
  EXPECT_TRUE(onlyCancelOffered);
  EXPECT_EQ(ReadFile(folder_ / "esc_settings.db3"), settings);
}

// Packages are saved under names no installed file has: one named like
// lang.ini leaves the program's lang.ini alone.
TEST_F(UpdateCheckTest, AProgramOfferDownloadsEveryPackageAndStartsTheInstaller) {
  rtl::WriteFileBytes(folder_ / "lang.ini", "[common]\nlang=1\n");
  Serve("/setup.exe", std::string(100, 'e'));
  Serve("/tools/lang.ini", std::string(50, 'r'));
  Serve(app::kVersionFilePath,
        VersionFile(Element("Software", "V4.1", 41, "", server_.Url("/setup.exe") + "|" + server_.Url("/tools/lang.ini")),
                    Element("Database", "D7", 7, "", "")));
  Check(UpdateTarget::Software, [](TfrmUpdate& form) {
    // The bar's maximum is the sum of the sizes, 100 + 50.
    EXPECT_EQ(form.ProgressBar1->Max(), 150.0f);  // both packages' sizes
    Install(form);
  });
  // setup.exe is saved as _setup.exe. Any other name gets "_setup_" in front, so lang.ini becomes
  // _setup_lang.ini and the program's own file is untouched.
  EXPECT_EQ(ReadFile(folder_ / "_setup.exe"), std::string(100, 'e'));
  EXPECT_EQ(ReadFile(folder_ / "_setup_lang.ini"), std::string(50, 'r'));
  EXPECT_EQ(ReadFile(folder_ / "lang.ini"), "[common]\nlang=1\n");
  // Only the first package, the installer, is opened, as a file URI. The window then closes
  // without a restart, leaving the rest to the installer.
  EXPECT_EQ(shell_.Opened, std::vector<std::string>{gui::FileUri((folder_ / "_setup.exe").string())});
  EXPECT_EQ(window_.Closes, 1);
  EXPECT_FALSE(app::RestartFlag);
  EXPECT_TRUE(window_.Infos.empty());
}

TEST(PackageFileNameTest, NamesTheDownloadAfterTheAddress) {
  struct Case {
    const char* url;
    const char* name;
  };
  // The name is the last path segment without its query. Only "setup.exe" exactly gives
  // "_setup.exe"; anything else gets the "_setup_" prefix. An empty segment or ".." gives
  // "_setup_download".
  const Case cases[] = {
      {"http://h/p/db.zip", "_setup_db.zip"},
      {"http://h/p/esctool", "_setup_esctool"},
      {"http://h/setup.exe", "_setup.exe"},
      {"http://h/setup.EXE", "_setup_setup.EXE"},  // the extension is compared exactly
      {"http://h/get?file=x.bin", "_setup_get"},
      {"http://h/dir/", "_setup_download"},
      {"http://h/..", "_setup_download"},
  };
  for (const Case& c : cases) EXPECT_EQ(app::PackageFileName(c.url), c.name) << c.url;
  // An address is a zip archive when its path ends in ".zip" in any case, a query after it aside.
  // "db.zi", "db.zipx.d", "db.7z" and a name without an extension are not.
  for (const char* zip : {"http://h/db.zip", "http://h/DB.ZIP", "http://h/db.Zip", "http://h/db.zip?x=1"})
    EXPECT_TRUE(app::IsZipAddress(zip)) << zip;
  for (const char* other : {"http://h/package", "http://h/db.zi", "http://h/db.zipx.d", "http://h/db.7z"})
    EXPECT_FALSE(app::IsZipAddress(other)) << other;
}

TEST(UpdateHostTest, TheTestVariableWinsOverLangIniWhichWinsOverTheBuiltInAddress) {
  test_support::TFakeMainWindow window;
  // With the variable unset and no setting, the built-in host is used.
  const test_support::ScopedEnv noHost(net::kWebHostVariable, std::nullopt);
  EXPECT_EQ(app::UpdateHost(window), net::kDefaultWebHost);
  window.Settings["update_host"] = "http://mirror.example";
  EXPECT_EQ(app::UpdateHost(window), "http://mirror.example");
  // Set after the setting, the variable still wins over it.
  const test_support::ScopedEnv host(net::kWebHostVariable, "http://127.0.0.1:9");
  EXPECT_EQ(app::UpdateHost(window), "http://127.0.0.1:9");
}

TEST(FinishRunTest, WritesTheSettingsBackBeforeTheRestart) {
  test_support::TRecordingShell shell;
  std::vector<std::string> order;
  // Records whether the settings were written before or after a restart, so the expected order
  // shows that writing comes first.
  const auto writeBack = [&] { order.push_back(shell.Restarts ? "written after restart" : "written"); };
  app::RestartFlag = false;
  // Without the flag the settings are still written once, FinishRun returns false and nothing
  // restarts.
  EXPECT_FALSE(app::FinishRun(writeBack, shell));
  EXPECT_EQ(shell.Restarts, 0);
  app::RestartFlag = true;
  EXPECT_TRUE(app::FinishRun(writeBack, shell));
  EXPECT_EQ(order, (std::vector<std::string>{"written", "written"}));
  EXPECT_EQ(shell.Restarts, 1);
  // When writing the settings throws, the exception passes through FinishRun and no restart
  // follows: Restarts stays at 1.
  EXPECT_THROW(app::FinishRun([] { throw rtl::Exception("disk full"); }, shell), rtl::Exception);
  EXPECT_EQ(shell.Restarts, 1);
  // RestartFlag is global, so it is cleared for the tests after this one.
  app::RestartFlag = false;
}

}  // namespace
}  // namespace app_test

namespace app_test {
namespace {

TEST(ShippedVersionsTest, TheProgramFolderDescribesItsVersionsWithCodes) {
  // The source folder comes from the environment; without it the test stops here.
  const char* source = std::getenv("ESCTOOL_SOURCE_DIR");
  ASSERT_NE(source, nullptr);
  app::UpdateState state;
  // Reads the description shipped in the data folder, with the same trailing "/" that
  // window_.Folder has in the fixture.
  app::GetXMLDBVersion(state, std::string(source) + "/data/");
  // The shipped codes must parse as numbers, the program's above 0, or no offer could be compared
  // against them.
  EXPECT_TRUE(state.NumericVersionCodes);
  EXPECT_GT(state.LocalSoftwareCode, 0);
  EXPECT_EQ(state.LocalDatabaseVersion, "2019-05-20");
}

}  // namespace
}  // namespace app_test
