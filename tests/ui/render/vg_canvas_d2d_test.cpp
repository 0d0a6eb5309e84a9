// What sets the Direct2D-style canvas apart: its surfaces and frames, lost
// devices and occluded windows (with a real scene), its clips, strokes,
// gradients and text outlines, and the selection of the back-end.
#include <gtest/gtest.h>

#include <utility>

#include "tests/support/d2d_fakes.h"
#include "tests/support/vg_scene_fakes.h"
#include "tests/ui/render/render_pictures.h"
#include "ui/core/vg_font.h"
#include "ui/core/vg_pathdata.h"
#include "ui/core/vg_scene.h"
#include "ui/render/vg_canvas_d2d.h"
#include "ui/render/vg_canvas_gdip.h"
#include "ui/render/vg_filter_wic.h"
#include "ui/render/vg_objects.h"

using namespace vg;

namespace vgtest {
namespace {

std::uint32_t PixelOf(const TvgCanvas& canvas, int x, int y) {
  return canvas.BufferBits()[y * canvas.Width() + x];
}

// The factory is shared by the canvases that use it. None exists before the first canvas, so no
// other Direct2D canvas may be alive when this test starts. A second canvas gets the same factory,
// and it is released only when the last of the two goes.
TEST(D2DUnit, FactoryIsSharedAndGoesWithTheLastCanvas) {
  ASSERT_EQ(D2DFactory(), nullptr);
  auto first = std::make_unique<TvgCanvasD2D>(10, 10);
  d2d::Factory* shared = D2DFactory();
  ASSERT_NE(shared, nullptr);
  auto second = std::make_unique<TvgCanvasD2D>(10, 10);
  EXPECT_EQ(D2DFactory(), shared);
  first.reset();
  EXPECT_EQ(D2DFactory(), shared);
  second.reset();
  EXPECT_EQ(D2DFactory(), nullptr);
}

TEST(D2DUnit, SelectionNeedsTheLibraryAndLeavesThePrinterCanvas) {
  // The three default classes are process-wide, so they are saved here and put back at the end for
  // the tests that follow. With the libraries freed, SetD2DDefault leaves the GDI+ choice and the
  // null filter alone. Once the libraries are loaded it switches the screen canvas and the filter,
  // but not the printer canvas.
  const TvgCanvasClass canvas = DefaultCanvasClass, printer = DefaultPrinterCanvasClass;
  const TvgFilterClass filter = DefaultFilterClass;
  DefaultCanvasClass = DefaultPrinterCanvasClass = &TvgCanvasGdiPlus::Class;
  DefaultFilterClass = nullptr;
  FreeD2DLibraries();
  SetD2DDefault();
  EXPECT_EQ(DefaultCanvasClass, &TvgCanvasGdiPlus::Class);
  EXPECT_EQ(DefaultFilterClass, nullptr);
  LoadD2DLibraries();
  SetD2DDefault();
  EXPECT_EQ(DefaultCanvasClass, &TvgCanvasD2D::Class);
  EXPECT_EQ(DefaultFilterClass, &TvgFilterWIC::Class);
  EXPECT_EQ(DefaultPrinterCanvasClass, &TvgCanvasGdiPlus::Class);
  DefaultCanvasClass = canvas;
  DefaultPrinterCanvasClass = printer;
  DefaultFilterClass = filter;
}

// --- Window canvases and their targets ------------------------------------------------

TEST(D2DWindowCanvas, TargetIsMadeAtTheFirstFrameAndResizedInPlace) {
  // devices counts the targets it makes, and through lostFrames and occluded it lets a test make
  // frames fail. It is declared first, so it exists before the canvas.
  FaultyD2DFactory devices;
  TvgCanvasD2D canvas(30, 20);
  // A window canvas has no buffer until a frame makes its target.
  EXPECT_FALSE(canvas.Buffered());
  EXPECT_EQ(canvas.BufferBits(), nullptr);
  ASSERT_TRUE(canvas.BeginScene());
  // The first BeginScene makes the target; constructing the canvas made none.
  EXPECT_EQ(devices.targetsMade, 1);
  canvas.Clear(kRed);
  canvas.EndScene();
  EXPECT_EQ(PixelOf(canvas, 29, 19), kRed) << "the window's pixels";
  // Resizing changes the existing target's pixel size, so the count of targets stays at 1 while
  // the width becomes 50. A later -5 by 0 is raised to 1 on each side.
  canvas.ResizeBuffer(50, 10);
  EXPECT_EQ(devices.targetsMade, 1) << "resized, not made again";
  EXPECT_EQ(canvas.RenderTarget()->GetPixelSize().width, 50u);
  canvas.ResizeBuffer(-5, 0);
  EXPECT_EQ(canvas.Width(), 1);
  EXPECT_EQ(canvas.RenderTarget()->GetPixelSize().height, 1u) << "sizes below 1 become 1";
}

TEST(D2DWindowCanvas, LostDeviceFreesTheTargetAndTheNextFrameMakesANewOne) {
  FaultyD2DFactory devices;
  TvgCanvasD2D canvas(30, 20);
  // lostFrames = 1 makes the next frame end as a lost device. After that EndScene the target and
  // its buffer are both gone, and the following BeginScene has to build a second target, on which
  // the blue clear is then read.
  devices.lostFrames = 1;
  ASSERT_TRUE(canvas.BeginScene());
  canvas.Clear(kRed);
  canvas.EndScene();
  EXPECT_EQ(canvas.RenderTarget(), nullptr);
  EXPECT_EQ(canvas.BufferBits(), nullptr);
  ASSERT_TRUE(canvas.BeginScene());
  EXPECT_EQ(devices.targetsMade, 2);
  canvas.Clear(kBlue);
  canvas.EndScene();
  EXPECT_EQ(PixelOf(canvas, 5, 5), kBlue);
}

TEST(D2DWindowCanvas, OccludedWindowBeginsNoFrameAndKeepsItsPixels) {
  FaultyD2DFactory devices;
  TvgCanvasD2D canvas(30, 20);
  ASSERT_TRUE(canvas.BeginScene());
  canvas.Clear(kRed);
  canvas.EndScene();
  // While the window is occluded, BeginScene returns false and opens no frame. The fill that
  // follows therefore has nothing to draw on, and the red of the last finished frame stays in the
  // buffer.
  devices.occluded = true;
  EXPECT_FALSE(canvas.BeginScene());
  canvas.Fill()->SetSolidColor(kBlue);
  canvas.FillRect({0, 0, 30, 20}, 0, 0, AllCorners, 1);  // no frame: draws nothing
  EXPECT_EQ(PixelOf(canvas, 5, 5), kRed);
  // Once the window is visible again a frame opens and is closed, so the test ends with no frame
  // open.
  devices.occluded = false;
  EXPECT_TRUE(canvas.BeginScene());
  canvas.EndScene();
}

// A real embedded scene on the window canvas: a red rectangle over all of it.
class D2DScene : public ::testing::Test {
 protected:
  void SetUp() override {
    // vgStartCore runs before any scene is made. DefaultCanvasClass is swapped so the embedded
    // scene creates a Direct2D canvas, and the old class is kept for TearDown. Firing the timers
    // draws the first frame, so each test starts with the whole 100 x 100 canvas red.
    vgStartCore();
    previousCanvas = std::exchange(DefaultCanvasClass, &TvgCanvasD2D::Class);
    scene.reset(new TvgScene(nullptr));
    scene->CreateEmbedded(100, 100, [](rtl::TObject*) {});
    face = new TvgRectangle(nullptr);
    face->SetBounds(0, 0, 100, 100);
    face->Fill()->SetSolidColor(kRed);
    face->Stroke()->SetStyle(vgBrushNone);
    scene->AddObject(face);
    timers.FireAll();
  }
  void TearDown() override {
    scene.reset();
    DefaultCanvasClass = previousCanvas;
  }
  // Reads the scene canvas's buffer, which exists only while its target does.
  std::uint32_t At(int x, int y) { return PixelOf(*scene->Canvas(), x, y); }
  // A change in the top-left corner only, drawn.
  void TouchCorner() {
    // Only a 5 x 5 corner is marked dirty. A pixel such as (50, 50) changes after this only if the
    // scene repaints more than the marked area.
    scene->AddUpdateRect({0, 0, 5, 5});
    timers.FireAll();
  }

