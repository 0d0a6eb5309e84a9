// A combo box on a real window (run under xvfb-run) with the built-in
// style and the drop-down in a popup window of its own: a click opens it, a
// click on an item chooses that item and closes it; then the combo track
// bar's drop-down opens the same way. Input goes through the X server, as a
// user's would. Saved as screenshots, with a list box and a combo text box
// beside them. An entry far wider than the box shows only inside the box's
// face and inside its list.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/artifacts.h"
#include "tests/support/gui_events.h"
#include "tests/support/gui_pump.h"
#include "tests/support/vg_scene_form.h"
#include "tests/support/window_shot.h"
#include "tests/ui/window/xtest_input.h"
#include "ui/controls/vg_controls.h"
#include "ui/window/vg_popupwindow.h"

namespace vg {
namespace {

using namespace std::chrono_literals;
using test_support::ClickAt;
using test_support::OpenPopupWindow;
using test_support::PumpFor;
using test_support::PumpUntil;

using Shot = std::unique_ptr<GdkPixbuf, void (*)(gpointer)>;

// Pixels that differ between two shots of one size, inside `area` (shot
// pixels) and outside it.
struct ChangedPixels {
  int inside = 0;
  int outside = 0;
};

ChangedPixels Compare(GdkPixbuf* before, GdkPixbuf* after, const TvgRect& area) {
  ChangedPixels changed;
  const int stride = gdk_pixbuf_get_rowstride(before), channels = gdk_pixbuf_get_n_channels(before);
  const guchar* a = gdk_pixbuf_read_pixels(before);
  const guchar* b = gdk_pixbuf_read_pixels(after);
  for (int y = 0; y < gdk_pixbuf_get_height(before); ++y)
    for (int x = 0; x < gdk_pixbuf_get_width(before); ++x) {
      const int at = y * stride + x * channels;
      if (std::equal(a + at, a + at + channels, b + at)) continue;
      ++(vgPtInRect({float(x) + 0.5f, float(y) + 0.5f}, area) ? changed.inside : changed.outside);
    }
  return changed;
}

class ComboOnScreen : public test_support::ControlsFormTest<> {
 protected:
  void SetUp() override {
    SetUpControlsForm(u"esctool combo box", test_support::Popups::InWindows);
    if (IsSkipped() || HasFatalFailure()) return;
    root->SetBounds(0, 0, 420, 200);
  }
};

TEST_F(ComboOnScreen, AClickOpensTheDropDownAndAClickOnAnItemChoosesIt) {
  auto* combo = new TvgStringComboBox(nullptr);
  combo->SetParent(root);
  combo->SetBounds(20, 20, 160, 22);
  combo->SetDropDownCount(6);
  combo->Items()->SetCommaText(u"Soft,Medium,Hard,\"Very hard\"");
  combo->SetItemIndex(0);
  int changes = 0;
  combo->OnChange = [&](rtl::TObject*) { ++changes; };
  // A list beside it, for the screenshots: shaded odd rows, check boxes,
  // the current item marked.
  auto* list = new TvgListBox(nullptr);
  list->SetParent(root);
  list->SetBounds(220, 20, 180, 120);
  list->SetAlternatingRowBackground(true);
  list->SetShowCheckboxes(true);
  for (const char16_t* text : {u"Brake", u"Timing", u"Start power", u"Cut-off", u"Governor", u"Direction", u"Beacon"}) {
    auto* item = new TvgListBoxItem(nullptr);
    item->SetText(text);
    item->SetParent(list);
  }
  list->ItemByIndex(2)->SetIsChecked(true);
  list->SetItemIndex(1);
  list->SetHideSelectionUnfocused(false);
  // The text boxes with drop-downs, below.
  auto* editable = new TvgComboTextBox(nullptr);
  editable->SetParent(root);
  editable->SetBounds(20, 110, 160, 22);
  editable->Items()->SetCommaText(u"1000,2000,4000");
  editable->SetItemIndex(1);
  auto* track = new TvgComboTrackBar(nullptr);
  track->SetParent(root);
  track->SetBounds(20, 150, 160, 22);
  track->SetMax(100);
  track->SetValue(40);
  ASSERT_NO_FATAL_FAILURE(ShowForm(420, 200));
  PumpFor(50ms);
  EXPECT_TRUE(test_support::SaveWindowShot(form->Handle(), "combobox_before_first_opening"));

  // A page being built opens and closes each option list twice at once:
  // no window shows and nothing stays open.
  for (int i = 0; i < 4; ++i) combo->DropDown();
  EXPECT_EQ(OpenPopupWindow(), nullptr);
  PumpFor(100ms);
  EXPECT_EQ(OpenPopupWindow(), nullptr);
  EXPECT_FALSE(combo->Popup()->IsOpen());
  EXPECT_TRUE(OpenPopups().empty());

  const gui::TPoint client = form->ClientWindow()->ClientToScreen({0, 0});
  ClickAt(client.X + 100, client.Y + 31);
  ASSERT_TRUE(PumpUntil([&] { return OpenPopupWindow() != nullptr; }, 2000ms));
  PumpFor(300ms);
  GtkWidget* window = OpenPopupWindow();
  int x = 0, y = 0;
  gdk_window_get_origin(gtk_widget_get_window(window), &x, &y);
  EXPECT_EQ(x, client.X + 20);
  EXPECT_EQ(y, client.Y + 42) << "right below the box";
  EXPECT_EQ(gtk_widget_get_allocated_width(window), 160);
  GdkPixbuf* shot = gdk_pixbuf_get_from_window(gdk_get_default_root_window(), client.X, client.Y, 420, 200);
  ASSERT_NE(shot, nullptr);
  EXPECT_TRUE(gdk_pixbuf_save(shot, (test_support::ArtifactDir() / "combobox_dropdown.png").c_str(), "png",
                              nullptr, nullptr));
  g_object_unref(shot);

  TvgListBoxItem* hard = combo->ListBox()->ItemByIndex(2);
  const TvgPoint at = hard->LocalToAbsolute({hard->Width() / 2, hard->Height() / 2});
  ClickAt(x + int(at.X), y + int(at.Y));
  ASSERT_TRUE(PumpUntil([&] { return !combo->Popup()->IsOpen(); }, 2000ms));
  EXPECT_EQ(combo->ItemIndex(), 2);
  EXPECT_EQ(changes, 1);
  PumpUntil([&] { return OpenPopupWindow() == nullptr; }, 1000ms);
  EXPECT_EQ(OpenPopupWindow(), nullptr);
  PumpFor(100ms);
  EXPECT_TRUE(test_support::SaveWindowShot(form->Handle(), "combobox_chosen"));

  // The track bar's drop-down opens from the arrow beside its text.
  ClickAt(client.X + 172, client.Y + 161);
  ASSERT_TRUE(PumpUntil([&] { return OpenPopupWindow() != nullptr; }, 2000ms));
  PumpFor(300ms);
  EXPECT_TRUE(track->Popup()->IsOpen());
  shot = gdk_pixbuf_get_from_window(gdk_get_default_root_window(), client.X, client.Y, 420, 240);
  ASSERT_NE(shot, nullptr);
  EXPECT_TRUE(gdk_pixbuf_save(shot, (test_support::ArtifactDir() / "combotrackbar_dropdown.png").c_str(), "png",
                              nullptr, nullptr));
  g_object_unref(shot);
}

TEST_F(ComboOnScreen, AThreeEntryDropDownShowsEveryEntryWhole) {
  auto* combo = new TvgStringComboBox(nullptr);
  combo->SetParent(root);
  combo->SetBounds(20, 20, 160, 22);
  combo->Items()->SetCommaText(u"Forward,\"Forward and brake\",Reverse");
  combo->SetItemIndex(1);
  ASSERT_NO_FATAL_FAILURE(ShowForm(420, 200));
  PumpFor(50ms);
  const gui::TPoint client = form->ClientWindow()->ClientToScreen({0, 0});
  ClickAt(client.X + 100, client.Y + 31);
  ASSERT_TRUE(PumpUntil([&] { return OpenPopupWindow() != nullptr; }, 2000ms));
  PumpFor(300ms);
  EXPECT_EQ(gtk_widget_get_allocated_height(OpenPopupWindow()), 3 * 19 + 4);
  TvgListBox* list = combo->ListBox();
  EXPECT_FALSE(list->FindResource("vscrollbar")->Visual()->Visible());
  GdkPixbuf* shot = gdk_pixbuf_get_from_window(gdk_get_default_root_window(), client.X, client.Y, 420, 200);
  ASSERT_NE(shot, nullptr);
  EXPECT_TRUE(gdk_pixbuf_save(shot, (test_support::ArtifactDir() / "combobox_three_entries.png").c_str(), "png",
                              nullptr, nullptr));
  g_object_unref(shot);
  combo->DropDown();
  PumpUntil([&] { return OpenPopupWindow() == nullptr; }, 1000ms);
}

// A firmware version of 200 characters as the box's current entry, then an
// option of 6,000 characters in its open list, each against the same box
// or list showing a short text: the long text changes pixels inside the
// box, or inside the list, and nowhere else. For the box of each style,
// with its list in a window of its own (as the program opens it) and as an
// overlay in the box's own window, where a list's text could run past it.
TEST_F(ComboOnScreen, ALongEntryShowsOnlyInsideTheBoxAndItsList) {
  struct Row {
    const char* name;
    TvgStringComboBox* (*make)();
    TvgPlacementScene listIn;
  };
  const Row rows[] = {
      {"combobox", [] { return new TvgStringComboBox(nullptr); }, vgPlacementSceneNew},
      {"combobox_overlay", [] { return new TvgStringComboBox(nullptr); }, vgPlacementSceneTarget},
      {"hud_combobox_overlay", []() -> TvgStringComboBox* { return new TvgHudStringComboBox(nullptr); },
       vgPlacementSceneTarget},
  };
  rtl::WideString firmware, option;
  while (firmware.size() < 200) firmware += u"VALTORINE 456A 2.0.7 ";
  firmware.resize(200);
  while (option.size() < 6000) option += u"Brake force follows the throttle curve ";
  option.resize(6000);
  // Labels around the box, as on the firmware page.
  const struct {
    const char16_t* text;
    float x, y;
  } labels[] = {{u"Firmware", 20, 33}, {u"Release notes", 20, 120}, {u"Channel", 330, 33}};
  for (const auto& l : labels) {
    auto* label = new TvgLabel(nullptr);
    label->SetParent(root);
    label->SetBounds(l.x, l.y, 80, 15);
    label->SetText(l.text);
  }
  ASSERT_NO_FATAL_FAILURE(ShowForm(420, 200));
  const gui::TPoint client = form->ClientWindow()->ClientToScreen({0, 0});
  // What the X server shows over the client area, an open list's window included.
  auto shot = [&] {
    return Shot(gdk_pixbuf_get_from_window(gdk_get_default_root_window(), client.X, client.Y, 420, 200),
                g_object_unref);
  };

  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TvgStringComboBox* combo = row.make();
    combo->SetParent(root);
    combo->SetBounds(110, 30, 200, 22);
    combo->Popup()->SetPlacementScene(row.listIn);
    combo->Items()->SetCommaText(u"Soft,Medium,Hard");
    combo->SetItemIndex(1);
    const TvgRect box = combo->GetAbsoluteRect();
    // Once the animations have ended, every scene on screen is drawn whole
    // again, so a text painted past its place would show.
    auto drawnAfresh = [&] {
      ASSERT_TRUE(PumpUntil([] { return !aniThread || aniThread->Count() == 0; }));
      std::vector<std::pair<TvgCustomScene*, int>> scenes{{scene.get(), scene->DrawCount()}};
      root->Repaint();
      if (IvgPopupWindow* window = combo->Popup()->PopupWindow()) {
        scenes.emplace_back(&window->Scene(), window->Scene().DrawCount());
        combo->ListBox()->Repaint();
      }
      ASSERT_TRUE(PumpUntil([&] {
        return std::all_of(scenes.begin(), scenes.end(), [](auto& s) { return s.first->DrawCount() > s.second; });
      }));
    };
    // The pixels that change, inside `area` and outside it, when entry
    // `index` reads `text` instead of its short text; the long look is saved.
    auto lengthen = [&](int index, const rtl::WideString& text, const TvgRect& area, const std::string& shotName,
                        ChangedPixels& changed) {
      ASSERT_NO_FATAL_FAILURE(drawnAfresh());
      const Shot before = shot();
      combo->Items()->SetStrings(index, text);
      ASSERT_NO_FATAL_FAILURE(drawnAfresh());
      const Shot after = shot();
      EXPECT_TRUE(gdk_pixbuf_save(after.get(), (test_support::ArtifactDir() / (shotName + ".png")).c_str(), "png",
                                  nullptr, nullptr));
      changed = Compare(before.get(), after.get(), area);
    };

    ChangedPixels face;
    ASSERT_NO_FATAL_FAILURE(lengthen(1, firmware, box, std::string(row.name) + "_long_entry", face));
    EXPECT_GT(face.inside, 0) << "the long entry shows in the box";
    EXPECT_EQ(face.outside, 0) << "pixels changed outside the box";

    ClickAt(client.X + int(box.Left + vgRectWidth(box) / 2), client.Y + int(box.Top + vgRectHeight(box) / 2));
    ASSERT_TRUE(PumpUntil([&] { return combo->Popup()->IsOpen(); }));
    if (row.listIn == vgPlacementSceneNew) {
      ASSERT_TRUE(PumpUntil([] { return OpenPopupWindow() != nullptr; }));
    }
    TvgRect list = combo->ListBox()->GetAbsoluteRect();
    if (GtkWidget* window = OpenPopupWindow()) {
      int x = 0, y = 0;
      gdk_window_get_origin(gtk_widget_get_window(window), &x, &y);
      vgOffsetRect(list, float(x - client.X), float(y - client.Y));
    }
    ChangedPixels open;
    ASSERT_NO_FATAL_FAILURE(lengthen(2, option, list, std::string(row.name) + "_long_entry_open", open));
    EXPECT_GT(open.inside, 0) << "the long entry shows in the list";
    EXPECT_EQ(open.outside, 0) << "pixels changed outside the list";

    combo->DropDown();
    ASSERT_TRUE(PumpUntil([&] { return !combo->Popup()->IsOpen() && OpenPopupWindow() == nullptr; }));
    combo->Free();
  }
}

}  // namespace
}  // namespace vg
