/*
 * Reads and writes recorder files and puts a read record on screen. A file is INI text whose
 * [setup] section holds a count, per-sample rpm, voltage and current keys numbered from 1, and
 * avg, max and min statistics for each quantity. The count is the table's row count, one more than
 * the number of samples because the first row is the header. ReadRecorderFile bounds the file's
 * size and entries by mostSamples and throws ERecordTooLong when the count asks for more samples;
 * WriteRecorderFile refuses the same count and any text over that size bound. A timestamp
 * formatter and a log appender sit beside them.
 */
#include "app/recorder/DataRecorder.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <optional>
#include <system_error>
#include <utility>

#include "app/common/TextFiles.h"
#include "platform/rtl/AtomicFile.h"
#include "platform/rtl/DebugOutput.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/MemIniFile.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/TextCompare.h"
#include "platform/rtl/TextConvert.h"

namespace app {
namespace {

constexpr const char* kSection = "setup";
// A statistics key joins a quantity and a statistic, as in "rpmavg" or "currentmin"; Statistics is
// indexed by quantity first, then statistic, in these orders.
constexpr std::array<const char*, 3> kQuantities = {"rpm", "voltage", "current"};
constexpr std::array<const char*, 3> kStatistics = {"avg", "max", "min"};

// A stored decimal narrowed to single precision and shown with two
// decimals, rounded from the shortest decimal that reads back as that
// single ("12.345" shows as "12.35", not as the single's 12.3449993...).
// A value beyond single range shows as one that does not read: "0.00".
std::string TwoDecimals(std::string_view value) {
  double stored = 0;
  if (!rtl::TryStrToFloat(value, stored)) stored = 0;
  float single = static_cast<float>(stored);
  if (!std::isfinite(single)) single = 0;
  char shortest[32];
  const auto end = std::to_chars(shortest, shortest + sizeof shortest, single).ptr;
  return rtl::FormatFloat("0.00", rtl::StrToFloat(std::string_view(shortest, end - shortest)));
}

// What a sample's cell shows of a stored value: the rpm as an integer, the
// voltage and current with two decimals.
std::string CellText(std::size_t quantity, std::string_view value) {
  // The rpm is read as an INI integer, and a value that does not read as one shows as "0": "1500"
  // shows as "1500".
  return quantity == 0 ? std::to_string(rtl::IniInteger(value).value_or(0)) : TwoDecimals(value);
}

// The quantity and sample of a key "rpm" + i, "voltage" + i or "current" +
// i, as keys compare (without regard to case), i in decimal without leading
// zeros as the recorder writes it; none for any other key.
std::optional<std::pair<std::size_t, int>> SampleKey(std::string_view key) {
  // Keys are case-folded first, so "Voltage12" gives quantity 1, sample 12. "rpm012" and "rpm0"
  // are refused by the leading zero, "rpm" by the empty digits and "rpmavg" by the letters, which
  // keeps statistics keys out of the samples. No quantity name is a prefix of another, so the
  // first match is the only one.
  const std::string folded = rtl::CaseFold(key);
  for (std::size_t quantity = 0; quantity < kQuantities.size(); ++quantity) {
    const std::string_view name = kQuantities[quantity];
    if (!folded.starts_with(name)) continue;
    const std::string_view digits = std::string_view(folded).substr(name.size());
    int sample = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), sample);
    if (digits.starts_with('0') || error != std::errc() || end != digits.data() + digits.size() || sample < 1)
      return std::nullopt;
    return std::pair(quantity, sample);
  }
  return std::nullopt;
}

}  // namespace

// The count is held as long long because it is computed from RowCount - 1LL.
ERecordTooLong::ERecordTooLong(long long samples)
    : std::runtime_error("a record of " + std::to_string(samples) + " samples"), samples_(samples) {}

RecorderRecord ReadRecorderFile(const std::string& fileName, int mostSamples) {
  const rtl::TMemIniFile ini(fileName, RecorderFileBound(mostSamples), RecorderFileEntries(mostSamples));
  RecorderRecord record;
  // A missing count gives 1, a header row and no samples; a negative count is raised to 0.
  record.RowCount = std::max(ini.ReadInteger(kSection, "count", 1), 0);
  if (record.RowCount - 1 > mostSamples) throw ERecordTooLong(record.RowCount - 1LL);
  // With RowCount 0 the sample count is still 0, not -1.
  const int samples = std::max(record.RowCount - 1, 0);
  const std::string none = TwoDecimals("");
  record.Samples.reserve(static_cast<std::size_t>(samples));
  // Every row starts as its index, rpm "0" and voltage and current as TwoDecimals shows an unread
  // value, so a sample whose keys are missing still shows a complete row.
  for (int i = 1; i <= samples; ++i) record.Samples.push_back({std::to_string(i), "0", none, none});
  // One walk over the section's pairs, rather than a look-up of each key.
  ini.ForEachPair(kSection, [&](std::string_view key, std::string_view value) {
    const auto sample = SampleKey(key);
    // Keys for samples past the count are ignored. Column 0 is the index, so a quantity goes to
    // column quantity + 1; a key met twice, in different cases, keeps the last value walked.
    if (sample && sample->second <= samples)
      record.Samples[static_cast<std::size_t>(sample->second - 1)][sample->first + 1] = CellText(sample->first, value);
  });
  for (std::size_t q = 0; q < kQuantities.size(); ++q)
    for (std::size_t s = 0; s < kStatistics.size(); ++s)
      record.Statistics[q][s] = ini.ReadString(kSection, std::string(kQuantities[q]) + kStatistics[s], "");
  return record;
}

