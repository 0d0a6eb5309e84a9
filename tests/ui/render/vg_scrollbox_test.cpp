/*
 * Tests a scroll box built from a resource style: its bars show and hide with the size of the
 * content, and the wheel, drag, fling and ScrollTo move the view. Hit testing drops content that
 * lies outside the view. The fixture loads the style into a resource book, builds a 300 by 300
 * embedded scene that draws on a recording canvas, and applies the style to a 100 by 100 box.
 * Every test starts from that empty box, and children added to it move into its content layout. A
 * standalone test checks how a lone scroll bar clamps its values.
 */
#include "ui/render/vg_scrollbox.h"

#include <gtest/gtest.h>

#include <utility>

#include "platform/rtl/Strings.h"
#include "tests/support/vg_anim_fakes.h"
#include "tests/support/vg_scene_fakes.h"
#include "ui/core/vg_scene.h"
#include "ui/render/vg_layouts.h"

using namespace vg;
using namespace vgtest;

namespace {

// A view area filling the box but for a 10 px vertical bar at the right
// and a 10 px horizontal bar at the bottom.
constexpr const char* kStyle = R"(object TvgLayout
  object TvgLayout
    ResourceName = 'scrollboxstyle'
    Width = 100
    Height = 100
    object TvgScrollBar
      ResourceName = 'vscrollbar'
      Align = vaRight
      Width = 10
      Orientation = vgVertical
    end
    object TvgScrollBar
      ResourceName = 'hscrollbar'
      Align = vaBottom
      Height = 10
    end
    object TvgLayout
      ResourceName = 'content'
      Align = vaClient
    end
  end
end
)";

// The fake one-shot timers and animation clock are declared first, so they are destroyed after the
// book and the scene.
struct ScrollScene : ::testing::Test {
  ManualOneShots timers;
  FakeAniClock clock;
  TvgOwned<TvgResources> book{new TvgResources(nullptr)};
  TvgOwned<TvgScene> scene{new TvgScene(nullptr)};
  TvgLayout* root = nullptr;
  TvgScrollBox* box = nullptr;
  // Holds the default canvas class found at SetUp; TearDown puts it back.
  TvgCanvasClass previousCanvas = nullptr;

  void SetUp() override {
    vgStartCore();
    RegisterLayoutClasses();
    // Every canvas made from here on records instead of drawing.
    previousCanvas = std::exchange(DefaultCanvasClass, &kRecordingCanvasClass);
    rtl::TStringList lines;
    lines.SetText(kStyle);
    // The book reads the style text line by line; the assert stops the test if no root came of it.
    book->SetResource(&lines);
    ASSERT_NE(book->Root(), nullptr);
    // A 300 by 300 scene with no window, larger than the box, so points below the box such as y
    // 160 can still be hit-tested.
    scene->CreateEmbedded(300, 300, [](rtl::TObject*) {});
    scene->SetStyle(book.get());
    root = new TvgLayout(nullptr);
    scene->AddObject(root);
    box = Make<TvgScrollBox>(root, 0, 0, 100, 100);
    // Applying the style must supply the bars and the content layout that V, H and the children
    // rely on; the assert stops here otherwise.
    box->ApplyResource();
    ASSERT_NE(box->ContentLayout(), nullptr);
  }
  void TearDown() override {
    // The scene goes while the recording canvas class is still the default, which is restored
    // after.
    scene.reset();
    DefaultCanvasClass = previousCanvas;
  }
  template <class T>
  T* Make(TvgObject* parent, float x, float y, float width, float height) {
    // The node is parented after construction, so a child of the box passes through the box's
    // handling of new children, which the tests check moves it into the content layout.
    auto* node = new T(nullptr);
    node->SetParent(parent);
    node->SetBounds(x, y, width, height);
    return node;
  }
  void RunAnimations() {
    // Forty clock steps, enough for the eased scrolls and flings tested here to reach their
    // targets.
    for (int i = 0; i < 40; ++i) clock.Step();
  }
  TvgScrollBar* V() { return box->VScrollBar(); }
  TvgScrollBar* H() { return box->HScrollBar(); }
};

}  // namespace

