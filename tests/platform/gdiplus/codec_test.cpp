// Decoding, encoding and pixel access of the cairo implementation's bitmaps.
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <cstdlib>
#include <filesystem>

#include "platform/rtl/Jpeg.h"
#include "platform/rtl/PictureAllowance.h"
#include "tests/platform/gdiplus/GdipTestSupport.h"
#include "tests/support/picture_files.h"

namespace gdip::testing {
namespace {

using test_support::JpegCoding;
using test_support::JpegColours;
using test_support::JpegHeaderOfSize;
using test_support::JpegScans;
using test_support::ProgressiveJpegOfScans;

// A width x height picture of one colour (RGBA) as gdk-pixbuf's writer of
// `type` ("bmp", "ico") writes it.
std::vector<BYTE> SavedPlainPicture(const char* type, bool alpha, int width, int height, guint32 rgba) {
  GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, alpha, 8, width, height);
  gdk_pixbuf_fill(pixbuf, rgba);
  gchar* saved = nullptr;
  gsize size = 0;
  const bool written = gdk_pixbuf_save_to_buffer(pixbuf, &saved, &size, type, nullptr, nullptr);
  g_object_unref(pixbuf);
  std::vector<BYTE> bytes;
  if (written) bytes.assign(saved, saved + size);
  g_free(saved);
  return bytes;
}

class CodecTest : public ::testing::Test {
 protected:
  // 4 x 3: a different colour in each corner, and one half-transparent pixel.
  std::vector<ARGB> picture{0xFFFF0000, 0xFF00FF00, 0xFF00FF00, 0xFF0000FF,  //
                            0xFF808080, 0x80400000, 0xFF808080, 0xFF808080,  //
                            0xFFFFFFFF, 0xFF000000, 0xFF000000, 0xFFFFFF00};
  std::unique_ptr<GdiPlus> api = CreateCairoGdiPlus();
  GpBitmap* bitmap = nullptr;

  void SetUp() override {
    ASSERT_EQ(api->GdipCreateBitmapFromScan0(4, 3, 16, PixelFormat32bppPARGB, reinterpret_cast<BYTE*>(picture.data()),
                                             &bitmap),
              Ok);
  }
  void TearDown() override { api->GdipDisposeImage(bitmap); }