void WriteRecorderFile(const std::string& fileName, const RecorderRecord& record, int mostSamples) {
  if (record.RowCount - 1 > mostSamples)
    throw rtl::EWriteError(rtl::Format("Cannot write file \"%s\". It would hold more than %d samples",
                                       fileName.c_str(), mostSamples));
  rtl::TMemIniFile ini(fileName, "");
  ini.WriteInteger(kSection, "count", record.RowCount);
  // Keys are numbered from row + 1 and only columns 1 to 3 are written, so the index column is not
  // stored; the count written is RowCount as given, not the size of Samples.
  for (std::size_t row = 0; row < record.Samples.size(); ++row) {
    const std::string index = std::to_string(row + 1);
    for (std::size_t q = 0; q < kQuantities.size(); ++q)
      ini.WriteString(kSection, kQuantities[q] + index, record.Samples[row][q + 1]);
  }
  for (std::size_t q = 0; q < kQuantities.size(); ++q)
    for (std::size_t s = 0; s < kStatistics.size(); ++s)
      ini.WriteString(kSection, std::string(kQuantities[q]) + kStatistics[s], record.Statistics[q][s]);
  const std::string text = ini.Text();
  // The same size bound the reader applies, so a file that is written can be read back with the
  // same mostSamples.
  if (text.size() > RecorderFileBound(mostSamples))
    throw rtl::EWriteError(rtl::Format("Cannot write file \"%s\". It would hold more than %zu bytes",
                                       fileName.c_str(), RecorderFileBound(mostSamples)));
  WriteTextFile(fileName, text);
}

// Fields are not zero-padded and the milliseconds follow a colon: 9:07:02 and 45 ms give
// "9:7:2:45".
std::string GetTimeString(rtl::TDateTime time) {
  int year, month, day, hour, minute, second, millisecond;
  rtl::DecodeDate(time, year, month, day);
  rtl::DecodeTime(time, hour, minute, second, millisecond);
  return std::to_string(year) + "-" + std::to_string(month) + "-" + std::to_string(day) + " " +
         std::to_string(hour) + ":" + std::to_string(minute) + ":" + std::to_string(second) + ":" +
         std::to_string(millisecond);
}

// An empty path turns logging off. The whole existing file is read and written back with one line
// appended: the text, "---->", the date and time, and CR LF. Any failure is sent to the debug
// output and never reaches the caller.
void WriteLog(const std::string& logFile, std::string_view text, rtl::TDateTime time) {
  if (logFile.empty()) return;
  try {
    std::string content;
    std::error_code error;
    // A failing existence check is treated as a missing file, so the log then starts anew.
    if (std::filesystem::exists(logFile, error)) {
      const rtl::TBytes old = rtl::ReadFileBytes(logFile);
      content.assign(old.begin(), old.end());
    }
    content.append(text).append("---->").append(rtl::DateTimeToStr(time)).append("\r\n");
    rtl::WriteFileBytes(logFile, content);
  } catch (const std::exception& e) {
    rtl::OutputDebugString(std::string("recorder: log not written: ") + e.what());
  }
}

// Sample rows start at table row 1, leaving row 0, the header, untouched. In the statistics table
// each row is a quantity (rpm, voltage, current) and columns 1 to 3 hold avg, max and min; column
// 0 is left as it is.
void ShowRecord(const RecorderRecord& record, IRecorderTable& samples, IRecorderTable& statistics) {
  samples.SetRowCount(record.RowCount);
  for (std::size_t row = 0; row < record.Samples.size(); ++row)
    for (std::size_t column = 0; column < 4; ++column)
      samples.SetCell(static_cast<int>(column), static_cast<int>(row) + 1, rtl::W(record.Samples[row][column]));
  for (std::size_t row = 0; row < 3; ++row)
    for (std::size_t column = 0; column < 3; ++column)
      statistics.SetCell(static_cast<int>(column) + 1, static_cast<int>(row), rtl::W(record.Statistics[row][column]));
}

}  // namespace app
