// The program on a folder whose files came from outside: a lang.ini with 16 KB
// of binary bytes between two device descriptions and 100,000 sections after
// them, which the model menu offers as far as its most, the car controller's
// description made 20 option lists whose rules each name every other list, a
// FIFO where config.dat would be, two pictures no start should spend time on:
// the about box's logo.png, an SVG of a few hundred bytes naming 4,096 x 4,096
// pixels that ten blurred squares fill (minutes to draw), and its page icon
// about.png, a PNG of 27 KB whose header names 15,000 x 15,000 pixels, the
// picture of the first parameter's help a PNG of 4,095 x 4,096 pixels, and
// settings databases sorted before the controller's, of 16 KB each, one whose
// splash is a view that never ends, one that names the controller and whose
// software is such a view, while the controller's own database has a version
// name of 2 MB. The program starts, identifies a classic controller and shows
// its window and pages in Chinese, a choice in a list of dense rules takes
// effect and shows the help picture decoded at no more than twice the size
// the panel shows it, the two pictures are left out as files that are no
// picture are, the
// firmware page shows the versions of the controller's database and no
// version label, and no file (a temporary one of the databases') grows past
// 4 MiB. A version name of 64 wide letters, the longest shown, stays within
// its label's box after a switch to English. Exit leaves every line of
// lang.ini as it was but those of the settings it writes.
// Three more databases before the controller's name it, their schemas past
// their bounds: a view of 300,000 IN items, a splash table with a CHECK list
// as long, 300 views of 499-way compounds: each is passed over as a damaged
// one is. So is one more of 5.8 MB, whose 85,000 splash rows share one
// title of 1,000,258 bytes (each row read would copy it: minutes).
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <sstream>

#include "app/window/MainForm.h"
#include "app/window/ModelMenu.h"
#include "device/SqliteDb.h"
#include "platform/gui/Menus.h"
#include "platform/rtl/AtomicFile.h"
#include "platform/rtl/TextConvert.h"
#include "ui/render/vg_layouts.h"
#include "ui/render/vg_objects.h"
#include "tests/support/FirmwareFakes.h"
#include "tests/support/SharedOverflowRows.h"
#include "tests/support/artifacts.h"
#include "tests/support/program_run.h"
#include "tests/e2e/e2e_user.h"
#include "tests/support/lang_ini_damages.h"
#include "tests/support/picture_files.h"

namespace {

using app::TfrmInterface;

// Whether `line` sets an item's mode, values or link: itemN_mode=, itemN_cvalue=,
// itemN_evalue= or itemN_link=.
bool IsListKeyOfAnItem(const std::string& line) {
  const std::string prefix = "item";
  std::size_t digitsEnd = prefix.size();
  if (line.compare(0, prefix.size(), prefix) != 0) return false;
  while (digitsEnd < line.size() && std::isdigit(static_cast<unsigned char>(line[digitsEnd]))) ++digitsEnd;
  if (digitsEnd == prefix.size()) return false;
  const std::string key = line.substr(digitsEnd, line.find('=', digitsEnd) + 1 - digitsEnd);
  return key == "_mode=" || key == "_cvalue=" || key == "_evalue=" || key == "_link=";
}

// `lang` with the 20 items of the car controller's description made option
// lists of 0 to 255, each with a rule on every other one that does nothing
// but have its target visited: 3 KB more, rules as dense as can be.
std::string WithDenseRules(const std::string& lang) {
  constexpr int kItems = 20;
  const std::string header = "[CAR_ESC VALTORINE_456_A V1]\n";
  const std::size_t begin = lang.find(header) + header.size();
  const std::size_t end = lang.find("\n[", begin) + 1;
  std::string section;
  for (int n = 1; n <= kItems; ++n) {
    const std::string item = "item" + std::to_string(n);
    section += item + "_mode=0\n" + item + "_cvalue=0-255/1\n" + item + "_evalue=0-255/1\n" + item + "_link=";
    for (int j = 0; j < kItems; ++j)
      if (j != n - 1) section += (section.back() == '=' ? "" : "|") + ("9,9," + std::to_string(j) + ",0");
    section += "\n";
  }
  std::istringstream shipped(lang.substr(begin, end - begin));
  for (std::string line; std::getline(shipped, line);)
    if (!IsListKeyOfAnItem(line)) section += line + "\n";
  return lang.substr(0, begin) + section + lang.substr(end);
}

constexpr const char* kEndlessRows = "with recursive n(x) as (select 1 union all select x+1 from n)";

// Files of this process may not grow past `bytes` while it lives: one that
// would ends the process with SIGXFSZ.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &before_);
    const rlimit limit{bytes, before_.rlim_max};
    EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
  }
  ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &before_); }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit before_{};
};

