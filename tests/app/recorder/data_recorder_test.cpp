// Recorder files into the data recorder page's tables, the writer they
// read back from, and the log line writer.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/recorder/DataRecorder.h"
#include "platform/rtl/AtomicFile.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/TextConvert.h"

namespace {

namespace fs = std::filesystem;
using Row = std::array<std::string, 4>;

// Tests that recorder files read into sample rows and statistics, that reading and writing keep to
// the same byte and key bounds for a given sample limit, that a record fills its two tables, that
// a written record reads back unchanged, and that log lines are appended. Each test gets a fresh
// folder under the test temp directory: SetUp creates it and TearDown removes it. Read writes the
// given text there as record.txt and passes it to the page's reader, and ReadFile returns a file's
// raw bytes so written output can be compared byte for byte.
class DataRecorderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps parallel runs in separate folders, and remove_all first clears anything
    // an interrupted run left behind.
    folder_ = fs::path(::testing::TempDir()) / ("app-recorder-" + std::to_string(getpid()));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }
  app::RecorderRecord Read(const std::string& text) {
    const std::string file = (folder_ / "record.txt").string();
    rtl::WriteFileBytes(file, text);
    return app::ReadRecorderFile(file);
  }
  static std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
  }

  fs::path folder_;
};

TEST_F(DataRecorderTest, ReadsCountsNumbersAndMissingKeysAsTheTableShowsThem) {
  struct Case {
    const char* what;
    std::string file;
    int rows;
    std::vector<Row> samples;
  };
  // The count is the row count, and a record holds count - 1 samples: "count=3" gives 3 rows and
  // two samples. Each sample row is index, rpm, voltage and current, and a missing or unreadable
  // value shows as "0" or "0.00". The rpm column takes only integers, so 23000.7 shows as 0, while
  // voltage rounds to two decimals, so 12.345 becomes "12.35". Keys match regardless of case and
  // sections of the same name merge. RPM1=0x10 reads as 16 and wins over the later rpm1=6, and
  // rpm02 does not count as sample 2. A negative count gives 0 rows, and a missing count or a
  // missing setup section gives 1 row.
  const Case cases[] = {
      {"rpm only", "[setup]\ncount=3\nrpm1=12000\nrpm2=13000\n", 3,
       {{"1", "12000", "0.00", "0.00"}, {"2", "13000", "0.00", "0.00"}}},
      {"integer and decimal columns", "[setup]\ncount=2\nrpm1=23000.7\nvoltage1=12.345\ncurrent1=3\n", 2,
       {{"1", "0", "12.35", "3.00"}}},
      {"values that are no numbers", "[setup]\ncount=2\nrpm1=fast\nvoltage1=1,5\ncurrent1=\n", 2,
       {{"1", "0", "0.00", "0.00"}}},
      {"values a single cannot hold", "[setup]\ncount=3\nvoltage1=1e40\ncurrent1=nan\nvoltage2=-1e40\ncurrent2=4\n", 3,
       {{"1", "0", "0.00", "0.00"}, {"2", "0", "0.00", "4.00"}}},
      {"other sections and keys", "[other]\ncount=9\n[setup]\ncount=2\nrpm1=7\nnote=x\n", 2, {{"1", "7", "0.00", "0.00"}}},
      {"keys as the ini compares them",
       "[setup]\ncount=3\nRPM1=0x10\nrpm1=6\nrpm02=7\nrpm-2=8\nrpm3=9\n[SETUP]\nVoltage2=1.5\n", 3,
       {{"1", "16", "0.00", "0.00"}, {"2", "0", "1.50", "0.00"}}},
      {"count 1", "[setup]\ncount=1\nrpm1=5\n", 1, {}},
      {"no count", "[setup]\nrpm1=5\n", 1, {}},
      {"count 0", "[setup]\ncount=0\n", 0, {}},
      {"negative count", "[setup]\ncount=-4\n", 0, {}},
      {"no setup section", "[data]\ncount=3\n", 1, {}},
      {"not an ini file", std::string("\x89PNG\r\n\x1A\n\0\0", 10), 1, {}},
  };
  for (const Case& c : cases) {
    const app::RecorderRecord record = Read(c.file);
    EXPECT_EQ(record.RowCount, c.rows) << c.what;
    EXPECT_EQ(record.Samples, c.samples) << c.what;
  }
}

