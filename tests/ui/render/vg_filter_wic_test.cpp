// The image filter of the Direct2D-style back-end.
#include "ui/render/vg_filter_wic.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/ui/render/filter_fixture.h"
#include "tests/ui/render/render_pictures.h"

using namespace vg;

namespace vgtest {
namespace {

namespace fs = std::filesystem;

// Returns the first four bytes, enough to compare with a container's signature.
std::string Head(const std::string& bytes) { return bytes.substr(0, 4); }

class WicFilter : public FilterFolder<TvgFilterWIC> {
 protected:
  // Reads the whole file in binary mode, so signature bytes come back unchanged.
  std::string FileBytes(const std::string& name) {
    std::ifstream in(PathOf(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
};

INSTANTIATE_TYPED_TEST_SUITE_P(Wic, FilterRoundTrip, TvgFilterWIC);
INSTANTIATE_TYPED_TEST_SUITE_P(Wic, FilterPixelBound, TvgFilterWIC);

// For each format, the 40x20 picture loads with its size and quadrants unchanged at 90 degrees;
// each case sets its own colour tolerance.
TEST_F(WicFilter, PicturesLoadUnturnedWhateverTheRotation) {
  for (const PictureFileCase& c : kPictureFileCases) {
    const std::string file = SavedPicture(c.name, 40, 20);
    TvgBitmap loaded;
    ASSERT_TRUE(filter.LoadFromFile(file, 90, loaded)) << c.name;
    EXPECT_EQ(loaded.Width(), 40) << c.name << ": the rotation is not used";
    EXPECT_EQ(loaded.Height(), 20) << c.name;
    ExpectQuadrants(loaded, c.tolerance, c.name);
  }
}

TEST_F(WicFilter, PngStreamsKeepTranslucentPixels) {
  TvgBitmap translucent(4, 4);
  translucent.Clear(0x80FF0000);
  rtl::TMemoryStream stream;
  ASSERT_TRUE(filter.SaveToStream(stream, translucent, "png", ""));
  stream.SetPosition(0);
  TvgBitmap back;
  ASSERT_TRUE(filter.LoadFromStream(stream, back));
  // A tolerance of 1 allows for rounding when the half-transparent pixel is stored and read back.
  EXPECT_TRUE(Near(back.GetPixels(1, 1), translucent.GetPixels(1, 1), 1)) << "alpha survives";
}

TEST_F(WicFilter, ContainersFollowTheExtensionOrFormatNameWithPngForTheRest) {
  TvgBitmap picture(8, 8);
  PaintQuadrants(picture);
  const std::string png = "\x89PNG";
  // An unknown extension (.dat), or no extension, still writes a PNG.
  ASSERT_TRUE(filter.SaveToFile(PathOf("a.dat"), picture, ""));
  EXPECT_EQ(Head(FileBytes("a.dat")), png);
  ASSERT_TRUE(filter.SaveToFile(PathOf("noext"), picture, ""));
  EXPECT_EQ(Head(FileBytes("noext")), png);

  struct Case {
    const char* format;
    std::string head;
  };
  // The format name is matched in any case. jpeg and JPG share an encoder, as do tif and tiff, and
  // webp falls back to PNG.
  for (const Case& c : {Case{"bmp", "BM"}, Case{"JPG", "\xFF\xD8"}, Case{"jpeg", "\xFF\xD8"},
                        Case{"gif", "GIF8"}, Case{"tiff", "II*"}, Case{"tif", "II*"},
                        Case{"webp", png}, Case{"png", png}}) {
    rtl::TStringStream stream("");
    ASSERT_TRUE(filter.SaveToStream(stream, picture, c.format, "")) << c.format;
    EXPECT_EQ(stream.DataString().substr(0, c.head.size()), c.head) << c.format;
  }
}

TEST_F(WicFilter, ContainersWithoutAnEncoderWriteNothing) {
  TvgBitmap picture(8, 8);
  // wmp is a listed file type, but with no encoder to write it, nothing is created. The stream
  // stays empty and the save reports failure.
  EXPECT_FALSE(filter.SaveToFile(PathOf("a.wmp"), picture, ""));
  EXPECT_FALSE(fs::exists(PathOf("a.wmp")));
  rtl::TStringStream stream("");
  EXPECT_FALSE(filter.SaveToStream(stream, picture, "wmp", ""));
  EXPECT_EQ(stream.Size(), 0);
  EXPECT_FALSE(filter.SaveToFile(PathOf("missing/a.png"), picture, "")) << "a failed write";
  TvgBitmap empty;
  EXPECT_FALSE(filter.SaveToFile(PathOf("empty.png"), empty, ""));
}

// 1000x500 fitted into 300x300 scales by 0.3 to 300x150; the 50x20 picture is kept at its own size
// for both values of the embedded flag.
TEST_F(WicFilter, ThumbnailsAreThePictureScaledToFitAndNeverEnlarged) {
  const std::string big = SavedPicture("big.png", 1000, 500);
  const std::string small = SavedPicture("small.png", 50, 20);
  for (bool embedded : {false, true}) {
    TvgBitmap thumbnail;
    ASSERT_TRUE(filter.LoadThumbnailFromFile(big, 300, 300, embedded, thumbnail));
    EXPECT_EQ(thumbnail.Width(), 300) << embedded;
    EXPECT_EQ(thumbnail.Height(), 150) << embedded;
    ExpectQuadrants(thumbnail, 2, "thumbnail");
    ASSERT_TRUE(filter.LoadThumbnailFromFile(small, 300, 300, embedded, thumbnail));
    EXPECT_EQ(thumbnail.Width(), 50) << embedded;
  }
}

// At a scale of 0.15, the 2000x1 picture would be 0.15 pixels high, and the height is kept at 1.
TEST_F(WicFilter, ThinPicturesKeepOnePixelAcross) {
  const std::string thin = SavedPicture("thin.png", 2000, 1);
  TvgBitmap thumbnail;
  ASSERT_TRUE(filter.LoadThumbnailFromFile(thin, 300, 300, false, thumbnail));
  EXPECT_EQ(thumbnail.Width(), 300);
  EXPECT_EQ(thumbnail.Height(), 1);
}

TEST_F(WicFilter, UnreadableInputFailsAndLeavesTheBitmapAlone) {
  std::ofstream(PathOf("text.png")) << "not a picture";
  TvgBitmap bitmap(3, 3);
  EXPECT_FALSE(filter.LoadFromFile(PathOf("text.png"), 0, bitmap));
  EXPECT_FALSE(filter.LoadThumbnailFromFile(PathOf("text.png"), 10, 10, true, bitmap));
  rtl::TStringStream stream("nothing");
  EXPECT_FALSE(filter.LoadFromStream(stream, bitmap));
  EXPECT_EQ(bitmap.Width(), 3);
  EXPECT_EQ(TvgFilterWIC::GetImageSize(PathOf("text.png")), (TvgPoint{0, 0}));
  // A missing file gives {0,0} here, where the GDI+ filter raises an exception.
  EXPECT_EQ(TvgFilterWIC::GetImageSize(PathOf("missing.png")), (TvgPoint{0, 0}));
}

TEST(WicFilterClass, ListsNinePatternsEndingWithWmp) {
  const std::string types = TvgFilterWIC::Class.GetFileTypes();
  // Nine patterns joined by ';' have eight separators.
  EXPECT_EQ(std::count(types.begin(), types.end(), ';'), 8);
  EXPECT_TRUE(types.ends_with("*.wmp"));
}

}  // namespace
}  // namespace vgtest
