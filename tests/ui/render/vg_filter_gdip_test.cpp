// The GDI+ image filter and the COM stream adapter.
#include "ui/render/vg_filter_gdip.h"

#include <cmath>
#include <filesystem>
#include <fstream>

#include "platform/rtl/Exceptions.h"
#include "tests/ui/render/filter_fixture.h"
#include "tests/ui/render/render_fixture.h"
#include "tests/ui/render/render_pictures.h"

using namespace vg;

namespace vgtest {
namespace {

namespace fs = std::filesystem;

using FilterTest = FilterFolder<TvgFilterGdiPlus, RecordedTest>;

// Runs the shared round-trip and pixel-bound typed suites against the GDI+ filter; the WIC test
// instantiates the same suites for its own filter.
INSTANTIATE_TYPED_TEST_SUITE_P(GdiPlus, FilterRoundTrip, TvgFilterGdiPlus);
INSTANTIATE_TYPED_TEST_SUITE_P(GdiPlus, FilterPixelBound, TvgFilterGdiPlus);

// The 200x100 picture turns to 100x200 at 90 degrees, and 450 gives the same result, so angles are
// taken modulo 360. A negative angle such as -90 leaves the picture as decoded, with its original
// size and corner colours.
TEST_F(FilterTest, RightAnglesTurnClockwiseAndNegativeOnesStayUnturned) {
  const std::string file = SavedPicture("turn.png", 200, 100);
  struct Case {
    float rotation;
    int width, height;
    TvgColor topLeft, topRight, bottomLeft;
  };
  const Case cases[] = {{90, 100, 200, kBlue, kRed, kWhite},
                        {450, 100, 200, kBlue, kRed, kWhite},
                        {180, 200, 100, kWhite, kBlue, kGreen},
                        {270, 100, 200, kGreen, kWhite, kRed},
                        {-90, 200, 100, kRed, kGreen, kBlue}};
  for (const Case& c : cases) {
    TvgBitmap loaded;
    ASSERT_TRUE(filter.LoadFromFile(file, c.rotation, loaded)) << c.rotation;
    EXPECT_EQ(loaded.Width(), c.width) << c.rotation;
    EXPECT_EQ(loaded.Height(), c.height) << c.rotation;
    // Each probe is 2 pixels in from an edge of the expected size, so it falls inside one coloured
    // quadrant rather than on a blended border.
    EXPECT_EQ(loaded.GetPixels(2, 2), c.topLeft) << c.rotation;
    EXPECT_EQ(loaded.GetPixels(c.width - 3, 2), c.topRight) << c.rotation;
    EXPECT_EQ(loaded.GetPixels(2, c.height - 3), c.bottomLeft) << c.rotation;
  }
  // Count reads the GDI+ calls that the recorded fixture logged by name; the four turned cases add
  // one decode each.
  EXPECT_EQ(Count("GdipCreateBitmapFromStreamICM"), 4u) << "a second decode for each picture turned, none for -90";
}

// 100 * sqrt(2) = 141.4, so a 45 degree turn needs a 141x141 bitmap. The square becomes a diamond
// centred at (70,70). Its top corner reaches row 3 near x = 70, and the area outside the diamond
// stays fully transparent (0).
TEST_F(FilterTest, OtherAnglesTurnAboutTheCentreOfABiggerBitmap) {
  TvgBitmap square(100, 100);
  square.Clear(kRed);
  ASSERT_TRUE(filter.SaveToFile(PathOf("square.png"), square, ""));
  TvgBitmap loaded;
  ASSERT_TRUE(filter.LoadFromFile(PathOf("square.png"), 45, loaded));
  EXPECT_EQ(loaded.Width(), 141);
  EXPECT_EQ(loaded.Height(), 141);
  EXPECT_EQ(loaded.GetPixels(70, 70), kRed);
  EXPECT_EQ(loaded.GetPixels(70, 3), kRed) << "a corner points up";
  EXPECT_EQ(loaded.GetPixels(3, 3), 0u);
}

// 1000x500 fitted into 100x100 scales by 0.1 to 100x50. The 50x20 picture already fits and keeps
// its size. Samples allow a difference of 2 because scaling blends neighbouring pixels.
TEST_F(FilterTest, ThumbnailsShrinkToFitAndAreNeverEnlarged) {
  const std::string big = SavedPicture("big.png", 1000, 500);
  const std::string small = SavedPicture("small.png", 50, 20);
  for (bool embedded : {false, true}) {
    TvgBitmap thumbnail;
    ASSERT_TRUE(filter.LoadThumbnailFromFile(big, 100, 100, embedded, thumbnail));
    EXPECT_EQ(thumbnail.Width(), 100) << embedded;
    EXPECT_EQ(thumbnail.Height(), 50) << embedded;
    EXPECT_TRUE(Near(thumbnail.GetPixels(10, 10), kRed, 2)) << embedded;
    EXPECT_TRUE(Near(thumbnail.GetPixels(90, 40), kWhite, 2)) << embedded;
    ASSERT_TRUE(filter.LoadThumbnailFromFile(small, 100, 100, embedded, thumbnail));
    EXPECT_EQ(thumbnail.Width(), 50) << embedded;
    EXPECT_EQ(thumbnail.Height(), 20) << embedded;
  }
  // The pictures are decoded fitted to the thumbnail, never whole.
  EXPECT_EQ(Count("GdipLoadImageFromStreamICM"), 0u);
  // Every fitted load must carry the thumbnail box; 2 pictures times 2 embedded flags give the 4
  // calls.
  for (const std::string& args : Args("GdipLoadImageFromStreamFitted"))
    EXPECT_NE(args.find(", 100, 100"), std::string::npos) << args;
  EXPECT_EQ(Count("GdipLoadImageFromStreamFitted"), 4u);
}

TEST_F(FilterTest, ThinPicturesKeepOnePixelAcross) {
  const std::string thin = SavedPicture("thin.png", 1000, 4);
  const std::string wide = SavedPicture("wide.png", 200, 100);
  struct Case {
    const std::string& file;
    float fit;
    int width, height;
  };
  const Case cases[] = {{thin, 100, 100, 1}, {wide, 1, 1, 1}};
  for (const Case& c : cases)
    for (bool embedded : {false, true}) {
      TvgBitmap thumbnail;
      ASSERT_TRUE(filter.LoadThumbnailFromFile(c.file, c.fit, c.fit, embedded, thumbnail)) << c.file << embedded;
      EXPECT_EQ(thumbnail.Width(), c.width) << c.file << embedded;
      EXPECT_EQ(thumbnail.Height(), c.height) << c.file << embedded;
    }
}

// NaN and infinity are refused before the target is touched, so the 3x3 bitmap keeps its width.
TEST_F(FilterTest, ANonFiniteAngleIsRefusedAndLeavesTheBitmapAlone) {
  const std::string picture = SavedPicture("turn.png", 8, 8);
  for (float angle : {std::nanf(""), INFINITY}) {
    TvgBitmap bitmap(3, 3);
    EXPECT_FALSE(filter.LoadFromFile(picture, angle, bitmap));
    EXPECT_EQ(bitmap.Width(), 3);
  }
}

// Text saved under a .png name, and a stream of plain text, both fail to decode.
TEST_F(FilterTest, UndecodableInputLeavesTheBitmapAlone) {
  std::ofstream(PathOf("text.png")) << "not a picture";
  TvgBitmap bitmap(3, 3);
  EXPECT_FALSE(filter.LoadFromFile(PathOf("text.png"), 0, bitmap));
  EXPECT_FALSE(filter.LoadThumbnailFromFile(PathOf("text.png"), 10, 10, false, bitmap));
  rtl::TStringStream stream("nothing");
  EXPECT_FALSE(filter.LoadFromStream(stream, bitmap));
  EXPECT_EQ(bitmap.Width(), 3);
  // Unreadable content gives a size of {0,0}, but a missing file raises an rtl exception, unlike
  // the WIC filter.
  EXPECT_EQ(TvgFilterGdiPlus::GetImageSize(PathOf("text.png")), (TvgPoint{0, 0}));
  EXPECT_THROW(TvgFilterGdiPlus::GetImageSize(PathOf("missing.png")), rtl::Exception);
}

TEST_F(FilterTest, FileSavesChooseTheEncoderByExtensionAndReadQuality) {
  TvgBitmap picture(8, 8);
  PaintQuadrants(picture);
  // The upper-case .JPG still selects the JPEG encoder, and the parameter string reaches the
  // encoder list as {quality=80}.
  EXPECT_TRUE(filter.SaveToFile(PathOf("q.JPG"), picture, "quality=80"));
  EXPECT_NE(Args("GdipSaveImageToFile").at(0).find("{quality=80}"), std::string::npos);
  std::ifstream jpeg(PathOf("q.JPG"), std::ios::binary);
  // A JPEG file starts with the bytes FF D8.
  EXPECT_EQ(jpeg.get(), 0xFF);
  EXPECT_EQ(jpeg.get(), 0xD8);

  // No encoder matches .dat, so the save fails before any file is created.
  EXPECT_FALSE(filter.SaveToFile(PathOf("q.dat"), picture, ""));
  EXPECT_FALSE(fs::exists(PathOf("q.dat")));
  TvgBitmap empty;
  EXPECT_FALSE(filter.SaveToFile(PathOf("empty.png"), empty, "")) << "nothing to write";
}

TEST_F(FilterTest, QualityParametersMakeOneClampedEntry) {
  struct Case {
    const char* params;
    const char* list;
  };
  // The last quality value wins, other keys are dropped, the key is matched in any case and 150 is
  // clamped to 100. A non-numeric or empty value passes no parameter list at all (null).
  const Case cases[] = {{"quality=90 quality=50", "{quality=50}"},
                        {"speed=1 quality=70", "{quality=70}"},
                        {"QUALITY=150", "{quality=100}"},
                        {"quality=abc", "null"},
                        {"", "null"}};
  TvgBitmap picture(8, 8);
  PaintQuadrants(picture);
  for (const Case& c : cases) {
    Rec().Clear();
    rtl::TMemoryStream stream;
    EXPECT_TRUE(filter.SaveToStream(stream, picture, "jpeg", c.params)) << c.params;
    const std::string args = Args("GdipSaveImageToStream").at(0);
    // The encoder parameter list is the last argument of the recorded call, after the final ", ".
    EXPECT_EQ(args.substr(args.rfind(", ") + 2), c.list) << c.params;
  }
}

TEST_F(FilterTest, StreamSavesChooseTheEncoderByFormatName) {
  struct Case {
    const char* format;
    std::uint8_t first, second;
  };
  // The format name picks the encoder in any case. "webp" has no encoder here and falls back to
  // PNG, whose first bytes are 0x89 'P'.
  const Case cases[] = {{"png", 0x89, 'P'}, {"webp", 0x89, 'P'}, {"JPG", 0xFF, 0xD8},
                        {"bmp", 'B', 'M'},  {"gif", 'G', 'I'},   {"tiff", 'I', 'I'}};
  TvgBitmap picture(8, 8);
  PaintQuadrants(picture);
  for (const Case& c : cases) {
    rtl::TMemoryStream stream;
    ASSERT_TRUE(filter.SaveToStream(stream, picture, c.format, "")) << c.format;
    ASSERT_GT(stream.Size(), 2) << c.format;
    EXPECT_EQ(stream.Memory()[0], c.first) << c.format;
    EXPECT_EQ(stream.Memory()[1], c.second) << c.format;
    stream.SetPosition(0);
    TvgBitmap loaded;
    // Each saved stream is rewound and loaded again to show that the output decodes back to 8
    // pixels wide.
    EXPECT_TRUE(filter.LoadFromStream(stream, loaded)) << c.format;
    EXPECT_EQ(loaded.Width(), 8) << c.format;
  }
}

// TvgBitmap's own save and load go through the installed filter. The format depends on the pixels:
// translucent pixels go to PNG and opaque pixels to JPEG at quality 100.
TEST_F(FilterTest, BitmapsStreamThroughTheInstalledFilter) {
  TvgBitmap translucent(6, 4);
  translucent.Clear(0x80FF0000);
  rtl::TMemoryStream stream;
  EXPECT_TRUE(translucent.SaveToStream(stream));
  EXPECT_EQ(stream.Memory()[0], 0x89) << "translucent pixels are kept as PNG";
  stream.SetPosition(0);
  TvgBitmap loaded(stream);
  EXPECT_EQ(loaded.Width(), 6);
  EXPECT_EQ(loaded.GetPixels(3, 2), translucent.GetPixels(3, 2));

  TvgBitmap opaque(6, 4);
  opaque.Clear(kRed);
  rtl::TMemoryStream jpeg;
  EXPECT_TRUE(opaque.SaveToStream(jpeg));
  EXPECT_FALSE(opaque.SaveToFile(PathOf("opaque.unknown"))) << "a failed save is reported";
  // The empty bitmap's save fails, and the JPEG written earlier still starts the stream.
  EXPECT_FALSE(TvgBitmap().SaveToStream(jpeg));
  EXPECT_EQ(jpeg.Memory()[0], 0xFF) << "opaque pictures as JPEG";
  EXPECT_NE(Args("GdipSaveImageToStream").back().find("{quality=100}"), std::string::npos);
}

TEST_F(FilterTest, EncoderLookupMatchesMimeTypesExactly) {
  gdip::CLSID clsid{};
  // The MIME type must match exactly: an index of 0 or more is found, and -1 is returned for a
  // different case or an empty string.
  EXPECT_GE(TvgFilterGdiPlus::FindImageEncoder(u"image/png", clsid), 0);
  EXPECT_EQ(TvgFilterGdiPlus::FindImageEncoder(u"IMAGE/PNG", clsid), -1);
  EXPECT_EQ(TvgFilterGdiPlus::FindImageEncoder(u"", clsid), -1);
  EXPECT_EQ(TvgFilterGdiPlus::GetFileTypes(), "*.bmp;*.jpg;*.jpeg;*.png;*.tif;*.tiff;*.gif;*.ico");
}

// A stream that raises on every operation.
class BrokenStream : public rtl::TStream {
 public:
  // Each operation throws a different rtl error, so each adapter method's translation of an
  // exception into a COM result can be checked on its own.
  std::int64_t Read(void*, std::int64_t) override { throw rtl::EReadError("broken"); }
  std::int64_t Write(const void*, std::int64_t) override { throw rtl::EWriteError("broken"); }
  std::int64_t Seek(std::int64_t, rtl::TSeekOrigin) override { throw rtl::EStreamError("broken"); }
};

// A sink that keeps only the first `limit` bytes of each write.
class ShortSink final : public gdip::IStream {
 public:
  explicit ShortSink(gdip::UINT limit) : limit_(limit) {}
  // Fixed reference counts that never free the object, so a sink on the stack can be handed to
  // CopyTo.
  gdip::UINT AddRef() override { return 1; }
  gdip::UINT Release() override { return 1; }
  gdip::HRESULT Read(void*, gdip::UINT, gdip::UINT*) override { return gdip::E_NOTIMPL; }
  // Claims min(cb, limit) bytes written and still returns S_OK; nothing is stored. With a limit of
  // 3, a 10-byte write reports 3.
  gdip::HRESULT Write(const void*, gdip::UINT cb, gdip::UINT* written) override {
    *written = std::min(cb, limit_);
    return gdip::S_OK;
  }
  gdip::HRESULT Seek(std::int64_t, gdip::UINT, std::uint64_t*) override { return gdip::E_NOTIMPL; }
  gdip::HRESULT SetSize(std::uint64_t) override { return gdip::E_NOTIMPL; }
  gdip::HRESULT CopyTo(IStream*, std::uint64_t, std::uint64_t*, std::uint64_t*) override {
    return gdip::E_NOTIMPL;
  }
  gdip::HRESULT Commit(gdip::UINT) override { return gdip::S_OK; }
  gdip::HRESULT Revert() override { return gdip::S_OK; }
  gdip::HRESULT LockRegion(std::uint64_t, std::uint64_t, gdip::UINT) override { return gdip::S_OK; }
  gdip::HRESULT UnlockRegion(std::uint64_t, std::uint64_t, gdip::UINT) override {
    return gdip::S_OK;
  }
  gdip::HRESULT Stat(gdip::STATSTG*, gdip::UINT) override { return gdip::S_OK; }
  gdip::HRESULT Clone(IStream**) override { return gdip::E_NOTIMPL; }