TEST_F(ScrollScene, BarsAppearWithOverflowAndTheSecondPassSettlesAgainstTheNarrowerView) {
  // Content 50 by 80 fits the 100 by 100 box, so the vertical bar stays disabled and hidden, and
  // the view keeps its full width.
  Make<TTestRect>(box, 0, 0, 50, 80);
  EXPECT_FALSE(V()->Enabled());
  EXPECT_FALSE(V()->Visible());
  EXPECT_FALSE(H()->Visible());
  EXPECT_EQ(V()->Value(), 0);
  EXPECT_EQ(box->ClientWidth(), 100);

  // A 300 tall child overflows: the vertical bar shows, the view loses its 10 px to become 90
  // wide, Max takes the content height and the viewport takes the view height.
  auto* tall = Make<TTestRect>(box, 0, 0, 50, 300);
  EXPECT_EQ(tall->Parent(), box->Content());
  EXPECT_TRUE(V()->Visible());
  EXPECT_FALSE(H()->Visible());
  EXPECT_EQ(box->ClientWidth(), 90);
  EXPECT_EQ(V()->Max(), 300);
  EXPECT_EQ(V()->ViewportSize(), 100);
  EXPECT_EQ(V()->SmallChange(), 20);

  // 95 wide fits 100 but not the 90 left beside the vertical bar.
  auto* wide = Make<TTestRect>(box, 0, 0, 95, 10);
  EXPECT_TRUE(H()->Visible());
  EXPECT_EQ(H()->Padding()->Right(), 10);  // the corner stays free
  // With both bars the view loses 10 px each way, so the vertical viewport drops from 100 to 90.
  EXPECT_EQ(box->ClientHeight(), 90);
  EXPECT_EQ(V()->ViewportSize(), 90);

  // Longer content leaves the bars where they were; narrower content hides one.
  tall->SetHeight(400);
  // Growing the content raises Max only; the bar was already shown, so the width stays 90.
  EXPECT_EQ(V()->Max(), 400);
  EXPECT_EQ(box->ClientWidth(), 90);
  // At 60 wide the content fits 90, so the horizontal bar hides and the view regains its full
  // height.
  wide->SetWidth(60);
  EXPECT_FALSE(H()->Visible());
  EXPECT_EQ(box->ClientHeight(), 100);
  EXPECT_EQ(V()->ViewportSize(), 100);
}

TEST_F(ScrollScene, WheelStepsThreeFifthsOfTheViewAndClamps) {
  // Without animation each wheel step sets the value at once.
  box->SetAnimated(false);
  Make<TTestRect>(box, 0, 0, 50, 300);
  struct Step {
    int delta;
    float value;
  };
  // Each notch of 120 moves 60, three fifths of the 100 high view, and a negative delta raises the
  // value: -120 gives 60, half a notch adds 30 to reach 90, 120 goes back to 30, 240 would reach
  // -90 and clamps at 0, and -1200 would reach 630 and clamps at 300 - 100 = 200.
  const Step steps[] = {{-120, 60}, {-60, 90}, {120, 30}, {240, 0}, {-1200, 200}};
  for (const Step& s : steps) {
    bool handled = false;
    box->MouseWheel(0, s.delta, handled);
    EXPECT_TRUE(handled);
    EXPECT_EQ(V()->Value(), s.value) << s.delta;
    // The content layout moves opposite to the value, while ScrollDesign reports the value itself.
    EXPECT_EQ(box->Content()->Position()->Y(), -s.value);
    EXPECT_EQ(box->ScrollDesign().Y, s.value);
  }
  // With the wheel disabled the event stays unhandled and the value stays at 200.
  box->SetDisableMouseWheel(true);
  bool handled = false;
  box->MouseWheel(0, 120, handled);
  EXPECT_FALSE(handled);
  EXPECT_EQ(V()->Value(), 200);
}

TEST_F(ScrollScene, AnimatedWheelAndFlingEndAtTheirTargets) {
  Make<TTestRect>(box, 0, 0, 50, 300);
  bool handled = false;
  // Animated by default: the value starts at 0, and only the clock steps carry it to 60.
  box->MouseWheel(0, -120, handled);
  EXPECT_EQ(V()->Value(), 0);  // eases there
  RunAnimations();
  EXPECT_FLOAT_EQ(V()->Value(), 60);

  box->SetMouseTracking(true);
  // A left press with tracking on starts a drag; the moves of -5 and -10 push the value from 60 to
  // 75.
  box->MouseDown(vgMouseLeft, 0, 50, 50);
  box->MouseMove(0, 50, 45, 0, -5);
  box->MouseMove(0, 50, 35, 0, -10);
  EXPECT_FLOAT_EQ(V()->Value(), 75);  // the content follows the pointer
  // The release comes after a move of -10, and the clock carries the fling on from 75.
  box->MouseUp(vgMouseLeft, 0, 50, 35);
  RunAnimations();
  EXPECT_FLOAT_EQ(V()->Value(), 145);  // 7 more steps of 10
}

TEST_F(ScrollScene, ScrollToAndCentreMoveOnlyVisibleBars) {
  box->SetAnimated(false);
  Make<TTestRect>(box, 0, 0, 50, 300);
  // ScrollTo moves the content by offsets relative to where it is: -60 scrolls to value 60, then
  // +25 goes back to 35.
  box->ScrollTo(0, -60);
  box->ScrollTo(0, 25);
  EXPECT_EQ(V()->Value(), 35);
  box->ScrollTo(-30, 0);  // the horizontal bar is hidden
  EXPECT_EQ(H()->Value(), 0);
  // Centre puts the vertical value halfway through its range, (300 - 100) / 2 = 100, and leaves
  // the hidden horizontal bar at 0.
  box->Centre();
  EXPECT_EQ(V()->Value(), 100);
  EXPECT_EQ(box->VScrollBarValue(), 100);
  EXPECT_EQ(box->HScrollBarValue(), 0);
}

