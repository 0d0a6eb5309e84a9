/*
 * Tests a 32-bit premultiplied pixel bitmap: pixel access and clearing, flips, alpha and mask
 * operations, rotation and thumbnails through a canvas, stream saving and loading, and assignment.
 * Canvas, stream and file work need a back end, which the fake back end supplies in the tests that
 * create one; without it those calls throw or return null. Assigned bitmaps share one pixel buffer
 * until either is written. The written one then takes its own pixels and drops its platform
 * handle, while a bitmap that has a canvas never shares.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"
#include "tests/ui/core/vg_fakes.h"
#include "ui/core/vg_bitmap.h"
#include "ui/core/vg_geometry.h"

using namespace vg;
using vgtest::FakeBackEnd;
using vgtest::FakeFilter;

namespace {

// Copies all Width()*Height() pixels in row order; for an empty bitmap Bits() is null and the
// range is empty.
std::vector<std::uint32_t> Pixels(const TvgBitmap& b) {
  return {b.Bits(), b.Bits() + b.Width() * b.Height()};
}

// Writes from the first pixel on with no size check, so callers pass exactly one value per pixel.
void Fill(TvgBitmap& b, std::initializer_list<std::uint32_t> pixels) {
  std::copy(pixels.begin(), pixels.end(), b.Bits());
}

}  // namespace

// A zero-size bitmap has no buffer: clears do nothing and fire no OnChange, reads give 0, and a
// negative size also leaves it empty.
TEST(VgBitmap, EmptyBitmapsHaveNoPixelsAndStayQuiet) {
  TvgBitmap empty(0, 0);
  int changes = 0;
  empty.OnChange = [&](rtl::TObject*) { ++changes; };
  EXPECT_TRUE(empty.IsEmpty());
  EXPECT_EQ(empty.Bits(), nullptr);
  empty.Clear(0xFFFFFFFF);
  empty.ClearRect({0, 0, 5, 5}, 0xFFFFFFFF);
  EXPECT_EQ(empty.GetPixels(0, 0), 0u);
  EXPECT_EQ(changes, 0);
  empty.SetSize(-3, 2);
  EXPECT_TRUE(empty.IsEmpty());
}

TEST(VgBitmap, ClearPremultipliesAndClearRectRoundsItsEdges) {
  TvgBitmap b(4, 4);
  int changes = 0;
  b.OnChange = [&](rtl::TObject*) { ++changes; };
  // Premultiplied: alpha 0x80 scales red 0xFF to 0x80, so 0x80FF0000 is stored as 0x80800000.
  b.Clear(0x80FF0000);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(b.GetPixels(3, 3), 0x80800000u);
  b.Clear(0);
  // The fractional rectangle fills columns 0 to 1 and rows 0 to 2, as the loop below expects.
  b.ClearRect({0.6f, 0.6f, 2.4f, 2.6f}, 0xFF0000FF);
  EXPECT_EQ(changes, 2);  // ClearRect fires nothing
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x)
      EXPECT_EQ(b.GetPixels(x, y), x <= 1 && y <= 2 ? 0xFF0000FFu : 0u) << x << "," << y;
  b.ClearRect({-5, 3, 99, 99}, 0xFFFFFFFF);  // clipped to the bitmap
  EXPECT_EQ(b.GetPixels(3, 3), 0xFFFFFFFFu);
  b.ClearRect({3, 0, 1, 1}, 0xFF00FF00);  // inverted: nothing
  EXPECT_EQ(b.GetPixels(2, 0), 0u);

  TvgBitmap wide(4, 2);
  // Index 7 of a 4-wide bitmap is row 1, column 3; reads past the width or below zero give 0
  // rather than wrapping into another row.
  wide.Bits()[7] = 42;
  EXPECT_EQ(wide.GetPixels(3, 1), 42u);
  EXPECT_EQ(wide.GetPixels(4, 0), 0u);
  EXPECT_EQ(wide.GetPixels(-1, 0), 0u);
}

TEST(VgBitmap, FlipsAndAlphaOperations) {
  TvgBitmap row(3, 1);
  Fill(row, {1, 2, 3});
  // FlipHorizontal reverses the order of rows and FlipVertical mirrors each row, so a single row
  // is unchanged by the first and reversed by the second.
  row.FlipHorizontal();  // one row: swapped with itself
  EXPECT_EQ(Pixels(row), (std::vector<std::uint32_t>{1, 2, 3}));
  row.FlipVertical();
  EXPECT_EQ(Pixels(row), (std::vector<std::uint32_t>{3, 2, 1}));
  TvgBitmap column(2, 3);
  Fill(column, {1, 2, 3, 4, 5, 6});
  column.FlipHorizontal();
  EXPECT_EQ(Pixels(column), (std::vector<std::uint32_t>{5, 6, 3, 4, 1, 2}));

  TvgBitmap b(3, 1);
  Fill(b, {0x80404040, 0, 0xFF102030});
  // FillColor keeps each pixel's alpha and replaces its colour premultiplied: alpha 0x80 turns
  // blue 0xFF into 0x80, and a transparent pixel stays 0.
  b.FillColor(0xFF0000FF);
  EXPECT_EQ(Pixels(b), (std::vector<std::uint32_t>{0x80000080, 0, 0xFF0000FF}));
  // Inverting alpha turns the transparent pixel opaque black and the opaque one fully transparent;
  // CreateMask then returns one alpha byte per pixel.
  b.InvertAlpha();
  EXPECT_EQ(Pixels(b), (std::vector<std::uint32_t>{0x7F00007E, 0xFF000000, 0}));
  EXPECT_EQ(b.CreateMask(), (std::vector<std::uint8_t>{0x7F, 0xFF, 0}));
}

TEST(VgBitmap, MaskErodesShiftedAndChecksItsSize) {
  TvgBitmap b(3, 2);
  b.Clear(0xFFFFFFFF);
  // The mask is laid out with the bitmap's width and shifted by the offset; a value of 255 clears
  // the pixel it lands on.
  b.ApplyMask({0, 255, 0, 0, 0, 0}, 1, 1);  // mask (1,0) lands on pixel (2,1)
  EXPECT_EQ(b.GetPixels(2, 1), 0u);
  EXPECT_EQ(b.GetPixels(1, 0), 0xFFFFFFFFu);
  // Mask index 4 is pixel (1,1); 128 leaves 127 of 255, scaling each channel of white to 0x7F.
  b.ApplyMask({0, 0, 0, 0, 128}, 0, 0);  // shorter than the bitmap: the rest is ignored
  EXPECT_EQ(b.GetPixels(1, 1), 0x7F7F7F7Fu);
  b.ApplyMask({}, 0, 0);
  EXPECT_EQ(b.GetPixels(0, 0), 0xFFFFFFFFu);

  TvgBitmap mask(3, 2);
  mask.Clear(0xFF800000);
  // The expected alpha 0x80 matches the mask's 0x80 channel rather than its 0xFF alpha; with a
  // mask of another size the result is blank.
  const TvgBitmap masked(b, mask);
  EXPECT_EQ(masked.GetPixels(0, 0), 0x80FFFFFFu);
  const TvgBitmap unmasked(b, TvgBitmap(2, 2));
  EXPECT_EQ(unmasked.GetPixels(0, 0), 0u);
}

TEST(VgBitmap, RotateThroughTheCanvas) {
  // The fake back end supplies the canvas that rotation draws through.
  FakeBackEnd backEnd;
  TvgBitmap b(40, 20);
  b.ClearRect({0, 0, 2, 2}, 0xFFFF0000);  // top-left corner red
  int changes = 0;
  b.OnChange = [&](rtl::TObject*) { ++changes; };
  // Rotating by 0 fires no change; 90 degrees clockwise swaps the size to 20 by 40.
  b.Rotate(0);
  EXPECT_EQ(changes, 0);
  b.Rotate(90);
  EXPECT_EQ(b.Width(), 20);
  EXPECT_EQ(b.Height(), 40);
  EXPECT_GT(changes, 0);
  EXPECT_EQ(b.GetPixels(19, 0), 0xFFFF0000u);  // clockwise: top-left goes top-right
  EXPECT_EQ(b.GetPixels(0, 0), 0u);

  // A 10 by 20 thumbnail halves each side, so the red corner at (19,0) lands at (9,0); scanlines
  // step by the new width of 20.
  std::unique_ptr<TvgBitmap> thumbnail(b.CreateThumbnail(10, 20));
  EXPECT_EQ(thumbnail->GetPixels(9, 0), 0xFFFF0000u);
  EXPECT_EQ(b.GetScanline(1), b.Bits() + 20);
}

// Without a back end there is no canvas: GetCanvas and SaveToStream throw, GetScanline gives null,
// and the base filter's LoadFromStream is abstract.
TEST(VgBitmap, WithoutABackEndCanvasOperationsFailClearly) {
  TvgBitmap b(2, 2);
  EXPECT_THROW(b.GetCanvas(), rtl::EInvalidOperation);
  EXPECT_EQ(b.GetScanline(0), nullptr);
  rtl::TMemoryStream stream;
  EXPECT_THROW(b.SaveToStream(stream), rtl::EInvalidOperation);
  TvgFilter base;
  EXPECT_THROW(base.LoadFromStream(stream, b), rtl::EAbstractError);
}

TEST(VgBitmap, StreamFormatFollowsAlpha) {
  FakeBackEnd backEnd;
  struct Case {
    std::uint32_t pixel;
    int width;
    const char* saved;
  } cases[] = {
      {0xFFFFFFFF, 2, "jpeg quality=100"},
      {0x80808080, 2, "png "},
      {0, 0, "jpeg quality=100"},  // empty: no pixel below 255
  };
  // Any pixel with alpha below 255 saves as PNG, otherwise JPEG at full quality, which an empty
  // bitmap also gets; FakeFilter::Saved records each choice.
  for (const Case& c : cases) {
    TvgBitmap b(c.width, 1);
    b.Clear(c.pixel);
    rtl::TMemoryStream stream;
    b.SaveToStream(stream);
    EXPECT_EQ(FakeFilter::Saved.back(), c.saved);
  }
}

TEST(VgBitmap, LoadFromStreamPositionedAfterAHeader) {
  FakeBackEnd backEnd;
  TvgBitmap source(2, 1);
  source.Clear(0x80FF0000);
  rtl::TMemoryStream stream;
  // Ten header bytes come first, so loading from position 10 checks that the load starts at the
  // stream's current position.
  stream.WriteBuffer("0123456789", 10);
  source.SaveToStream(stream);
  stream.SetPosition(10);
  TvgBitmap loaded;
  int changes = 0;
  loaded.OnChange = [&](rtl::TObject*) { ++changes; };
  loaded.LoadFromStream(stream);
  EXPECT_EQ(Pixels(loaded), Pixels(source));
  EXPECT_GT(changes, 0);

  const auto path = std::filesystem::path(::testing::TempDir()) / "vg_bitmap_test_missing.fake";
  std::filesystem::remove(path);
  // Loading a file that does not exist leaves the pixels as they were.
  loaded.LoadFromFile(path.string());  // a missing file changes nothing
  EXPECT_EQ(Pixels(loaded), Pixels(source));
}

TEST(VgBitmap, AssignCopiesPixelsOrTheResourceLink) {
  TvgBitmap source(2, 2);
  source.Clear(0xFF112233);
  TvgBitmap copy;
  copy.SetResourceName("stale");
  // Assigning an unlinked bitmap copies its pixels, clears the stale name and flags the copy for
  // update; assigning any other type throws EConvertError.
  copy.Assign(&source);
  EXPECT_EQ(Pixels(copy), Pixels(source));
  EXPECT_EQ(copy.GetResourceName(), "");
  EXPECT_TRUE(copy.NeedUpdate());
  const TvgPosition notABitmap;
  EXPECT_THROW(copy.Assign(&notABitmap), rtl::EConvertError);
}

// Every way of writing pixels, applied to either of two bitmaps that share
// them: the written one gets its own pixels (and drops its platform image of
// the old ones), the other keeps what it had.
TEST(VgBitmap, AssignedBitmapsSharePixelsUntilOneIsWritten) {
  FakeBackEnd backEnd;
  const std::pair<const char*, std::function<void(TvgBitmap&)>> writes[] = {
      {"Bits", [](TvgBitmap& b) { b.Bits()[0] = 7; }},
      {"GetScanline", [](TvgBitmap& b) { b.GetScanline(1)[0] = 7; }},
      {"Clear", [](TvgBitmap& b) { b.Clear(0xFF000000); }},
      {"ClearRect", [](TvgBitmap& b) { b.ClearRect({0, 0, 1, 1}, 0xFF000000); }},
      {"FlipHorizontal", [](TvgBitmap& b) { b.FlipHorizontal(); }},
      {"FlipVertical", [](TvgBitmap& b) { b.FlipVertical(); }},
      {"InvertAlpha", [](TvgBitmap& b) { b.InvertAlpha(); }},
      {"FillColor", [](TvgBitmap& b) { b.FillColor(0xFF00FF00); }},
      {"ApplyMask", [](TvgBitmap& b) { b.ApplyMask({255, 255, 255, 255}); }},
  };
  const std::vector<std::uint32_t> before{0xFF0000FF, 0x80400000, 0xFF00FF00, 0x40101010};
  // Each of the nine writes is tried on both sides of the sharing, each time on fresh bitmaps.
  for (const auto& [name, write] : writes)
    for (const bool writeTheCopy : {false, true}) {
      TvgBitmap original(2, 2);
      std::copy(before.begin(), before.end(), original.Bits());
      TvgBitmap copy;
      copy.Assign(&original);
      ASSERT_EQ(copy.ConstBits(), original.ConstBits()) << "assigned pixels are shared";
      TvgBitmap& written = writeTheCopy ? copy : original;
      const TvgBitmap& other = writeTheCopy ? original : copy;
      int handleDrops = 0;
      // Setting a handle first lets the test see the write drop it exactly once and reset Handle
      // to 0.
      written.SetHandle(1);
      written.OnDestroyHandle = [&](rtl::TObject*) { ++handleDrops; };
      write(written);
      EXPECT_EQ(Pixels(other), before) << name << (writeTheCopy ? " on the copy" : "");
      EXPECT_NE(Pixels(written), before) << name;
      EXPECT_EQ(handleDrops, 1) << name;
      EXPECT_EQ(written.Handle(), 0u) << name;
    }
}

// A canvas writes its bitmap's pixels without asking, so that bitmap never
// shares them: not those it shared before, nor with bitmaps assigned later.
TEST(VgBitmap, ABitmapWithACanvasKeepsItsPixelsToItself) {
  FakeBackEnd backEnd;
  TvgBitmap drawn(2, 1);
  drawn.Clear(0xFF0000FF);
  TvgBitmap before;
  before.Assign(&drawn);
  // Getting the canvas gives drawn its own pixels, parting it from before, and later assignments
  // out of it copy.
  drawn.GetCanvas();
  TvgBitmap after;
  after.Assign(&drawn);
  EXPECT_NE(before.ConstBits(), drawn.ConstBits());
  EXPECT_NE(after.ConstBits(), drawn.ConstBits());
  EXPECT_EQ(Pixels(after), Pixels(drawn));
  const std::uint32_t* const own = drawn.ConstBits();
  // Assigning into it writes into the buffer it already owns.
  drawn.Assign(&before);
  EXPECT_EQ(drawn.ConstBits(), own) << "assigning into it copies into its own pixels";
}

TEST(VgBitmap, ClassLibraryBitmapsInAndOut) {
  rtl::TBitmap rgb(2, 1, rtl::TPixelFormat::pf24bit);
  rgb.SetPixelColor(1, 0, {0x11, 0x22, 0x33});
  TvgBitmap b;
  // 24-bit pixels come in opaque: 0xFF000000 for the untouched pixel and 0xFF112233 for (1,0).
  b.Assign(rgb);
  EXPECT_EQ(Pixels(b), (std::vector<std::uint32_t>{0xFF000000, 0xFF112233}));

  b.Bits()[0] = 0x80402010;
  rtl::TBitmap out;
  // Exported as 32-bit, bytes are in memory order blue, green, red, alpha, so 0x80402010 becomes
  // 10 20 40 80.
  b.AssignTo(out);
  EXPECT_EQ(out.PixelFormat(), rtl::TPixelFormat::pf32bit);
  const std::uint8_t* row = out.ScanLine(0);
  EXPECT_EQ((std::vector<std::uint8_t>(row, row + 4)),
            (std::vector<std::uint8_t>{0x10, 0x20, 0x40, 0x80}));
  TvgBitmap back;
  back.Assign(out);  // 32 bits: alpha and values as they are
  EXPECT_EQ(Pixels(back), Pixels(b));
}

TEST(VgBitmap, AssignFromAResourceLinkedBitmapCopiesTheLink) {
  FakeBackEnd backEnd;
  vgtest::FakeResourceNode node("picture");
  node.bitmap.SetSize(3, 3);
  TvgBitmap linked;
  linked.SetResourceName("picture");
  TvgBitmap copy(1, 1);
  // Assigning from a bitmap linked by name copies the link to the same node and leaves the copy's
  // own 1 by 1 pixels alone.
  copy.Assign(&linked);
  EXPECT_EQ(copy.GetResource(), &node);
  EXPECT_EQ(copy.GetResourceName(), "picture");
  EXPECT_EQ(copy.Width(), 1);  // pixels are not copied
}