// Pixels of the label colour of `label` (an orange) in the saved shot `shot`
// of `form`'s window that lie outside the label's box, in the band of the
// page that holds it.
int LabelPixelsOutsideItsBox(TfrmInterface& form, vg::TvgVisualObject& label, const std::string& shot) {
  GdkPixbuf* picture = gdk_pixbuf_new_from_file((test_support::ArtifactDir() / (shot + ".png")).c_str(), nullptr);
  if (!picture) return -1;
  int originX = 0, originY = 0;
  gdk_window_get_origin(gtk_widget_get_window(form.Handle()), &originX, &originY);
  const gui::TPoint topLeft = e2e::ScreenPoint(label, {0, 0});
  const int left = topLeft.X - originX, top = topLeft.Y - originY;
  const int right = left + static_cast<int>(label.Width()), bottom = top + static_cast<int>(label.Height());
  const int width = gdk_pixbuf_get_width(picture), height = gdk_pixbuf_get_height(picture);
  int outside = 0;
  for (int y = std::max(0, top - 60); y < std::min(height, bottom + 60); ++y)
    for (int x = std::max(0, left - 120); x < std::min(width, right + 400); ++x) {
      const guchar* rgb = gdk_pixbuf_get_pixels(picture) + y * gdk_pixbuf_get_rowstride(picture) +
                          x * gdk_pixbuf_get_n_channels(picture);
      const bool orange = rgb[0] > 120 && rgb[0] - rgb[2] > 60;
      if (orange && (x < left || x >= right || y < top || y >= bottom)) ++outside;
    }
  g_object_unref(picture);
  return outside;
}

std::string BlurredSquaresSvg() {
  std::string svg =
      "<svg width=\"4096\" height=\"4096\"><defs><filter id=\"b\" x=\"0\" y=\"0\" width=\"1\" height=\"1\">"
      "<feGaussianBlur stdDeviation=\"300\"/></filter></defs>";
  for (const char* colour : {"#a01010", "#10a010", "#1010a0", "#a0a010", "#a010a0", "#10a0a0", "#606060", "#f08020",
                             "#2080f0", "#80f020"})
    svg += std::string("<rect width=\"4096\" height=\"4096\" fill=\"") + colour + "\" filter=\"url(#b)\"/>";
  return svg + "</svg>";
}