TEST_F(ScrollScene, HiddenBarsStayUsableButTransparentAndOutOfTheBox) {
  box->SetAnimated(false);
  // With bars not shown, overflow still enables the vertical bar, but it is fully transparent and
  // placed at x 200, past the 100 wide box, so the view keeps its full width and the wheel still
  // scrolls by 60.
  box->SetShowScrollBars(false);
  Make<TTestRect>(box, 0, 0, 50, 300);
  EXPECT_TRUE(V()->Enabled());
  EXPECT_EQ(V()->Opacity(), 0);
  EXPECT_EQ(V()->Position()->X(), 200);
  EXPECT_EQ(box->ClientWidth(), 100);
  bool handled = false;
  box->MouseWheel(0, -120, handled);
  EXPECT_EQ(V()->Value(), 60);
}

TEST_F(ScrollScene, SelfTaggedChildrenEffectsAndAnimationsStayOnTheBox) {
  auto* fixed = new TTestRect(nullptr);
  // The tag is set before SetParent, so it is already in place when the box receives the child.
  fixed->TagString = "self";
  fixed->SetParent(box);
  auto* animation = new TvgFloatAnimation(nullptr);
  animation->SetParent(box);
  auto* scrolled = Make<TTestRect>(box, 0, 0, 10, 10);
  EXPECT_EQ(fixed->Parent(), box);
  EXPECT_EQ(animation->Parent(), box);
  EXPECT_EQ(scrolled->Parent(), box->Content());
}

TEST_F(ScrollScene, ClicksOnContentOutsideTheVisibleWindowAreDropped) {
  box->SetAnimated(false);
  auto* top = Make<TTestRect>(box, 0, 0, 50, 40);
  // Starts at y 150, below the 100 high box, so none of it is visible at first.
  auto* below = Make<TTestRect>(box, 0, 150, 50, 150);
  EXPECT_EQ(scene->ObjectByPoint(20, 20), top);
  EXPECT_EQ(scene->ObjectByPoint(20, 160), nullptr);  // under the box, not shown
  // Scrolling by 100 puts below at y 50 to 200 on screen, and top at y -100 to -60.
  box->ScrollTo(0, -100);
  EXPECT_EQ(scene->ObjectByPoint(20, 60), below);
  EXPECT_EQ(scene->ObjectByPoint(20, 20), box);  // the top one scrolled out: the box takes it
}

TEST(ScrollBarValues, RangeViewportAndValueClampEachOther) {
  // A bar on its own; the clamps below imply a starting range of 0 to 100.
  TvgOwned<TvgScrollBar> bar{new TvgScrollBar(nullptr)};
  int changes = 0;
  bar->OnChange = [&](rtl::TObject*) { ++changes; };
  bar->SetViewportSize(20);
  // 95 exceeds Max minus viewport, 100 - 20 = 80, so it clamps to 80.
  bar->SetValue(95);
  EXPECT_EQ(bar->Value(), 80);
  // A viewport larger than the range clamps to the range, 100, and the value is pulled back to 0.
  bar->SetViewportSize(150);
  EXPECT_EQ(bar->ViewportSize(), 100);
  EXPECT_EQ(bar->Value(), 0);
  // Two OnChange calls, matching the two moves of the value: 0 to 80, then 80 to 0.
  EXPECT_EQ(changes, 2);
  // A max below the min of 0 is raised just above it, to 0.001.
  bar->SetMax(-5);
  EXPECT_FLOAT_EQ(bar->Max(), 0.001f);
  bar->SetMin(-10);
  // Once Min is -10 the value may go negative, but not below the new min.
  bar->SetValue(-20);
  EXPECT_EQ(bar->Value(), -10);
}

// Content a little larger than the view beside two bars, but not larger
// than the whole box, shows no bars: each would otherwise keep the other.
TEST_F(ScrollScene, ContentThatFitsTheViewWithoutBarsShowsNone) {
  // 120 by 120 overflows even the full 100 by 100 view, so both bars show.
  auto* content = Make<TTestRect>(box, 0, 0, 120, 120);
  ASSERT_TRUE(V()->Visible());
  ASSERT_TRUE(H()->Visible());
  content->SetBounds(0, 0, 95, 95);
  // Realign is called after SetBounds so that the layout is redone at the new size.
  box->Realign();
  EXPECT_FALSE(V()->Visible());
  EXPECT_FALSE(H()->Visible());
  EXPECT_EQ(box->ClientWidth(), 100);
  EXPECT_EQ(box->ClientHeight(), 100);

  // 95 by 105: the height overflows 100, the vertical bar leaves 90 of width, and 95 no longer
  // fits, so the horizontal bar shows too.
  content->SetBounds(0, 0, 95, 105);
  box->Realign();
  EXPECT_TRUE(V()->Visible()) << "content that needs one bar still gets both when the first takes the room";
  EXPECT_TRUE(H()->Visible());
}
