// Value tracks, scroll bars and the progress bar on a real scene with the
// built-in style book.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "tests/ui/controls/controls_fixture.h"

namespace {

using namespace vg;
using vgtest::ControlScene;
using ::testing::ElementsAre;
using ::testing::FloatEq;

// Fixture helpers for building tracks and dragging their thumbs through the scene.
struct Tracks : ControlScene {
  // A track of the built-in style whose thumb has no padding.
  TvgTrack* BareTrack(float width, float height, TvgOrientation orientation = vgHorizontal) {
    auto* track = Add<TvgTrack>();
    track->SetOrientation(orientation);
    track->SetBounds(0, 0, width, height);
    // Zero padding makes the thumb rectangle the exact size the track computes. In these
    // expectations that is 14 long when there is no viewport.
    track->FindResource("thumb")->Visual()->Padding()->SetRect({0, 0, 0, 0});
    return track;
  }
  // Presses the thumb of `track` through the scene, moves the pointer by
  // each of `moves` along x and releases it.
  void DragThumb(TvgCustomTrack* track, const std::vector<float>& moves) {
    auto* thumb = dynamic_cast<TvgThumb*>(track->FindResource("thumb"));
    ASSERT_NE(thumb, nullptr);
    // The pointer first moves over the thumb's centre with no button, then presses there, and each
    // later move carries the left button. The release lands at the last offset, or at the press
    // point when there are no moves.
    const TvgPoint p = thumb->LocalToAbsolute({thumb->Width() / 2, thumb->Height() / 2});
    scene->MouseMove(0, p.X, p.Y);
    scene->MouseDown(vgMouseLeft, vgLeftButton, p.X, p.Y);
    for (float dx : moves) scene->MouseMove(vgLeftButton, p.X + dx, p.Y);
    scene->MouseUp(vgMouseLeft, 0, p.X + (moves.empty() ? 0 : moves.back()), p.Y);
  }
};

TEST_F(Tracks, ValueSnapsHalvesToEvenAndClamps) {
  auto* track = Add<TvgTrackBar>();
  const struct {
    float frequency, value, stored;
  } cases[] = {{5, 12.5f, 10},  {5, 13, 15},  {10, 12.5f, 10}, {10, 15, 20}, {10, 25, 20},
               {0, 12.5f, 12.5f}, {0, 150, 100}, {0, -5, 0},     {30, 100, 90}};
  // The frequency is reset to 0 before setting 50, so the start value is not snapped by the
  // previous case. Snapping rounds value / frequency half to even and clamps to 0..100. For 12.5 /
  // 5 = 2.5, the result is 2 × 5 = 10, and 13 / 5 = 2.6 gives 15. For 25 / 10 = 2.5 it gives 20,
  // 100 / 30 ≈ 3.33 gives 90, and 150 with no frequency clamps to 100.
  for (const auto& c : cases) {
    track->SetFrequency(0);
    track->SetValue(50);
    track->SetFrequency(c.frequency);
    track->SetValue(c.value);
    EXPECT_EQ(track->Value(), c.stored) << c.frequency << " " << c.value;
  }
}

TEST_F(Tracks, RangeChangesClampWithoutEvents) {
  auto* track = Add<TvgTrackBar>();
  int changes = 0;
  track->OnChange = [&changes](rtl::TObject*) { ++changes; };
  track->SetValue(80);
  EXPECT_EQ(changes, 1);
  // Lowering the maximum clamps the value to 50 without firing OnChange. Raising the minimum
  // leaves it at 50 until the next SetValue, which clamps 55 up to 60.
  track->SetMax(50);
  EXPECT_EQ(track->Value(), 50);
  track->SetMin(60);  // not clamped again until the next SetValue
  EXPECT_EQ(track->Value(), 50);
  EXPECT_EQ(changes, 1);
  track->SetValue(55);
  EXPECT_EQ(track->Value(), 60);
  track->SetMax(10);  // below Min
  // A maximum below the minimum is stored as the minimum plus 0.001.
  EXPECT_FLOAT_EQ(track->Max(), 60.001f);

  auto* scroll = Add<TvgTrack>();
  scroll->SetViewportSize(20);
  // With a viewport, the value can go no higher than 100 − 20 = 80. A viewport larger than the
  // whole range is clamped to 100, which leaves 0 as the only value.
  scroll->SetValue(95);
  EXPECT_EQ(scroll->Value(), 80);
  scroll->SetViewportSize(150);
  EXPECT_EQ(scroll->ViewportSize(), 100);
  EXPECT_EQ(scroll->Value(), 0);
}

TEST_F(Tracks, ThumbRectangleShowsValueAndViewport) {
  const struct {
    TvgOrientation orientation;
    float viewport, value;
    TvgRect rect;
  } cases[] = {
      {vgHorizontal, 0, 50, {43, 0, 57, 15}},   // centred on the value
      {vgHorizontal, 0, 0, {0, 0, 14, 15}},     // pushed back inside
      {vgHorizontal, 0, 100, {86, 0, 100, 15}},
      {vgHorizontal, 20, 30, {30, 0, 50, 15}},  // as long as the viewport
      {vgHorizontal, 5, 0, {0, 0, 14, 15}},     // too short: widened
      {vgVertical, 20, 80, {0, 80, 15, 100}},
      {vgVertical, 0, 50, {0, 43, 15, 57}},
  };
  // The track is 100 long. With no viewport the thumb is 14 long and centred on the value, so 50
  // gives 43..57, and it is pushed back inside at either end. With a viewport the thumb starts at
  // the value and is as long as the viewport, 30..50, but never shorter than 14.
  for (const auto& c : cases) {
    const bool horizontal = c.orientation == vgHorizontal;
    TvgTrack* track = BareTrack(horizontal ? 100 : 15, horizontal ? 15 : 100, c.orientation);
    track->SetViewportSize(c.viewport);
    track->SetValue(c.value);
    const TvgRect r = track->GetThumbRect();
    EXPECT_EQ(r, c.rect) << c.viewport << " " << c.value << " got " << r.Left << "," << r.Top << ","
                         << r.Right << "," << r.Bottom;
    auto* thumb = track->FindResource("thumb")->Visual();
    EXPECT_EQ(thumb->Position()->X(), c.rect.Left);
    EXPECT_EQ(thumb->Width(), c.rect.Right - c.rect.Left);
    // Each case builds a new track, so the old one is freed to keep a single track in the scene.
    track->Free();
  }
}

TEST_F(Tracks, ThumbPaddingAndParentMarginsShrinkOrGrowTheThumb) {
  TvgTrack* track = BareTrack(100, 15);
  auto* thumb = track->FindResource("thumb")->Visual();
  thumb->Padding()->SetRect({0, -2, 0, -2});
  thumb->Parent()->Visual()->Margins()->SetRect({1, 1, 1, 1});
  track->SetValue(50);
  // The parent's 1 px margins shrink the 14 × 15 thumb to 12 × 13, still centred on 50, giving
  // 44..56 by 1..14. The −2 padding then grows it 2 px up and down, to −1..16, which is 17 tall.
  EXPECT_EQ(track->GetThumbRect(), (TvgRect{44, -1, 56, 16}));
  EXPECT_EQ(thumb->Height(), 17);
  // With a minimum above the maximum the range is empty, and the thumb covers the whole track.
  track->SetMin(200);  // an empty range: the whole track
  EXPECT_EQ(track->GetThumbRect(), track->GetLocalRect());
}

TEST_F(Tracks, KeysStepByFrequencyAndAreConsumed) {
  auto* track = Add<TvgTrackBar>();
  const struct {
    std::uint16_t key;
    float frequency, from, to;
    bool consumed;
  } cases[] = {{35, 0, 50, 100, true}, {36, 0, 50, 0, true},  {37, 0, 50, 49, true}, {38, 5, 50, 45, true},
               {39, 0, 50, 51, true},  {40, 5, 50, 55, true}, {65, 0, 50, 50, false}};
  // End goes to the maximum, Home to the minimum, and Left, Up, Right and Down step by the
  // frequency, or by 1 when it is 0. So Up from 50 with frequency 5 gives 45, and Down gives 55. A
  // handled key is zeroed through the reference, while 65 is left as it was and moves nothing.
  for (const auto& c : cases) {
    track->SetFrequency(c.frequency);
    track->SetValue(c.from);
    std::uint16_t key = c.key;
    char16_t ch = 0;
    track->KeyDown(key, ch, 0);
    EXPECT_EQ(track->Value(), c.to) << c.key;
    EXPECT_EQ(key == 0, c.consumed) << c.key;
  }
  int changes = 0;
  track->SetTracking(false);
  track->SetValue(0);
  track->OnChange = [&changes](rtl::TObject*) { ++changes; };
  std::uint16_t home = 36;
  char16_t ch = 0;
  // With tracking off, Home at 0 changes nothing, yet still fires OnChange once.
  track->KeyDown(home, ch, 0);  // reported again although unchanged
  EXPECT_EQ(changes, 1);
}

// Left and Up lower the value of a track that is not turned, Right and Down
// raise it. On a turned track (the rotor slider and the table editor's bars
// are vertical ones turned half round) the keys along it move the thumb the
// way they point on screen, and the keys across it lower or raise the value
// as on a track that is not turned.
TEST_F(Tracks, ArrowKeysFollowTheScreenOnlyOnTurnedTracks) {
  enum : std::uint16_t { kLeft = 37, kUp = 38, kRight = 39, kDown = 40 };
  auto* holder = new TvgLayout(nullptr);
  holder->SetParent(root);
  holder->SetBounds(100, 100, 200, 200);
  auto* track = new TvgTrackBar(nullptr);
  track->SetParent(holder);
  track->SetFrequency(5);
  track->ApplyResource();
  TvgVisualObject* thumb = track->FindResource("thumb")->Visual();
  const struct {
    const char* what;
    TvgOrientation orientation;
    float holderAngle, ownAngle;
    int left, up, right, down;  // the step each key adds
  } cases[] = {
      {"horizontal", vgHorizontal, 0, 0, -1, -1, +1, +1},
      {"vertical", vgVertical, 0, 0, -1, -1, +1, +1},
      {"horizontal turned half round", vgHorizontal, 0, 180, +1, -1, -1, +1},
      {"vertical turned half round", vgVertical, 0, -180, -1, +1, +1, -1},
      {"vertical turned half round by its parent", vgVertical, 180, 0, -1, +1, +1, -1},
      {"horizontal turned a quarter by its parent", vgHorizontal, 90, 0, -1, -1, +1, +1},
      {"vertical turned a quarter", vgVertical, 0, 90, +1, -1, -1, +1},
      {"vertical turned three quarters", vgVertical, 90, 180, -1, -1, +1, +1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    track->SetOrientation(c.orientation);
    if (c.orientation == vgHorizontal)
      track->SetBounds(20, 90, 150, 15);
    else
      track->SetBounds(90, 20, 15, 150);
    holder->SetRotateAngle(c.holderAngle);
    track->SetRotateAngle(c.ownAngle);
    const bool turned = c.holderAngle != 0 || c.ownAngle != 0;
    // For each key the value restarts at 50, and the thumb's screen corner is compared before and
    // after the press.
    for (const auto& [key, step] : {std::pair{kLeft, c.left}, {kUp, c.up}, {kRight, c.right}, {kDown, c.down}}) {
      track->SetValue(50);
      const TvgPoint before = thumb->LocalToAbsolute({0, 0});
      std::uint16_t pressed = key;
      char16_t ch = 0;
      track->KeyDown(pressed, ch, 0);
      EXPECT_EQ(track->Value(), 50 + 5 * step) << "key " << key;
      const TvgPoint after = thumb->LocalToAbsolute({0, 0});
      const bool sideways = key == kLeft || key == kRight;
      const float moved = sideways ? after.X - before.X : after.Y - before.Y;
      const float across = sideways ? after.Y - before.Y : after.X - before.X;
      // The motion counts as along the track when the thumb moves more on the key's axis than
      // across it. Only then, on a turned track, must Right or Down move it right or down on
      // screen, and Left or Up left or up, by over half a pixel. Turned half round, a horizontal
      // track raises its value on Left, and that moves the thumb leftward on screen.
      const bool alongTheTrack = std::abs(moved) > std::abs(across);
      if (turned && alongTheTrack) {
        const float wanted = key == kRight || key == kDown ? 1 : -1;
        EXPECT_GT(moved * wanted, 0.5f) << "key " << key << " moves the thumb the other way on screen";
      }
    }
  }
}

TEST_F(Tracks, WithoutTrackingADragReportsOnceOnRelease) {
  auto* track = Add<TvgTrackBar>();
  track->SetBounds(50, 50, 100, 15);
  track->SetValue(50);
  track->SetTracking(false);
  std::vector<float> changes, tracking;
  track->OnChange = [&](rtl::TObject*) { changes.push_back(track->Value()); };
  track->OnTracking = [&](rtl::TObject*) { tracking.push_back(track->Value()); };
  DragThumb(track, {10, 20});
  // The track is 100 wide, so one pixel is one unit. Without tracking, OnTracking fires at each
  // move, at 60 and 70, and again on release. OnChange fires only on release.
  EXPECT_THAT(tracking, ElementsAre(FloatEq(60), FloatEq(70), FloatEq(70)));
  EXPECT_THAT(changes, ElementsAre(FloatEq(70)));
  EXPECT_TRUE(track->IsFocused());
  EXPECT_FALSE(track->GetIsTracking());

  track->SetTracking(true);
  changes.clear();
  DragThumb(track, {-20});
  // With tracking on, the single move from 70 to 50 fires OnChange once, and the release adds no
  // second report.
  EXPECT_THAT(changes, ElementsAre(FloatEq(50)));

  // The release reports any final value, 65535 too.
  track->SetMax(100000);
  track->SetValue(65535);
  track->SetTracking(false);
  changes.clear();
  // A press and release with no move still reports the final value, 65535, once.
  DragThumb(track, {});
  EXPECT_THAT(changes, ElementsAre(FloatEq(65535)));
}

TEST_F(Tracks, PressBesideTheThumbJumpsOrPages) {
  auto* bar = Add<TvgTrackBar>();
  bar->SetBounds(0, 100, 100, 15);
  // A press beside the thumb of a track bar jumps straight to the value under the pointer: x 80 on
  // a 100-wide bar gives 80.
  scene->MouseDown(vgMouseLeft, vgLeftButton, 80, 107);
  scene->MouseUp(vgMouseLeft, 0, 80, 107);
  EXPECT_EQ(bar->Value(), 80);

  TvgTrack* scroll = BareTrack(100, 15);
  scroll->Position()->SetPoint({0, 200});
  scroll->SetViewportSize(20);
  scroll->SetValue(10);
  // On a track with a viewport of 20 at value 10, the thumb covers 10..30. A press at 90 pages by
  // one viewport, to 30.
  scene->MouseDown(vgMouseLeft, vgLeftButton, 90, 207);
  scene->MouseUp(vgMouseLeft, 0, 90, 207);
  EXPECT_EQ(scroll->Value(), 30);
}

TEST_F(Tracks, DataIsTheValue) {
  auto* track = Add<TvgTrackBar>();
  track->SetMin(5);
  int changes = 0;
  // A variant holding an event sets OnChange. A number sets the value, and GetData returns it as a
  // double. A string that is not a number sets the minimum, 5. OnChange fires for both changes.
  track->SetData(EventToVariant([&changes](rtl::TObject*) { ++changes; }));
  track->SetData(rtl::Variant(40));
  EXPECT_EQ(track->GetData(), rtl::Variant(40.0));
  track->SetData(rtl::Variant(u"forty"));
  EXPECT_EQ(track->Value(), 5);
  EXPECT_EQ(changes, 2);
}

TEST_F(Tracks, ScrollBarKeepsItsPartsInStep) {
  auto* bar = Add<TvgScrollBar>();
  bar->SetViewportSize(20);
  int changes = 0;
  bar->OnChange = [&changes](rtl::TObject*) { ++changes; };
  bar->SetValue(30);
  auto* htrack = dynamic_cast<TvgCustomTrack*>(bar->FindResource("htrack"));
  auto* vtrack = dynamic_cast<TvgCustomTrack*>(bar->FindResource("vtrack"));
  ASSERT_TRUE(htrack && vtrack);
  EXPECT_EQ(htrack->Value(), 30);
  EXPECT_EQ(htrack->ViewportSize(), 20);
  EXPECT_TRUE(htrack->Visible());
  EXPECT_FALSE(vtrack->Visible());
  EXPECT_FALSE(htrack->CanFocused());

  // The arrow buttons step by the small change: 1 at first, then 5 after SetSmallChange, so 31 − 5
  // = 26.
  bar->FindResource("rightbutton")->Visual()->Click();
  EXPECT_EQ(bar->Value(), 31);
  bar->SetSmallChange(5);
  bar->FindResource("leftbutton")->Visual()->Click();
  EXPECT_EQ(bar->Value(), 26);
  EXPECT_FALSE(bar->FindResource("topbutton")->Visual()->Visible());

  htrack->SetValue(60);  // the user moves the track
  EXPECT_EQ(bar->Value(), 60);
  // Four OnChange events: SetValue, the two buttons, and the inner track's own move, which is
  // copied back to the bar.
  EXPECT_EQ(changes, 4);

  // Turning the bar vertical swaps which inner track and end buttons are shown.
  bar->SetOrientation(vgVertical);
  EXPECT_TRUE(vtrack->Visible());
  EXPECT_FALSE(htrack->Visible());
  EXPECT_EQ(vtrack->Orientation(), vgVertical);
  EXPECT_TRUE(bar->FindResource("bottombutton")->Visual()->Visible());

  bar->SetValue(95);
  EXPECT_EQ(bar->Value(), 80);
  bar->SetViewportSize(150);
  EXPECT_EQ(bar->ViewportSize(), 100);
  EXPECT_EQ(bar->Value(), 0);
  EXPECT_EQ(Add<TvgSmallScrollBar>()->Height(), 8);
}

TEST_F(Tracks, ProgressIndicatorGrowsWithTheValueAndHidesWhenTiny) {
  auto* bar = Add<TvgProgressBar>();
  bar->SetBounds(0, 0, 124, 20);
  auto* indicator = bar->FindResource("hindicator")->Visual();
  const struct {
    float value, width;
    bool visible;
  } cases[] = {{50, 60, true},  {100, 120, true}, {1, 1.2f, false}, {2.5f, 3, true},
               {0, 0, false},   {150, 120, true}, {-20, 0, false}};  // past either end: held in the track
  // The bar is 124 wide and the indicator at most 120, so each unit adds 1.2 px and 50 gives 60.
  // At 1.2 px the indicator is hidden, while 3 px shows. Values past either end are clamped to 0
  // or 120.
  for (const auto& c : cases) {
    bar->SetValue(c.value);
    EXPECT_FLOAT_EQ(indicator->Width(), c.width) << c.value;
    EXPECT_EQ(indicator->Visible(), c.visible) << c.value;
  }
  EXPECT_FALSE(bar->FindResource("vindicator")->Visual()->Visible());
  EXPECT_FALSE(bar->FindResource("vtrack")->Visual()->Visible());

  bar->SetValue(50);
  // SetMax alone leaves the stale 60 in place. The next SetValue measures again: 100 of 200 is
  // still 60, and 150 gives 90.
  bar->SetMax(200);  // alone it does not re-measure
  EXPECT_FLOAT_EQ(indicator->Width(), 60);
  bar->SetValue(100);
  EXPECT_FLOAT_EQ(indicator->Width(), 60);
  bar->SetValue(150);
  EXPECT_FLOAT_EQ(indicator->Width(), 90);

  // A minimum equal to the maximum leaves an empty range, and the indicator keeps its last width,
  // 90.
  bar->SetMin(200);  // an empty range leaves the indicator
  bar->SetValue(10);
  EXPECT_FLOAT_EQ(indicator->Width(), 90);
}

}  // namespace