  CLSID EncoderFor(const std::u16string& mime) {
    UINT count = 0, size = 0;
    EXPECT_EQ(api->GdipGetImageEncodersSize(&count, &size), Ok);
    std::vector<std::uint8_t> buffer(size);
    auto* codecs = reinterpret_cast<ImageCodecInfo*>(buffer.data());
    EXPECT_EQ(api->GdipGetImageEncoders(count, size, codecs), Ok);
    for (UINT i = 0; i < count; ++i) {
      if (codecs[i].MimeType == mime) return codecs[i].Clsid;
    }
    ADD_FAILURE() << "no encoder";
    return {};
  }
  VectorStream* Save(const std::u16string& mime, const EncoderParameters* params = nullptr) {
    auto* stream = new VectorStream;
    const CLSID clsid = EncoderFor(mime);
    EXPECT_EQ(api->GdipSaveImageToStream(bitmap, stream, &clsid, params), Ok);
    stream->position = 0;
    return stream;
  }
  std::vector<ARGB> Load(IStream* stream, UINT* w = nullptr, UINT* h = nullptr) {
    GpImage* image = nullptr;
    EXPECT_EQ(api->GdipLoadImageFromStreamICM(stream, &image), Ok);
    if (!image) return {};
    UINT width = 0, height = 0;
    api->GdipGetImageWidth(image, &width);
    api->GdipGetImageHeight(image, &height);
    if (w) *w = width;
    if (h) *h = height;
    std::vector<ARGB> out(size_t(width) * height);
    BitmapData data{};
    EXPECT_EQ(api->GdipBitmapLockBits(static_cast<GpBitmap*>(image), nullptr, ImageLockModeRead, PixelFormat32bppPARGB,
                                      &data),
              Ok);
    for (UINT y = 0; y < height; ++y) {
      std::memcpy(&out[size_t(y) * width], static_cast<BYTE*>(data.Scan0) + size_t(y) * data.Stride, width * 4);
    }
    api->GdipBitmapUnlockBits(static_cast<GpBitmap*>(image), &data);
    api->GdipDisposeImage(image);
    return out;
  }
};

int Distance(ARGB a, ARGB b) {
  int worst = 0;
  for (int shift = 0; shift < 32; shift += 8)
    worst = std::max(worst, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
  return worst;
}

struct RoundTrip {
  std::u16string mime;
  ARGB halfTransparent;  // what 0x80400000 comes back as
  int tolerance;
};

class RoundTripTest : public CodecTest, public ::testing::WithParamInterface<RoundTrip> {};

TEST_P(RoundTripTest, PicturesComeBackThroughAStream) {
  const RoundTrip& c = GetParam();
  VectorStream* stream = Save(c.mime);
  UINT w = 0, h = 0;
  const std::vector<ARGB> back = Load(stream, &w, &h);
  stream->Release();
  ASSERT_EQ(w, 4u);
  ASSERT_EQ(h, 3u);
  for (size_t i = 0; i < picture.size(); ++i) {
    const ARGB expected = i == 5 ? c.halfTransparent : picture[i];
    EXPECT_LE(Distance(back[i], expected), c.tolerance) << i << ": " << std::hex << back[i] << " vs " << expected;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Formats, RoundTripTest,
    // Without alpha, pixels are flattened onto black; GIF
    // keeps the colour of pixels at least half opaque.
    ::testing::Values(RoundTrip{u"image/png", 0x80400000, 1}, RoundTrip{u"image/bmp", 0xFF400000, 0},
                      RoundTrip{u"image/tiff", 0x80400000, 1}, RoundTrip{u"image/gif", 0xFF800000, 0}),
    [](const auto& test) { return std::string(test.param.mime.begin() + 6, test.param.mime.end()); });

// Only the formats the program's pictures come in are decoded, told by
// their first bytes: a small picture of any other format, which that
// format's own gdk-pixbuf loader reads, answers as bytes that are no
// picture do, and its stream is read no further than the first piece the
// loader would be fed, however many bytes follow.
TEST_F(CodecTest, PicturesOfOtherFormatsAreLeftOut) {
  constexpr std::uint64_t kFirstPiece = 65536;
  for (test_support::OtherFormatPicture& c : test_support::PicturesOfOtherFormats()) {
    for (const bool padded : {false, true}) {
      auto* stream = new VectorStream;
      stream->bytes = c.bytes;
      if (padded) stream->bytes.resize(c.bytes.size() + (std::size_t{16} << 20), ' ');
      GpImage* image = nullptr;
      EXPECT_EQ(api->GdipLoadImageFromStreamICM(stream, &image), UnknownImageFormat) << c.format;
      EXPECT_EQ(image, nullptr) << c.format;
      EXPECT_LE(stream->furthest, kFirstPiece) << c.format << (padded ? " followed by 16 MiB" : "");
      stream->Release();
      if (image) api->GdipDisposeImage(image);
    }
  }
}

// gdk-pixbuf's BMP loader reserves as many bytes as the headers say its
// second header, everything before the pixels and its colour table take,
// and its icon loader as many as the directory's place of the image it
// picks and that image's colour table take, and each waits for them: a BMP
// or an icon whose headers name gigabytes is left out at its first bytes.
TEST_F(CodecTest, HeadersNamingGigabytesAreLeftOut) {
  const std::vector<BYTE> bmp = SavedPlainPicture("bmp", false, 4, 3, 0x2873C7FF);
  const std::vector<BYTE> icon = test_support::IconOfEntries(1);
  ASSERT_FALSE(bmp.empty());
  const auto patched = [](std::vector<BYTE> bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = BYTE(value >> (8 * i));
    bytes.resize(bytes.size() + (std::size_t{16} << 20));
    return bytes;
  };
  const struct {
    const char* what;
    std::vector<BYTE> bytes;
    bool decodes;
  } cases[] = {{"a BMP as written", bmp, true},
               {"a second header of 2.4 GB", patched(bmp, 14, 2400478061u), false},
               {"pixels at 4 GB", patched(bmp, 10, 0xF8000036u), false},
               {"a colour table of 3.3 billion colours", patched(bmp, 46, 0xC72873C7u), false},
               {"an icon as written", icon, true},
               {"an icon's image at 1.2 GB", patched(icon, 18, 0x48490D00u), false},
               {"an icon's colour table of 258 million colours", patched(icon, 22 + 32, 0x0F613938u), false}};
  for (const auto& c : cases) {
    auto* stream = new VectorStream;
    stream->bytes = c.bytes;
    GpImage* image = nullptr;
    EXPECT_EQ(api->GdipLoadImageFromStreamICM(stream, &image), c.decodes ? Ok : UnknownImageFormat) << c.what;
    if (!c.decodes) {
      EXPECT_LE(stream->furthest, 65536u) << c.what;
    }
    stream->Release();
    if (image) api->GdipDisposeImage(image);
  }
}

// A picture is decoded only up to rtl::kPicturePixelLimit pixels, its size
// taken from the header: a larger one answers as bytes that are no picture
// and is read no further than its first few MiB, but a JPEG, which libjpeg
// shrinks as it decodes, comes at the half, quarter or eighth of its size
// that is within the limit, its proportions kept; one still over at an
// eighth is left out, and so is an arithmetic-coded one over the limit,
// whose data does not bound its decode. A progressive or multi-scan JPEG is
// decoded through the coefficients of its whole size, a pass over them for
// each scan: it is left out when its data holds fewer bits than its first
// scan has blocks, when they would take more than rtl::kJpegWorkMemoryLimit
// (a 48 megapixel photo in 4:2:0 takes less), when its scans cover more
// than rtl::kJpegScanBlockLimit blocks (a 48 megapixel photo's cover 6
// million) or when it has more scans than rtl::kJpegScanLimit. A GIF is read
// no further than its first image, however many frames follow, and is left
// out when that image is over the bound, whatever the size of its screen.
struct SizedPicture {
  const char* name;
  std::vector<BYTE> (*make)();
  UINT width, height;         // as decoded; 0 x 0: left out
  std::uint64_t readsAtMost;  // the bytes a decoded one is read to; 0: all it holds
};

void PrintTo(const SizedPicture& c, std::ostream* out) { *out << c.name; }

class PixelBoundTest : public CodecTest, public ::testing::WithParamInterface<SizedPicture> {};

TEST_P(PixelBoundTest, PicturesDecodeUpToTheBound) {
  const SizedPicture& c = GetParam();
  const bool decodes = c.width > 0;
  auto* stream = new VectorStream;
  stream->bytes = c.make();
  if (!decodes) stream->bytes.resize(stream->bytes.size() + (std::size_t{16} << 20));
  GpImage* image = nullptr;
  const Status status = api->GdipLoadImageFromStreamICM(stream, &image);
  const std::uint64_t read = stream->furthest;
  stream->Release();
  if (!decodes) {
    EXPECT_EQ(status, UnknownImageFormat);
    EXPECT_EQ(image, nullptr);
    EXPECT_LT(read, (std::uint64_t{5} << 20)) << "read past a refused picture's first bytes";
    return;
  }
  ASSERT_EQ(status, Ok);
  if (c.readsAtMost > 0) {
    EXPECT_LE(read, c.readsAtMost);
  }
  UINT w = 0, h = 0;
  api->GdipGetImageWidth(image, &w);
  api->GdipGetImageHeight(image, &h);
  EXPECT_EQ(w, c.width);
  EXPECT_EQ(h, c.height);
  api->GdipDisposeImage(image);
}

static_assert(rtl::kJpegScanBlockLimit == 64 * 262144, "the rows at and past the scan block bound are made for it");

INSTANTIATE_TEST_SUITE_P(
    Formats, PixelBoundTest,
    ::testing::Values(
        SizedPicture{"png_at_the_bound", [] { return test_support::BlankPng(4096, 4096); }, 4096, 4096, 0},
        SizedPicture{"png_one_row_over", [] { return test_support::BlankPng(4096, 4097); }, 0, 0, 0},
        SizedPicture{"gif_of_40_by_30", [] { return test_support::BlankGif(40, 30); }, 40, 30, 0},
        SizedPicture{"gif_one_column_over", [] { return test_support::BlankGif(4097, 4096); }, 0, 0, 0},
        // A first image of 4,097 x 4,096 pixels on a screen of 40 x 30.
        SizedPicture{"gif_of_a_first_image_over_the_bound",
                     [] {
                       std::vector<BYTE> gif = test_support::BlankGif(40, 30);
                       const BYTE size[] = {0x01, 0x10, 0x00, 0x10};  // after the place of the image
                       std::copy(std::begin(size), std::end(size), gif.begin() + 24);
                       return gif;
                     },
                     0, 0, 0},
        // 1.1 MB of frames after the first.
        SizedPicture{"gif_of_50000_frames", [] { return test_support::BlankGif(4096, 4096, 50000); }, 4096, 4096,
                     65536},
        // 16.8 million pixels: halved to 2,100 x 2,000.
        SizedPicture{"jpeg_over_the_bound_halved", [] { return test_support::BlankJpeg(4200, 4000); }, 2100, 2000,
                     0},
        // An eighth is 8,188 x 8,188, still four times the bound.
        SizedPicture{"jpeg_of_65500_square", [] { return test_support::JpegHeaderOfSize(65500, 65500); }, 0, 0, 0},
        // Gray coefficients of 176 MiB, quartered; 206 MiB.
        SizedPicture{"progressive_gray_within_the_work_bound",
                     [] { return JpegHeaderOfSize(9600, 9600, JpegColours::Gray, JpegScans::Progressive); }, 2400,
                     2400, 0},
        SizedPicture{"progressive_gray_past_the_work_bound",
                     [] { return JpegHeaderOfSize(10400, 10400, JpegColours::Gray, JpegScans::Progressive); }, 0, 0,
                     0},
        // 137 MiB; at full colour resolution 275 MiB.
        SizedPicture{"progressive_photo_of_8000_by_6000",
                     [] { return JpegHeaderOfSize(8000, 6000, JpegColours::Colour420, JpegScans::Progressive); },
                     4000, 3000, 0},
        SizedPicture{"progressive_full_colour_8000_by_6000",
                     [] { return JpegHeaderOfSize(8000, 6000, JpegColours::Colour444, JpegScans::Progressive); }, 0,
                     0, 0},
        // A baseline scan for each of its four components: 206 MiB.
        SizedPicture{"cmyk_of_a_scan_a_component_past_the_work_bound",
                     [] { return JpegHeaderOfSize(5200, 5200, JpegColours::Cmyk, JpegScans::PerComponent); }, 0, 0,
                     0},
        // 69 MiB; its 10 scans cover 3 million blocks in all.
        SizedPicture{"progressive_photo_of_6000_by_4000",
                     [] { return JpegHeaderOfSize(6000, 4000, JpegColours::Colour420, JpegScans::Progressive); },
                     3000, 2000, 0},
        // Gray scans of 4096 x 4096 pixels cover 262,144 blocks each, so 64
        // of them reach the scan block bound. libjpeg's 10 scans of 4:2:0
        // colour cover 2,097,152 blocks (its two scans of all three
        // components 393,216 each), and each scan of the first component
        // repeated after them 262,144: 66 reach it.
        SizedPicture{"progressive_gray_of_64_scans_at_the_scan_block_bound",
                     [] { return ProgressiveJpegOfScans(64, 4096, 4096); }, 4096, 4096, 0},
        SizedPicture{"progressive_gray_of_65_scans_past_the_scan_block_bound",
                     [] { return ProgressiveJpegOfScans(65, 4096, 4096); }, 0, 0, 0},
        SizedPicture{"progressive_colour_of_66_scans_at_the_scan_block_bound",
                     [] { return ProgressiveJpegOfScans(66, 4096, 4096, JpegColours::Colour420); }, 4096, 4096, 0},
        SizedPicture{"progressive_colour_of_67_scans_past_the_scan_block_bound",
                     [] { return ProgressiveJpegOfScans(67, 4096, 4096, JpegColours::Colour420); }, 0, 0, 0},
        // CMYK coefficients of 176 MiB; libjpeg's 18 scans cover 8.6 million blocks.
        SizedPicture{"progressive_cmyk_of_4800_by_4800",
                     [] { return JpegHeaderOfSize(4800, 4800, JpegColours::Cmyk, JpegScans::Progressive); }, 2400,
                     2400, 0},
        SizedPicture{"progressive_of_100_scans", [] { return ProgressiveJpegOfScans(100); }, 16, 16, 0},
        // A few kilobytes of scans naming 9,800 x 9,800.
        SizedPicture{"progressive_gray_of_100_scans_short_of_its_first_scan",
                     [] { return test_support::HollowProgressiveJpeg(100, 9800, 9800); }, 0, 0, 0},
        SizedPicture{"progressive_of_101_scans", [] { return ProgressiveJpegOfScans(101); }, 0, 0, 0},
        // The largest baseline JPEGs decoded, at an eighth; their data ends
        // after a few hundred bytes.
        SizedPicture{"gray_jpeg_of_32760_square", [] { return JpegHeaderOfSize(32760, 32760); }, 4095, 4095, 0},
        SizedPicture{"colour_jpeg_of_32760_square",
                     [] { return JpegHeaderOfSize(32760, 32760, JpegColours::Colour420); }, 4095, 4095, 0},
        SizedPicture{"cmyk_jpeg_of_32760_square", [] { return JpegHeaderOfSize(32760, 32760, JpegColours::Cmyk); },
                     4095, 4095, 0},
        // Its blocks in 256 restart segments that hold nothing: decoded no
        // further than its data goes.
        SizedPicture{"gray_jpeg_of_32760_square_in_256_empty_restart_segments",
                     [] { return test_support::JpegOfEmptyRestartSegments(32760, 32760, 256); }, 4095, 4095, 0},
        SizedPicture{"arithmetic_jpeg_at_the_bound",
                     [] {
                       return JpegHeaderOfSize(4096, 4096, JpegColours::Gray, JpegScans::One, JpegCoding::Arithmetic);
                     },
                     4096, 4096, 0},
        SizedPicture{"arithmetic_jpeg_one_column_over",
                     [] {
                       return JpegHeaderOfSize(4097, 4096, JpegColours::Gray, JpegScans::One, JpegCoding::Arithmetic);
                     },
                     0, 0, 0},
        SizedPicture{"arithmetic_colour_jpeg_of_32760_square",
                     [] {
                       return JpegHeaderOfSize(32760, 32760, JpegColours::Colour444, JpegScans::One,
                                               JpegCoding::Arithmetic);
                     },
                     0, 0, 0},
        SizedPicture{"interlaced_png_at_the_bound", [] { return test_support::BlankPng(4096, 4096, true); }, 4096,
                     4096, 0},
        SizedPicture{"tiff_of_16_pages_at_the_bound", [] { return test_support::BlankTiff(4096, 4096, 16); }, 4096,
                     4096, 0},
        SizedPicture{"icon_of_1000_entries", [] { return test_support::IconOfEntries(1000); }, 2, 2, 0},
        // Its directory claims 65,535 entries where it lists 16.
        SizedPicture{"icon_claiming_65535_entries",
                     [] {
                       std::vector<BYTE> icon = test_support::IconOfEntries(16);
                       icon[4] = icon[5] = 0xFF;
                       return icon;
                     },
                     0, 0, 0}),
    [](const auto& test) { return std::string(test.param.name); });

// A picture asked for at a size is decoded scaled down to fit it, its
// proportions kept and each side at least a pixel; a smaller one keeps its
// size.
TEST_F(CodecTest, FittedLoadsScaleLargerPicturesDownIntoTheBox) {
  const struct {
    const char* what;
    std::vector<BYTE> bytes;
    UINT boxWidth, boxHeight, width, height;
  } cases[] = {{"png 1000 x 500 into 100 x 100", test_support::BlankPng(1000, 500), 100, 100, 100, 50},
               {"jpeg 1000 x 500 into 100 x 100", test_support::BlankJpeg(1000, 500), 100, 100, 100, 50},
               {"png 500 x 1000 into 100 x 100", test_support::BlankPng(500, 1000), 100, 100, 50, 100},
               {"png 50 x 20 into 100 x 100", test_support::BlankPng(50, 20), 100, 100, 50, 20},
               {"png 1000 x 1 into 100 x 100", test_support::BlankPng(1000, 1), 100, 100, 100, 1},
               {"jpeg 4200 x 4000 into 420 x 420", test_support::BlankJpeg(4200, 4000), 420, 420, 420, 400}};
  for (const auto& c : cases) {
    auto* stream = new VectorStream;
    stream->bytes = c.bytes;
    GpImage* image = nullptr;
    ASSERT_EQ(api->GdipLoadImageFromStreamFitted(stream, c.boxWidth, c.boxHeight, &image), Ok) << c.what;
    UINT w = 0, h = 0;
    api->GdipGetImageWidth(image, &w);
    api->GdipGetImageHeight(image, &h);
    EXPECT_EQ(w, c.width) << c.what;
    EXPECT_EQ(h, c.height) << c.what;
    api->GdipDisposeImage(image);
    EXPECT_EQ(api->GdipLoadImageFromStreamFitted(stream, 0, 100, &image), InvalidParameter) << c.what;
    stream->Release();
  }
}

// Pictures decoded under an allowance of pixels take from it the pixels
// they are decoded at, told by their header before any is decoded: a PNG
// its whole size, however small the box (its loader scales it once
// decoded), a JPEG the reduction libjpeg decodes it at; one past what is
// left is left out, taking nothing, and so is what cannot be read. A loader
// goes on decoding what it was given after its size was refused, so until
// it tells the size it is given a kilobyte at a time: a PNG left out is read
// no further, whatever data follows its header.
TEST_F(CodecTest, PicturesDecodedUnderAnAllowanceTakeTheirPixels) {
  const auto followedByAMebibyte = [](std::vector<BYTE> bytes) {
    bytes.resize(bytes.size() + (std::size_t{1} << 20));
    return bytes;
  };
  const struct {
    const char* what;
    std::vector<BYTE> bytes;
    UINT boxWidth, boxHeight;  // 0: whole
    std::uint64_t allowance;
    bool decodes;
    std::uint64_t left;
    std::uint64_t readsAtMost = 0;  // 0: not counted
  } cases[] = {
      {"png 100 x 50", test_support::BlankPng(100, 50), 0, 0, 5000, true, 0},
      {"png 100 x 50 a pixel past", followedByAMebibyte(test_support::BlankPng(100, 50)), 0, 0, 4999, false, 4999,
       1024},
      {"png 1000 x 500 into 100 x 100", test_support::BlankPng(1000, 500), 100, 100, 500001, true, 1},
      {"jpeg 4200 x 4000, halved", test_support::BlankJpeg(4200, 4000), 0, 0, 2100 * 2000, true, 0},
      {"jpeg 4200 x 4000 into 420 x 420, an eighth", test_support::BlankJpeg(4200, 4000), 420, 420, 525 * 500, true,
       0},
      {"jpeg 4200 x 4000 into 420 x 420, a pixel past", test_support::BlankJpeg(4200, 4000), 420, 420, 525 * 500 - 1,
       false, 525 * 500 - 1},
      {"bytes that are no picture", {1, 2, 3, 4}, 0, 0, 10, false, 10},
  };
  for (const auto& c : cases) {
    auto* stream = new VectorStream;
    stream->bytes = c.bytes;
    GpImage* image = nullptr;
    rtl::TPictureAllowance allowance(c.allowance);
    const Status status = c.boxWidth ? api->GdipLoadImageFromStreamFitted(stream, c.boxWidth, c.boxHeight, &image)
                                     : api->GdipLoadImageFromStreamICM(stream, &image);
    EXPECT_EQ(status, c.decodes ? Ok : UnknownImageFormat) << c.what;
    EXPECT_EQ(allowance.Left(), c.left) << c.what;
    if (c.readsAtMost) {
      EXPECT_LE(stream->furthest, c.readsAtMost) << c.what;
    }
    stream->Release();
    if (image) api->GdipDisposeImage(image);
  }
}

TEST_F(CodecTest, JpegRoundTripKeepsBlocksOfColour) {
  std::vector<ARGB> quadrants(16 * 16);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) quadrants[y * 16 + x] = (x < 8) == (y < 8) ? 0xFFC02020 : 0xFF2040C0;
  GpBitmap* big = nullptr;
  api->GdipCreateBitmapFromScan0(16, 16, 64, PixelFormat32bppPARGB, reinterpret_cast<BYTE*>(quadrants.data()), &big);
  std::swap(big, bitmap);
  VectorStream* stream = Save(u"image/jpeg");
  std::swap(big, bitmap);
  api->GdipDisposeImage(big);
  const std::vector<ARGB> back = Load(stream);
  stream->Release();
  ASSERT_EQ(back.size(), quadrants.size());
  for (int i : {3 * 16 + 3, 3 * 16 + 12, 12 * 16 + 3, 12 * 16 + 12})
    EXPECT_LE(Distance(back[i], quadrants[i]), 16) << i;
}

TEST_F(CodecTest, GifKeepsTransparencyAndManyColoursStillEncode) {
  picture[5] = 0x10100000;  // mostly transparent: the transparent index
  VectorStream* stream = Save(u"image/gif");
  EXPECT_EQ(Load(stream)[5], 0u);
  stream->Release();
  // Noise in more colours than a palette holds: the fixed cube, and enough
  // codes to fill the compressor's table more than once.
  std::vector<ARGB> ramp(128 * 128);
  std::uint32_t seed = 7;
  for (ARGB& p : ramp) p = 0xFF000000 | ((seed = seed * 1103515245 + 12345) >> 8);
  GpBitmap* big = nullptr;
  api->GdipCreateBitmapFromScan0(128, 128, 512, PixelFormat32bppPARGB, reinterpret_cast<BYTE*>(ramp.data()), &big);
  auto* out = new VectorStream;
  const CLSID gif = EncoderFor(u"image/gif");
  ASSERT_EQ(api->GdipSaveImageToStream(big, out, &gif, nullptr), Ok);
  out->position = 0;
  const std::vector<ARGB> back = Load(out);
  ASSERT_EQ(back.size(), ramp.size());
  for (size_t i = 0; i < ramp.size(); ++i) ASSERT_LE(Distance(back[i], ramp[i]), 26) << i;
  out->Release();
  api->GdipDisposeImage(big);
}

TEST_F(CodecTest, JpegQualityComesFromTheLastQualityEntry) {
  std::vector<ARGB> noise(64 * 64);
  std::uint32_t seed = 1;
  for (ARGB& p : noise) p = 0xFF000000 | ((seed = seed * 1103515245 + 12345) >> 8);
  GpBitmap* big = nullptr;
  api->GdipCreateBitmapFromScan0(64, 64, 256, PixelFormat32bppPARGB, reinterpret_cast<BYTE*>(noise.data()), &big);
  std::swap(big, bitmap);
  auto sizeAt = [&](UINT quality) {
    EncoderParameters params{1, {{EncoderQuality, 1, EncoderParameterValueTypeLong, &quality}}};
    VectorStream* s = Save(u"image/jpeg", &params);
    const size_t n = s->bytes.size();
    s->Release();
    return n;
  };
  EXPECT_LT(sizeAt(10), sizeAt(95));
  EXPECT_EQ(sizeAt(100), sizeAt(250));  // clamped to 100
  std::swap(big, bitmap);
  api->GdipDisposeImage(big);
}

TEST_F(CodecTest, FilesAndIconsAndBadInput) {
  const std::filesystem::path dir = ::testing::TempDir();
  const std::u16string png = (dir / "gdip_codec.png").u16string();
  const CLSID clsid = EncoderFor(u"image/png");
  ASSERT_EQ(api->GdipSaveImageToFile(bitmap, png.c_str(), &clsid, nullptr), Ok);
  EXPECT_TRUE(std::filesystem::file_size(dir / "gdip_codec.png") > 0);
  EXPECT_EQ(api->GdipSaveImageToFile(bitmap, u"/no/such/dir/x.png", &clsid, nullptr), Win32Error);
  const CLSID unknown{};
  EXPECT_EQ(api->GdipSaveImageToFile(bitmap, png.c_str(), &unknown, nullptr), InvalidParameter);

  // An icon written by gdk-pixbuf decodes.
  auto* ico = new VectorStream;
  ico->bytes = SavedPlainPicture("ico", true, 16, 16, 0x00FF00FF);
  ASSERT_FALSE(ico->bytes.empty());
  UINT w = 0;
  EXPECT_EQ(Load(ico, &w)[0], 0xFF00FF00u);
  EXPECT_EQ(w, 16u);
  ico->Release();

  auto* junk = new VectorStream;
  junk->bytes = {1, 2, 3, 4};
  GpImage* image = nullptr;
  EXPECT_EQ(api->GdipLoadImageFromStreamICM(junk, &image), UnknownImageFormat);
  EXPECT_EQ(image, nullptr);
  UINT width = 7;
  EXPECT_EQ(api->GdipGetImageWidth(image, &width), InvalidParameter);
  junk->Release();
}

TEST_F(CodecTest, OneStreamDecodesTwiceFromItsPosition) {
  VectorStream* stream = Save(u"image/png");
  stream->bytes.insert(stream->bytes.begin(), {9, 9, 9});
  stream->position = 3;
  GpImage* first = nullptr;
  GpBitmap* second = nullptr;
  ASSERT_EQ(api->GdipLoadImageFromStreamICM(stream, &first), Ok);
  ASSERT_EQ(api->GdipCreateBitmapFromStreamICM(stream, &second), Ok);
  EXPECT_EQ(stream->position, 3u);
  api->GdipDisposeImage(first);
  api->GdipDisposeImage(second);
  stream->Release();
}

TEST_F(CodecTest, RotateFlipTurnsClockwise) {
  struct Case {
    RotateFlipType type;
    UINT w, h;
    ARGB topLeft, topRight;
  };
  for (const Case& c :
       {Case{Rotate90FlipNone, 3, 4, 0xFFFFFFFF, 0xFFFF0000}, Case{Rotate180FlipNone, 4, 3, 0xFFFFFF00, 0xFFFFFFFF},
        Case{Rotate270FlipNone, 3, 4, 0xFF0000FF, 0xFFFFFF00}, Case{RotateNoneFlipX, 4, 3, 0xFF0000FF, 0xFFFF0000}}) {
    auto* stream = Save(u"image/png");
    GpBitmap* turned = nullptr;
    ASSERT_EQ(api->GdipCreateBitmapFromStreamICM(stream, &turned), Ok);
    stream->Release();
    ASSERT_EQ(api->GdipImageRotateFlip(turned, c.type), Ok);
    UINT w = 0, h = 0;
    api->GdipGetImageWidth(turned, &w);
    api->GdipGetImageHeight(turned, &h);
    EXPECT_EQ(w, c.w) << c.type;
    EXPECT_EQ(h, c.h) << c.type;
    BitmapData data{};
    ASSERT_EQ(api->GdipBitmapLockBits(turned, nullptr, ImageLockModeRead, PixelFormat32bppPARGB, &data), Ok);
    const ARGB* row = static_cast<const ARGB*>(data.Scan0);
    EXPECT_EQ(row[0], c.topLeft) << c.type;
    EXPECT_EQ(row[w - 1], c.topRight) << c.type;
    api->GdipBitmapUnlockBits(turned, &data);
    api->GdipDisposeImage(turned);
  }
}

TEST_F(CodecTest, LockBitsSharesThePixelsAndThumbnailsScale) {
  const Rect inner{1, 1, 2, 1};
  BitmapData data{};
  ASSERT_EQ(
      api->GdipBitmapLockBits(bitmap, &inner, ImageLockModeRead | ImageLockModeWrite, PixelFormat32bppPARGB, &data),
      Ok);
  EXPECT_EQ(data.Scan0, &picture[5]);
  EXPECT_EQ(data.Stride, 16);
  api->GdipBitmapUnlockBits(bitmap, &data);
  const Rect outside{3, 0, 2, 1};
  EXPECT_EQ(api->GdipBitmapLockBits(bitmap, &outside, ImageLockModeRead, PixelFormat32bppPARGB, &data),
            InvalidParameter);

  GpImage* thumb = nullptr;
  ASSERT_EQ(api->GdipGetImageThumbnail(bitmap, 8, 6, &thumb, nullptr, nullptr), Ok);
  UINT w = 0;
  api->GdipGetImageWidth(thumb, &w);
  EXPECT_EQ(w, 8u);
  REAL dpi = 0;
  api->GdipGetImageHorizontalResolution(thumb, &dpi);
  EXPECT_EQ(dpi, 96);
  api->GdipBitmapSetResolution(static_cast<GpBitmap*>(thumb), 48, 48);
  // Drawn at its physical size: 48 dpi doubles it on a 96 dpi surface.
  Surface s(*api, 20, 20, false);
  api->GdipDrawImage(s.graphics, thumb, 0, 0);
  EXPECT_NE(s.At(15, 11), 0u);
  EXPECT_EQ(s.At(17, 13), 0u);
  api->GdipDisposeImage(thumb);

  // Shrinking by resolution: a target at a quarter of the picture's
  // resolution draws it at a quarter of its size.
  std::vector<ARGB> target(4, 0);
  GpBitmap* small = nullptr;
  api->GdipCreateBitmapFromScan0(2, 2, 8, PixelFormat32bppPARGB, reinterpret_cast<BYTE*>(target.data()), &small);
  api->GdipBitmapSetResolution(small, 24, 24);
  GpGraphics* g = nullptr;
  api->GdipGetImageGraphicsContext(small, &g);
  REAL targetDpi = 0;
  api->GdipGetDpiX(g, &targetDpi);
  EXPECT_EQ(targetDpi, 24);
  api->GdipDrawImage(g, bitmap, 0, 0);  // 4 x 3 at 96 dpi: 1 x 0.75
  EXPECT_NE(target[0], 0u);
  EXPECT_EQ(target[1], 0u);
  api->GdipDeleteGraphics(g);
  api->GdipDisposeImage(small);
}

}  // namespace
}  // namespace gdip::testing
