// A scene on a real window (run under xvfb-run), drawn by either back-end:
// what it paints reaches the screen, only its dirty areas are repainted, and
// clicks and keys reach its nodes.
#include "ui/window/vg_scenehost.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <string>
#include <vector>

#include "platform/gui/GuiInit.h"
#include "tests/support/gui_events.h"
#include "tests/support/gui_pump.h"
#include "tests/support/skip_or_fail.h"
#include "tests/support/vg_scene_form.h"
#include "tests/support/window_shot.h"
#include "tests/ui/window/filled_shape.h"
#include "tests/ui/window/xtest_input.h"
#include "ui/render/vg_canvas_d2d.h"
#include "ui/render/vg_canvas_gdip.h"
#include "ui/render/vg_objects.h"

namespace vg {
namespace {

using namespace std::chrono_literals;
using test_support::FilledShape;
using test_support::PumpFor;
using test_support::PumpUntil;
using test_support::ScreenPixel;

// The background: keeps the dirty rectangles of every pass it paints in.
class TProbeBackground : public TvgRectangle {
 public:
  using TvgRectangle::TvgRectangle;
  // Copies the scene's update rectangles before drawing itself, so a test can see which areas each
  // pass was asked to repaint.
  void Paint() override {
    IvgScene* scene = GetScene();
    for (int i = 0; i < scene->GetUpdateRectsCount(); ++i) Dirty.push_back(scene->GetUpdateRect(i));
    TvgRectangle::Paint();
  }
  // Grows with every pass; tests clear it before the change they want to observe.
  std::vector<TvgRect> Dirty;
};

// The back-end the scene draws with: "GdiPlus" or "D2D".
class SceneOnScreen : public test_support::SceneFormTest<::testing::TestWithParam<std::string>> {
 protected:
  // Set before any test opens a display: GTK's built-in simple input context handles typed keys,
  // and NO_AT_BRIDGE keeps GTK from starting the accessibility bridge.
  static void SetUpTestSuite() {
    setenv("GTK_IM_MODULE", "gtk-im-context-simple", 1);
    setenv("NO_AT_BRIDGE", "1", 1);
  }
  void SetUp() override {
    // With no display, SkipOrFail decides the outcome and the setup stops here.
    if (!gui::InitGui()) return test_support::SkipOrFail("no display");
    gui::RegisterGuiClasses();
    vgStartCore();
    RegisterShapeClasses();
    StartGdiPlusBackEnd();
    // D2D has its own setter; GdiPlus is chosen by making its canvas class the default, after its
    // back-end has started.
    if (GetParam() == "D2D")
      SetD2DDefault();
    else
      DefaultCanvasClass = &TvgCanvasGdiPlus::Class;
    // CreateForm, from the fixture base, supplies the form and the scene used below.
    CreateForm();
    // The probe is the scene's root and backdrop, so every pass paints it and logs its dirty
    // rectangles.
    root = new TProbeBackground(nullptr);
    root->Fill()->SetSolidColor(0xFFE0E0E0);
    root->Stroke()->SetStyle(vgBrushNone);
    scene->AddObject(root);
  }
  void TearDown() override { DestroyForm(); }
  // Shows the form at the given client size, stops the test on a fatal failure there, and then
  // lets the first paint settle.
  void Show(int width, int height) {
    ASSERT_NO_FATAL_FAILURE(ShowForm(width, height));
    PumpFor(50ms);
  }
  gui::TSceneWindow* Window() { return form->ClientWindow(); }
  // Reads the screen pixel at a point in the scene window's client area; the checks compare it
  // without the alpha byte of the fill colours.
  std::uint32_t Pixel(int x, int y) { return ScreenPixel(*Window(), x, y); }

