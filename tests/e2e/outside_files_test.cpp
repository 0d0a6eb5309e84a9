// The program on a folder whose files came from outside: a lang.ini with 16 KB
// of binary bytes between two device descriptions and 100,000 sections after
// them, which the model menu offers as far as its most, a FIFO where config.dat
// would be, and pictures whose headers name 15,000 x 15,000 pixels: the about
// box's logo.png (a PNG of 27 KB) and its page icon about.png (an SVG of a
// hundred bytes). The program starts, identifies a classic controller and
// shows its window and pages in Chinese, the two pictures left out as files
// that are no picture are; Exit leaves every line of lang.ini as it was but
// those of the settings it writes.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>

#include "app/window/MainForm.h"
#include "app/window/ModelMenu.h"
#include "platform/gui/Menus.h"
#include "platform/rtl/AtomicFile.h"
#include "platform/rtl/TextConvert.h"
#include "ui/render/vg_objects.h"
#include "tests/support/program_run.h"
#include "tests/e2e/e2e_user.h"
#include "tests/support/lang_ini_damages.h"
#include "tests/support/picture_files.h"

namespace {

using app::TfrmInterface;

TEST(OutsideFiles, DamagedAndHugeFilesLeaveTheWindowInChineseTheLangIniKeptAndThePicturesOut) {
  app::testing::ProgramRun run("CAR_ESC");
  const std::vector<test_support::LangIniDamage> damages =
      test_support::LangIniDamages(app::testing::ReadLang(run.folder));
  const auto binary = std::find_if(damages.begin(), damages.end(), [](const test_support::LangIniDamage& d) {
    return d.name == "binary bytes between sections";
  });
  ASSERT_NE(binary, damages.end());
  std::string lang = binary->bytes + "\r\n";
  for (int section = 0; section < 100000; ++section) lang += "[s" + std::to_string(section) + "]\r\n";
  rtl::WriteFileBytes((run.folder / "lang.ini").string(), lang);
  ASSERT_EQ(mkfifo((run.folder / "config.dat").c_str(), 0600), 0);
  const std::vector<std::uint8_t> logo = test_support::BlankPng(15000, 15000);
  rtl::WriteFileBytes((run.folder / "pictures" / "logo.png").string(), logo.data(), logo.size());
  rtl::WriteFileBytes((run.folder / "pictures" / "about.png").string(), test_support::SvgOfSize(15000, 15000));

  std::string title, file, help, page, parameter, controller;
  int versionItems = 0;
  bool shot = false, aboutShot = false;
  bool logoShown = true, aboutIconShown = true, firmwareIconShown = false;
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
      .Then("exit", [](TfrmInterface& form) { return !gui::TopModalForm() && e2e::Choose(form, "Exit1"); });
  EXPECT_EQ(run.Run(std::chrono::seconds(60)), 0);
  EXPECT_EQ(run.timedOut, "");
  EXPECT_TRUE(shot);
  EXPECT_TRUE(aboutShot);
  EXPECT_FALSE(logoShown);
  EXPECT_FALSE(aboutIconShown);
  EXPECT_TRUE(firmwareIconShown) << "the pictures within the bound are shown";

  EXPECT_EQ(title.find("Valtorine电调设置软件 V3.0"), 0u) << title;
  EXPECT_EQ(file, "文件(F)");
  EXPECT_EQ(help, "帮助(H)");
  EXPECT_EQ(page, "基本设置");
  EXPECT_EQ(parameter, "运行模式");
  EXPECT_FALSE(controller.empty());
  EXPECT_EQ(versionItems, app::kFixedVersionItems + app::kMostModelItems);
  EXPECT_EQ(test_support::ChangedBesidesExitSettings(lang, app::testing::ReadLang(run.folder)), "");
}

}  // namespace
