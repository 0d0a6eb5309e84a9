// Windows on a real X display (run under xvfb-run): painting, input, modal
// runs, menus, message boxes and the clipboard.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/gdiplus/CairoHandles.h"
#include "platform/gui/Clipboard.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/Forms.h"
#include "platform/gui/GuiInit.h"
#include "platform/gui/Menus.h"
#include "platform/gui/SceneWindow.h"
#include "platform/gui/StatusBar.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/TextConvert.h"
#include "tests/support/gui_events.h"
#include "tests/support/gui_pump.h"
#include "tests/support/skip_or_fail.h"
#include "tests/support/window_shot.h"

namespace gui {
namespace {

using test_support::Clock;
using test_support::PumpFor;
using test_support::PumpUntil;
using test_support::Pixel;
using test_support::ScreenPixel;
using test_support::SendKey;
using test_support::SendButton;
using test_support::SendMotion;
using test_support::Type;
using namespace std::chrono_literals;

// A scene stand-in: paints its whole buffer in one colour on every pass (so
// only the window's copying of dirty rectangles keeps the rest unchanged)
// and logs what reaches it.
class TRecordingHost : public ISceneHost {
 public:
  // Keeps the dirty list and counts the pass, fills the whole buffer with Red, Green, Blue, draws
  // Decorate over it and hands back the buffer made by the last Resized; only what the window
  // copies from it changes on screen.
  cairo_surface_t* Paint(const std::vector<TRect>& dirty) override {
    Dirty = dirty;
    ++Paints;
    cairo_t* cr = cairo_create(buffer_.get());
    cairo_set_source_rgb(cr, Red, Green, Blue);
    cairo_paint(cr);
    if (Decorate) Decorate(cr);
    cairo_destroy(cr);
    return buffer_.get();
  }
  // A new size replaces the buffer with a blank ARGB32 surface of that size, so the next Paint
  // draws everything afresh; the logged size WxH is what tests compare with the client area.
  void Resized(int width, int height) override {
    buffer_.reset(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
    Log.push_back("size " + std::to_string(width) + "x" + std::to_string(height));
  }
  // Buttons are logged by number: the click test shows GDK's button 1 arriving as 0 and button 3
  // as 1; ssDouble in the shift state makes the entry read double.
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override {
    Log.push_back(std::string(shift.Contains(ssDouble) ? "double " : "down ") + std::to_string(button) + " " +
                  std::to_string(x) + "," + std::to_string(y));
  }
  // Moves go to their own list so that motion does not interleave with the button and key entries
  // in Log.
  void MouseMove(TShiftState, int x, int y) override { Moves.push_back({x, y}); }
  // OnInput runs after the entry is logged, so a test can free the window from inside the release
  // and still find the release in Log.
  void MouseUp(TMouseButton button, TShiftState, int x, int y) override {
    Log.push_back("up " + std::to_string(button) + " " + std::to_string(x) + "," + std::to_string(y));
    if (OnInput) OnInput();
  }
  // Returns true: the wheel is taken as handled.
  bool MouseWheel(TShiftState, int delta, int, int) override {
    Log.push_back("wheel " + std::to_string(delta));
    return true;
  }
  void MouseLeave() override { Log.push_back("leave"); }
  void KeyDown(std::uint16_t key, TShiftState shift) override {
    Log.push_back("keydown " + std::to_string(key) + (shift.Contains(ssCtrl) ? " ctrl" : ""));
    if (OnInput) OnInput();
  }
  void KeyUp(std::uint16_t key, TShiftState) override { Log.push_back("keyup " + std::to_string(key)); }
  void Char(char32_t c, TShiftState) override { Typed += c; }
  // A fixed caret rectangle near which an input method can place its window.
  std::optional<TRect> ImeCaret() override { return TRect{10, 10, 11, 24}; }
  void ImeResult(const rtl::WideString& text) override { Composed += text; }
  // Every point has a hint: the word hint over a 10 by 10 area.
  bool QueryHint(int, int, rtl::WideString& text, TRect& area) override {
    text = u"hint";
    area = {0, 0, 10, 10};
    return true;
  }
  // Accepts every drag unless Accept is set, then only what Accept allows; the entry is logged
  // either way.
  bool DragOver(const TDropData& data, int x, int y) override {
    Log.push_back("dragover " + std::to_string(x) + "," + std::to_string(y));
    return !Accept || Accept(data);
  }
  void DragLeave() override { Log.push_back("dragleave"); }
  // The data is copied into Dropped so a test can check its Source after the drag ends.
  void Drop(const TDropData& data, int x, int y) override {
    Log.push_back("drop " + std::to_string(x) + "," + std::to_string(y));
    Dropped.push_back(data);
  }
  // Called on the window that began the drag, with whether some window took the drop.
  void InternalDragEnded(rtl::TObject*, bool dropped) override {
    Log.push_back(dropped ? "ended dropped" : "ended refused");
  }

  std::function<bool(const TDropData&)> Accept;
  std::function<void()> OnInput;  // after a release or a key press is logged
  // Colour of the fill each Paint lays down, in cairo's 0 to 1 range; red until a test changes it.
  double Red = 1, Green = 0, Blue = 0;
  std::function<void(cairo_t*)> Decorate;
  int Paints = 0;
  std::vector<TRect> Dirty;
  std::vector<std::string> Log;
  std::vector<TPoint> Moves;
  std::u32string Typed;
  rtl::WideString Composed;
  std::vector<TDropData> Dropped;

 private:
  gdip::CairoSurfacePtr buffer_;
};

// Answers each top-level window that `answer` accepts once it has been on
// screen for a moment, checking every 100 ms; the dialog runs its own loop.
// A file chooser ignores answers while it still sets itself up, which takes
// longer on a loaded machine, so the answer is repeated at every check until
// the window closes. One still open after 30 s is cancelled: the test
// then fails instead of waiting in the dialog's loop for ever.
void AnswerWhenShown(std::function<bool(GtkWidget*)> answer) {
  // Lives on the heap while the timer runs, since the caller returns before the dialog appears;
  // the callback deletes it when done.
  struct Pending {
    std::function<bool(GtkWidget*)> answer;
    Clock::time_point deadline;
    std::vector<GtkWidget*> seen;  // mapped at the previous check
    bool answered = false;
  };
  // Must be set up before the call that shows the dialog: that call blocks in its own loop, and
  // this timer runs inside it.
  g_timeout_add(100, [](gpointer data) -> gboolean {
    auto* pending = static_cast<Pending*>(data);
    const bool late = Clock::now() > pending->deadline;
    GList* windows = gtk_window_list_toplevels();
    std::vector<GtkWidget*> mapped;
    bool open = false;
    for (GList* w = windows; w; w = w->next) {
      GtkWidget* window = GTK_WIDGET(w->data);
      if (!gtk_widget_get_mapped(window)) continue;
      mapped.push_back(window);
      // A window counts as settled only when it was already mapped at the previous check, so it
      // has been on screen for at least one 100 ms interval before it is answered.
      const bool settled = std::find(pending->seen.begin(), pending->seen.end(), window) != pending->seen.end();
      // answer returns false for windows it does not want, and may return true again on later
      // checks while the window stays open.
      if (!settled || !pending->answer(window)) continue;
      // open records that a matching window is still on screen at this check; answered stays true
      // from the first answer on.
      pending->answered = open = true;
      // Past the deadline a matching dialog is also sent Cancel, so its loop ends and the test
      // fails instead of hanging.
      if (late && GTK_IS_DIALOG(window)) gtk_dialog_response(GTK_DIALOG(window), GTK_RESPONSE_CANCEL);
    }
    g_list_free(windows);
    // Only this check's mapped windows are remembered, so a window hidden and shown again must
    // settle anew.
    pending->seen = mapped;
    // Closed means some answer was given earlier and no matching window is left now.
    const bool closed = pending->answered && !open;
    if (late && !closed) ADD_FAILURE() << "no dialog took its answer in time";
    // A late run ends too, whether or not the dialog closed, and the state is freed along with the
    // source.
    const bool done = closed || late;
    if (done) delete pending;
    return done ? G_SOURCE_REMOVE : G_SOURCE_CONTINUE;
  }, new Pending{std::move(answer), Clock::now() + 30s, {}, false});
}

class Display : public ::testing::Test {
 protected:
  // Runs once before any test of the suite, so these variables are in place before InitGui starts
  // GTK.
  static void SetUpTestSuite() {
    // The simple input method lets the composition test build a character from Ctrl+Shift+U and
    // hex digits.
    setenv("GTK_IM_MODULE", "gtk-im-context-simple", 1);
    // Keeps GTK from starting the accessibility bridge.
    setenv("NO_AT_BRIDGE", "1", 1);
    setenv("GSETTINGS_BACKEND", "memory", 1);  // the file chooser keeps its settings in memory
    unsetenv("GDK_GL");  // the window tests' own setting: these start GTK the program's way
  }
  void SetUp() override {
    // Without a display each test stops here, skipped or failed as SkipOrFail decides.
    if (!InitGui()) return test_support::SkipOrFail("no display");
    RegisterGuiClasses();
  }