TEST(OutsideFiles, DamagedHugeAndDenseFilesLeaveTheWindowInChineseTheLangIniKeptAndThePicturesOut) {
  app::testing::ProgramRun run("CAR_ESC");
  const std::vector<test_support::LangIniDamage> damages =
      test_support::LangIniDamages(WithDenseRules(app::testing::ReadLang(run.folder)));
  const auto binary = std::find_if(damages.begin(), damages.end(), [](const test_support::LangIniDamage& d) {
    return d.name == "binary bytes between sections";
  });
  ASSERT_NE(binary, damages.end());
  std::string lang = binary->bytes + "\r\n";
  for (int section = 0; section < 100000; ++section) lang += "[s" + std::to_string(section) + "]\r\n";
  rtl::WriteFileBytes((run.folder / "lang.ini").string(), lang);
  ASSERT_EQ(mkfifo((run.folder / "config.dat").c_str(), 0600), 0);
  rtl::WriteFileBytes((run.folder / "pictures" / "logo.png").string(), BlurredSquaresSvg());
  const std::vector<std::uint8_t> icon = test_support::BlankPng(15000, 15000);
  rtl::WriteFileBytes((run.folder / "pictures" / "about.png").string(), icon.data(), icon.size());
  const std::vector<std::uint8_t> helpPicture = test_support::BlankPng(4095, 4096);
  rtl::WriteFileBytes((run.folder / "help" / "running_mode.png").string(), helpPicture.data(), helpPicture.size());
  const std::string tables =
      "create table controller (key integer primary key, name text, splash_key integer);"
      "create table software (key integer primary key, version text, bootloader blob, controller_key integer);"
      "create table dbversion (name text); insert into dbversion values ('NOPE');";
  e2e::ChangeDatabase(run.folder / "AAAA000001_settings.db3",
                      tables + "create view splash as " + kEndlessRows +
                          " select x as key, 'NOPE' || x as title from n;");
  e2e::ChangeDatabase(run.folder / "AAAA000002_settings.db3",
                      "create table splash (key integer primary key, title text);"
                      "insert into splash values (1, 'CAR_ESC');"
                      "create table controller (key integer primary key, name text, splash_key integer);"
                      "insert into controller values (1, 'VALTORINE_456_A', 1);"
                      "create table dbversion (name text); insert into dbversion values ('NOPE');"
                      "create view software as " + std::string(kEndlessRows) +
                          " select x as key, hex(randomblob(500)) as version, null as bootloader,"
                          " 1 as controller_key from n;");
  const std::string namingTheController =
      "create table splash (key integer primary key, title text); insert into splash values (1, 'CAR_ESC');" + tables;
  e2e::ChangeDatabase(run.folder / "AAAA000003_settings.db3", namingTheController + device::fakes::LongView(600'000));
  e2e::ChangeDatabase(run.folder / "AAAA000004_settings.db3",
                      namingTheController + device::fakes::LongSplashCheck(600'000));
  e2e::ChangeDatabase(run.folder / "AAAA000005_settings.db3",
                      namingTheController + device::fakes::Views(300, device::fakes::Compound(499)));
  const std::filesystem::path sharedTitles = run.folder / "AAAA000006_settings.db3";
  e2e::ChangeDatabase(sharedTitles, "pragma page_size=512;" + tables +
                                   "create table splash (key integer primary key, title text);"
                                   "insert into splash values (1, substr(replace(hex(zeroblob(1000258)), '00', 'x'), "
                                   "1, 1000258));");
  ASSERT_TRUE(device::fakes::RepeatFirstRow(sharedTitles.string(), "splash", 85'000));
  const std::filesystem::path controllerDatabase = run.folder / "CARFAMILY1_settings.db3";
  e2e::ChangeDatabase(controllerDatabase, "update dbversion set name = hex(zeroblob(1000000))");

  std::string title, file, help, page, parameter, controller, firmwareOffered, versionLabel;
  std::vector<std::string> offered;
  int versionItems = 0;
  const std::string longLabel = "Database Version " + std::string(64, 'W');
  e2e::Texts labelSeen;
  bool shot = false, aboutShot = false, firmwareShot = false, labelShot = false;
  int labelPixelsOutside = -1;
  bool logoShown = true, aboutIconShown = true, firmwareIconShown = false;
  vg::TvgPoint helpPictureShown{}, helpPictureDecoded{};
  run.Then("identified",
           [](TfrmInterface& form) {
             return !e2e::Shows(form, "eController").empty() && !gui::TopModalForm() &&
                    !e2e::ShownWindow(form, "TfrmProgress") && e2e::Reachable(form, "ListBoxItem2");
           })
      .Then("texts noted",
            [&](TfrmInterface& form) {
              title = rtl::Utf16ToUtf8(form.Caption());
              file = e2e::MenuCaption(form, "File1");
              help = e2e::MenuCaption(form, "Help1");
              page = e2e::Shows(form, "tabLabel2");
              parameter = e2e::LabelBeside(form, "cbItem0");
              controller = e2e::Shows(form, "eController");
              versionItems = form.Node<gui::TMenuItem>("Version1")->Count();
              return true;
            })
      .Then("shot", e2e::ShotStep("e2e_outside_files", &shot))
      .Then("a dense list chosen", e2e::ChooseEntryStep("cbItem0", "2.0", &offered))
      .Then("help picture noted",
            [&](TfrmInterface& form) {
              auto* layout = form.Node<vg::TvgLayout>("helpLayout");
              auto* image = layout && layout->ChildrenCount() > 0 ? dynamic_cast<vg::TvgImage*>(layout->GetChild(0))
                                                                  : nullptr;
              if (!image) return false;
              helpPictureShown = {image->Width(), image->Height()};
              helpPictureDecoded = {float(image->Bitmap()->Width()), float(image->Bitmap()->Height())};
              return true;
            })
      .Then("About opened", [](TfrmInterface& form) { return e2e::Click(form, "ListBoxItem1"); })
      .Then("pictures noted",
            [&](TfrmInterface& form) {
              if (!e2e::Reachable(form, "imgLogo")) return false;
              auto shown = [&form](const char* image) { return !form.Node<vg::TvgImage>(image)->Bitmap()->IsEmpty(); };
              logoShown = shown("imgLogo");
              aboutIconShown = shown("tabImage1");
              firmwareIconShown = shown("tabImage8");
              return true;
            })
      .Then("About shot", e2e::ShotStep("e2e_outside_files_about", &aboutShot))
      .Then("firmware page opened", [](TfrmInterface& form) { return e2e::Click(form, "ListBoxItem8"); })
      .Then("firmware page noted",
            [&](TfrmInterface& form) {
              if (!e2e::Reachable(form, "btnUpgrade")) return false;
              firmwareOffered = e2e::Shows(form, "cbFirmware");
              versionLabel = e2e::Shows(form, "lVersion");
              return true;
            })
      .Then("firmware shot", e2e::ShotStep("e2e_outside_files_firmware", &firmwareShot))
      .Then("English chosen with the longest version name",
            [&](TfrmInterface& form) {
              e2e::ChangeDatabase(controllerDatabase, "update dbversion set name = '" + std::string(64, 'W') + "'");
              return e2e::Choose(form, "English1");
            })
      .Then("identified again", e2e::UntilShown({{"lVersion", longLabel}}, &labelSeen))
      .Then("firmware page opened again",
            [](TfrmInterface& form) { return e2e::Settled(form) && e2e::Click(form, "ListBoxItem8"); })
      .Then("version label shown", [](TfrmInterface& form) { return e2e::Reachable(form, "btnUpgrade") != nullptr; })
      .Then("version label shot", e2e::ShotStep("e2e_outside_files_version_label", &labelShot))
      .Then("version label looked at",
            [&](TfrmInterface& form) {
              labelPixelsOutside = LabelPixelsOutsideItsBox(form, *form.Node<vg::TvgVisualObject>("lVersion"),
                                                            "e2e_outside_files_version_label");
              return true;
            })
      .Then("exit", [](TfrmInterface& form) { return !gui::TopModalForm() && e2e::Choose(form, "Exit1"); });
  {
    // A temporary file of a database query past 4 MiB would end the test.
    const FileSizeLimit noLargeFiles(4 << 20);
    EXPECT_EQ(run.Run(std::chrono::seconds(60)), 0);
  }
  EXPECT_EQ(run.timedOut, "");
  EXPECT_TRUE(shot);
  EXPECT_TRUE(aboutShot);
  EXPECT_FALSE(logoShown);
  EXPECT_FALSE(aboutIconShown);
  EXPECT_TRUE(firmwareIconShown) << "the pictures within the bound are shown";
  EXPECT_GT(helpPictureDecoded.X, 0);
  EXPECT_LE(helpPictureDecoded.X, 2 * helpPictureShown.X + 1) << "help picture decoded at about the size shown";
  EXPECT_LE(helpPictureDecoded.Y, 2 * helpPictureShown.Y + 1);

  EXPECT_EQ(title.find("Valtorine电调设置软件 V3.0"), 0u) << title;
  EXPECT_EQ(file, "文件(F)");
  EXPECT_EQ(help, "帮助(H)");
  EXPECT_EQ(page, "基本设置");
  EXPECT_EQ(parameter, "运行模式");
  ASSERT_FALSE(offered.empty());
  EXPECT_EQ(offered.front().rfind("0.0", 0), 0u) << "the dense description is the one shown";
  EXPECT_FALSE(controller.empty());
  EXPECT_EQ(versionItems, app::kFixedVersionItems + app::kMostModelItems);
  EXPECT_EQ(firmwareOffered, "V1.1") << "the controller's own database serves";
  EXPECT_EQ(versionLabel, "");
  EXPECT_TRUE(firmwareShot);
  EXPECT_EQ(labelSeen["lVersion"], longLabel);
  EXPECT_TRUE(labelShot);
  EXPECT_EQ(labelPixelsOutside, 0);
  EXPECT_EQ(test_support::ChangedBesidesExitSettings(lang, app::testing::ReadLang(run.folder)), "");
}

}  // namespace
