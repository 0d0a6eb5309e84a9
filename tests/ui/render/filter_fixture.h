#pragma once
// What the tests of both image filters share: a filter with a folder of its
// own for the files it writes, and the round trip and the bound on picture
// sizes that every filter keeps, instantiated by each filter's tests.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "platform/rtl/AtomicFile.h"
#include "platform/rtl/Streams.h"
#include "tests/support/picture_files.h"
#include "tests/ui/render/render_pictures.h"

namespace vgtest {

// The four quadrants of PaintQuadrants, each looked at an eighth of the
// picture in from its corner.
inline void ExpectQuadrants(const vg::TvgBitmap& b, int tolerance, const std::string& what) {
  const int w = b.Width(), h = b.Height();
  EXPECT_TRUE(Near(b.GetPixels(w / 8, h / 8), kRed, tolerance)) << what;
  EXPECT_TRUE(Near(b.GetPixels(w - 1 - w / 8, h / 8), kGreen, tolerance)) << what;
  EXPECT_TRUE(Near(b.GetPixels(w / 8, h - 1 - h / 8), kBlue, tolerance)) << what;
  EXPECT_TRUE(Near(b.GetPixels(w - 1 - w / 8, h - 1 - h / 8), kWhite, tolerance)) << what;
}

// A Filter and a temporary folder, removed with everything in it at the end.
template <class Filter, class Base = ::testing::Test>
class FilterFolder : public Base {
 protected:
  FilterFolder()
      : dir_(std::filesystem::temp_directory_path() / ("vg_filter_" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(dir_);
  }
  ~FilterFolder() override { std::filesystem::remove_all(dir_); }

  std::string PathOf(const std::string& name) const { return (dir_ / name).string(); }
  // Writes a picture of PaintQuadrants through the filter; returns its path.
  std::string SavedPicture(const std::string& name, int width, int height) {
    vg::TvgBitmap picture(width, height);
    PaintQuadrants(picture);
    EXPECT_TRUE(filter.SaveToFile(PathOf(name), picture, ""));
    return PathOf(name);
  }
  std::size_t FilesInDir() const {
    using std::filesystem::directory_iterator;
    return std::size_t(std::distance(directory_iterator(dir_), directory_iterator()));
  }

  Filter filter;

 private:
  std::filesystem::path dir_;
};

template <class Filter>
class FilterRoundTrip : public FilterFolder<Filter> {};

TYPED_TEST_SUITE_P(FilterRoundTrip);

// A file of each format a filter writes, named by its extension, and how far
// its colours may drift (JPEG loses some).
struct PictureFileCase {
  const char* name;
  int tolerance;
};
inline constexpr PictureFileCase kPictureFileCases[] = {{"a.png", 0}, {"a.bmp", 0}, {"a.tif", 0},
                                                        {"a.gif", 0}, {"a.jpg", 24}, {"a.JPEG", 24}};

TYPED_TEST_P(FilterRoundTrip, PicturesRoundTripThroughEveryWriter) {
  for (const PictureFileCase& c : kPictureFileCases) {
    const std::string file = this->SavedPicture(c.name, 40, 20);
    vg::TvgBitmap loaded;
    ASSERT_TRUE(this->filter.LoadFromFile(file, 0, loaded)) << c.name;
    ASSERT_EQ(loaded.Width(), 40) << c.name;
    ASSERT_EQ(loaded.Height(), 20) << c.name;
    ExpectQuadrants(loaded, c.tolerance, c.name);
    EXPECT_EQ(TypeParam::GetImageSize(file), (vg::TvgPoint{40, 20})) << c.name;
  }
  EXPECT_EQ(this->FilesInDir(), 6u) << "no temporary files are left";
}

REGISTER_TYPED_TEST_SUITE_P(FilterRoundTrip, PicturesRoundTripThroughEveryWriter);

template <class Filter>
class FilterPixelBound : public FilterFolder<Filter> {};

TYPED_TEST_SUITE_P(FilterPixelBound);

// A picture is decoded by its bytes, whatever the file is called, and only
// in the formats the program's pictures come in, up to
// rtl::kPicturePixelLimit pixels: a picture of another format, or one whose
// header names more, is not decoded, from a file or a stream: the load
// fails, leaves the bitmap as it was and has no size, as for a file that is
// no picture. A JPEG over the limit loads reduced into it, its proportions
// kept; a progressive one is left out when its coefficients would take more
// than rtl::kJpegWorkMemoryLimit or its scans are more than
// rtl::kJpegScanLimit.
TYPED_TEST_P(FilterPixelBound, PicturesOfOtherFormatsOrOverTheBoundAreLeftOut) {
  using test_support::JpegColours;
  using test_support::JpegScans;
  struct Case {
    std::string name;
    std::vector<std::uint8_t> bytes;
    int width, height;  // as loaded; 0 x 0: left out
  };
  std::vector<Case> cases = {
      {"png bytes.svg", test_support::BlankPng(40, 20), 40, 20},
      {"over.png", test_support::BlankPng(4097, 4096), 0, 0},
      {"over.gif", test_support::BlankGif(4097, 4096), 0, 0},
      {"over.jpg", test_support::BlankJpeg(4200, 4000), 2100, 2000},
      {"over progressive.jpg",
       test_support::JpegHeaderOfSize(10400, 10400, JpegColours::Gray, JpegScans::Progressive), 0, 0},
      {"100 scans.jpg", test_support::ProgressiveJpegOfScans(100), 16, 16},
      {"101 scans.jpg", test_support::ProgressiveJpegOfScans(101), 0, 0}};
  for (test_support::OtherFormatPicture& other : test_support::PicturesOfOtherFormats())
    cases.push_back({other.format + " bytes.png", std::move(other.bytes), 0, 0});
  for (const Case& c : cases) {
    rtl::WriteFileBytes(this->PathOf(c.name), c.bytes.data(), c.bytes.size());
    const bool loads = c.width > 0;
    vg::TvgBitmap fromFile(3, 3), fromStream(3, 3);
    EXPECT_EQ(this->filter.LoadFromFile(this->PathOf(c.name), 0, fromFile), loads) << c.name;
    rtl::TBytesViewStream stream(c.bytes.data(), std::int64_t(c.bytes.size()));
    EXPECT_EQ(this->filter.LoadFromStream(stream, fromStream), loads) << c.name;
    for (const vg::TvgBitmap* bitmap : {&fromFile, &fromStream}) {
      EXPECT_EQ(bitmap->Width(), loads ? c.width : 3) << c.name;
      EXPECT_EQ(bitmap->Height(), loads ? c.height : 3) << c.name;
    }
    EXPECT_EQ(TypeParam::GetImageSize(this->PathOf(c.name)), (vg::TvgPoint{float(c.width), float(c.height)})) << c.name;
  }
}

REGISTER_TYPED_TEST_SUITE_P(FilterPixelBound, PicturesOfOtherFormatsOrOverTheBoundAreLeftOut);

}  // namespace vgtest
