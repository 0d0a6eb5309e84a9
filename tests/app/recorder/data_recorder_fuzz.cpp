// Fuzzes a recorder file, which the data recorder page loads from wherever
// the user picks it: any file gives a record whose rows match its count, or
// is refused as too long; the record written back reads as the same record.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/recorder/DataRecorder.h"
#include "tests/support/fuzz_corpus.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

std::string PathOf(const std::string& name) { return (test_support::InputFolder() / name).string(); }

bool SameRecord(const app::RecorderRecord& a, const app::RecorderRecord& b) {
  return a.RowCount == b.RowCount && a.Samples == b.Samples && a.Statistics == b.Statistics;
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
    record = app::ReadRecorderFile(PathOf("in.txt"));
  } catch (const app::ERecordTooLong&) {
    return 0;
  }
  Check(record.RowCount >= 0);
  Check(record.Samples.size() == static_cast<std::size_t>(std::max(record.RowCount - 1, 0)));
  app::WriteRecorderFile(PathOf("out.txt"), record);
  Check(SameRecord(app::ReadRecorderFile(PathOf("out.txt")), record));
  return 0;
}
