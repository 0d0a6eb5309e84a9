// The program on a folder whose files came from outside: a lang.ini with 16 KB
// of binary bytes between two device descriptions, a FIFO where config.dat
// would be, and two pictures no start should spend time on: the about box's
// logo.png, an SVG of a few hundred bytes naming 4,096 x 4,096 pixels that
// ten blurred squares fill (minutes to draw), and its page icon about.png, a
// PNG of 27 KB whose header names 15,000 x 15,000 pixels. The program starts,
// identifies a classic controller and shows its window and pages in Chinese,
// the two pictures left out as files that are no picture are; Exit leaves
// every line of lang.ini as it was but those of the settings it writes.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>

#include "app/window/MainForm.h"
#include "platform/rtl/AtomicFile.h"
#include "platform/rtl/TextConvert.h"
#include "ui/render/vg_objects.h"
#include "tests/support/program_run.h"
#include "tests/e2e/e2e_user.h"
#include "tests/support/lang_ini_damages.h"
#include "tests/support/picture_files.h"

namespace {

using app::TfrmInterface;

std::string BlurredSquaresSvg() {
  std::string svg =
      "<svg width=\"4096\" height=\"4096\"><defs><filter id=\"b\" x=\"0\" y=\"0\" width=\"1\" height=\"1\">"
      "<feGaussianBlur stdDeviation=\"300\"/></filter></defs>";
  for (const char* colour : {"#a01010", "#10a010", "#1010a0", "#a0a010", "#a010a0", "#10a0a0", "#606060", "#f08020",
                             "#2080f0", "#80f020"})
    svg += std::string("<rect width=\"4096\" height=\"4096\" fill=\"") + colour + "\" filter=\"url(#b)\"/>";
  return svg + "</svg>";
}

TEST(OutsideFiles, DamagedAndHugeFilesLeaveTheWindowInChineseTheLangIniKeptAndThePicturesOut) {
  app::testing::ProgramRun run("CAR_ESC");
  const std::vector<test_support::LangIniDamage> damages =
      test_support::LangIniDamages(app::testing::ReadLang(run.folder));
  const auto binary = std::find_if(damages.begin(), damages.end(), [](const test_support::LangIniDamage& d) {
    return d.name == "binary bytes between sections";
  });
  ASSERT_NE(binary, damages.end());
  rtl::WriteFileBytes((run.folder / "lang.ini").string(), binary->bytes);
  ASSERT_EQ(mkfifo((run.folder / "config.dat").c_str(), 0600), 0);
  rtl::WriteFileBytes((run.folder / "pictures" / "logo.png").string(), BlurredSquaresSvg());
  const std::vector<std::uint8_t> icon = test_support::BlankPng(15000, 15000);
  rtl::WriteFileBytes((run.folder / "pictures" / "about.png").string(), icon.data(), icon.size());

  std::string title, file, help, page, parameter, controller;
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
  EXPECT_EQ(test_support::ChangedBesidesExitSettings(binary->bytes, app::testing::ReadLang(run.folder)), "");
}

}  // namespace