 private:
  gdip::UINT limit_;
};

struct AdapterRef {
  // Wraps a heap-allocated adapter around a borrowed stream and calls Release once at the end of
  // the scope.
  explicit AdapterRef(rtl::TStream* stream) : adapter(new TMyStreamAdapter(stream)) {}
  ~AdapterRef() { adapter->Release(); }
  TMyStreamAdapter* operator->() const { return adapter; }
  TMyStreamAdapter* adapter;
};

TEST(StreamAdapter, ReportsComResultCodes) {
  rtl::TStringStream text("0123456789");
  AdapterRef a(&text);
  char buffer[4];
  gdip::UINT count = 0;
  std::uint64_t position = 99;
  // A null buffer is refused before the underlying stream is used.
  EXPECT_EQ(a->Read(nullptr, 4, &count), gdip::STG_E_INVALIDPOINTER);
  EXPECT_EQ(a->Write(nullptr, 4, &count), gdip::STG_E_INVALIDPOINTER);
  EXPECT_EQ(a->Seek(2, gdip::STREAM_SEEK_SET, &position), gdip::S_OK);
  EXPECT_EQ(position, 2u);
  // Origin 3 is not a valid seek origin. It is refused, and both the position output and the
  // stream's position stay at 2.
  EXPECT_EQ(a->Seek(5, 3, &position), gdip::STG_E_INVALIDFUNCTION);
  EXPECT_EQ(position, 2u);
  EXPECT_EQ(a->Read(buffer, 4, &count), gdip::S_OK);
  EXPECT_EQ(count, 4u);
  EXPECT_EQ(std::string(buffer, 4), "2345") << "origin 3 did not move the stream";
  // Seeking -1 from the end of the 10-character text gives position 9.
  EXPECT_EQ(a->Seek(-1, gdip::STREAM_SEEK_END, &position), gdip::S_OK);
  EXPECT_EQ(position, 9u);
  // SetSize reaches the wrapped stream and cuts it to 4 characters, which Stat then reports as
  // cbSize.
  EXPECT_EQ(a->SetSize(4), gdip::S_OK);
  EXPECT_EQ(text.Size(), 4);

  EXPECT_EQ(a->Stat(nullptr, 0), gdip::S_OK);
  gdip::STATSTG stat;
  EXPECT_EQ(a->Stat(&stat, 0), gdip::S_OK);
  EXPECT_EQ(stat.type, gdip::STGTY_STREAM);
  EXPECT_EQ(stat.cbSize, 4u);
  EXPECT_EQ(stat.grfLocksSupported, gdip::kLockWrite);
  EXPECT_GT(stat.mtime.dwHighDateTime, 0x01D00000u) << "a time after 2014";

  // The output is preset to a non-null value, so the check below shows that Clone clears it.
  gdip::IStream* clone = a.adapter;
  EXPECT_EQ(a->Clone(&clone), gdip::E_NOTIMPL);
  EXPECT_EQ(clone, nullptr);
  EXPECT_EQ(a->Commit(0), gdip::S_OK);
  EXPECT_EQ(a->Revert(), gdip::STG_E_REVERTED);
  EXPECT_EQ(a->LockRegion(0, 1, 1), gdip::STG_E_INVALIDFUNCTION);
  EXPECT_EQ(a->UnlockRegion(0, 1, 1), gdip::STG_E_INVALIDFUNCTION);
}

TEST(StreamAdapter, TurnsStreamErrorsIntoResults) {
  BrokenStream broken;
  AdapterRef a(&broken);
  char buffer[4];
  gdip::UINT count = 0;
  gdip::STATSTG stat;
  // A failing read gives S_FALSE, a failing write STG_E_CANTSAVE, and a failing resize or Stat
  // E_UNEXPECTED.
  EXPECT_EQ(a->Read(buffer, 4, &count), gdip::S_FALSE);
  EXPECT_EQ(a->Write(buffer, 4, &count), gdip::STG_E_CANTSAVE);
  EXPECT_EQ(a->Seek(0, gdip::STREAM_SEEK_SET, nullptr), gdip::STG_E_INVALIDPOINTER);
  EXPECT_EQ(a->SetSize(3), gdip::E_UNEXPECTED);
  EXPECT_EQ(a->Stat(&stat, 0), gdip::E_UNEXPECTED);
  ShortSink sink(100);
  // CopyTo fails on its first read from the broken source and returns E_UNEXPECTED before the sink
  // is written.
  EXPECT_EQ(a->CopyTo(&sink, 10, nullptr, nullptr), gdip::E_UNEXPECTED);
}

TEST(StreamAdapter, CopiesUntilTheCountOrAShortWrite) {
  rtl::TStringStream text("0123456789");
  AdapterRef a(&text);
  rtl::TMemoryStream target;
  AdapterRef b(&target);
  std::uint64_t read = 0, written = 0;
  EXPECT_EQ(a->CopyTo(b.adapter, 6, &read, &written), gdip::S_OK);
  EXPECT_EQ(read, 6u);
  EXPECT_EQ(written, 6u);
  // Only 4 characters remain after the first copy of 6, so the copy stops at the source's end. The
  // counts are set for each call, not added, so read shows 4 and the target holds all 10.
  EXPECT_EQ(a->CopyTo(b.adapter, 100, &read, &written), gdip::S_OK) << "ends at the stream's end";
  EXPECT_EQ(read, 4u);
  EXPECT_EQ(target.Size(), 10);

  text.SetPosition(0);
  ShortSink sink(3);
  // All 10 bytes are read, but the sink takes only 3, so the short write ends the copy with
  // E_FAIL.
  EXPECT_EQ(a->CopyTo(&sink, 10, &read, &written), gdip::E_FAIL);
  EXPECT_EQ(read, 10u);
  EXPECT_EQ(written, 3u);
}

}  // namespace
}  // namespace vgtest
