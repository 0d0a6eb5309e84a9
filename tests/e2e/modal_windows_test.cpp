// A user of the Chinese program on the simulated BSD car controller, with
// the X server's own pointer: inside the modal race sheet and the modal
// frequency editor, the drop-down lists open, follow the pointer and take
// the entry clicked; the message boxes' buttons speak the program's
// language, Chinese and then English. The pointer and the clicks are made
// by the X server (XTest), so they meet the grabs a user's would; the
// window's own routing (e2e_user) would pass by them.
#include <gtk/gtk.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/editors/FrequencyEditorForm.h"
#include "app/window/MainForm.h"
#include "app/report/RaceSheetForm.h"
#include "platform/gui/Dialogs.h"
#include "platform/rtl/TextConvert.h"
#include "tests/support/program_run.h"
#include "tests/e2e/e2e_user.h"
#include "tests/support/window_shot.h"
#include "tests/ui/window/xtest_input.h"
#include "ui/controls/vg_combobox.h"
#include "ui/controls/vg_listbox.h"
#include "ui/window/vg_popupwindow.h"

namespace {

using app::TfrmInterface;
using app::testing::ProgramRun;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// A drop-down list with its popup and the list in it.
struct DropDown {
  vg::TvgPopup* popup = nullptr;
  vg::TvgListBox* list = nullptr;
};

// Opens the list with a click at `opener` (a screen point of the modal
// window), rests the pointer on entry `entry` of the list's own window, then
// clicks it; done once the list has closed, or 3 s after a click that
// changed nothing. `hovered` tells whether the list saw the pointer
// resting on it.
ProgramRun::Step ChooseByPointer(std::function<DropDown()> find, std::function<gui::TPoint()> opener, int entry,
                                 bool& hovered) {
  struct Progress {
    int phase = 0;
    Clock::time_point since;
  };
  auto progress = std::make_shared<Progress>();
  return [=, &hovered](TfrmInterface&) {
    const DropDown drop = find();
    if (!drop.popup || !drop.list) return false;
    vg::TvgListBoxItem* item = drop.list->ItemByIndex(entry);
    switch (progress->phase) {
      case 0: {
        const gui::TPoint at = opener();
        test_support::ClickAt(at.X, at.Y);
        progress->phase = 1;
        return false;
      }
      case 1:
        if (!drop.popup->IsOpen() || !item || !vg::vgInnermostPopupScene()) return false;
        if (vg::vgInnermostPopupScene()->DrawCount() == 0) return false;
        test_support::MovePointer(e2e::ScreenCentre(*item).X, e2e::ScreenCentre(*item).Y);
        progress->since = Clock::now();
        progress->phase = 2;
        return false;
      case 2:
        if (Clock::now() - progress->since < 300ms) return false;
        hovered = vg::vgInnermostPopupScene() && vg::vgInnermostPopupScene()->Hovered() == drop.list;
        test_support::ClickAt(e2e::ScreenCentre(*item).X, e2e::ScreenCentre(*item).Y);
        progress->since = Clock::now();
        progress->phase = 3;
        return false;
      default:
        return !drop.popup->IsOpen() || Clock::now() - progress->since > 3s;
    }
  };
}

// What a message box showed on its buttons.
struct BoxSeen {
  std::vector<std::string> buttons;
  bool shot = false;
  bool answered = false;
};

// A message box to show from the loop, and what it showed.
struct BoxRun {
  ProgramRun* run;
  TfrmInterface* form;
  unsigned flags;
  std::string shot;
  BoxSeen* seen;
};

// Polled while the box runs: once it is on screen, reads its buttons'
// labels, shoots it and closes it.
gboolean ReadAndCloseBox(gpointer data) {
  auto& box = *static_cast<BoxRun*>(data);
  GList* windows = gtk_window_list_toplevels();
  GtkWidget* dialog = nullptr;
  for (GList* w = windows; w; w = w->next)
    if (GTK_IS_MESSAGE_DIALOG(w->data) && gtk_widget_get_mapped(GTK_WIDGET(w->data))) dialog = GTK_WIDGET(w->data);
  g_list_free(windows);
  if (!dialog) return G_SOURCE_CONTINUE;
  for (int response : {gui::IDYES, gui::IDNO, gui::IDOK, gui::IDCANCEL})
    if (GtkWidget* button = gtk_dialog_get_widget_for_response(GTK_DIALOG(dialog), response))
      box.seen->buttons.push_back(gtk_button_get_label(GTK_BUTTON(button)));
  box.seen->shot = test_support::SaveWindowShot(dialog, box.shot).has_value();
  gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_DELETE_EVENT);
  return G_SOURCE_REMOVE;
}

// Shows a real message box from the loop (the scripted dialogs stand aside
// meanwhile).
gboolean ShowBox(gpointer data) {
  auto& box = *static_cast<BoxRun*>(data);
  g_timeout_add(300, ReadAndCloseBox, &box);
  gui::SetDialogs(nullptr);
  gui::Dialogs().MessageBox(box.form, u"是否查看新版本的说明？", u"提示信息", box.flags | gui::MB_ICONQUESTION);
  gui::SetDialogs(&box.run->dialogs);
  box.seen->answered = true;
  return G_SOURCE_REMOVE;
}

