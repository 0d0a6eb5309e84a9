#pragma once
// The data recorder page's record: the samples (rpm, voltage, current) and
// their statistics, read from a recorder file, and put into the page's two
// tables.
//
// A recorder file is a UTF-8 ini file with one section "setup": "count"
// (table rows, the empty row 0 included), "rpm"/"voltage"/"current" + i for
// the samples 1 to count - 1, and "rpmavg", "rpmmax", "rpmmin" (and the
// same for voltage and current) as texts shown as they stand.
#include <algorithm>
#include <array>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/DateTime.h"
#include "platform/rtl/Types.h"

namespace app {

// The most samples a record may hold: far more than a device records, and
// few enough that loading them stays within a few hundred megabytes.
inline constexpr int kMaxRecorderSamples = 1000000;

// The longest line the recorder writes: "voltage" or "current", a sample
// number of up to ten digits, "=", the longest value (a single's lowest
// with two decimals, "-340282346638528859811704183484516925440.00") and
// CR LF. Every other line it writes is shorter.
inline constexpr std::size_t kLongestRecorderLine = 7 + 10 + 1 + 43 + 2;

// The lines the recorder writes for `mostSamples` samples, each a section
// or a key: three for each sample, and eleven more for the section, the
// count and the nine statistics. A recorder file may hold no more sections
// and keys than that.
constexpr std::size_t RecorderFileEntries(int mostSamples) {
  return 3 * static_cast<std::size_t>(std::max(mostSamples, 0)) + 11;
}

// The most bytes a recorder file of up to `mostSamples` samples may hold.
constexpr std::size_t RecorderFileBound(int mostSamples) {
  return RecorderFileEntries(mostSamples) * kLongestRecorderLine;
}

// A recorder file with more samples than kMaxRecorderSamples.
class ERecordTooLong : public std::runtime_error {
 public:
  explicit ERecordTooLong(long long samples);
  long long Samples() const { return samples_; }

 private:
  long long samples_;
};

struct RecorderRecord {
  // Rows of the sample table, the empty row 0 included.
  int RowCount = 1;
  // Rows 1 to RowCount - 1: sample number, rpm, voltage and current with
  // two decimals.
  std::vector<std::array<std::string, 4>> Samples;
  // Rows rpm, voltage, current; columns average, maximum, minimum.
  std::array<std::array<std::string, 3>, 3> Statistics;
};

// Reads a recorder file. A missing key, or a value that is no number, gives
// 0 ("0.00"); missing statistics are empty; a file that is no ini file or
// has no "setup" section gives one empty row. A negative count gives no
// rows. Raises ERecordTooLong for a count of more than `mostSamples`
// samples, before any sample is read, and rtl::EFOpenError for a file that
// exists but cannot be read, holds more than RecorderFileBound(mostSamples)
// bytes or more than RecorderFileEntries(mostSamples) sections and keys.
RecorderRecord ReadRecorderFile(const std::string& fileName, int mostSamples = kMaxRecorderSamples);

// Writes `record` as a recorder file (UTF-8 without byte-order mark,
// through the atomic writer); reading it back with the same `mostSamples`
// gives the same record. A record that would make a file ReadRecorderFile
// refuses (more than `mostSamples` samples, or more bytes than
// RecorderFileBound) is not written: rtl::EWriteError is raised and the
// file stays as it is.
void WriteRecorderFile(const std::string& fileName, const RecorderRecord& record,
                       int mostSamples = kMaxRecorderSamples);

// "year-month-day hour:minute:second:millisecond", each number in decimal
// without leading zeros ("2026-1-5 9:3:7:45").
std::string GetTimeString(rtl::TDateTime time);
// Appends `text`, "---->", `time` in the default date-time form and CR LF to
// `logFile`, creating it when missing. Nothing happens, and nothing is
// raised, when the name is empty or the file cannot be written.
void WriteLog(const std::string& logFile, std::string_view text, rtl::TDateTime time);

// The cells of one of the page's tables, as the record fills them.
class IRecorderTable {
 public:
  virtual ~IRecorderTable() = default;
  virtual void SetRowCount(int count) = 0;
  virtual void SetCell(int column, int row, const rtl::WideString& text) = 0;
};

// Puts a record into the sample table (row count, then rows from 1; row 0
// is left alone) and the statistics table (columns 1 to 3 of its three
// rows; column 0 stays empty).
void ShowRecord(const RecorderRecord& record, IRecorderTable& samples, IRecorderTable& statistics);

}  // namespace app
