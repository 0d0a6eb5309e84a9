// Fuzzes a recorder file, which the data recorder page loads from wherever
// the user picks it: any file gives a record whose rows match its count, or
// is refused as too long; the record written back reads as the same record.
// A few bytes may claim a million rows, whose round trip takes a minute in
// this build, so records of more than kRoundTripSamples samples are only
// read as far as their count and, beyond the largest record, refused.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/recorder/DataRecorder.h"
#include "tests/support/fuzz_corpus.h"

namespace {

// More samples than a short input can give values to (a few thousand bytes
// name a few hundred keys), and few enough for a round trip of a quarter of
// a second here.
constexpr int kRoundTripSamples = 1000;

void Check(bool condition) {
  if (!condition) std::abort();
}

std::string PathOf(const std::string& name) { return (test_support::InputFolder() / name).string(); }

bool SameRecord(const app::RecorderRecord& a, const app::RecorderRecord& b) {
  return a.RowCount == b.RowCount && a.Samples == b.Samples && a.Statistics == b.Statistics;
}

// Whether the page's own reading refuses the file as a record of `samples`
// samples.
bool RefusedAsTooLong(const std::string& file, long long samples) {
  try {
    app::ReadRecorderFile(file);
  } catch (const app::ERecordTooLong& e) {
    return e.Samples() == samples;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  test_support::WriteSeedsIfEmpty(
      *argc, *argv,
      {"[setup]\r\ncount=3\r\nrpm1=1500\r\nvoltage1=12.345\r\ncurrent1=7\r\nrpm2=1700\r\nvoltage2=11.5\r\n"
       "current2=6.25\r\nrpmavg=1600\r\nrpmmax=1700\r\nrpmmin=1500\r\ncurrentmin=6.25\r\n",
       "[setup]\ncount=4\nrpm1=0x10\nvoltage2=1e40\ncurrent3=nan\nvoltageavg=\xE5\x9D\x87\n[other]\ncount=9\n"});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  test_support::WriteInputFile(PathOf("in.txt"), data, size);
  app::RecorderRecord record;
  try {
    record = app::ReadRecorderFile(PathOf("in.txt"), kRoundTripSamples);
  } catch (const app::ERecordTooLong& longer) {
    Check(longer.Samples() > kRoundTripSamples);
    if (longer.Samples() > app::kMaxRecorderSamples) Check(RefusedAsTooLong(PathOf("in.txt"), longer.Samples()));
    return 0;
  }
  Check(record.RowCount >= 0);
  Check(record.Samples.size() == static_cast<std::size_t>(std::max(record.RowCount - 1, 0)));
  app::WriteRecorderFile(PathOf("out.txt"), record);
  Check(SameRecord(app::ReadRecorderFile(PathOf("out.txt")), record));
  return 0;
}
