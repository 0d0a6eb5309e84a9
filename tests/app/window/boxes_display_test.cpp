// The main window on screen: its status bar under the scene, the progress
// box of the device jobs, and the information box opened from a key press
// on a button.
#include <gtk/gtk.h>

#include "app/window/InfoForm.h"
#include "platform/gui/GuiInit.h"
#include "platform/gui/SceneWindow.h"
#include "platform/gui/StatusBar.h"
#include "platform/gui/WebBrowser.h"
#include "tests/support/main_form_fixture.h"
#include "tests/support/when_shown.h"
#include "tests/support/gui_events.h"
#include "tests/support/gui_pump.h"
#include "tests/support/window_shot.h"

namespace app {
namespace {

using testing::MainFormTest;

// The scene fills the client area above the empty two-panel status bar;
// the page list, the bottom bar and the help column end where it ends.
TEST_F(MainFormTest, TheSceneFillsTheClientAreaAboveTheStatusBar) {
  // The window is shown, so GTK allocations and the scene's absolute coordinates are real sizes.
  CreateOnScreen();
  auto* bar = dynamic_cast<gui::TStatusBar*>(form->FindComponent("StatusBar1"));
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(form->StatusBar(), bar);
  // The panels take 500 + 262 = 762 of the 779-pixel width, and both start empty.
  ASSERT_EQ(bar->Panels()->Count(), 2);
  EXPECT_EQ(bar->Panels()->Panel(0)->Width(), 500);
  EXPECT_EQ(bar->Panels()->Panel(1)->Width(), 262);
  EXPECT_EQ(bar->Panels()->Panel(1)->Alignment(), gui::taRightJustify);
  for (int i = 0; i < 2; ++i) EXPECT_TRUE(bar->Panels()->Panel(i)->Text().empty()) << i;

  EXPECT_EQ(form->ClientWidth(), 779);
  EXPECT_EQ(form->ClientHeight(), 624);
  EXPECT_EQ(form->ControlsScene->Width(), 779);
  // The scene height is 605 because 605 + 19 (the bar's height) = 624, the client height; the
  // bar's top at y = 605 confirms it.
  EXPECT_EQ(form->ControlsScene->Height(), 605);
  int x = -1, y = -1;
  gtk_widget_translate_coordinates(bar->View(), form->ClientWindow()->Widget(), 0, 0, &x, &y);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 605);
  EXPECT_EQ(gtk_widget_get_allocated_width(bar->View()), 779);
  EXPECT_EQ(gtk_widget_get_allocated_height(bar->View()), 19);
  // These nodes' bottom edges must meet the bar's top exactly, at 605.
  for (const char* name : {"Root1", "Panel1", "Panel4", "Panel6"}) {
    auto* node = form->Node<vg::TvgVisualObject>(name);
    EXPECT_EQ(node->LocalToAbsolute({0, node->Height()}).Y, 605) << name;
  }
  auto* help = form->Node<vg::TvgVisualObject>("Panel2");
  // The help column may end above the bar, and the web browser must fit inside it.
  EXPECT_LE(help->LocalToAbsolute({0, help->Height()}).Y, 605);
  EXPECT_LE(form->web->Top() + form->web->Height(), help->LocalToAbsolute({0, help->Height()}).Y);
  EXPECT_TRUE(test_support::SaveWindowShot(form->Handle(), "main_window_status_bar"));
}

TEST_F(MainFormTest, ProgressBoxFollowsTheJobProtocol) {
  // The GUI is set up without showing the main form, which is enough for the progress box to draw.
  ASSERT_TRUE(gui::InitGui());
  Create();
  ProgressBox& box = form->Progress();
  box.Create("Working", 40);
  TfrmProgress* first = box.Form();
  ASSERT_NE(first, nullptr);
  // The box belongs to the main form and takes its scene style.
  EXPECT_EQ(first->Owner(), form);
  EXPECT_EQ(first->ControlsScene->Style(), form->ControlsScene->Style());
  EXPECT_EQ(first->Label1->Text(), u"Working");
  EXPECT_EQ(box.Maximum(), 40);
  EXPECT_EQ(box.Value(), 0);
  box.SetValue(12);
  EXPECT_EQ(box.Value(), 12);
  ASSERT_TRUE(test_support::PumpUntil([&] { return first->ControlsScene->DrawCount() > 0; }));
  test_support::PumpFor(std::chrono::milliseconds(100));
  EXPECT_TRUE(test_support::SaveWindowShot(first->Handle(), "progress_box"));
  // Calling Create again during a job replaces the box rather than opening a second one.
  box.Create("Again", 7);  // a new job frees the box of the last one
  EXPECT_NE(box.Form(), nullptr);
  EXPECT_EQ(box.Maximum(), 7);
  box.Free();
  EXPECT_FALSE(box.Exists());
  // This box is left open on purpose: it must be freed with the window, without producing debug
  // lines.
  box.Create("Left open", 3);  // freed with the window
  EXPECT_TRUE(debugLines.empty()) << debugLines.front();
}

// A key press on the focused button fires OnClick, and OnClick opens the info box. The WhenShown
// callback checks the focus, saves a shot, presses Return, and closes the box itself if Return did
// not, so the loop cannot hang.
TEST_F(MainFormTest, AnInfoBoxGivesItsButtonTheFocusHoweverItWasOpened) {
  ASSERT_TRUE(gui::InitGui());
  Create();
  auto* button = new vg::TvgButton(form);
  form->ControlsScene->GetRoot()->AddObject(button);
  button->SetBounds(10, 10, 80, 22);
  int opened = 0;
  button->OnClick = [&](rtl::TObject*) {
    ++opened;
    form->ShowInfo("written", 1);
  };
  form->Show();
  ASSERT_TRUE(test_support::PumpUntil([&] { return form->ControlsScene->DrawCount() > 0; }));
  for (const auto& [key, shot] : {std::pair{GDK_KEY_space, "info_box_opened_by_space"},
                                  std::pair{GDK_KEY_Return, "info_box_opened_by_enter"}}) {
    SCOPED_TRACE(shot);
    button->SetFocus();
    bool focused = false, closedByEnter = false;
    app_test::WhenShown<TfrmInfo> answer(*form, [&](TfrmInfo& box) {
      focused = box.btnOk->IsFocused();
      test_support::PumpFor(std::chrono::milliseconds(200));
      EXPECT_TRUE(test_support::SaveWindowShot(box.Handle(), shot));
      test_support::Type(box.Handle(), GDK_KEY_Return);
      closedByEnter = box.ModalResult() != gui::mrNone;
      if (!closedByEnter) box.Close();
    });
    // Comparing against the count before the key press shows that each key opens the box exactly
    // once.
    const int before = opened;
    test_support::Type(form->Handle(), key);
    // The wait ends only when the callback has run and the box has left its modal state.
    ASSERT_TRUE(test_support::PumpUntil([&] { return answer.Done() && !form->Info().Form()->IsModal(); }));
    EXPECT_EQ(opened, before + 1);
    EXPECT_TRUE(focused) << "the box's button has the focus";
    EXPECT_TRUE(closedByEnter);
  }
}

}  // namespace
}  // namespace app
