// The picture classes: bitmap formats and palette, JPEG compression and
// loading over libjpeg.
#include "platform/rtl/Graphics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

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

// The pixels DecodeJpeg gives for `jpeg` at 1/`reduction` of its size, in
// the rows test_support::LibjpegRows gives them.
TBytes DecodedRows(const TBytes& jpeg, int reduction) {
  const TJPEGHeader header = ReadJPEGHeader(jpeg);
  const auto rowBytes = std::size_t(ReducedSide(header.Width, reduction)) * 3;
  TBytes rgb(rowBytes * std::size_t(ReducedSide(header.Height, reduction)));
  std::size_t at = 0;
  DecodeJpeg(
      [&](std::uint8_t* into, std::size_t size) {
        const std::size_t count = std::min(size, jpeg.size() - at);
        std::copy_n(jpeg.data() + at, count, into);
        at += count;
        return std::optional<std::size_t>(count);
      },
      [&](const TJPEGHeader&) { return TJpegRows{reduction, rgb.data(), rowBytes}; });
  return rgb;
}

// DecodeJpeg and plain libjpeg give `jpeg` the same pixels, row for row.
void ExpectDecodedAsLibjpegDecodes(const TBytes& jpeg, int reduction, const std::string& what) {
  const TBytes expected = test_support::LibjpegRows(jpeg, reduction);
  const TBytes decoded = DecodedRows(jpeg, reduction);
  ASSERT_EQ(decoded.size(), expected.size()) << what;
  const auto differs = std::mismatch(decoded.begin(), decoded.end(), expected.begin()).first;
  if (differs == decoded.end()) return;
  const auto rowBytes = std::size_t(ReducedSide(ReadJPEGHeader(jpeg).Width, reduction)) * 3;
  int worst = 0;
  for (std::size_t i = 0; i < decoded.size(); ++i) worst = std::max(worst, std::abs(decoded[i] - expected[i]));
  ADD_FAILURE() << what << " at 1/" << reduction << ": row " << std::size_t(differs - decoded.begin()) / rowBytes
                << " of " << decoded.size() / rowBytes << " differs, by up to " << worst;
}

