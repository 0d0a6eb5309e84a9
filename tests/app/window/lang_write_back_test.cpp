// lang.ini at exit: a file with one damage shows its Chinese texts and keeps
// every line but those of the settings the program writes; what another
// program changed in the file meanwhile stays; a file that could not be read
// at the start is not written; a write-back that fails says so in the user's
// language and names the file.
#include <sys/stat.h>

#include <string>

#include "platform/rtl/AtomicFile.h"
#include "tests/support/main_form_fixture.h"
#include "tests/support/gui_fakes.h"
#include "tests/support/lang_ini_damages.h"
#include "ui/controls/vg_textbox.h"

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

// Another editor changes a line and adds a section while the window is open.
// An Exit that changed none of the program's settings leaves the file as the
// editor saved it (not even replaced); one with English chosen changes the
// "lang" line of that file and nothing else.
TEST_F(MainFormTest, ExitKeepsWhatAnotherProgramChangedMeanwhile) {
  const std::string path = (folder / "lang.ini").string();
  const std::string shipped = test_support::ShippedLangIni();
  const auto edited = [&] {
    std::string text = shipped;
    const std::size_t title = text.find("\nengInfoTitle=") + 1;
    text.replace(title, text.find('\n', title) - title, "engInfoTitle=Edited meanwhile");
    return text + "\n[user]\nnote=kept\n";
  }();
  ASSERT_NE(edited.find("\nlang=1\n"), std::string::npos);
  const auto inodeOf = [&] {
    struct stat status {};
    return stat(path.c_str(), &status) == 0 ? status.st_ino : 0;
  };
  for (const bool english : {false, true}) {
    rtl::WriteFileBytes(path, shipped);
    Create();
    rtl::WriteFileBytes(path, edited);
    const ino_t inode = inodeOf();
    form->English1->SetChecked(english);
    test_support::TScriptedDialogs dialogs;
    form->Free();
    form = nullptr;
    EXPECT_TRUE(dialogs.Messages.empty()) << english;
    if (!english) {
      EXPECT_EQ(LangFile(), edited);
      EXPECT_EQ(inodeOf(), inode);
      continue;
    }
    std::string expected = edited;
    expected.replace(expected.find("\nlang=1\n"), 8, "\nlang=0\n");
    EXPECT_EQ(LangFile(), expected);
  }
}

// lang.ini is a link to a file on a share that is not mounted: the window
// shows its built-in texts, and Exit leaves the link as it was and makes no
// file, though English was chosen.
TEST_F(MainFormTest, ExitWritesNoLangIniThatWasNotReadAtTheStart) {
  const std::string path = (folder / "lang.ini").string();
  fs::remove(path);
  fs::create_directory(folder / "share");
  fs::create_symlink("share/lang.ini", path);
  Create();
  form->English1->SetChecked(true);
  test_support::TScriptedDialogs dialogs;
  form->Free();
  form = nullptr;
  EXPECT_TRUE(dialogs.Messages.empty());
  EXPECT_TRUE(fs::is_symlink(path));
  EXPECT_FALSE(fs::exists(folder / "share" / "lang.ini"));
}

TEST_F(MainFormTest, AFailedWriteBackNamesTheFileInChineseAndTheWindowStillCloses) {
  rtl::WriteFileBytes((folder / "lang.ini").string(), test_support::ShippedLangIni());
  Create();
  const std::string path = (folder / "lang.ini").string();
  fs::remove(path);
  ASSERT_EQ(mknod(path.c_str(), S_IFIFO | 0600, 0), 0);  // no file can replace it
  test_support::TScriptedDialogs dialogs;
  dialogs.AnswerBox(gui::IDOK);
  form->Node<vg::TvgCustomTextBox>("calcTextBox1")->SetText(u"1234");  // a setting to write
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
