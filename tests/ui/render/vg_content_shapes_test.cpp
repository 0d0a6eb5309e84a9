/*
 * Checks the content shapes (text, image, path, scroll arrows and paint box) through the ShapeTest
 * fixture. Its nodes are painted onto a recording canvas, and the tests compare that canvas's call
 * log, as strings, with exact expectations. Text is sized and stretched from that canvas's
 * measurements of 7 by 13 per unit. Some tests swap in a real bitmap canvas through scene.canvas
 * to measure, find painted ink or hit-test real shapes. Repaint areas are read from scene.updates
 * after a change, and images and paths are checked for each wrap mode by the rectangles passed to
 * DrawBitmap and FillPath.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "platform/rtl/TextConvert.h"
#include "platform/rtl/Variant.h"
#include "tests/ui/render/shapes_fixture.h"
#include "ui/render/vg_objects.h"

namespace vgtest {
namespace {

using namespace vg;

using ContentShapesTest = ShapeTest;

// ----- text (the recording canvas measures 7 x 13 per character)

TEST_F(ContentShapesTest, AutoSizeFitsTheNodeToTheMeasuredText) {
  struct Case {
    bool wordWrap;
    TvgTextAlign vAlign;
    float width, height;
  } cases[] = {
      {false, vgTextAlignCenter, 21 + 5, 40},  // width + Font.Size / 2; centred keeps its height
      {false, vgTextAlignNear, 26, 13},
      {true, vgTextAlignFar, 80, 13},  // wrapping keeps the width
  };
  for (const Case& c : cases) {
    auto* text = Make<TvgText>(80, 40);
    text->Font()->SetSize(10);
    text->SetWordWrap(c.wordWrap);
    text->SetVertTextAlign(c.vAlign);
    text->SetText(u"abc");
    text->SetAutoSize(true);
    // Near alignment fits the height to one line, 13. Wrapped text keeps the node's width and
    // still fits the height.
    EXPECT_EQ(text->Width(), c.width);
    EXPECT_EQ(text->Height(), c.height);
  }
}

TEST_F(ContentShapesTest, AutoSizeWaitsForACanvasAndIgnoresEmptyText) {
  // Made outside the scene, so there is no canvas to measure with yet, and the width stays 80
  // until the text is added and realigned. Then four units give 28 plus 5.5, and setting empty
  // text leaves that size.
  auto* text = new TvgText(nullptr);
  text->SetBounds(0, 0, 80, 40);
  text->SetWordWrap(false);
  text->SetAutoSize(true);
  text->SetText(u"abcd");
  EXPECT_EQ(text->Width(), 80);  // no scene, no canvas yet
  scene.AddObject(text);
  text->Realign();
  EXPECT_EQ(text->Width(), 28 + 5.5f);
  text->SetText(u"");
  EXPECT_EQ(text->Width(), 28 + 5.5f);
}

TEST_F(ContentShapesTest, AutoSizeMeasuresWithTheRealCanvas) {
  // A real bitmap canvas replaces the recording one, so sizes come from real glyphs and are
  // checked only by ranges. Adding a second line must raise the height above 1.5 times one line.
  TvgBitmap bitmap(10, 10);
  scene.canvas = bitmap.GetCanvas();
  auto* text = Make<TvgText>(10, 10);
  text->SetWordWrap(false);
  text->SetVertTextAlign(vgTextAlignNear);
  text->SetText(u"Hello, world");
  text->SetAutoSize(true);
  const float oneLine = text->Height();
  EXPECT_GT(text->Width(), 60);
  EXPECT_LT(text->Width(), 120);
  EXPECT_GT(oneLine, 8);
  text->SetText(u"Hello,\nworld");
  EXPECT_GT(text->Height(), 1.5f * oneLine);
}

TEST_F(ContentShapesTest, StretchScalesTheTextExtentToTheNode) {
  // Stretch turns AutoSize off. The text is measured in a large rectangle as 2 units x 7 = 14 wide
  // and 13 high, and the matrix scales that extent onto the 200 x 50 node. The text is then filled
  // in its measured extent, grown by 11/3 on each side.
  auto* text = Make<TvgText>(200, 50);
  text->SetAutoSize(true);
  text->SetStretch(true);
  EXPECT_FALSE(text->AutoSize());
  text->SetText(u"ab");
  const auto log = Paint(*text);
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[0], "MeasureText (0,0,1000,1000) \"ab\" 0 0 0");
  char matrix[96];
  std::snprintf(matrix, sizeof matrix, "MultyMatrix %g,0,0,%g,0,0", 200.0f / 14, 50.0f / 13);
  EXPECT_EQ(log[1], matrix);
  const float grow = 11.0f / 3;
  char fill[128];
  std::snprintf(fill, sizeof fill, "FillText (%g,%g,%g,%g) \"ab\" 0 1 0 0", -grow, -grow, 14 + grow,
                13 + grow);
  EXPECT_EQ(log[2], fill);
}

TEST_F(ContentShapesTest, TextPaintsWithItsFontAndFillAndNoOutline) {
  auto* text = Make<TvgText>(60, 20);
  // A new text fills with 0xFF000000 and has no outline. After painting, its font size and fill
  // are left on the canvas.
  EXPECT_EQ(text->Fill()->SolidColor(), 0xFF000000u);
  EXPECT_EQ(text->Stroke()->Style(), vgBrushNone);
  text->Font()->SetSize(20);
  text->SetText(u"hi");
  text->SetHorzTextAlign(vgTextAlignFar);
  EXPECT_EQ(Paint(*text), std::vector<std::string>{"FillText (0,0,60,20) \"hi\" 1 1 2 0"});
  EXPECT_EQ(canvas.Font()->Size(), 20);
  EXPECT_EQ(canvas.Fill()->SolidColor(), 0xFF000000u);
  // Data set as a string reads back as that string.
  text->SetData(rtl::Variant(u"data"));
  EXPECT_EQ(text->GetData().AsWideString(), u"data");
}

// A text of any length lays out no more than its first 4096 units (a
// character of two units is not cut in half), when it is painted and when
// it is measured, to size the node or to find where it is drawn; Text()
// keeps the whole.
TEST_F(ContentShapesTest, OnlyTheFirstUnitsOfALongTextAreLaidOut) {
  auto* text = Make<TvgText>(60, 20);
  auto* sized = Make<TvgText>(60, 20);
  sized->Font()->SetSize(10);
  sized->SetWordWrap(false);
  sized->SetAutoSize(true);
  // The cases cut a long run short, stop before a pair that would straddle the limit, and keep a
  // text of exactly the limit whole.
  const std::pair<rtl::WideString, rtl::WideString> cases[] = {
      {rtl::WideString(5000, u'x'), rtl::WideString(kMostLaidOutTextUnits, u'x')},
      {rtl::WideString(kMostLaidOutTextUnits - 1, u'x') + u"\U0001F600",
       rtl::WideString(kMostLaidOutTextUnits - 1, u'x')},
      {rtl::WideString(kMostLaidOutTextUnits, u'x'), rtl::WideString(kMostLaidOutTextUnits, u'x')},
  };
  for (const auto& [whole, laidOut] : cases) {
    text->SetText(whole);
    EXPECT_EQ(text->Text(), whole);
    const std::string drawn = "FillText (0,0,60,20) \"" + rtl::Utf16ToUtf8(laidOut) + "\" 1 1 0 0";
    EXPECT_EQ(Paint(*text), std::vector<std::string>{drawn});
    // The recording canvas measures a unit 7 wide; a line runs out of the
    // centred node by half of what is wider, plus 2 for smoothing.
    const float lineWidth = 7.0f * float(laidOut.size());
    // For N units the line is 7N wide. The node is 60 wide and centred at 30, so the drawn
    // rectangle's Right is 30 + 7N / 2 + 2.
    EXPECT_EQ(text->GetDrawnRect().Right, 30 + lineWidth / 2 + 2) << whole.size();
    sized->SetText(whole);
    // An auto-sized node at font size 10 is the line plus 5.
    EXPECT_EQ(sized->Width(), lineWidth + 5) << whole.size();
  }
}

TEST_F(ContentShapesTest, SameTextAgainDoesNotRepaint) {
  auto* text = Make<TvgText>(60, 20);
  text->SetText(u"x");
  scene.updates.clear();
  // Setting the same text again queues no repaint.
  text->SetText(u"x");
  EXPECT_TRUE(scene.updates.empty());
}

// The box around the pixels a node paints, in its own coordinates: it is
// painted into a large transparent bitmap with its origin at (200, 100).
TvgRect InkOf(TvgVisualObject& node) {
  // Scans every pixel for non-zero alpha, keeps the smallest box around them, and shifts it back
  // by (200, 100). With no painted pixel the box comes out inverted, as (300, 150, -200, -100). If
  // no frame opens, the result is a default rectangle.
  TvgBitmap bitmap(500, 250);
  TvgCanvas& canvas = *bitmap.GetCanvas();
  if (!canvas.BeginScene()) return {};
  canvas.Clear(0);
  node.PaintTo(canvas, {200, 100, 200 + node.Width(), 100 + node.Height()});
  canvas.EndScene();
  int left = 500, top = 250, right = 0, bottom = 0;
  for (int y = 0; y < 250; ++y)
    for (int x = 0; x < 500; ++x)
      if (bitmap.ConstBits()[y * 500 + x] >> 24) {
        left = std::min(left, x);
        top = std::min(top, y);
        right = std::max(right, x + 1);
        bottom = std::max(bottom, y + 1);
      }
  return {float(left - 200), float(top - 100), float(right - 200), float(bottom - 100)};
}

// The union equals area only when the ink lies inside it.
bool Covers(const TvgRect& area, const TvgRect& ink) { return vgUnionRect(area, ink) == area; }

// A text wider or taller than its node draws past it: what is repainted
// when it changes covers the text it drew before and the one it draws now.
TEST_F(ContentShapesTest, RepaintAreaCoversTheTextDrawnPastTheNode) {
  TvgBitmap measuring(10, 10);
  // A real canvas makes the ink real glyphs rather than recorded calls.
  scene.canvas = measuring.GetCanvas();
  struct Case {
    bool wordWrap;
    TvgTextAlign align;
  } cases[] = {{false, vgTextAlignCenter}, {false, vgTextAlignNear}, {false, vgTextAlignFar},
               {true, vgTextAlignCenter}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "wrap " << c.wordWrap << " align " << int(c.align));
    auto* text = Make<TvgText>(30, 12);
    text->SetWordWrap(c.wordWrap);
    text->SetHorzTextAlign(c.align);
    text->SetText(u"Head Speed Remainder Enough?");
    const TvgRect wide = InkOf(*text);
    // Every case must draw outside the 30 x 12 node, or the checks below prove nothing.
    ASSERT_TRUE(vgRectWidth(wide) > 30 || vgRectHeight(wide) > 12);
    EXPECT_TRUE(Covers(text->GetUpdateRect(), wide));

    // When the text shrinks, the first queued area must still cover the long text's ink. When it
    // grows back, the last queued area must cover it.
    scene.updates.clear();
    text->SetText(u"x");
    ASSERT_FALSE(scene.updates.empty());
    EXPECT_TRUE(Covers(scene.updates.front(), wide));  // the old text goes
    scene.updates.clear();
    text->SetText(u"Head Speed Remainder Enough?");
    ASSERT_FALSE(scene.updates.empty());
    EXPECT_TRUE(Covers(scene.updates.back(), wide));  // the new one comes
  }
}

// ----- images

TEST_F(ContentShapesTest, ImageWrapModes) {
  struct Case {
    TvgImageWrap wrap;
    float size;
    int bw, bh;
    std::vector<std::string> expected;
    size_t draws;
  } cases[] = {
      {vgImageFit, 100, 50, 20, {"DrawBitmap 50x20 (0,0,50,20) (25,40,75,60) 1 0"}, 1},
      {vgImageStretch, 100, 50, 20, {"DrawBitmap 50x20 (0,0,50,20) (0,0,100,100) 1 0"}, 1},
      {vgImageOriginal,
       100,
       50,
       20,
       {"SaveCanvas 0", "IntersectClipRect (0,0,100,100)",
        "DrawBitmap 50x20 (0,0,50,20) (0,0,50,20) 1 1", "RestoreCanvas 0", "SetMatrix 1,0,0,1,0,0"},
       1},
      {vgImageTile, 100, 30, 30, {}, 16},  // Round(3.33) = 3: 4 x 4
      {vgImageTile, 75, 30, 30, {}, 9},    // Round(2.5) = 2: 3 x 3
  };
  // Fit never enlarges: the 50 x 20 bitmap keeps its size, centred at ((100 - 50) / 2, (100 - 20)
  // / 2) = (25, 40). Stretch covers the node, and original draws once at the origin inside a
  // saved, clipped state. Tiling rounds the node size over the bitmap size and adds one: 100 / 30
  // rounds to 3, so 4 x 4 = 16 draws.
  for (const Case& c : cases) {
    auto* image = Make<TvgImage>(c.size, c.size);
    image->Bitmap()->SetSize(c.bw, c.bh);
    image->SetWrapMode(c.wrap);
    const auto log = Paint(*image);
    if (!c.expected.empty()) {
      EXPECT_EQ(log, c.expected);
    }
    // The draw count is checked for every case, including those with no full log.
    EXPECT_EQ(Only(log, "DrawBitmap").size(), c.draws) << c.wrap;
  }
}

TEST_F(ContentShapesTest, TilesStepByTheBitmapSize) {
  auto* image = Make<TvgImage>(75, 75);
  image->Bitmap()->SetSize(30, 30);
  image->SetWrapMode(vgImageTile);
  const auto draws = Only(Paint(*image), "DrawBitmap");
  // The last of the 3 x 3 tiles starts at 2 x 30 = 60 and reaches 90, past the 75-wide node.
  EXPECT_EQ(draws.back(), "DrawBitmap 30x30 (0,0,30,30) (60,60,90,90) 1 1");
}

TEST_F(ContentShapesTest, NinePartImageKeepsCornersAndStretchesTheRest) {
  auto* image = Make<TvgImage>(100, 40);
  image->Bitmap()->SetSize(20, 20);
  image->SetWrapMode(vgImageTile);  // ignored while margins are set
  image->BitmapMargins()->SetRect({5, 5, 5, 5});
  // Margins of 5 cut the 20 x 20 bitmap at 5 and 15, and the 100 x 40 node at 5 and 95 across and
  // at 5 and 35 down. Corners are copied at 5 x 5, edges stretch along one axis, and the 10 x 10
  // centre becomes 90 x 30.
  const std::vector<std::string> expected = {"DrawBitmap 20x20 (0,0,5,5) (0,0,5,5) 1 1",
                                             "DrawBitmap 20x20 (5,0,15,5) (5,0,95,5) 1 1",
                                             "DrawBitmap 20x20 (15,0,20,5) (95,0,100,5) 1 1",
                                             "DrawBitmap 20x20 (0,5,5,15) (0,5,5,35) 1 1",
                                             "DrawBitmap 20x20 (5,5,15,15) (5,5,95,35) 1 1",
                                             "DrawBitmap 20x20 (15,5,20,15) (95,5,100,35) 1 1",
                                             "DrawBitmap 20x20 (0,15,5,20) (0,35,5,40) 1 1",
                                             "DrawBitmap 20x20 (5,15,15,20) (5,35,95,40) 1 1",
                                             "DrawBitmap 20x20 (15,15,20,20) (95,35,100,40) 1 1"};
  EXPECT_EQ(Paint(*image), expected);
}

TEST_F(ContentShapesTest, EmptyImagePaintsOnlyTheDesignFrame) {
  auto* image = Make<TvgImage>(20, 10);
  // At run time an empty image paints nothing. In the designer it gets a frame inset by half a
  // pixel, 0.5 to 19.5 across and 0.5 to 9.5 down, and the dash is solid afterwards. A locked
  // image shows no frame.
  EXPECT_TRUE(Paint(*image).empty());
  scene.designTime = true;
  const auto log = Paint(*image);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0], "DrawRect (0.5,0.5,19.5,9.5) 0,0 1");
  EXPECT_EQ(canvas.StrokeDash(), vgDashSolid);
  image->SetLocked(true);
  EXPECT_TRUE(Paint(*image).empty());
}

TEST_F(ContentShapesTest, ImageDataCopiesBitmapsAndIgnoresOtherObjects) {
  auto* image = Make<TvgImage>(20, 10);
  TvgBitmap source(3, 2);
  // A bitmap given as data is copied into the image's own bitmap. Any other object is ignored, and
  // the data read back is that own bitmap.
  image->SetData(ObjectToVariant(&source));
  EXPECT_EQ(image->Bitmap()->Width(), 3);
  rtl::TObject other;
  image->SetData(ObjectToVariant(&other));
  EXPECT_EQ(image->Bitmap()->Width(), 3);
  EXPECT_EQ(VariantToObject(image->GetData()), image->Bitmap());

  // A string is taken as a file name: a 4 x 5 picture is saved to a temporary file, loaded through
  // the data, and the file is then removed.
  const std::string file = ::testing::TempDir() + "vg_image_data.png";
  TvgBitmap picture(4, 5);
  picture.Clear(0xFF336699);
  picture.SaveToFile(file);
  image->SetData(rtl::Variant(rtl::Utf8ToUtf16(file)));
  EXPECT_EQ(image->Bitmap()->Width(), 4);
  EXPECT_EQ(image->Bitmap()->Height(), 5);
  std::remove(file.c_str());
}

// ----- paths

TEST_F(ContentShapesTest, PathWrapModes) {
  struct Case {
    TvgPathWrap wrap;
    float w, h;
    std::vector<std::string> rects;  // the rectangle of each FillPath
  } cases[] = {
      {vgPathStretch, 50, 50, {"(1,1,49,49)"}},
      {vgPathFit, 50, 50, {"(20,15,30,35)"}},  // never enlarged, centred
      {vgPathOriginal, 50, 50, {"(1,1,11,21)"}},
      // Round(50/10) = 5, Round(50/20) = 2 (2.5 to even): 6 x 3 tiles,
      // stepping by the path's size plus twice the stroke inset.
      {vgPathTile, 50, 50, {}},
  };
  // The path is 10 x 20 with a stroke of 2, inset by 1 on each side. Stretch fills the node less
  // the inset, (1, 1, 49, 49). Fit keeps 10 x 20, centred at (20, 15), and original sits at the
  // inset.
  for (const Case& c : cases) {
    auto* path = Make<TvgPath>(c.w, c.h);
    path->Data()->SetPathString("M0,0 L10,0 L10,20 Z");
    path->SetStrokeThickness(2);
    path->SetWrapMode(c.wrap);
    const auto fills = Only(Paint(*path), "FillPath");
    // Tiles step 10 + 2 = 12 across and 20 + 2 = 22 down and are filled a column at a time. The
    // second tile therefore lies at y = 1 + 22 = 23, and the last, in column 5 and row 2, at (1 +
    // 60, 1 + 44) = (61, 45).
    if (c.wrap == vgPathTile) {
      ASSERT_EQ(fills.size(), 18u);
      EXPECT_NE(fills[1].find("(1,23,11,43)"), std::string::npos) << fills[1];
      EXPECT_NE(fills.back().find("(61,45,71,65)"), std::string::npos) << fills.back();
      continue;
    }
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_NE(fills[0].find(c.rects[0]), std::string::npos) << fills[0];
  }
}

TEST_F(ContentShapesTest, FlatPathTiledDrawsNothing) {
  // A path with no height is not tiled, so no tile is filled.
  auto* path = Make<TvgPath>(50, 50);
  path->Data()->SetPathString("M0,0 L10,0");
  path->SetWrapMode(vgPathTile);
  EXPECT_TRUE(Only(Paint(*path), "FillPath").empty());
}

TEST_F(ContentShapesTest, PathHitTestUsesThePathAtRunTimeAndTheBoxInTheDesigner) {
  TvgBitmap bitmap(100, 100);
  // Hit tests run with a real bitmap canvas in the scene.
  scene.canvas = bitmap.GetCanvas();
  auto* path = Make<TvgPath>(100, 100);
  path->Stroke()->SetStyle(vgBrushNone);
  path->Data()->SetPathString("M0,0 L100,0 L0,100 Z");  // upper-left triangle
  // At run time the point must fall inside the triangle: (20, 20) does, while (80, 80) lies beyond
  // its diagonal. In the designer, and for a path of fewer than two points, the whole box counts.
  EXPECT_TRUE(path->PointInObject(20, 20));
  EXPECT_FALSE(path->PointInObject(80, 80));
  scene.designTime = true;
  EXPECT_TRUE(path->PointInObject(80, 80));
  scene.designTime = false;
  path->Data()->SetPathString("M0,0");
  EXPECT_TRUE(path->PointInObject(80, 80));  // fewer than two points: the box
}

TEST_F(ContentShapesTest, ScrollArrowsAreFittedTrianglesScaledBy100) {
  // The arrows fit their triangles, drawn in a 100 x 100 box, into the node; the right arrow's
  // data holds four points.
  auto* arrow = Make<TvgScrollArrowLeft>(10, 10);
  EXPECT_EQ(arrow->WrapMode(), vgPathFit);
  EXPECT_EQ(arrow->Data()->GetBounds(), (TvgRect{0, 0, 100, 100}));
  EXPECT_EQ(Make<TvgScrollArrowRight>(10, 10)->Data()->PathData.size(), 4u);
}

TEST_F(ContentShapesTest, PaintBoxHandsItsCanvasToTheHandler) {
  auto* box = Make<TvgPaintBox>(10, 10);
  TvgCanvas* seen = nullptr;
  // The handler gets the box as sender and the canvas it is painted on.
  box->OnPaint = [&](rtl::TObject* sender, TvgCanvas* c) {
    EXPECT_EQ(sender, box);
    seen = c;
  };
  Paint(*box);
  EXPECT_EQ(seen, &canvas);
}

}  // namespace
}  // namespace vgtest
