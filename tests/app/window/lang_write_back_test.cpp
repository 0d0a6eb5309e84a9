// lang.ini at exit: a file with one damage shows its Chinese texts and keeps
// every line but those of the settings the program writes; a write-back that
// fails says so in the user's language and names the file.
#include <sys/stat.h>

#include "tests/support/main_form_fixture.h"
#include "tests/support/gui_fakes.h"
#include "tests/support/lang_ini_damages.h"

namespace app::testing {
namespace {

TEST_F(MainFormTest, ADamagedLangIniShowsItsChineseTextsAndKeepsEveryLineButTheSettings) {
  for (const test_support::LangIniDamage& damage : test_support::LangIniDamages(test_support::ShippedLangIni())) {
    rtl::WriteFileBytes((folder / "lang.ini").string(), damage.bytes);
    Create();
    EXPECT_TRUE(form->Caption().starts_with(u"Valtorine电调设置软件 V3.0")) << damage.name;
    EXPECT_EQ(form->Node<gui::TMenuItem>("File1")->Caption(), u"文件(&F)") << damage.name;
    EXPECT_EQ(form->Node<gui::TMenuItem>("Help1")->Caption(), u"帮助(&H)") << damage.name;
    form->English1->SetChecked(true);
    form->Free();
    form = nullptr;

    const std::string written = LangFile();
    EXPECT_EQ(test_support::ChangedBesidesExitSettings(damage.bytes, written), "") << damage.name;
    EXPECT_NE(written.find("\nlang=0\n"), std::string::npos) << damage.name;
  }
}

TEST_F(MainFormTest, AFailedWriteBackNamesTheFileInChineseAndTheWindowStillCloses) {
  rtl::WriteFileBytes((folder / "lang.ini").string(), test_support::ShippedLangIni());
  Create();
  const std::string path = (folder / "lang.ini").string();
  fs::remove(path);
  ASSERT_EQ(mknod(path.c_str(), S_IFIFO | 0600, 0), 0);  // no file can replace it
  test_support::TScriptedDialogs dialogs;
  dialogs.AnswerBox(gui::IDOK);
  form->Free();
  form = nullptr;
  ASSERT_EQ(dialogs.Messages.size(), 1u);
  EXPECT_EQ(dialogs.Messages[0].Text, rtl::W("无法保存语言和计算器设置： " + path));
  EXPECT_EQ(dialogs.Messages[0].Caption, u"提示信息");
  EXPECT_TRUE(fs::is_fifo(path));
  for (const auto& entry : fs::directory_iterator(folder))
    EXPECT_EQ(entry.path().filename(), "lang.ini") << "a temporary file stayed behind";
}

}  // namespace
}  // namespace app::testing