  // A shown form whose client area is `host`'s scene window.
  TForm* ShowForm(TRecordingHost& host, int width = 200, int height = 120) {
    // No owner: the caller frees the form.
    auto* form = new TForm(nullptr);
    form->SetClientWidth(width);
    form->SetClientHeight(height);
    form->SetBorderStyle(bsSingle);
    form->SetPosition(poScreenCenter);
    // The form keeps a pointer to host, so each test frees the form before host goes out of scope.
    form->SetClientHost(&host);
    form->Show();
    // Waits for the first paint and the scene's mapping; a failure is recorded but the form is
    // still returned so the caller can free it.
    EXPECT_TRUE(PumpUntil([&] { return host.Paints > 0 && Mapped(form); }));
    // A further pump before the caller reads pixels or sends input to the new window.
    PumpFor(50ms);
    return form;
  }

  // False while the form has no scene window as well as while the scene is unmapped.
  static bool Mapped(TForm* form) {
    TSceneWindow* scene = form->ClientWindow();
    return scene && gtk_widget_get_mapped(scene->Widget());
  }
};

TEST_F(Display, SceneWindowRepaintsOnlyItsDirtyAreas) {
  TRecordingHost host;
  TForm* form = ShowForm(host);
  TSceneWindow& scene = *form->ClientWindow();
  // The scene's first Resized gives the client size the form was asked for.
  EXPECT_EQ(host.Log.front(), "size 200x120");
  EXPECT_EQ(ScreenPixel(scene, 50, 50), 0xFF0000u);

  host.Red = 0;
  host.Blue = 1;  // the host now paints everything blue
  const int before = host.Paints;
  // Rectangles are left, top, right, bottom with right and bottom exclusive: this one covers x 10
  // to 39 and y 20 to 29.
  scene.Invalidate({10, 20, 40, 30});
  ASSERT_TRUE(PumpUntil([&] { return host.Paints > before; }));
  // Gives the copied pixels time to reach the screen before they are read.
  PumpFor(30ms);
  EXPECT_EQ(host.Dirty, (std::vector<TRect>{{10, 20, 40, 30}}));
  EXPECT_EQ(ScreenPixel(scene, 10, 20), 0x0000FFu);
  // The last pixel inside the rectangle, at 39,29, is blue.
  EXPECT_EQ(ScreenPixel(scene, 39, 29), 0x0000FFu);
  EXPECT_EQ(ScreenPixel(scene, 40, 29), 0xFF0000u);  // just outside: the window copied only the dirty area
  // Far from the rectangle the first red paint remains.
  EXPECT_EQ(ScreenPixel(scene, 150, 100), 0xFF0000u);

  // Two areas invalidated before the loop runs arrive in one pass.
  const int second = host.Paints;
  scene.Invalidate({0, 0, 5, 5});
  scene.Invalidate({100, 100, 110, 104});
  ASSERT_TRUE(PumpUntil([&] { return host.Paints > second; }));
  // Exactly one more pass, carrying both rectangles in the order they were invalidated.
  EXPECT_EQ(host.Paints, second + 1);
  EXPECT_EQ(host.Dirty, (std::vector<TRect>{{0, 0, 5, 5}, {100, 100, 110, 104}}));
  form->Free();
}

// The GL driver is a large library set to load and relocate; a painted
// window must not have pulled it in, nor left its setting to child processes.
TEST_F(Display, WindowsPaintWithoutLoadingOpenGl) {
  TRecordingHost host;
  // Shows and frees a form so one full paint has happened before the process's mappings are read.
  ShowForm(host)->Free();
  std::ifstream maps("/proc/self/maps");
  const std::string mapped((std::istreambuf_iterator<char>(maps)), std::istreambuf_iterator<char>());
  // The library names are searched for in the text of /proc/self/maps, which lists each file
  // mapped into the process.
  EXPECT_EQ(mapped.find("libGLX"), std::string::npos);
  EXPECT_EQ(mapped.find("_dri.so"), std::string::npos);
  // The fixture cleared GDK_GL, and showing a window must not have set it again.
  EXPECT_EQ(std::getenv("GDK_GL"), nullptr);
}

TEST_F(Display, SizeableFormsFollowTheUsersResizing) {
  TRecordingHost host;
  TForm* form = ShowForm(host, 300, 200);
  // Made sizeable only after being shown at its designed 300x200.
  form->SetBorderStyle(bsSizeable);
  GtkWindow* window = GTK_WINDOW(form->Handle());
  const struct {
    int width, height;
  } sizes[] = {{420, 260}, {180, 110}};  // larger, then smaller than designed
  for (const auto& size : sizes) {
    gtk_window_resize(window, size.width, size.height);  // as a window-frame drag would
    // The width is waited for; the height is expected to have followed in the same resize.
    EXPECT_TRUE(PumpUntil([&] { return form->ClientWidth() == size.width; })) << size.width;
    EXPECT_EQ(form->ClientHeight(), size.height) << size.width;
  }
  form->SetLeft(form->Left() + 20);  // a window drag keeps the user's size
  PumpFor(100ms);
  int width = 0, height = 0;
  gtk_window_get_size(window, &width, &height);
  // The last size the user chose, 180x110, survives the move; the designed 300x200 does not come
  // back.
  EXPECT_EQ(width, 180);
  EXPECT_EQ(height, 110);
  EXPECT_EQ(form->ClientWidth(), 180);
  form->Free();
}

// A status bar takes the bottom of the client area, as high as it is, and
// the scene the rest; its panels end where their widths add up.
TEST_F(Display, AStatusBarLiesBelowTheSceneAlongTheClientArea) {
  TRecordingHost host;
  auto* form = new TForm(nullptr);
  auto* bar = new TStatusBar(form);
  // The bar takes its 19 pixels from the client height, leaving the scene 624 - 19 = 605.
  bar->SetHeight(19);
  // Panel widths add up: the first ends at 500, the second at 500 + 262 = 762.
  bar->Panels()->AddPanel()->SetWidth(500);
  TStatusPanel* right = bar->Panels()->AddPanel();
  right->SetWidth(262);
  right->SetAlignment(taRightJustify);
  bar->SetParentComponent(form);
  form->SetClientWidth(779);
  form->SetClientHeight(624);
  form->SetBorderStyle(bsSingle);
  form->SetClientHost(&host);
  form->Show();
  ASSERT_TRUE(PumpUntil([&] { return host.Paints > 0 && Mapped(form); }));
  PumpFor(50ms);
  EXPECT_EQ(host.Log.back(), "size 779x605");
  EXPECT_EQ(form->ClientWidth(), 779);
  // The client height still counts the bar; only the scene is smaller.
  EXPECT_EQ(form->ClientHeight(), 624);

  GtkWidget* scene = form->ClientWindow()->Widget();
  // Translates a widget's origin into scene coordinates and returns its allocated box, so the bar
  // just below the scene starts at y 605.
  const auto placeOf = [scene](GtkWidget* widget) {
    int x = -1, y = -1;
    gtk_widget_translate_coordinates(widget, scene, 0, 0, &x, &y);
    return TRect{x, y, x + gtk_widget_get_allocated_width(widget), y + gtk_widget_get_allocated_height(widget)};
  };
  EXPECT_EQ(placeOf(bar->View()), (TRect{0, 605, 779, 624}));
  GList* parts = gtk_container_get_children(GTK_CONTAINER(bar->View()));
  std::vector<int> panelEnds;  // where each panel's closing line ends
  // Each panel ends with a separator widget, whose right edge marks where the panel ends.
  for (GList* part = parts; part; part = part->next)
    if (GTK_IS_SEPARATOR(part->data)) panelEnds.push_back(placeOf(GTK_WIDGET(part->data)).Right);
  g_list_free(parts);
  EXPECT_EQ(panelEnds, (std::vector<int>{500, 762}));
  // The screenshot is written out; the check is only that it could be saved.
  EXPECT_TRUE(test_support::SaveWindowShot(form->Handle(), "status_bar_form").has_value());
  form->Free();
}

TEST_F(Display, ClicksAndTypedTextReachTheHost) {
  TRecordingHost host;
  TForm* form = ShowForm(host);
  TSceneWindow& scene = *form->ClientWindow();
  host.Log.clear();

  // GDK's own double-press event is ignored; the tracker decides.
  SendButton(scene, GDK_BUTTON_PRESS, 1, 30.6, 40.2, 1000);
  // Fractional positions arrive truncated: the press and release at 30.6,40.2 are logged as 30,40.
  SendButton(scene, GDK_BUTTON_RELEASE, 1, 30.6, 40.2, 1050);
  // A second press 50 ms after the release and one pixel away is reported as double by the
  // window's own tracker.
  SendButton(scene, GDK_BUTTON_PRESS, 1, 31, 41, 1100);
  // GDK's double-press event for that same press adds no entry.
  SendButton(scene, GDK_2BUTTON_PRESS, 1, 31, 41, 1100);
  SendButton(scene, GDK_BUTTON_RELEASE, 1, 31, 41, 1150);
  // Nearly four seconds later, so this press is single; GDK's button 3 is logged as 1.
  SendButton(scene, GDK_BUTTON_PRESS, 3, 5, 6, 5000);
  SendButton(scene, GDK_BUTTON_RELEASE, 3, 5, 6, 5010);
  EXPECT_EQ(host.Log, (std::vector<std::string>{"down 0 30,40", "up 0 30,40", "double 0 31,41", "up 0 31,41",
                                                "down 1 5,6", "up 1 5,6"}));
  EXPECT_TRUE(scene.Focused());  // a press gives the scene the keyboard

  host.Log.clear();
  GtkWidget* window = form->Handle();
  // Key codes are those of the uppercase letter: Shift+A and Ctrl+C log 65 and 67, Return 13.
  Type(window, GDK_KEY_A, GDK_SHIFT_MASK);
  Type(window, GDK_KEY_b);
  Type(window, gdk_unicode_to_keyval(U'中'));
  Type(window, GDK_KEY_c, GDK_CONTROL_MASK);
  Type(window, GDK_KEY_Return);
  PumpFor(20ms);
  // Ctrl+C types the control character 3 and Return types 13; the CJK keyval types its own
  // character.
  EXPECT_EQ(host.Typed, (std::u32string{U'A', U'b', U'中', 3, 13}));
  EXPECT_EQ(host.Log[0], "keydown 65");
  // The key's release is logged right after its press, before the next key.
  EXPECT_EQ(host.Log[1], "keyup 65");
  EXPECT_NE(std::find(host.Log.begin(), host.Log.end(), "keydown 67 ctrl"), host.Log.end());
  EXPECT_EQ(host.Log.back(), "keyup 13");
  form->Free();
}

TEST_F(Display, ModalFormReturnsItsModalResult) {
  auto* owner = new TForm(nullptr);
  owner->SetPosition(poScreenCenter);
  owner->Show();
  SetMainForm(owner);
  auto* dialog = new TForm(owner);
  dialog->SetBorderStyle(bsDialog);
  dialog->SetPosition(poOwnerFormCenter);
  dialog->SetCaption(u"提示信息");

  // A button press sets the result.
  g_timeout_add(50, [](gpointer data) -> gboolean {
    // Runs from the timer inside ShowModal's loop; setting a result ends that loop and ShowModal
    // returns it.
    static_cast<TForm*>(data)->SetModalResult(mrOk);
    return G_SOURCE_REMOVE;
  }, dialog);
  EXPECT_EQ(dialog->ShowModal(), mrOk);
  // Ending the modal run hides the dialog without freeing it; it is shown modal twice more below.
  EXPECT_FALSE(dialog->Visible());
  // poOwnerFormCenter puts the dialog's left edge at the owner's plus half the difference of
  // widths, with integer division.
  EXPECT_EQ(dialog->Left(), owner->Left() + (owner->Width() - dialog->Width()) / 2);

  // Esc and the close box give mrCancel.
  g_timeout_add(50, [](gpointer data) -> gboolean {
    Type(static_cast<TForm*>(data)->Handle(), GDK_KEY_Escape);
    return G_SOURCE_REMOVE;
  }, dialog);
  EXPECT_EQ(dialog->ShowModal(), mrCancel);
  g_timeout_add(50, [](gpointer data) -> gboolean {
    gtk_window_close(GTK_WINDOW(static_cast<TForm*>(data)->Handle()));
    return G_SOURCE_REMOVE;
  }, dialog);
  EXPECT_EQ(dialog->ShowModal(), mrCancel);
  // Cleared before the owner is freed, so the main form never points at a freed form.
  SetMainForm(nullptr);
  owner->Free();
}

TEST_F(Display, MenuRadioGroupChecksAndUnchecks) {
  auto* form = new TForm(nullptr);
  auto* menu = new TMainMenu(form);
  auto* file = new TMenuItem(form);
  file->SetCaption(u"&File");
  menu->Items()->Add(file);
  std::vector<TMenuItem*> languages;
  // Radio items in group 1 with AutoCheck, so activating one checks it and unchecks the rest of
  // the group.
  for (const char16_t* caption : {u"English", u"简体中文"}) {
    auto* item = new TMenuItem(form);
    item->SetCaption(caption);
    item->SetRadioItem(true);
    item->SetAutoCheck(true);
    item->SetGroupIndex(1);
    file->Add(item);
    languages.push_back(item);
  }
  auto* help = new TMenuItem(form);
  help->SetCaption(u"&Help...");
  help->SetShortCut(ShortCut(vk::F1));
  int helpClicks = 0;
  help->OnClick = [&](rtl::TObject*) { ++helpClicks; };
  file->Add(help);
  form->SetMenu(menu);
  form->Show();
  ASSERT_TRUE(PumpUntil([&] { return gtk_widget_get_mapped(form->Handle()); }));

  auto widget = [&](TMenuItem* item) { return GTK_CHECK_MENU_ITEM(menu->ItemWidget(item)); };
  ASSERT_NE(menu->ItemWidget(languages[0]), nullptr);
  // Radio items become check menu items drawn as radios.
  EXPECT_TRUE(gtk_check_menu_item_get_draw_as_radio(widget(languages[0])));

  // Activating the widget updates the model's Checked, and the widget shows the same state.
  gtk_menu_item_activate(GTK_MENU_ITEM(widget(languages[0])));
  EXPECT_TRUE(languages[0]->Checked());
  EXPECT_TRUE(gtk_check_menu_item_get_active(widget(languages[0])));
  gtk_menu_item_activate(GTK_MENU_ITEM(widget(languages[1])));
  EXPECT_FALSE(languages[0]->Checked());
  EXPECT_TRUE(languages[1]->Checked());
  EXPECT_FALSE(gtk_check_menu_item_get_active(widget(languages[0])));
  gtk_menu_item_activate(GTK_MENU_ITEM(widget(languages[1])));  // the checked one unchecks
  EXPECT_FALSE(languages[1]->Checked());
  EXPECT_FALSE(gtk_check_menu_item_get_active(widget(languages[1])));

  // Model changes show at once; items added at run time appear.
  languages[0]->SetVisible(false);
  EXPECT_FALSE(gtk_widget_get_visible(menu->ItemWidget(languages[0])));
  auto* added = new TMenuItem(form);
  added->SetCaption(u"Model A");
  added->SetRadioItem(true);
  added->SetChecked(true);
  // Added after the menu was built: a widget is made for it and starts checked.
  file->Add(added);
  ASSERT_NE(menu->ItemWidget(added), nullptr);
  EXPECT_TRUE(gtk_check_menu_item_get_active(widget(added)));
  // The & mnemonic marker is shown as GTK's underscore.
  EXPECT_STREQ(gtk_menu_item_get_label(GTK_MENU_ITEM(menu->ItemWidget(file))), "_File");

  // F1 typed to the form runs the item through its ShortCut, without opening the menu.
  Type(form->Handle(), GDK_KEY_F1);  // the shortcut
  PumpFor(20ms);
  EXPECT_EQ(helpClicks, 1);
  form->Free();
}

TEST_F(Display, MessageBoxAnswers) {
  AnswerWhenShown([](GtkWidget* window) {
    if (!GTK_IS_MESSAGE_DIALOG(window)) return false;
    // IDNO is given straight as the GTK response id, and MessageBox returns it unchanged.
    gtk_dialog_response(GTK_DIALOG(window), IDNO);
    return true;
  });
  EXPECT_EQ(Dialogs().MessageBox(nullptr, u"保存更改?", u"错误", MB_YESNOCANCEL | MB_ICONQUESTION), IDNO);
}

TEST_F(Display, AMessageBoxOpensWithItsFirstButtonFocusedAndDefault) {
  const struct {
    unsigned flags;
    int first;
  } cases[] = {{MB_OK, IDOK}, {MB_OKCANCEL, IDOK}, {MB_YESNO, IDYES}, {MB_YESNOCANCEL, IDYES}};
  for (const auto& c : cases) {
    bool focused = false, isDefault = false;
    // The answer reads focus and default before responding, while the dialog is still open.
    AnswerWhenShown([&](GtkWidget* window) {
      if (!GTK_IS_MESSAGE_DIALOG(window)) return false;
      GtkWidget* button = gtk_dialog_get_widget_for_response(GTK_DIALOG(window), c.first);
      // The first button must be both the window's focus and its default.
      focused = button && gtk_window_get_focus(GTK_WINDOW(window)) == button;
      isDefault = button && gtk_widget_has_default(button);
      gtk_dialog_response(GTK_DIALOG(window), c.first);
      return true;
    });
    EXPECT_EQ(Dialogs().MessageBox(nullptr, u"Done", u"Info", c.flags), c.first) << c.flags;
    EXPECT_TRUE(focused) << c.flags;
    EXPECT_TRUE(isDefault) << c.flags;
  }
}

TEST_F(Display, ClipboardRoundTripsChineseText) {
  const rtl::WideString text = u"电调参数 ESC 𠀋";  // with a character beyond the basic plane
  Clipboard().SetAsText(text);
  EXPECT_TRUE(Clipboard().HasText());
  // AsText gives back the same UTF-16 text, including the surrogate pair the last character needs.
  EXPECT_EQ(Clipboard().AsText(), text);
}

TEST_F(Display, InputQueryProposesTheTextAndReturnsTheTypedOne) {
  std::string title, proposed;
  AnswerWhenShown([&](GtkWidget* window) {
    // Any dialog counts: InputQuery's window is a plain dialog with an entry in its content area.
    if (!GTK_IS_DIALOG(window)) return false;
    title = gtk_window_get_title(GTK_WINDOW(window));
    GtkWidget* content = gtk_dialog_get_content_area(GTK_DIALOG(window));
    GList* children = gtk_container_get_children(GTK_CONTAINER(content));
    for (GList* child = children; child; child = child->next)
      if (GTK_IS_ENTRY(child->data)) {
        // The proposed text is read before it is replaced by the answer.
        proposed = gtk_entry_get_text(GTK_ENTRY(child->data));
        gtk_entry_set_text(GTK_ENTRY(child->data), "笔刷 Accent");
      }
    g_list_free(children);
    gtk_dialog_response(GTK_DIALOG(window), GTK_RESPONSE_OK);
    return true;
  });
  rtl::WideString value = u"Brush1";
  EXPECT_TRUE(Dialogs().InputQuery(u"New TvgBrushObject", u"Enter resource name:", value));
  EXPECT_EQ(title, "New TvgBrushObject");
  EXPECT_EQ(proposed, "Brush1");
  EXPECT_EQ(value, u"笔刷 Accent");
  AnswerWhenShown([](GtkWidget* window) {
    if (!GTK_IS_DIALOG(window)) return false;
    // Closing the window with a delete event cancels the query.
    gtk_dialog_response(GTK_DIALOG(window), GTK_RESPONSE_DELETE_EVENT);
    return true;
  });
  EXPECT_FALSE(Dialogs().InputQuery(u"New TvgBrushObject", u"Enter resource name:", value));
  // A cancelled query leaves value as the last accepted one set it.
  EXPECT_EQ(value, u"笔刷 Accent");
}

TEST_F(Display, ClipboardRoundTripsAPictureWithItsAlpha) {
  // Premultiplied BGRA: an opaque pixel and one half transparent.
  const std::uint8_t pixels[] = {0x10, 0x20, 0x30, 0xFF, 0x00, 0x20, 0x40, 0x80};
  // In the pixels above, the second pixel has alpha 0x80 with each colour byte below it, as
  // premultiplied data needs.
  rtl::TBitmap picture(2, 1, rtl::TPixelFormat::pf32bit);
  std::copy(std::begin(pixels), std::end(pixels), picture.ScanLine(0));
  Clipboard().SetPicture(picture);
  rtl::TBitmap pasted;
  ASSERT_TRUE(Clipboard().GetPicture(pasted));
  ASSERT_EQ(pasted.PixelFormat(), rtl::TPixelFormat::pf32bit);
  ASSERT_EQ(pasted.Width(), 2);
  ASSERT_EQ(pasted.Height(), 1);
  // Byte for byte equal: premultiplied values survive the round trip unchanged.
  EXPECT_TRUE(std::equal(std::begin(pixels), std::end(pixels), pasted.ScanLine(0)));

  rtl::TBitmap opaque(1, 1);  // 24-bit: taken as opaque
  // The colour's first component ends up in byte 2 and its last in byte 0 of the pasted BGRA
  // pixel, with alpha 0xFF added.
  opaque.SetPixelColor(0, 0, {0xC0, 0x80, 0x40});
  Clipboard().SetPicture(opaque);
  ASSERT_TRUE(Clipboard().GetPicture(pasted));
  const std::uint8_t* bgra = pasted.ScanLine(0);
  EXPECT_EQ((std::vector<int>{bgra[0], bgra[1], bgra[2], bgra[3]}), (std::vector<int>{0x40, 0x80, 0xC0, 0xFF}));

  Clipboard().SetAsText(u"text");
  // Setting text replaces the picture on the clipboard.
  EXPECT_FALSE(Clipboard().GetPicture(pasted)) << "text is no picture";
}

TEST_F(Display, ExceptionsInHostCallsGoToTheApplication) {
  class TThrowingHost : public TRecordingHost {
   public:
    // Throws from inside the press handler, in the middle of GTK's event dispatch.
    void MouseDown(TMouseButton, TShiftState, int, int) override { throw rtl::Exception("press failed"); }
  } host;
  TForm* form = ShowForm(host);
  std::vector<std::string> handled;
  Application->OnException = [&](rtl::TObject*, const std::exception& e) { handled.push_back(e.what()); };
  SendButton(*form->ClientWindow(), GDK_BUTTON_PRESS, 1, 5, 5, 100);
  SendButton(*form->ClientWindow(), GDK_BUTTON_RELEASE, 1, 5, 5, 110);
  // Cleared before handled goes out of scope, since the hook captures it by reference.
  Application->OnException = nullptr;
  EXPECT_EQ(handled, std::vector<std::string>{"press failed"});
  EXPECT_EQ(host.Log.back(), "up 0 5,5");  // the window goes on
  form->Free();
}

TEST_F(Display, TransparentPopupShowsOnlyWhatTheSceneCovers) {
  TRecordingHost behind;  // an opaque red window under the popup
  TForm* form = ShowForm(behind, 300, 200);
  // Screen position of the red scene's top-left corner; the popup is placed relative to it.
  const TPoint origin = form->ClientWindow()->ClientToScreen({0, 0});

  TRecordingHost host;
  host.Decorate = [](cairo_t* cr) {  // left half green, right half fully transparent
    // SOURCE replaces instead of blending, so painting with alpha 0 clears the red fill to full
    // transparency.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_rgba(cr, 0, 0, 0, 0);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 0, 1, 0);
    // Green only over the left 50 of the popup's 100 pixel width.
    cairo_rectangle(cr, 0, 0, 50, 60);
    cairo_fill(cr);
  };
  // 100 by 60 pixels, 20 pixels in from the red scene's corner.
  const TRect bounds{origin.X + 20, origin.Y + 20, origin.X + 120, origin.Y + 80};
  auto popup = TSceneWindow::CreatePopup(host, bounds, true);
  popup->ShowPopup();
  ASSERT_TRUE(PumpUntil([&] { return host.Paints > 0; }));
  PumpFor(80ms);
  GdkWindow* screen = gdk_get_default_root_window();
  // Origin + 30 is 10 pixels into the popup, in its green half.
  EXPECT_EQ(Pixel(screen, origin.X + 30, origin.Y + 40), 0x00FF00u);   // the popup's opaque half
  // Origin + 100 is 80 pixels into the popup, in its transparent half, where the red scene behind
  // shows.
  EXPECT_EQ(Pixel(screen, origin.X + 100, origin.Y + 40), 0xFF0000u);  // seen through the transparent half
  // The popup goes before the form it lies over.
  popup.reset();
  form->Free();
}

// A drop-down list closes, and its window goes, while a modal loop runs
// inside the click or key that chose an entry.
TEST_F(Display, AHostMayFreeItsWindowWhileHandlingAReleaseOrAKey) {
  for (const GdkEventType kind : {GDK_BUTTON_RELEASE, GDK_KEY_PRESS}) {
    SCOPED_TRACE(kind);
    TRecordingHost host;
    // Each kind gets its own host and popup, so the window freed in one run plays no part in the
    // next.
    std::unique_ptr<TSceneWindow> popup = TSceneWindow::CreatePopup(host, {100, 100, 200, 160}, false);
    popup->ShowPopup();
    ASSERT_TRUE(PumpUntil([&] { return host.Paints > 0; }));
    popup->SetFocus();
    host.Log.clear();
    // The host frees the window from inside the release or key handler.
    host.OnInput = [&] { popup.reset(); };
    if (kind == GDK_BUTTON_RELEASE)
      SendButton(*popup, kind, 1, 150, 20, 10);  // released outside: the window would check its size
    else
      SendKey(gtk_widget_get_toplevel(popup->Widget()), GDK_KEY_a, 0);
    // The handler ran: the popup pointer is now empty.
    EXPECT_FALSE(popup);
    ASSERT_FALSE(host.Log.empty());
    // Only the entry logged before the window was freed: up for a release, keydown for a key, with
    // no key release or character after it.
    EXPECT_EQ(host.Log.size(), 1u) << host.Log.back();  // nothing more reached the host
    // The key press freed the window before its character could be typed.
    EXPECT_TRUE(host.Typed.empty());
  }
}

TEST_F(Display, CompositionResultReachesTheHost) {
  TRecordingHost host;
  TForm* form = ShowForm(host);
  form->ClientWindow()->SetFocus();
  GtkWidget* window = form->Handle();
  // The simple input method composes a character from its hex code:
  // Ctrl+Shift+U, the digits, then space.
  SendKey(window, GDK_KEY_U, GDK_CONTROL_MASK | GDK_SHIFT_MASK);
  // The U and then both modifiers are released, so the input method is in hex entry before the
  // digits arrive.
  SendKey(window, GDK_KEY_U, GDK_CONTROL_MASK | GDK_SHIFT_MASK, false);
  SendKey(window, GDK_KEY_Shift_L, GDK_CONTROL_MASK | GDK_SHIFT_MASK, false);
  SendKey(window, GDK_KEY_Control_L, GDK_CONTROL_MASK, false);
  // 4, e, 2, d spell U+4E2D, the code of 中; space commits it.
  for (unsigned key : {GDK_KEY_4, GDK_KEY_e, GDK_KEY_2, GDK_KEY_d, GDK_KEY_space}) Type(window, key);
  PumpFor(20ms);
  EXPECT_EQ(host.Composed, u"中");
  EXPECT_TRUE(host.Typed.empty());  // the composing keys typed nothing themselves
  form->Free();
}

TEST_F(Display, InternalDragDropsOnAnotherWindowAndRefusesItself) {
  TRecordingHost sourceHost, targetHost;
  TForm* source = ShowForm(sourceHost);
  TForm* target = ShowForm(targetHost);
  // Side by side with a gap, so a point over one window is never over the other.
  source->SetBounds(50, 50, 200, 120);
  target->SetBounds(400, 50, 200, 120);
  PumpFor(80ms);
  TSceneWindow& from = *source->ClientWindow();
  TSceneWindow& to = *target->ClientWindow();
  rtl::TObject dragged;
  // The source refuses drops of its own dragged object; the target accepts everything.
  sourceHost.Accept = [&](const TDropData& data) { return data.Source != &dragged; };  // no drop on itself
  sourceHost.Log.clear();
  targetHost.Log.clear();

  // Screen origins of the two scenes, used to turn target points into positions relative to the
  // source.
  const TPoint a = from.ClientToScreen({0, 0}), b = to.ClientToScreen({0, 0});
  from.BeginInternalDrag(&dragged);
  EXPECT_TRUE(from.InternalDragging());
  EXPECT_TRUE(from.HasCapture());  // the pointer stays with the drag outside the window
  // Motion is given in screen coordinates; each host sees it relative to its own scene, 20,20 here
  // and 30,40 over the target.
  SendMotion(from, a.X + 20, a.Y + 20);
  SendMotion(from, b.X + 30, b.Y + 40);
  // The release is given relative to the source window: the target point 31,41 plus the offset b -
  // a between the two origins.
  SendButton(from, GDK_BUTTON_RELEASE, 1, b.X + 31 - a.X, b.Y + 41 - a.Y, 10);
  EXPECT_FALSE(from.InternalDragging());
  EXPECT_FALSE(from.HasCapture());
  // The source sees its own hover, a leave when the pointer moves to the target, then the end of
  // the drag with a drop.
  EXPECT_EQ(sourceHost.Log, (std::vector<std::string>{"dragover 20,20", "dragleave", "ended dropped"}));
  // The target sees the motion and then the release as hover, followed by the drop at the release
  // point.
  EXPECT_EQ(targetHost.Log, (std::vector<std::string>{"dragover 30,40", "dragover 31,41", "drop 31,41"}));
  ASSERT_EQ(targetHost.Dropped.size(), 1u);
  EXPECT_EQ(targetHost.Dropped[0].Source, &dragged);

  // Released over itself: refused, nothing dropped.
  sourceHost.Log.clear();
  from.BeginInternalDrag(&dragged);
  SendMotion(from, a.X + 60, a.Y + 60);
  // Released at 61,61 inside the source: asked once more, it refuses, and the drag ends refused.
  SendButton(from, GDK_BUTTON_RELEASE, 1, 61, 61, 20);
  EXPECT_EQ(sourceHost.Log, (std::vector<std::string>{"dragover 60,60", "dragover 61,61", "dragleave", "ended refused"}));
  target->Free();
  source->Free();
}

TEST_F(Display, PopupMenuOpensAndRunsItsItem) {
  auto* owner = new TForm(nullptr);
  auto* popup = new TPopupMenu(owner);
  auto* copy = new TMenuItem(owner);
  copy->SetCaption(u"&Copy");
  auto* paste = new TMenuItem(owner);
  paste->SetCaption(u"Paste");
  paste->SetEnabled(false);
  popup->Items()->Add(copy);
  popup->Items()->Add(paste);
  int popups = 0, copies = 0;
  popup->OnPopup = [&](rtl::TObject*) { ++popups; };
  copy->OnClick = [&](rtl::TObject*) { ++copies; };
  owner->Show();
  // Opens at screen position 200,150; OnPopup runs once by the time the items are shown.
  popup->Popup(200, 150);
  GtkWidget* item = popup->ItemWidget(copy);
  ASSERT_NE(item, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return gtk_widget_get_mapped(item); }));
  EXPECT_EQ(popups, 1);
  // A disabled item stays in the menu but cannot be chosen.
  EXPECT_FALSE(gtk_widget_get_sensitive(popup->ItemWidget(paste)));
  // Activating the widget runs the item's OnClick.
  gtk_menu_item_activate(GTK_MENU_ITEM(item));
  EXPECT_EQ(copies, 1);
  // Closing unmaps the menu; the items stay owned by the form.
  popup->ClosePopup();
  EXPECT_TRUE(PumpUntil([&] { return !gtk_widget_get_mapped(item); }));
  owner->Free();
}

TEST_F(Display, FileAndColourDialogsReturnTheChoice) {
  TSaveDialog save(nullptr);
  save.Filter = "Text (*.txt)|*.txt|All (*.*)|*.*";
  // FilterIndex counts from 1, so 2 selects All (*.*), the filter the chooser must show.
  save.FilterIndex = 2;
  // The chosen name report has no extension, so DefaultExt makes it report.txt.
  save.DefaultExt = "txt";
  const std::string folder = ::testing::TempDir();
  std::string shownFilter;
  AnswerWhenShown([&](GtkWidget* window) {
    if (!GTK_IS_FILE_CHOOSER_DIALOG(window)) return false;
    auto* chooser = GTK_FILE_CHOOSER(window);
    shownFilter = gtk_file_filter_get_name(gtk_file_chooser_get_filter(chooser));
    // Points the chooser at the test's temporary folder so the file is not written elsewhere.
    gtk_file_chooser_set_current_folder(chooser, folder.c_str());
    gtk_file_chooser_set_current_name(chooser, "report");
    gtk_dialog_response(GTK_DIALOG(window), GTK_RESPONSE_ACCEPT);
    return true;
  });
  ASSERT_TRUE(save.Execute());
  EXPECT_EQ(shownFilter, "All (*.*)");
  EXPECT_EQ(std::filesystem::path(save.FileName).filename(), "report.txt");
  // The index is read back from the filter in use when the dialog closed.
  EXPECT_EQ(save.FilterIndex, 2);

  // An open dialog starts in its folder (not on GTK's "Recent" list) and
  // takes a bare name as a file of that folder.
  const std::filesystem::path start = std::filesystem::path(folder) / ("open-" + std::to_string(getpid()));
  // Named with the process id so runs at the same time do not share the folder.
  std::filesystem::create_directories(start);
  std::ofstream(start / "chosen.txt") << "x";
  TOpenDialog open(nullptr);
  open.InitialDir = start.string();
  // A bare name with no folder: the dialog must take it as a file in InitialDir.
  open.FileName = "chosen.txt";
  std::string startFolder;
  AnswerWhenShown([&](GtkWidget* window) {
    if (!GTK_IS_FILE_CHOOSER_DIALOG(window)) return false;
    gchar* current = gtk_file_chooser_get_current_folder(GTK_FILE_CHOOSER(window));
    startFolder = current ? current : "";
    g_free(current);
    gtk_dialog_response(GTK_DIALOG(window), GTK_RESPONSE_ACCEPT);
    return true;
  });
  const bool opened = open.Execute();
  // Removed before the checks so a failed assertion does not leave the folder behind.
  std::filesystem::remove_all(start);
  ASSERT_TRUE(opened);
  EXPECT_EQ(startFolder, start.string());
  EXPECT_EQ(open.FileName, (start / "chosen.txt").string());

  TColorDialog colour(nullptr);
  AnswerWhenShown([](GtkWidget* window) {
    if (!GTK_IS_COLOR_CHOOSER_DIALOG(window)) return false;
    // Red 1 and green 0.5: 0.5 × 255 = 127.5 becomes 0x80 in the result.
    const GdkRGBA orange{1.0, 0.5, 0.0, 1.0};
    gtk_color_chooser_set_rgba(GTK_COLOR_CHOOSER(window), &orange);
    gtk_dialog_response(GTK_DIALOG(window), GTK_RESPONSE_OK);
    return true;
  });
  ASSERT_TRUE(colour.Execute());
  EXPECT_EQ(colour.Color, 0x0080FF);  // 0x00BBGGRR
}

// The program hands its own captions over: GTK's would follow the process
// locale, not the language the window shows.
TEST_F(Display, FileChoosersShowTheProgramsButtonCaptions) {
  TDialogButtons chinese;
  // Captions the file choosers take instead of GTK's own translations.
  chinese.Cancel = u"取消", chinese.Open = u"打开", chinese.Save = u"保存";
  SetDialogButtons(chinese);
  TSaveDialog save(nullptr);
  TOpenDialog open(nullptr);
  // TSaveDialog is used through its TOpenDialog base, so both kinds run through the same loop.
  for (TOpenDialog* dialog : {static_cast<TOpenDialog*>(&save), &open}) {
    std::vector<std::string> labels;
    AnswerWhenShown([&](GtkWidget* window) {
      if (!GTK_IS_FILE_CHOOSER_DIALOG(window)) return false;
      labels.clear();
      // The accept button must read Save or Open by dialog kind, and Cancel as given.
      for (int response : {GTK_RESPONSE_ACCEPT, GTK_RESPONSE_CANCEL})
        labels.push_back(gtk_button_get_label(GTK_BUTTON(gtk_dialog_get_widget_for_response(GTK_DIALOG(window), response))));
      gtk_dialog_response(GTK_DIALOG(window), GTK_RESPONSE_CANCEL);
      return true;
    });
    // Cancelled, so Execute returns false; only the labels matter here.
    EXPECT_FALSE(dialog->Execute());
    EXPECT_EQ(labels, (std::vector<std::string>{dialog == &save ? "保存" : "打开", "取消"}));
  }
  // Restores the default captions for the tests that follow.
  SetDialogButtons({});
}

TEST_F(Display, DemoFormScreenshot) {
  TRecordingHost host;
  // Light grey background, with a blue strip 130 pixels wide and a line of text drawn over it by
  // Decorate.
  host.Red = 0.95, host.Green = 0.95, host.Blue = 0.96;
  host.Decorate = [](cairo_t* cr) {
    cairo_set_source_rgb(cr, 0.16, 0.45, 0.78);
    cairo_rectangle(cr, 0, 0, 130, 400);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0.2, 0.2, 0.2);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 16);
    cairo_move_to(cr, 150, 40);
    cairo_show_text(cr, "esctool demo form");
  };
  auto* form = new TForm(nullptr);
  form->SetCaption(u"esctool demo");
  auto* menu = new TMainMenu(form);
  for (const char16_t* caption : {u"&File", u"&Device", u"&Version", u"&Help"}) {
    auto* item = new TMenuItem(form);
    item->SetCaption(caption);
    menu->Items()->Add(item);
  }
  form->SetMenu(menu);
  form->SetClientWidth(400);
  form->SetClientHeight(300);
  form->SetClientHost(&host);
  // A picture of a colour, of width x height.
  const auto picture = [](int width, int height) {
    rtl::TBitmap bitmap(width, height, rtl::TPixelFormat::pf32bit);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) bitmap.SetPixelColor(x, y, {0x28, 0x73, 0xC7});
    return bitmap;
  };
  form->SetIcon(picture(16, 16));
  // An empty bitmap is ignored: the 16 pixel icon set above is still the one checked below.
  form->SetIcon(rtl::TBitmap());  // no picture: the form keeps its icon
  form->Show();
  ASSERT_TRUE(PumpUntil([&] { return host.Paints > 0 && Mapped(form); }));
  PumpFor(100ms);
  GdkPixbuf* shown = gtk_window_get_icon(GTK_WINDOW(form->Handle()));
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(gdk_pixbuf_get_width(shown), 16);
  // A large picture is scaled down to fit the largest icon desktops show.
  form->SetIcon(picture(1024, 512));
  // The 1024x512 picture keeps its 2:1 ratio, scaled to kIconSide wide.
  shown = gtk_window_get_icon(GTK_WINDOW(form->Handle()));
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(gdk_pixbuf_get_width(shown), TForm::kIconSide);
  EXPECT_EQ(gdk_pixbuf_get_height(shown), TForm::kIconSide / 2);
  const auto shot = test_support::SaveWindowShot(form->Handle(), "demo_form");
  ASSERT_TRUE(shot);
  // The shot covers the whole window, so it is at least the 300 pixel client height.
  EXPECT_GE(shot->height, 300);
  form->Free();
}

}  // namespace
}  // namespace gui