  // Members are built in the order written, so devices exists before the scene and its canvas and
  // is destroyed after them.
  FaultyD2DFactory devices;
  ManualOneShots timers;
  TvgOwned<TvgScene> scene;
  TvgRectangle* face = nullptr;
  TvgCanvasClass previousCanvas = nullptr;
};

TEST_F(D2DScene, RecreatedTargetRepaintsTheWholeScene) {
  ASSERT_EQ(At(50, 50), kRed);
  // The first corner update runs into the lost frame and drops the target. The second builds a new
  // target, and (50, 50), outside the 5 x 5 corner, can only be red there if the whole scene is
  // drawn onto it.
  devices.lostFrames = 1;
  TouchCorner();
  EXPECT_EQ(scene->Canvas()->BufferBits(), nullptr) << "the lost target is gone";
  TouchCorner();
  EXPECT_EQ(devices.targetsMade, 2);
  EXPECT_EQ(At(50, 50), kRed) << "far from the corner, drawn again on the new target";
}

TEST_F(D2DScene, OccludedWindowDrawsNothingAndLosesNothing) {
  // The colour change is scheduled while occluded, and firing the timers then draws nothing. The
  // later corner-only update still shows blue at (50, 50), so the area left undrawn while occluded
  // was not lost.
  devices.occluded = true;
  face->Fill()->SetSolidColor(kBlue);
  timers.FireAll();
  EXPECT_EQ(At(50, 50), kRed) << "nothing drawn while occluded";
  devices.occluded = false;
  TouchCorner();
  EXPECT_EQ(At(50, 50), kBlue) << "the change made while occluded is shown";
}

TEST(D2DSceneBuffer, TransparentSceneDrawsIntoAMemoryBuffer) {
  vgStartCore();
  ManualOneShots timers;
  // The class is swapped for this test only. The scene lives in the inner block, so it is
  // destroyed before the class is put back.
  const TvgCanvasClass previousCanvas = std::exchange(DefaultCanvasClass, &TvgCanvasD2D::Class);
  {
    TvgScene scene(nullptr);
    scene.SetTransparency(true);
    scene.CreateEmbedded(40, 40, [](rtl::TObject*) {});
    auto* face = new TvgRectangle(nullptr);
    face->SetBounds(0, 0, 40, 40);
    face->Fill()->SetSolidColor(kGreen);
    face->Stroke()->SetStyle(vgBrushNone);
    scene.AddObject(face);
    timers.FireAll();
    ASSERT_TRUE(scene.Canvas()->Buffered());
    EXPECT_EQ(PixelOf(*scene.Canvas(), 20, 20), kGreen);
  }
  DefaultCanvasClass = previousCanvas;
}

// --- Drawing on a bitmap canvas ------------------------------------------------------------

class D2DCanvas : public ::testing::Test {
 protected:
  // Every test runs inside an open frame: the fixture opens it when made and closes it when
  // destroyed.
  D2DCanvas() { canvas.BeginScene(); }
  ~D2DCanvas() override { canvas.EndScene(); }
  std::uint32_t At(int x, int y) {
    // Ending the frame writes what was drawn into target, and a new frame opens at once. A test
    // can therefore read a pixel and then go on drawing.
    canvas.EndScene();
    canvas.BeginScene();
    return target.GetPixels(x, y);
  }
  void StrokeWith(TvgColor color, float thickness) {
    canvas.Stroke()->SetStyle(vgBrushSolid);
    canvas.Stroke()->SetSolidColor(color);
    canvas.SetStrokeThickness(thickness);
  }

