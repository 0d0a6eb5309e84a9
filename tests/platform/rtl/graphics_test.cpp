// The picture classes: bitmap formats and palette, JPEG compression and
// loading over libjpeg.
#include "platform/rtl/Graphics.h"

#include <gtest/gtest.h>

#include "platform/rtl/Jpeg.h"
#include "tests/support/picture_files.h"

namespace rtl {
namespace {

TBitmap Gradient(int width, int height) {
  TBitmap bitmap(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      bitmap.SetPixelColor(x, y, {static_cast<std::uint8_t>(x * 7), static_cast<std::uint8_t>(y * 5), 90});
    }
  }
  return bitmap;
}

// The marker that follows the start of image and the tables: SOF0 for baseline.
bool HasMarker(const TBytes& file, std::uint8_t marker) {
  for (size_t i = 0; i + 1 < file.size(); ++i) {
    if (file[i] == 0xFF && file[i + 1] == marker) return true;
  }
  return false;
}

TEST(Bitmap, RowsArePaddedAndFormatsConvert) {
  TBitmap bitmap(3, 2, TPixelFormat::pf24bit);
  EXPECT_EQ(bitmap.RowBytes(), 12);
  bitmap.SetPixelColor(2, 1, {1, 2, 3});
  EXPECT_EQ(bitmap.ScanLine(1)[6], 3);  // blue first
  bitmap.SetPalette({{0, 0, 0}, {1, 2, 3}});
  bitmap.SetPixelFormat(TPixelFormat::pf1bit);
  EXPECT_EQ(bitmap.RowBytes(), 4);
  EXPECT_EQ(bitmap.ScanLine(1)[0], 0x20);  // third pixel, index 1
  bitmap.SetPixelFormat(TPixelFormat::pf8bit);
  EXPECT_EQ(bitmap.ScanLine(1)[2], 1);
  bitmap.SetPixelFormat(TPixelFormat::pf32bit);
  EXPECT_EQ(bitmap.PixelColor(2, 1).Blue, 3);
  TPaletteEntry entries[4];
  EXPECT_EQ(bitmap.GetPaletteEntries(1, 4, entries), 1);
  EXPECT_EQ(entries[0].Green, 2);
}

TEST(Jpeg, CompressesBaselineAndReadsBack) {
  TJPEGImage jpeg;
  jpeg.SetCompressionQuality(100);
  jpeg.Assign(Gradient(33, 17));
  const TBytes file = jpeg.Data();
  ASSERT_GT(file.size(), 4u);
  EXPECT_EQ(file[0], 0xFF);
  EXPECT_EQ(file[1], 0xD8);
  EXPECT_EQ(file[file.size() - 1], 0xD9);
  EXPECT_TRUE(HasMarker(file, 0xC0));
  EXPECT_FALSE(HasMarker(file, 0xC2));

  TMemoryStream stream;
  jpeg.SaveToStream(stream);
  stream.SetPosition(0);
  TJPEGImage loaded;
  loaded.LoadFromStream(stream);
  EXPECT_EQ(loaded.Width(), 33);
  EXPECT_EQ(loaded.Height(), 17);
  EXPECT_FALSE(loaded.Grayscale());
  TBitmap decoded;
  decoded.Assign(loaded);
  EXPECT_EQ(decoded.PixelFormat(), TPixelFormat::pf24bit);
  EXPECT_NEAR(decoded.PixelColor(20, 10).Red, 140, 4);
  EXPECT_NEAR(decoded.PixelColor(20, 10).Green, 50, 4);
}

TEST(Jpeg, QualityAndGrayscale) {
  auto compressed = [](int quality, bool gray) {
    TJPEGImage jpeg;
    jpeg.SetCompressionQuality(quality);
    jpeg.SetGrayscale(gray);
    jpeg.Assign(Gradient(64, 64));
    return jpeg;
  };
  EXPECT_LT(compressed(20, false).Data().size(), compressed(100, false).Data().size());
  TMemoryStream stream;
  compressed(90, true).SaveToStream(stream);
  stream.SetPosition(0);
  TJPEGImage loaded;
  loaded.LoadFromStream(stream);
  EXPECT_TRUE(loaded.Grayscale());
}

TEST(Jpeg, BadDataRaisesInsteadOfAborting) {
  TBytesViewStream garbage("not a jpeg at all", 17);
  TJPEGImage jpeg;
  EXPECT_THROW(jpeg.LoadFromStream(garbage), EJPEG);
  TJPEGImage empty;
  empty.Assign(TBitmap());
  EXPECT_THROW(empty.Compress(), EJPEG);
}

// The reduction libjpeg decodes a picture at to bring it within the pixel
// limit: none up to the limit, then a half, a quarter or an eighth of each
// side (rounded up), and none that is enough beyond an eighth.
TEST(Jpeg, ReductionsBringPicturesWithinThePixelLimit) {
  const struct {
    std::int64_t width, height;
    int divisor;
  } cases[] = {{4096, 4096, 1}, {1, 16777216, 1}, {4097, 4096, 2}, {8000, 6000, 2}, {8193, 8192, 4},
               {32768, 32768, 8}, {32769, 32768, 0}, {65500, 65500, 0}, {-1, 10, 0}};
  for (const auto& c : cases)
    EXPECT_EQ(JpegReductionWithinLimit(c.width, c.height), c.divisor) << c.width << " x " << c.height;
}

// The size a header names is checked before anything is allocated for the
// pixels: a picture of exactly the bound loads as it is, one over it loads
// and decodes reduced, its proportions kept, and one over it even at an
// eighth (or whose 32-bit product of sides would wrap round) is refused. A
// progressive or multi-scan picture loads by its size, but its decode is
// refused when the coefficients of its whole size would take more than
// kJpegWorkMemoryLimit, or its scans are more than kJpegScanLimit. CMYK comes
// out as RGB.
TEST(Jpeg, APictureOverThePixelBoundIsDecodedReducedIntoIt) {
  using test_support::JpegColours;
  using test_support::JpegHeaderOfSize;
  using test_support::JpegScans;
  enum class Decode { Skipped, Green160, Any, Refused };
  struct Case {
    const char* what;
    TBytes file;
    int width, height;  // as loaded; 0 x 0: refused
    Decode decode;
  };
  const Case cases[] = {
      {"4096 x 4096", test_support::BlankJpeg(4096, 4096), 4096, 4096, Decode::Skipped},
      {"4200 x 4000", test_support::PlainJpeg(4200, 4000, 40, 160, 90), 2100, 2000, Decode::Green160},
      {"32768 x 32768", JpegHeaderOfSize(32768, 32768), 4096, 4096, Decode::Skipped},
      {"65500 x 65500", JpegHeaderOfSize(65500, 65500), 0, 0, Decode::Skipped},
      {"CMYK of no cyan, yellow or black", test_support::CmykJpeg(64, 48, 255, 160, 255, 255), 64, 48,
       Decode::Green160},
      {"progressive 8000 x 6000 in 4:2:0", JpegHeaderOfSize(8000, 6000, JpegColours::Colour420, JpegScans::Progressive),
       4000, 3000, Decode::Any},
      {"progressive 10400 x 10400 gray", JpegHeaderOfSize(10400, 10400, JpegColours::Gray, JpegScans::Progressive),
       2600, 2600, Decode::Refused},
      {"a scan for each of 3 components, 8000 x 6000 in 4:4:4",
       JpegHeaderOfSize(8000, 6000, JpegColours::Colour444, JpegScans::PerComponent), 4000, 3000, Decode::Refused},
      {"100 scans", test_support::ProgressiveJpegOfScans(100), 16, 16, Decode::Any},
      {"101 scans", test_support::ProgressiveJpegOfScans(101), 16, 16, Decode::Refused}};
  for (const Case& c : cases) {
    TBytesViewStream stream(c.file.data(), std::int64_t(c.file.size()));
    TJPEGImage jpeg;
    if (c.width == 0) {
      EXPECT_THROW(jpeg.LoadFromStream(stream), EJPEG) << c.what;
      EXPECT_EQ(jpeg.Width(), 0) << c.what;
      continue;
    }
    jpeg.LoadFromStream(stream);
    EXPECT_EQ(jpeg.Width(), c.width) << c.what;
    EXPECT_EQ(jpeg.Height(), c.height) << c.what;
    EXPECT_EQ(jpeg.Data(), c.file) << c.what << ": the file is kept as it was";
    TBitmap decoded;
    if (c.decode == Decode::Skipped) continue;
    if (c.decode == Decode::Refused) {
      EXPECT_THROW(decoded.Assign(jpeg), EJPEG) << c.what;
      continue;
    }
    decoded.Assign(jpeg);
    EXPECT_EQ(decoded.Width(), c.width) << c.what;
    EXPECT_EQ(decoded.Height(), c.height) << c.what;
    if (c.decode == Decode::Green160) {
      EXPECT_NEAR(decoded.PixelColor(c.width - 1, c.height - 1).Green, 160, 4) << c.what;
    }
  }
}

}  // namespace
}  // namespace rtl