TEST_F(DataRecorderTest, ALongRecordIsReadWholeAndOneBeyondTheMostIsRefused) {
  // Only the last sample has a value, yet all 70000 samples come back, and the last one carries
  // index 70000.
  const app::RecorderRecord record = Read("[setup]\ncount=70001\nrpm70000=9\n");
  ASSERT_EQ(record.RowCount, 70001);
  ASSERT_EQ(record.Samples.size(), 70000u);
  EXPECT_EQ(record.Samples.back(), (Row{"70000", "9", "0.00", "0.00"}));

  // The file's count is samples + 1, so the error reports the sample count. The second value makes
  // the count 2147483647, the largest int.
  for (long long samples : {app::kMaxRecorderSamples + 1LL, 2147483646LL}) {
    SCOPED_TRACE(samples);
    try {
      Read("[setup]\ncount=" + std::to_string(samples + 1) + "\n");
      ADD_FAILURE() << "read";
    } catch (const app::ERecordTooLong& e) {
      EXPECT_EQ(e.Samples(), samples);
    }
  }
  // A count of kMaxRecorderSamples + 1 is exactly the most samples allowed, so it is still read.
  EXPECT_EQ(Read("[setup]\ncount=" + std::to_string(app::kMaxRecorderSamples + 1) + "\n").RowCount,
            app::kMaxRecorderSamples + 1);
}

// A file is held to the bytes that the longest record of its most samples
// takes as the recorder writes it, and to the keys that record holds: that
// record reads back; a file of exactly the bytes is read, and one byte more
// is refused unread, as a file that cannot be read is; so is a file within
// the bytes whose short lines hold one key more. The writer holds to the
// same bounds: a record of a sample more, or of texts longer than a file
// may hold, is not written, and the file stays.
TEST_F(DataRecorderTest, AFileOverTheBoundOfItsMostSamplesIsRefused) {
  constexpr int kMost = 2;
  const std::string lowest = "-340282346638528859811704183484516925440.00";  // a single's lowest
  // Every cell is as wide as its column allows: the lowest int for rpm and a single's lowest with
  // two decimals for everything else, statistics included. This makes the file as long as any
  // record of kMost samples can make it.
  app::RecorderRecord longest;
  longest.RowCount = kMost + 1;
  longest.Samples.assign(kMost, Row{"", "-2147483648", lowest, lowest});
  for (auto& quantity : longest.Statistics) quantity.fill(lowest);
  const std::string file = (folder_ / "record.txt").string();
  app::WriteRecorderFile(file, longest, kMost);
  EXPECT_EQ(app::ReadRecorderFile(file, kMost).Statistics, longest.Statistics);
  const std::string written = ReadFile(file);
  // Three samples against a limit of two must be refused before anything is written.
  const app::RecorderRecord oneMore{kMost + 2, std::vector<Row>(kMost + 1, Row{"", "1", "1.00", "1.00"}), {}};
  EXPECT_THROW(app::WriteRecorderFile(file, oneMore, kMost), rtl::EWriteError);
  app::RecorderRecord wordy = longest;
  // A single statistic as long as the whole byte bound can never fit in a file.
  wordy.Statistics[0][0] = std::string(app::RecorderFileBound(kMost), '9');
  EXPECT_THROW(app::WriteRecorderFile(file, wordy, kMost), rtl::EWriteError);
  // Both refused writes left the earlier file byte for byte as it was.
  EXPECT_EQ(ReadFile(file), written);

  const std::string record = "[setup]\r\ncount=2\r\nrpm1=7\r\n";
  // Trailing spaces pad the file to exactly the bound, and its one sample still reads.
  rtl::WriteFileBytes(file, record + std::string(app::RecorderFileBound(kMost) - record.size(), ' '));
  EXPECT_EQ(app::ReadRecorderFile(file, kMost).Samples, (std::vector<Row>{{"1", "7", "0.00", "0.00"}}));
  fs::resize_file(file, app::RecorderFileBound(kMost) + 1);
  EXPECT_THROW(app::ReadRecorderFile(file, kMost), rtl::EFOpenError);

  std::string shortKeys = "[setup]\r\n";
  for (std::size_t key = 1; key <= app::RecorderFileEntries(kMost); ++key)
    shortKeys += "k" + std::to_string(key) + "=\r\n";
  rtl::WriteFileBytes(file, shortKeys);
  EXPECT_THROW(app::ReadRecorderFile(file, kMost), rtl::EFOpenError);
}

