// The program on a folder whose files came from outside: a lang.ini with 16 KB
// of binary bytes between two device descriptions, and a FIFO where
// config.dat would be. The program starts, identifies a classic controller
// and shows its window and pages in Chinese; Exit leaves every line of
// lang.ini as it was but those of the settings it writes.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>

#include "app/window/MainForm.h"
#include "platform/rtl/AtomicFile.h"
#include "platform/rtl/TextConvert.h"
#include "tests/support/program_run.h"
#include "tests/e2e/e2e_user.h"
#include "tests/support/lang_ini_damages.h"

namespace {

using app::TfrmInterface;

TEST(OutsideFiles, ADamagedLangIniAndAFifoConfigLeaveTheWindowInChineseAndTheFileKept) {
  app::testing::ProgramRun run("CAR_ESC");
  const std::vector<test_support::LangIniDamage> damages =
      test_support::LangIniDamages(app::testing::ReadLang(run.folder));
  const auto binary = std::find_if(damages.begin(), damages.end(), [](const test_support::LangIniDamage& d) {
    return d.name == "binary bytes between sections";
  });
  ASSERT_NE(binary, damages.end());
  rtl::WriteFileBytes((run.folder / "lang.ini").string(), binary->bytes);
  ASSERT_EQ(mkfifo((run.folder / "config.dat").c_str(), 0600), 0);

  std::string title, file, help, page, parameter, controller;
  bool shot = false;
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
      .Then("exit", [](TfrmInterface& form) { return !gui::TopModalForm() && e2e::Choose(form, "Exit1"); });
  EXPECT_EQ(run.Run(std::chrono::seconds(60)), 0);
  EXPECT_EQ(run.timedOut, "");
  EXPECT_TRUE(shot);

  EXPECT_EQ(title.find("Valtorine电调设置软件 V3.0"), 0u) << title;
  EXPECT_EQ(file, "文件(F)");
  EXPECT_EQ(help, "帮助(H)");
  EXPECT_EQ(page, "基本设置");
  EXPECT_EQ(parameter, "运行模式");
  EXPECT_FALSE(controller.empty());
  EXPECT_EQ(test_support::ChangedBesidesExitSettings(binary->bytes, app::testing::ReadLang(run.folder)), "");
}

}  // namespace
