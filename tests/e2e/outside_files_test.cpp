// The program on a folder whose files came from outside: a lang.ini with 16 KB
// of binary bytes between two device descriptions and 100,000 sections after
// them, which the model menu offers as far as its most, the car controller's
// description made 20 option lists whose rules each name every other list, a
// FIFO where config.dat would be, and pictures whose headers name 15,000 x
// 15,000 pixels: the about box's logo.png (a PNG of 27 KB) and its page icon
// about.png (an SVG of a hundred bytes). The program starts, identifies a
// classic controller and shows its window and pages in Chinese, a choice in
// a list of dense rules takes effect, the two pictures are left out as files
// that are no picture are; Exit leaves every line of lang.ini as it was but
// those of the settings it writes.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <regex>
#include <sstream>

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
  const std::regex replaced("^item[0-9]+_(mode|cvalue|evalue|link)=");
  for (std::string line; std::getline(shipped, line);)
    if (!std::regex_search(line, replaced)) section += line + "\n";
  return lang.substr(0, begin) + section + lang.substr(end);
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
  const std::vector<std::uint8_t> logo = test_support::BlankPng(15000, 15000);
  rtl::WriteFileBytes((run.folder / "pictures" / "logo.png").string(), logo.data(), logo.size());
  rtl::WriteFileBytes((run.folder / "pictures" / "about.png").string(), test_support::SvgOfSize(15000, 15000));

  std::string title, file, help, page, parameter, controller;
  std::vector<std::string> offered;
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
      .Then("a dense list chosen", e2e::ChooseEntryStep("cbItem0", "2.0", &offered))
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
  ASSERT_FALSE(offered.empty());
  EXPECT_EQ(offered.front().rfind("0.0", 0), 0u) << "the dense description is the one shown";
  EXPECT_FALSE(controller.empty());
  EXPECT_EQ(versionItems, app::kFixedVersionItems + app::kMostModelItems);
  EXPECT_EQ(test_support::ChangedBesidesExitSettings(lang, app::testing::ReadLang(run.folder)), "");
}

}  // namespace