// The cells a table was given, and its row count.
struct RecordingTable final : app::IRecorderTable {
  void SetRowCount(int count) override { rows = count; }
  void SetCell(int column, int row, const rtl::WideString& text) override {
    cells[{column, row}] = rtl::Utf16ToUtf8(text);
  }
  // Starts at -1, so a test can tell that SetRowCount was never called.
  int rows = -1;
  std::map<std::pair<int, int>, std::string> cells;
};

TEST_F(DataRecorderTest, StatisticsGoIntoTheirTableAsTheyStandAndRowZeroIsLeftAlone) {
  const app::RecorderRecord record =
      Read("[setup]\ncount=2\nrpm1=100\nvoltage1=7.4\ncurrent1=20\nrpmavg=100 rpm\nrpmmax=100\nrpmmin=100\n"
           "voltageavg=7.40\ncurrentmin=20.0\n");
  RecordingTable samples, statistics;
  // The sample cells start at row 1, because row 0 holds the column headers and is not touched.
  // Samples are formatted: 7.4 becomes "7.40" and 20 becomes "20.00". Statistics go in as the file
  // spells them, "100 rpm" included. They sit in columns 1 to 3 as avg, max and min, and in rows 0
  // to 2 as rpm, voltage and current, so currentmin lands at (3,2).
  app::ShowRecord(record, samples, statistics);
  EXPECT_EQ(samples.rows, 2);
  EXPECT_EQ(samples.cells, (std::map<std::pair<int, int>, std::string>{
                               {{0, 1}, "1"}, {{1, 1}, "100"}, {{2, 1}, "7.40"}, {{3, 1}, "20.00"}}));
  EXPECT_EQ(statistics.rows, -1);  // three rows from the form
  const std::map<std::pair<int, int>, std::string> expected = {
      {{1, 0}, "100 rpm"}, {{2, 0}, "100"}, {{3, 0}, "100"}, {{1, 1}, "7.40"}, {{2, 1}, ""},
      {{3, 1}, ""},        {{1, 2}, ""},    {{2, 2}, ""},    {{3, 2}, "20.0"}};
  EXPECT_EQ(statistics.cells, expected);
}

TEST_F(DataRecorderTest, AWrittenRecordReadsBackTheSame) {
  const app::RecorderRecord record =
      Read("[setup]\ncount=3\nrpm1=100\nvoltage1=7.4\ncurrent1=20\nrpm2=-3\nvoltage2=0.005\nrpmavg=51\n"
           "currentmax=20.00\n");
  const fs::path copy = folder_ / "copy.txt";
  app::WriteRecorderFile(copy.string(), record);
  const app::RecorderRecord back = app::ReadRecorderFile(copy.string());
  EXPECT_EQ(back.RowCount, record.RowCount);
  EXPECT_EQ(back.Samples, record.Samples);
  EXPECT_EQ(back.Statistics, record.Statistics);
  // The written file starts without a UTF-8 byte order mark.
  EXPECT_FALSE(ReadFile(copy).starts_with("\xEF\xBB\xBF"));
}

TEST_F(DataRecorderTest, LogLinesAreAppendedAndAFileThatCannotBeWrittenIsSkipped) {
  const rtl::TDateTime time = rtl::EncodeDate(2026, 1, 5) + rtl::EncodeTime(9, 3, 7, 45);
  // Date and time fields are written without zero padding, with the milliseconds last.
  EXPECT_EQ(app::GetTimeString(time), "2026-1-5 9:3:7:45");
  const fs::path log = folder_ / "recorder.log";
  app::WriteLog(log.string(), "first", time);
  app::WriteLog(log.string(), "second", time);
  const std::string stamp = rtl::DateTimeToStr(time);
  // Each call appends the text, "---->", the DateTimeToStr stamp and CR LF.
  EXPECT_EQ(ReadFile(log), "first---->" + stamp + "\r\nsecond---->" + stamp + "\r\n");
  // An unwritable path, whether a missing folder or an empty name, is skipped without an
  // exception, and the missing folder is not created.
  EXPECT_NO_THROW(app::WriteLog((folder_ / "missing/folder.log").string(), "lost", time));
  EXPECT_NO_THROW(app::WriteLog("", "lost", time));
  EXPECT_FALSE(fs::exists(folder_ / "missing"));
}

}  // namespace
