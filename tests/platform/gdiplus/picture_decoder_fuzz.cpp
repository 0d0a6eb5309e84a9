// libFuzzer target: the bytes of a picture file, which a settings database
// update may bring over plain HTTP, through the one picture loader (whole or
// fitted to a box) and through the class library's JPEG reader. A picture
// decoded is of a format the program reads, within the pixel limit (and
// within the box when one is given); a JPEG the reader loads is within the
// limit, and one of up to a million pixels decodes at the size it reports
// (larger ones, which a few bytes can claim, are only loaded: their decode
// would take most of a run in this build). The seeds are small pictures of
// each format the loader reads, JPEGs of each kind of scans, colours and
// restarts among them, and of some formats it leaves out, so that the run
// spends its time mutating pictures of a few hundred bytes; the headers
// claiming the largest sizes each format and mode may have are rows of the
// decoder's tests (codec_test.cpp), not seeds, as each takes a second or
// more to decode in this build.
//
// What one input may cost is bounded by the decoders, whatever its header
// claims: a picture's pixels by the pixel limit, a JPEG's work memory, the
// blocks its scans cover and its scans by the bounds of rtl::DecodeJpeg, a
// GIF by its first image. So that a decode past them is a finding, the run's
// malloc limit is the JPEG work bound plus a picture at the pixel limit (its
// CMake entry): a single allocation over it ends the run as out of memory.
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "platform/gdiplus/GifWriter.h"
#include "platform/gdiplus/PictureDecoder.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Graphics.h"
#include "platform/rtl/Jpeg.h"
#include "platform/rtl/Streams.h"
#include "tests/support/fuzz_corpus.h"
#include "tests/support/picture_files.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

constexpr gdip::TPictureBox kBox{64, 48};
constexpr std::int64_t kDecodedJpegPixels = 1 << 20;

void CheckDecoded(const gdip::TDecodedPicture& picture, gdip::TPictureBox box) {
  if (!picture.pixbuf) return;
  static const std::set<std::string> kRead = {"png", "jpeg", "gif", "bmp", "tiff", "ico"};
  Check(kRead.count(picture.format) == 1);
  const int width = gdk_pixbuf_get_width(picture.pixbuf.get()), height = gdk_pixbuf_get_height(picture.pixbuf.get());
  Check(width > 0 && height > 0 && rtl::WithinPicturePixelLimit(width, height));
  if (box.width > 0) Check(width <= box.width && height <= box.height);
}

void CheckJpegReader(const std::uint8_t* data, std::size_t size) {
  rtl::TBytesViewStream stream(data, std::int64_t(size));
  rtl::TJPEGImage jpeg;
  try {
    jpeg.LoadFromStream(stream);
  } catch (const rtl::Exception&) {
    Check(jpeg.Width() == 0 && jpeg.Height() == 0);
    return;
  }
  Check(jpeg.Width() > 0 && jpeg.Height() > 0 && rtl::WithinPicturePixelLimit(jpeg.Width(), jpeg.Height()));
  if (std::int64_t(jpeg.Width()) * jpeg.Height() > kDecodedJpegPixels) return;
  rtl::TBitmap bitmap;
  try {
    jpeg.AssignTo(bitmap);
  } catch (const rtl::Exception&) {
    return;  // data that ends early or breaks off
  }
  Check(bitmap.Width() == jpeg.Width() && bitmap.Height() == jpeg.Height());
}

std::string AsText(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

// Small JPEGs of the kinds a header can name: progressive gray, CMYK,
// 4:2:0 of tables made for it with a restart every row of blocks, 4:4:4 of
// a scan for each component.
std::vector<std::string> SmallJpegs() {
  using test_support::JpegColours;
  using test_support::JpegPattern;
  using test_support::JpegScans;
  return {AsText(test_support::ProgressiveJpegOfScans(8)), AsText(test_support::CmykJpeg(16, 16, 40, 80, 160, 200)),
          AsText(test_support::PatternedJpeg(32, 32, JpegPattern::Gradient,
                                             {JpegColours::Colour420, JpegScans::One, 50, true, 1})),
          AsText(test_support::PatternedJpeg(16, 24, JpegPattern::Stripes,
                                             {JpegColours::Colour444, JpegScans::PerComponent}))};
}

std::string Saved(GdkPixbuf* pixbuf, const char* type) {
  gchar* buffer = nullptr;
  gsize size = 0;
  std::string bytes;
  if (gdk_pixbuf_save_to_buffer(pixbuf, &buffer, &size, type, nullptr, nullptr)) bytes.assign(buffer, size);
  g_free(buffer);
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, 24, 16);
  gdk_pixbuf_fill(pixbuf, 0x2873C7FF);
  std::vector<std::string> seeds;
  for (const char* type : {"png", "jpeg", "bmp", "tiff", "ico"}) seeds.push_back(Saved(pixbuf, type));
  g_object_unref(pixbuf);
  const std::vector<std::uint32_t> pixels(12, 0xFF2873C7);
  const std::vector<std::uint8_t> gif = gdip::EncodeGif(pixels.data(), 4, 3);
  seeds.emplace_back(gif.begin(), gif.end());
  seeds.push_back("<svg width=\"30\" height=\"20\"><rect width=\"30\" height=\"20\"/></svg>");
  seeds.push_back("P6\n2 2\n255\n" + std::string(12, '\x7F'));
  for (std::string& jpeg : SmallJpegs()) seeds.push_back(std::move(jpeg));
  test_support::WriteSeedsIfEmpty(*argc, *argv, seeds);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // An input of an odd length is decoded fitted to the box, one of an even
  // length whole: a decode near the bounds takes a second or two in this
  // build, so each input is decoded once.
  const gdip::TPictureBox box = size % 2 ? kBox : gdip::TPictureBox{};
  CheckDecoded(gdip::DecodePicture(data, size, box), box);
  CheckJpegReader(data, size);
  return 0;
}