// Where the data of a JPEG's first scan begins.
std::size_t FirstScanData(const TBytes& jpeg) {
  const std::uint8_t startOfScan[] = {0xFF, 0xDA};
  const auto scan = std::search(jpeg.begin(), jpeg.end(), std::begin(startOfScan), std::end(startOfScan));
  return std::size_t(scan - jpeg.begin()) + 2 + std::size_t(scan[2] << 8 | scan[3]);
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
// eighth (or whose 32-bit product of sides would wrap round) is refused; so
// is an arithmetic-coded one over it, whose data does not bound its cost. A
// progressive or multi-scan picture loads by its size, but its decode is
// refused, saying why, when its data from its first scan on holds fewer
// bits than that scan has blocks, the coefficients of its whole size would
// take more than kJpegWorkMemoryLimit, its scans cover more than
// kJpegScanBlockLimit blocks or are more than kJpegScanLimit. CMYK comes out
// as RGB.
TEST(Jpeg, APictureOverThePixelBoundIsDecodedReducedIntoIt) {
  using test_support::HollowProgressiveJpeg;
  using test_support::JpegCoding;
  using test_support::JpegColours;
  using test_support::JpegHeaderOfSize;
  using test_support::JpegScans;
  using test_support::JpegWithFirstScanData;
  enum class Decode { Skipped, Green160, Any, Refused };
  struct Case {
    const char* what;
    TBytes file;
    int width, height;  // as loaded; 0 x 0: refused
    Decode decode;
    const char* refusal = "";  // what a refused decode's message says
  };
  const Case cases[] = {
      {"4096 x 4096", test_support::BlankJpeg(4096, 4096), 4096, 4096, Decode::Skipped},
      {"4200 x 4000", test_support::PlainJpeg(4200, 4000, 40, 160, 90), 2100, 2000, Decode::Green160},
      {"32768 x 32768", JpegHeaderOfSize(32768, 32768), 4096, 4096, Decode::Skipped},
      {"65500 x 65500", JpegHeaderOfSize(65500, 65500), 0, 0, Decode::Skipped},
      {"arithmetic 4096 x 4096",
       JpegHeaderOfSize(4096, 4096, JpegColours::Colour444, JpegScans::One, JpegCoding::Arithmetic), 4096, 4096,
       Decode::Skipped},
      {"arithmetic 4097 x 4096",
       JpegHeaderOfSize(4097, 4096, JpegColours::Colour444, JpegScans::One, JpegCoding::Arithmetic), 0, 0,
       Decode::Skipped},
      {"arithmetic 32760 x 32760",
       JpegHeaderOfSize(32760, 32760, JpegColours::Colour444, JpegScans::One, JpegCoding::Arithmetic), 0, 0,
       Decode::Skipped},
      {"CMYK of no cyan, yellow or black", test_support::CmykJpeg(64, 48, 255, 160, 255, 255), 64, 48,
       Decode::Green160},
      {"progressive 8000 x 6000 in 4:2:0", JpegHeaderOfSize(8000, 6000, JpegColours::Colour420, JpegScans::Progressive),
       4000, 3000, Decode::Any},
      {"progressive 10400 x 10400 gray", JpegHeaderOfSize(10400, 10400, JpegColours::Gray, JpegScans::Progressive),
       2600, 2600, Decode::Refused, "needs more than 192 MiB to decode"},
      {"a scan for each of 3 components, 8000 x 6000 in 4:4:4",
       JpegHeaderOfSize(8000, 6000, JpegColours::Colour444, JpegScans::PerComponent), 4000, 3000, Decode::Refused,
       "needs more than 192 MiB to decode"},
      {"65 scans of 262,144 blocks", test_support::ProgressiveJpegOfScans(65, 4096, 4096), 4096, 4096, Decode::Refused,
       "the scans of the picture cover more than 16777216 blocks"},
      // 16,384 blocks in its first scan: 2,048 bytes.
      {"progressive 1024 x 1024, a bit for each block of its first scan",
       JpegWithFirstScanData(HollowProgressiveJpeg(6, 1024, 1024), 2048), 1024, 1024, Decode::Any},
      {"progressive 1024 x 1024, a byte short of its first scan",
       JpegWithFirstScanData(HollowProgressiveJpeg(6, 1024, 1024), 2047), 1024, 1024, Decode::Refused,
       "holds fewer bits than its first scan has blocks"},
      {"progressive 9800 x 9800 of 100 scans in a few kilobytes", HollowProgressiveJpeg(100, 9800, 9800), 2450, 2450,
       Decode::Refused, "holds fewer bits than its first scan has blocks"},
      {"100 scans", test_support::ProgressiveJpegOfScans(100), 16, 16, Decode::Any},
      {"101 scans", test_support::ProgressiveJpegOfScans(101), 16, 16, Decode::Refused, "has more than 100 scans"}};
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
      try {
        decoded.Assign(jpeg);
        ADD_FAILURE() << c.what << ": decoded";
      } catch (const EJPEG& refused) {
        EXPECT_NE(refused.Message().find(c.refusal), std::string::npos) << c.what << ": " << refused.Message();
      }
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

// A whole picture decodes to exactly the pixels plain libjpeg gives, at
// full size and at the eighth the program shows large pictures at, however
// few bits its last rows take: in a narrow, smooth or segmented picture
// compressed hard with tables made for it, the end of image follows the
// last rows' data so closely that libjpeg has read it while those rows are
// still to be decoded.
TEST(Jpeg, WholePicturesDecodeAsLibjpegDecodesThem) {
  using test_support::JpegColours;
  using test_support::JpegPattern;
  for (const JpegColours colours : {JpegColours::Gray, JpegColours::Colour420})
    for (const JpegPattern pattern : {JpegPattern::Stripes, JpegPattern::Gradient})
      for (const int width : {8, 16, 24, 32, 48, 96})
        for (const int height : {512, 1024})
          for (const int quality : {5, 10, 20, 30, 50, 90}) {
            const TBytes jpeg = test_support::PatternedJpeg(width, height, pattern, {colours, {}, quality, true});
            const std::string what = std::string(colours == JpegColours::Gray ? "gray " : "4:2:0 ") +
                                     (pattern == JpegPattern::Stripes ? "stripes " : "gradient ") +
                                     std::to_string(width) + " x " + std::to_string(height) + " at quality " +
                                     std::to_string(quality);
            for (const int reduction : {1, 8}) ExpectDecodedAsLibjpegDecodes(jpeg, reduction, what);
          }
}

// Where the restart markers of a JPEG's single scan are.
std::vector<std::size_t> RestartMarkers(const TBytes& jpeg) {
  std::vector<std::size_t> markers;
  for (std::size_t at = FirstScanData(jpeg); at + 1 < jpeg.size(); ++at)
    if (jpeg[at] == 0xFF && jpeg[at + 1] >= 0xD0 && jpeg[at + 1] <= 0xD7) markers.push_back(at);
  return markers;
}

// A picture whose data ends early decodes to the rows its data holds and,
// below them, the rows libjpeg makes of the blocks it lacks, as plain
// libjpeg decodes it: gray and 4:2:0, with and without restart markers, cut
// at several points, the data followed by nothing (the file's end), an end
// of image or another marker; so does one claiming 65,500 rows. The data of
// a restart interval cut short goes on after its restart marker; but
// restart segments that hold nothing are data that is missing: once their
// blocks outnumber the bits read, the picture decodes no further and its
// rows from there are alike, where plain libjpeg decodes the blocks of
// every empty segment, and whatever segment follows them, to the end.
TEST(Jpeg, PicturesWhoseDataEndsEarlyDecodeAsLibjpegDecodesThem) {
  using test_support::JpegColours;
  const std::vector<std::uint8_t> endings[] = {{}, {0xFF, 0xD9}, {0xFF, 0xC4, 0x00, 0x02, 0x12}};
  for (const JpegColours colours : {JpegColours::Gray, JpegColours::Colour420}) {
    for (const int restartRows : {0, 1}) {
      const TBytes whole = test_support::PatternedJpeg(48, 256, test_support::JpegPattern::Gradient,
                                                       {colours, {}, 75, false, restartRows});
      const std::string what = std::string(colours == JpegColours::Gray ? "gray" : "4:2:0") +
                               (restartRows ? " with restarts" : "") + " of " + std::to_string(whole.size()) + " bytes";
      const std::size_t data = FirstScanData(whole), dataBytes = whole.size() - 2 - data;
      for (std::size_t quarters = 1; quarters <= 4; ++quarters) {
        const std::size_t cut = data + dataBytes * quarters / 4;
        for (const auto& ending : endings) {
          TBytes jpeg(whole.begin(), whole.begin() + std::ptrdiff_t(cut));
          jpeg.insert(jpeg.end(), ending.begin(), ending.end());
          for (const int reduction : {1, 8})
            ExpectDecodedAsLibjpegDecodes(
                jpeg, reduction,
                what + " cut at " + std::to_string(cut) + " then " + std::to_string(ending.size()) + " bytes");
        }
      }
      if (!restartRows) continue;
      TBytes shortInterval = whole;
      const auto restart =
          std::adjacent_find(shortInterval.begin() + std::ptrdiff_t(data), shortInterval.end(),
                             [](std::uint8_t a, std::uint8_t b) { return a == 0xFF && b >= 0xD0 && b <= 0xD7; });
      shortInterval.erase(restart - 3, restart);
      ExpectDecodedAsLibjpegDecodes(shortInterval, 1, what + ", an interval cut short");
    }
    ExpectDecodedAsLibjpegDecodes(test_support::JpegHeaderOfSize(64, 65500, colours), 1, "64 x 65500");
    // Segments of 4 rows of blocks (or MCUs) of 2,048 pixels, of which all
    // but the first and the last hold nothing.
    const TBytes segmented = test_support::PatternedJpeg(2048, 2048, test_support::JpegPattern::Gradient,
                                                       {colours, {}, 75, false, 4});
    const std::vector<std::size_t> markers = RestartMarkers(segmented);
    ASSERT_GE(markers.size(), 31u);
    TBytes hollow(segmented.begin(), segmented.begin() + std::ptrdiff_t(markers.front()));
    for (std::size_t restart = 0; restart + 1 < markers.size(); ++restart)
      hollow.insert(hollow.end(), segmented.begin() + std::ptrdiff_t(markers[restart]),
                    segmented.begin() + std::ptrdiff_t(markers[restart] + 2));
    hollow.insert(hollow.end(), segmented.begin() + std::ptrdiff_t(markers.back()), segmented.end());
    for (const int reduction : {1, 8}) {
      const std::string what = std::string(colours == JpegColours::Gray ? "gray" : "4:2:0") + " of " +
                               std::to_string(markers.size() - 1) + " empty restart segments at 1/" +
                               std::to_string(reduction);
      const TBytes plain = test_support::LibjpegRows(hollow, reduction);
      const TBytes decoded = DecodedRows(hollow, reduction);
      ASSERT_EQ(decoded.size(), plain.size()) << what;
      const std::size_t rowBytes = std::size_t(2048 / reduction) * 3;
      const auto row = [&](std::size_t y) { return decoded.begin() + std::ptrdiff_t(y * rowBytes); };
      const std::size_t differs = std::size_t(std::mismatch(decoded.begin(), decoded.end(), plain.begin()).first -
                                              decoded.begin()) / rowBytes;
      ASSERT_LT(differs, decoded.size() / rowBytes) << what << ": decoded to its last segment";
      for (std::size_t y = differs; y < decoded.size() / rowBytes; ++y)
        ASSERT_TRUE(std::equal(row(y), row(y + 1), row(differs - 1))) << what << ": row " << y << " of the rows alike";
    }  }
}

}  // namespace
}  // namespace rtl