ProgramRun::Step BoxStep(ProgramRun& run, unsigned flags, std::string shot, BoxSeen& seen) {
  auto asked = std::make_shared<bool>(false);
  return [&run, flags, shot = std::move(shot), &seen, asked](TfrmInterface& form) {
    if (!*asked)
      g_idle_add_full(G_PRIORITY_DEFAULT_IDLE, ShowBox, new BoxRun{&run, &form, flags, shot, &seen},
                      [](gpointer data) { delete static_cast<BoxRun*>(data); });
    *asked = true;
    return seen.answered;
  };
}

app::TfrmGraph2* FrequencyEditor() { return dynamic_cast<app::TfrmGraph2*>(e2e::Dialog("TfrmGraph2")); }

TEST(ModalWindows, ListsTakeThePointerAndBoxesSpeakTheProgramsLanguage) {
  ProgramRun run("CAR_ESC_BSD");
  run.dialogs.ChooseFile((run.folder / "race day.pdf").string());
  BoxSeen chineseQuestion, chineseNotice, englishQuestion;
  bool rotorHovered = false, presetHovered = false, sheetShot = false;
  std::string rotorChosen, rotorBefore;
  int presetBefore = -1, presetChosen = -1;
  Clock::time_point shown;
  run.Then("identified", [](TfrmInterface& form) { return e2e::Settled(form) && e2e::LampOn(form); })
      .Then("a Chinese question", BoxStep(run, gui::MB_YESNOCANCEL, "message_box_chinese", chineseQuestion))
      .Then("a Chinese notice", BoxStep(run, gui::MB_OK, "message_box_chinese_ok", chineseNotice))
      .Then("the race sheet asked for", [](TfrmInterface& form) { return e2e::Choose(form, "Print1"); })
      .Then("the race sheet shown",
            [&](TfrmInterface&) {
              app::TfrmInput* sheet = e2e::RaceSheet();
              if (!sheet || sheet->ControlsScene->DrawCount() == 0) return false;
              rotorBefore = rtl::Utf16ToUtf8(sheet->eRotor->Text());
              shown = Clock::now();
              return true;
            })
      .Then("settled", [&](TfrmInterface&) { return Clock::now() - shown > 500ms; })
      .Then("B chosen in the rotor list",
            ChooseByPointer(
                [] {
                  app::TfrmInput* sheet = e2e::RaceSheet();
                  return sheet ? DropDown{sheet->eRotor->Popup(), sheet->eRotor->ListBox()} : DropDown{};
                },
                [] {
                  vg::TvgComboTextBox& box = *e2e::RaceSheet()->eRotor;
                  return e2e::ScreenPoint(box, {box.Width() - 8, box.Height() / 2});  // the arrow
                },
                1, rotorHovered))
      .Then("the sheet shot", e2e::ShotStep("race_sheet_rotor_by_pointer", &sheetShot))
      .Then("the sheet cancelled",
            [&](TfrmInterface&) {
              rotorChosen = rtl::Utf16ToUtf8(e2e::RaceSheet()->eRotor->Text());
              return e2e::Click(*e2e::RaceSheet(), "btnCancel");
            })
      .Then("the brake page", [](TfrmInterface& form) { return e2e::Settled(form) && e2e::Click(form, "ListBoxItem2"); })
      .Then("its custom curve", e2e::ChooseEntryStep("cbItem0", "自定义"))
      .Then("the frequency editor shown",
            [&](TfrmInterface&) {
              app::TfrmGraph2* editor = FrequencyEditor();
              if (!editor || editor->ControlsScene->DrawCount() == 0) return false;
              presetBefore = editor->scbSelect->ItemIndex();
              shown = Clock::now();
              return true;
            })
      .Then("the editor settled", [&](TfrmInterface&) { return Clock::now() - shown > 500ms; })
      .Then("a preset chosen",
            ChooseByPointer(
                [] {
                  app::TfrmGraph2* editor = FrequencyEditor();
                  return editor ? DropDown{editor->scbSelect->Popup(), editor->scbSelect->ListBox()} : DropDown{};
                },
                [] { return e2e::ScreenCentre(*FrequencyEditor()->scbSelect); }, 3, presetHovered))
      .Then("the editor cancelled",
            [&](TfrmInterface&) {
              presetChosen = FrequencyEditor()->scbSelect->ItemIndex();
              return e2e::Click(*FrequencyEditor(), "btnCancel");
            })
      .Then("English chosen", [](TfrmInterface& form) { return e2e::Settled(form) && e2e::Choose(form, "English1"); })
      .Then("an English question", BoxStep(run, gui::MB_YESNO, "message_box_english", englishQuestion))
      .Then("exit", [](TfrmInterface& form) { return e2e::Settled(form) && e2e::Choose(form, "Exit1"); });

  EXPECT_EQ(run.Run(std::chrono::seconds(90)), 0);
  EXPECT_EQ(run.timedOut, "");

  EXPECT_EQ(rotorBefore, "A");
  EXPECT_TRUE(rotorHovered);
  EXPECT_EQ(rotorChosen, "B");
  EXPECT_TRUE(sheetShot);
  EXPECT_NE(presetBefore, 3);
  EXPECT_TRUE(presetHovered);
  EXPECT_EQ(presetChosen, 3);

  EXPECT_EQ(chineseQuestion.buttons, (std::vector<std::string>{"是", "否", "取消"}));
  EXPECT_EQ(chineseNotice.buttons, (std::vector<std::string>{"确定"}));
  EXPECT_EQ(englishQuestion.buttons, (std::vector<std::string>{"_Yes", "_No"}));
  EXPECT_TRUE(chineseQuestion.shot && chineseNotice.shot && englishQuestion.shot);
}

}  // namespace
