// What a JPEG decode costs through rtl::DecodeJpeg, the one road of every
// JPEG the program reads, at the eighth of its size a picture shown at a few
// hundred pixels is decoded at (and photos also at the half the pixel limit
// brings them to):
//   empty_scans     a progressive gray header claiming 9,800 x 9,800
//                   pixels (coefficients just within the work memory) whose
//                   first scan holds a bit a block, the least it may (188
//                   KB), its last scan repeated with no data to 100 scans,
//                   or to 6, libjpeg's own count for gray;
//   hollow_scans    the same in a few kilobytes, its first scan short of a
//                   bit a block: refused before its coefficients are
//                   reserved;
//   empty_restarts  a baseline gray header of 32,760 x 32,760 pixels whose
//                   data is 256 restart segments that hold nothing (under a
//                   kilobyte);
//   photo           camera-like progressive photos in 4:2:0 of quality 92
//                   (libjpeg's 10 scans), 24 and 48 megapixels;
//   cut_baseline    a baseline header of a few hundred bytes claiming
//                   32,760 x 32,760 pixels, its data ending early.
// "refused" is 1 when the decode was refused, "file_KB" the file's size.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/rtl/Graphics.h"
#include "platform/rtl/Jpeg.h"
#include "tests/support/picture_files.h"

namespace {

using test_support::JpegColours;
using test_support::JpegScans;

void Decode(benchmark::State& state, const std::vector<std::uint8_t>& jpeg, int reduction) {
  std::vector<std::uint8_t> rgb;
  bool refused = false;
  for (auto _ : state) {
    std::size_t at = 0;
    try {
      rtl::DecodeJpeg(
          [&](std::uint8_t* into, std::size_t size) {
            const std::size_t count = std::min(size, jpeg.size() - at);
            std::copy_n(jpeg.data() + at, count, into);
            at += count;
            return std::optional<std::size_t>(count);
          },
          [&](const rtl::TJPEGHeader& header) {
            const auto rowBytes = std::size_t(rtl::ReducedSide(header.Width, reduction)) * 3;
            rgb.resize(rowBytes * std::size_t(rtl::ReducedSide(header.Height, reduction)));
            return rtl::TJpegRows{reduction, rgb.data(), rowBytes};
          });
    } catch (const rtl::EJPEG&) {
      refused = true;
    }
  }
  state.counters["refused"] = refused;
  state.counters["file_KB"] = double(jpeg.size()) / 1000;
}

void BM_EmptyScans(benchmark::State& state) {
  Decode(state, test_support::ProgressiveJpegOfScans(int(state.range(0)), 9800, 9800), 8);
}
BENCHMARK(BM_EmptyScans)->Name("empty_scans")->Arg(6)->Arg(100)->Unit(benchmark::kMillisecond);

void BM_HollowScans(benchmark::State& state) {
  Decode(state, test_support::HollowProgressiveJpeg(100, 9800, 9800), 8);
}
BENCHMARK(BM_HollowScans)->Name("hollow_scans")->Unit(benchmark::kMillisecond);

void BM_EmptyRestarts(benchmark::State& state) {
  Decode(state, test_support::JpegOfEmptyRestartSegments(32760, 32760, 256), 8);
}
BENCHMARK(BM_EmptyRestarts)->Name("empty_restarts")->Unit(benchmark::kMillisecond);

std::vector<std::uint8_t> Photo(int megapixels) {
  const int width = megapixels == 24 ? 6000 : 8000, height = megapixels == 24 ? 4000 : 6000;
  return test_support::PatternedJpeg(width, height, test_support::JpegPattern::Photo,
                                     {JpegColours::Colour420, JpegScans::Progressive, 92});
}

void BM_Photo(benchmark::State& state) {
  static const std::vector<std::uint8_t> photo24 = Photo(24), photo48 = Photo(48);
  Decode(state, state.range(0) == 24 ? photo24 : photo48, int(state.range(1)));
}
BENCHMARK(BM_Photo)->Name("photo")->ArgsProduct({{24, 48}, {8, 2}})->Unit(benchmark::kMillisecond);

void BM_CutBaseline(benchmark::State& state) {
  Decode(state, test_support::JpegHeaderOfSize(32760, 32760, JpegColours::Colour420), 8);
}
BENCHMARK(BM_CutBaseline)->Name("cut_baseline")->Unit(benchmark::kMillisecond);

}  // namespace