  // target is declared first, so it is built before the canvas that draws on it and destroyed
  // after it.
  TvgBitmap target{60, 40};
  TvgCanvasD2D canvas{target};
};

TEST_F(D2DCanvas, PathOfAClosedAndAnOpenFigureDrawsBothAndLeavesTheSecondOpen) {
  TvgPathData path;
  path.MoveTo({0, 0});
  path.LineTo({20, 0});
  path.LineTo({20, 20});
  path.ClosePath();
  path.MoveTo({30, 0});
  path.LineTo({50, 0});
  path.LineTo({50, 20});
  StrokeWith(kBlue, 2);
  // The path's bounds, 50 x 20, match the rectangle, so the drawing is shifted by (5, 5). The
  // first figure's closing edge runs from (25, 25) to (5, 5) through (15, 15). The edge the second
  // figure lacks would run from (55, 25) to (35, 5) through (45, 15).
  canvas.DrawPath(path, {5, 5, 55, 25}, 1);
  EXPECT_EQ(At(15, 15), kBlue) << "the first figure is closed";
  EXPECT_EQ(At(45, 5), kBlue) << "the second is drawn";
  EXPECT_EQ(At(45, 15), 0u) << "and stays open";
}

TEST_F(D2DCanvas, GradientStrokesUseTheSolidColourAndPresetDashesTheirOwnPattern) {
  // A gradient stroke is drawn in the stroke's solid colour, whatever that is, so the check reads
  // that colour back rather than naming one.
  canvas.Stroke()->SetStyle(vgBrushGradient);
  canvas.SetStrokeThickness(2);
  canvas.DrawLine({0, 5}, {60, 5}, 1);
  EXPECT_EQ(At(30, 5), canvas.Stroke()->GetSolidColor());

  StrokeWith(kRed, 2);
  canvas.SetStrokeDash(vgDashDash);  // twice the width on, twice off
  canvas.DrawLine({0, 30}, {60, 30}, 1);
  // At thickness 2 each dash is 4 on and 4 off. x = 1 lies in 0..4, x = 5 in the gap 4..8, and x =
  // 9 in the next dash 8..12.
  EXPECT_EQ(At(1, 30), kRed);
  EXPECT_EQ(At(5, 30), 0u) << "not the canvas's own dash array";
  EXPECT_EQ(At(9, 30), kRed);
}

TEST_F(D2DCanvas, RadialGradientCentresOnItsRectangle) {
  canvas.Fill()->SetStyle(vgBrushGradient);
  canvas.Fill()->Gradient()->SetStyle(vgRadialGradient);
  TvgGradientPoints& points = *canvas.Fill()->Gradient()->Points();
  // Point 0 gives the rim colour and point 1 the centre colour. The middle of the 40 x 40
  // rectangle, (30, 30), must come out mostly blue, and the pixel one in from its corner mostly
  // red.
  points.Points(0)->SetIntColor(kRed);
  points.Points(1)->SetIntColor(kBlue);
  canvas.FillRect({10, 10, 50, 50}, 0, 0, AllCorners, 1);
  EXPECT_GT(TvgColorRec::From(At(30, 30)).B, 240) << "the centre of the rectangle";
  EXPECT_GT(TvgColorRec::From(At(11, 11)).R, 200) << "the rim colour in its corner";
}

TEST_F(D2DCanvas, ClipsBelongToTheInnermostSavedStateStillOpen) {
  canvas.Fill()->SetSolidColor(kRed);
  // outer stays open to the end. The state saved and restored at once leaves nothing behind, so
  // the two clips below belong to outer and together allow only 0..10 on both axes, which excludes
  // (15, 5).
  const int outer = canvas.SaveCanvas();
  canvas.RestoreCanvas(canvas.SaveCanvas());
  canvas.IntersectClipRect({0, 0, 10, 10});
  canvas.IntersectClipRect({0, 0, 20, 20});
  canvas.FillRect({0, 0, 60, 40}, 0, 0, AllCorners, 1);
  EXPECT_EQ(At(15, 5), 0u) << "both clips hold";
  // This state is never restored on its own; RestoreCanvas(outer) has to close it as well.
  canvas.SaveCanvas();
  canvas.RestoreCanvas(outer);
  canvas.ResetClipRect();
  canvas.FillRect({0, 0, 60, 40}, 0, 0, AllCorners, 1);
  EXPECT_EQ(At(40, 30), kRed) << "both ended with the outer state";
}

TEST_F(D2DCanvas, BitmapFillsTileClampOrStretchByWrapMode) {
  TvgBitmap picture(2, 1);  // red on the left, blue on the right
  picture.ClearRect({0, 0, 1, 1}, kRed);
  picture.ClearRect({1, 0, 2, 1}, kBlue);
  canvas.Fill()->SetStyle(vgBrushBitmap);
  canvas.Fill()->Bitmap()->SetBitmap(&picture);
  struct Case {
    TvgWrapMode mode;
    int x;
    TvgColor colour;
  };
  // Stretched pixels are interpolated: near a source pixel's centre its
  // colour dominates.
  auto near = [](TvgColor a, TvgColor b) {
    const TvgColorRec x = TvgColorRec::From(a), y = TvgColorRec::From(b);
    // Only red and blue are compared, each within 40.
    return std::abs(x.R - y.R) < 40 && std::abs(x.B - y.B) < 40;
  };
  // Each case fills the same 10 x 4 area over the last one and reads row 2. Tiling the 2-pixel
  // picture puts red on even x and blue on odd x. The original-size mode at x = 8, beyond the
  // picture, expects the blue of its last column. Stretched over 10 pixels, each source pixel
  // covers 5, so x = 2 falls in the red half and x = 8 in the blue one.
  for (const Case& c : {Case{vgWrapTile, 2, kRed}, Case{vgWrapTile, 3, kBlue},
                        Case{vgWrapTileOriginal, 8, kBlue}, Case{vgWrapTileStretch, 2, kRed},
                        Case{vgWrapTileStretch, 8, kBlue}}) {
    canvas.Fill()->Bitmap()->SetWrapMode(c.mode);
    canvas.FillRect({0, 0, 10, 4}, 0, 0, AllCorners, 1);
    const TvgColor got = At(c.x, 2);
    EXPECT_TRUE(near(got, c.colour)) << int(c.mode) << " at " << c.x << ": " << std::hex << got;
  }
}

TEST_F(D2DCanvas, ThumbnailsDrawNothing) {
  TvgBitmap picture(4, 4);
  picture.Clear(kGreen);
  // The Direct2D canvas draws no thumbnail, so the target stays 0 at (1, 1).
  canvas.DrawThumbnail(picture, 60, 60);
  EXPECT_EQ(At(1, 1), 0u);
}

TEST_F(D2DCanvas, DrawsOnWhatItsBitmapHoldsAtEachFrame) {
  // The bitmap is changed directly between frames, and the next frame starts from those pixels.
  canvas.EndScene();
  target.Clear(kBlue);
  canvas.BeginScene();
  canvas.Fill()->SetSolidColor(kRed);
  canvas.FillRect({0, 0, 10, 10}, 0, 0, AllCorners, 1);
  EXPECT_EQ(At(5, 5), kRed);
  EXPECT_EQ(At(30, 30), kBlue) << "the bitmap's own change is kept";
  canvas.EndScene();
  // The bitmap is resized between frames, and the next frame covers all 80 x 50 pixels, so its far
  // corner can be filled.
  target.SetSize(80, 50);
  canvas.BeginScene();
  canvas.FillRect({70, 40, 80, 50}, 0, 0, AllCorners, 1);
  EXPECT_EQ(At(75, 45), kRed) << "a resized bitmap is drawn whole";
}

TEST_F(D2DCanvas, TextOutlinesSitAtEachLinesBaselineRelativeToTheRectCorner) {
  canvas.Font()->SetSize(20);
  TvgPathData one, two, moved;
  ASSERT_TRUE(canvas.TextToPath(one, {0, 0, 200, 100}, u"H", false, vgTextAlignNear, vgTextAlignNear));
  ASSERT_TRUE(canvas.TextToPath(two, {0, 0, 200, 100}, u"H\nH", false, vgTextAlignNear, vgTextAlignNear));
  ASSERT_TRUE(canvas.TextToPath(moved, {50, 50, 250, 150}, u"H", false, vgTextAlignNear, vgTextAlignNear));
  // Outlines are compared by their bounds only. Two lines share the first line's top and reach
  // more than 18 lower at size 20. The rectangle moved to (50, 50) gives the same bounds as at (0,
  // 0), so the outline's coordinates do not include the rectangle's offset.
  const TvgRect a = one.GetBounds(), b = two.GetBounds(), m = moved.GetBounds();
  EXPECT_NEAR(b.Top, a.Top, 0.5f);
  EXPECT_GT(b.Bottom - a.Bottom, 18) << "the second line lies a line lower";
  EXPECT_NEAR(m.Left, a.Left, 0.5f);
  EXPECT_NEAR(m.Top, a.Top, 0.5f);
  // Empty text gives no outline and returns false.
  EXPECT_FALSE(canvas.TextToPath(one, {0, 0, 10, 10}, u"", false));
}

TEST_F(D2DCanvas, MeasuringWithoutWrapUsesAZeroWidthLayout) {
  canvas.Font()->SetSize(20);
  TvgRect near{10, 0, 200, 40};
  // Near alignment without wrap keeps Left at 10 and sets Right to 10 plus the text width.
  canvas.MeasureText(near, {}, u"Wide", false, vgTextAlignNear, vgTextAlignNear);
  EXPECT_EQ(near.Left, 10);
  EXPECT_GT(near.Right - near.Left, 30);
  TvgRect centred{10, 0, 200, 40};
  // Centred alignment without wrap centres on Left itself, as a layout of zero width would. A text
  // 40 wide would span -10 to 30.
  canvas.MeasureText(centred, {}, u"Wide", false, vgTextAlignCenter, vgTextAlignNear);
  EXPECT_NEAR(centred.Left, 10 - (near.Right - near.Left) / 2, 0.5f) << "centred on the left edge";
}

// From one layout of the line: each offset is the width of the units before
// it, the far edge of a pair's first unit is the caret before the pair, and
// trailing blanks count.
TEST_F(D2DCanvas, CaretOffsetsAreTheWidthsOfTheLeadingUnits) {
  canvas.Font()->SetSize(20);
  const rtl::WideString text = u"ab \U0001F600 cd  ";
  // There is one offset for each unit plus one for the end, so "ab" would give three.
  const std::vector<float> offsets = canvas.CaretOffsets(text);
  ASSERT_EQ(offsets.size(), text.size() + 1);
  EXPECT_EQ(offsets[0], 0);
  for (std::size_t n = 1; n <= text.size(); ++n) {
    SCOPED_TRACE(n);
    // n is the low half of a surrogate pair (0xDC00..0xDFFF). The caret can't sit inside the pair,
    // so its offset repeats the one before the pair.
    if (n < text.size() && text[n] >= 0xDC00 && text[n] <= 0xDFFF) {
      EXPECT_EQ(offsets[n], offsets[n - 1]);
      continue;
    }
    // Every other offset grows, trailing blanks included. It must match the width of the first n
    // units, measured without wrap from a zero-width rectangle.
    EXPECT_GT(offsets[n], offsets[n - 1]);
    TvgRect leading{0, 0, 0, 40};
    canvas.MeasureText(leading, {}, text.substr(0, n), false, vgTextAlignNear, vgTextAlignNear);
    EXPECT_NEAR(offsets[n], vgRectWidth(leading), 0.5f);
  }
  // Empty text still has the caret at 0.
  EXPECT_EQ(canvas.CaretOffsets(u"").size(), 1u);
}

}  // namespace
}  // namespace vgtest