  TProbeBackground* root = nullptr;
};

TEST_P(SceneOnScreen, ShowsTheSceneAndRepaintsOnlyTheDirtyAreas) {
  auto* red = FilledShape<TvgRectangle>(root, 10, 10, 50, 40, 0xFFFF0000);
  FilledShape<TvgEllipse>(root, 100, 10, 60, 40, 0xFF0000FF);
  // At 200 by 120 the test checks a point inside each shape and one in the bottom right of the
  // backdrop.
  Show(200, 120);
  EXPECT_EQ(Pixel(35, 30), 0xFF0000u);
  EXPECT_EQ(Pixel(130, 30), 0x0000FFu);
  EXPECT_EQ(Pixel(190, 110), 0xE0E0E0u);

  // The background changes unseen; only the red shape asks for a repaint.
  scene->SetDisableUpdate(true);
  root->Fill()->SetSolidColor(0xFFFFFFFF);
  // Updates resume, yet the backdrop's colour change is not queued, so its new colour shows only
  // where a later pass repaints.
  scene->SetDisableUpdate(false);
  // Cleared so that only the passes caused by the next change are logged.
  root->Dirty.clear();
  red->Fill()->SetSolidColor(0xFF00FF00);
  // Waits for the pass, then pumps a little longer so any extra pass would be logged before the
  // count is checked.
  ASSERT_TRUE(PumpUntil([&] { return !root->Dirty.empty(); }));
  PumpFor(30ms);
  ASSERT_EQ(root->Dirty.size(), 1u);
  const TvgRect dirty = root->Dirty[0];
  // The single rectangle covers the red shape, x 10 to 60, but stops before the ellipse at x 100.
  EXPECT_LE(dirty.Left, 10);
  EXPECT_GE(dirty.Right, 60);
  EXPECT_LT(dirty.Right, 100);
  EXPECT_EQ(Pixel(35, 30), 0x00FF00u);
  // The ellipse lies outside the dirty area, so it keeps its colour.
  EXPECT_EQ(Pixel(130, 30), 0x0000FFu);
  EXPECT_EQ(Pixel(80, 100), 0xE0E0E0u);  // outside the dirty area: what was there before
}

TEST_P(SceneOnScreen, ClicksAndTypedTextReachNodes) {
  auto* box = FilledShape<TvgRectangle>(root, 10, 10, 50, 40, 0xFFFFFFFF);
  box->SetCanFocused(true);
  std::vector<std::string> events;
  box->OnMouseDown = [&](rtl::TObject*, TvgMouseButton, TvgShiftState, float x, float y) {
    events.push_back("down " + std::to_string(int(x)) + "," + std::to_string(int(y)));
  };
  box->OnClick = [&](rtl::TObject*) { events.push_back("click"); };
  box->OnKeyDown = [&](rtl::TObject*, std::uint16_t& key, char16_t& ch, TvgShiftState) {
    events.push_back("keydown " + std::to_string(key) + "," + std::to_string(int(ch)));
  };
  box->OnKeyUp = [&](rtl::TObject*, std::uint16_t& key, char16_t& ch, TvgShiftState) {
    if (key == 0) events.push_back("keyup 0," + std::to_string(int(ch)));
  };
  Show(200, 120);
  gui::TSceneWindow& window = *Window();
  // Press and release go straight to the window with event times 50 ms apart; the box at (10, 10)
  // gets the press at (20, 25) minus its origin, which is 10,15.
  test_support::SendButton(window, GDK_BUTTON_PRESS, 1, 20, 25, 1000);
  test_support::SendButton(window, GDK_BUTTON_RELEASE, 1, 20, 25, 1050);
  EXPECT_EQ(events, (std::vector<std::string>{"down 10,15", "click"}));
  // A press on a node that can take focus makes it the focused node.
  EXPECT_EQ(scene->GetFocused(), box);

  events.clear();
  // b on its own, then c with Control held, both typed into the form's window.
  test_support::Type(form->Handle(), GDK_KEY_b);
  test_support::Type(form->Handle(), GDK_KEY_c, GDK_CONTROL_MASK);
  PumpFor(20ms);
  // The handlers may log other events, such as keys for the modifier itself; only strings from
  // this list are kept, in the order they were seen.
  const std::vector<std::string> expected{"keydown 66,0", "keydown 0,98", "keydown 0,99", "keyup 0,99"};
  std::vector<std::string> seen;
  for (const std::string& e : events)
    if (std::find(expected.begin(), expected.end(), e) != expected.end()) seen.push_back(e);
  EXPECT_EQ(seen, expected);
}

// Input handled, the actions of the scene's controls update once the loop
// has nothing left to do: once for all the input before that, never without.
TEST_P(SceneOnScreen, InputHasTheActionsUpdateWhenTheLoopIsIdle) {
  // Owned by the test; counts every OnUpdate call.
  TvgOwned<rtl::TAction> action(new rtl::TAction(nullptr));
  int updates = 0;
  action->SetOnUpdate([&](rtl::TObject*) { ++updates; });
  auto* control = new TvgControl(nullptr);
  control->SetParent(root);
  control->SetAction(action.get());
  test_support::MovePointer(0, 0);  // off the form: showing it brings no pointer input
  Show(200, 120);
  // 300 ms of idle loop without input must leave the count at 0.
  PumpFor(300ms);
  EXPECT_EQ(updates, 0) << "without input";

  gui::TSceneWindow& window = *Window();
  test_support::SendButton(window, GDK_BUTTON_PRESS, 1, 20, 25, 1000);
  test_support::SendButton(window, GDK_BUTTON_RELEASE, 1, 20, 25, 1050);
  test_support::Type(form->Handle(), GDK_KEY_a);
  // The sends return before the loop goes idle again, so no update has run yet.
  EXPECT_EQ(updates, 0) << "not while the input is handled";
  PumpFor(300ms);
  // Three inputs give one update, because all of them are handled before the loop first goes idle.
  EXPECT_EQ(updates, 1);

  const gui::TPoint client = window.ClientToScreen({0, 0});
  // A click through XTest at the centre of the 200 by 120 client area.
  test_support::ClickAt(client.X + 100, client.Y + 60);
  EXPECT_TRUE(PumpUntil([&] { return updates > 1; }, 2000ms)) << "a click from the X server";
  PumpFor(300ms);
  // The count after one idle period counts as settled; another 300 ms must add nothing.
  const int settled = updates;
  PumpFor(300ms);
  EXPECT_EQ(updates, settled) << "nothing more once the input is over";
}

// Takes Escape away from the scene while `consume` is set.
class TEscapeTaker : public TvgRectangle {
 public:
  using TvgRectangle::TvgRectangle;
  void DialogKey(std::uint16_t& key, TvgShiftState) override {
    // Setting the key to 0 marks Escape as taken; with consume off, Escape passes on and cancels
    // the modal form.
    if (consume && key == 27) key = 0;
  }
  bool consume = true;
};

TEST_P(SceneOnScreen, EscapeTheTreeLeavesClosesTheModalForm) {
  auto* taker = new TEscapeTaker(nullptr);
  taker->SetParent(root);
  form->SetClientWidth(200);
  form->SetClientHeight(120);
  host = std::make_unique<TvgSceneHost>(*scene, *form);
  // Both timeouts read it through a raw pointer while ShowModal runs its loop.
  struct Script {
    gui::TForm* form;
    bool thenOk;
  };
  auto run = [&](bool thenOk) {
    Script script{form, thenOk};
    // At 100 ms the modal loop is running; the scene window gets focus and then receives Escape.
    g_timeout_add(100, [](gpointer data) -> gboolean {
      auto* s = static_cast<Script*>(data);
      s->form->ClientWindow()->SetFocus();
      test_support::Type(s->form->Handle(), GDK_KEY_Escape);
      return G_SOURCE_REMOVE;
    }, &script);
    // At 300 ms: if the tree took Escape the form is still modal, and OK closes it; if not, the
    // form already closed with Cancel, and thenOk is false.
    g_timeout_add(300, [](gpointer data) -> gboolean {
      auto* s = static_cast<Script*>(data);
      if (s->thenOk) s->form->SetModalResult(gui::mrOk);
      return G_SOURCE_REMOVE;
    }, &script);
    const gui::TModalResult result = form->ShowModal();
    PumpFor(250ms);  // lets the second timeout pass before the script goes
    return result;
  };
  EXPECT_EQ(run(true), gui::mrOk);  // the tree took Escape
  taker->consume = false;
  // Escape now passes the tree and closes the form with Cancel; no OK is scripted.
  EXPECT_EQ(run(false), gui::mrCancel);
}

TEST_P(SceneOnScreen, TransparentSceneShowsWhatLiesBehindAndRedrawsOncePerChange) {
  // Below: an opaque white form at the same place.
  gui::TForm* below = new gui::TForm(nullptr);
  below->SetBorderStyle(gui::bsNone);
  // A borderless opaque white form, centred on the screen at the test form's client size.
  below->SetPosition(gui::poScreenCenter);
  below->SetClientWidth(200);
  below->SetClientHeight(120);
  TvgOwned<TvgScene> white(new TvgScene(nullptr));
  auto* paper = FilledShape<TvgRectangle>(nullptr, 0, 0, 200, 120, 0xFFFFFFFF);
  white->AddObject(paper);
  auto paperHost = std::make_unique<TvgSceneHost>(*white, *below);
  below->Show();
  ASSERT_TRUE(PumpUntil([&] { return white->DrawCount() > 0; }));

  form->SetBorderStyle(gui::bsNone);
  // With a transparent scene and no backdrop fill, only the disc is painted, and the rest of the
  // window lets the white form show through.
  scene->SetTransparency(true);
  root->Fill()->SetStyle(vgBrushNone);
  auto* disc = FilledShape<TvgEllipse>(root, 10, 10, 40, 40, 0xFFFF0000);
  Show(200, 120);
  GdkWindow* screen = gdk_get_default_root_window();
  const gui::TPoint origin = Window()->ClientToScreen({0, 0});
  auto behind = [&](int x, int y) { return test_support::Pixel(screen, origin.X + x, origin.Y + y); };
  // Reads the root window, so the screen shows what lies behind as well; waits until the disc
  // appears.
  ASSERT_TRUE(PumpUntil([&] { return behind(30, 30) == 0xFF0000u; }));
  EXPECT_EQ(behind(190, 10), 0xFFFFFFu) << "the white form shows through";

  // Draw passes so far; moving the disc must add exactly one.
  const int passes = scene->DrawCount();
  disc->Position()->SetPoint({100, 10});
  EXPECT_TRUE(PumpUntil([&] { return behind(120, 30) == 0xFF0000u; })) << "the change is drawn";
  PumpFor(50ms);
  EXPECT_EQ(scene->DrawCount(), passes + 1) << "one pass per change";
  // The disc's old place now shows the white form behind.
  EXPECT_EQ(behind(30, 30), 0xFFFFFFu);

  // The host is released before its form is freed.
  paperHost.reset();
  below->Free();
}

TEST_P(SceneOnScreen, DemoFormScreenshot) {
  // Paints a sample scene, saves a shot of the form named after the back-end, and checks a pixel
  // inside the 130 wide panel on the left.
  root->Fill()->SetSolidColor(0xFFF2F2F5);
  FilledShape<TvgRectangle>(root, 0, 0, 130, 300, 0xFF2873C7);
  auto* button = FilledShape<TvgRoundRect>(root, 160, 220, 100, 32, 0xFF2873C7);
  button->Stroke()->SetStyle(vgBrushSolid);
  FilledShape<TvgEllipse>(root, 300, 60, 70, 70, 0xFFE8A33D);
  auto* title = FilledShape<TvgText>(root, 150, 20, 240, 30, 0xFF333333);
  title->SetText(u"esctool demo scene");
  title->Font()->SetSize(16);
  form->SetCaption(u"esctool demo");
  Show(400, 300);
  EXPECT_TRUE(test_support::SaveWindowShot(form->Handle(), "demo_scene_form_" + GetParam()));
  EXPECT_EQ(Pixel(60, 150), 0x2873C7u);
}

// Runs every test once per back-end; the name generator uses the parameter, so the cases are named
// GdiPlus and D2D.
INSTANTIATE_TEST_SUITE_P(BothBackEnds, SceneOnScreen, ::testing::Values("GdiPlus", "D2D"),
                         [](const auto& test) { return test.param; });

}  // namespace
}  // namespace vg
