// The main window's decisions that need no window: config.dat, the poll's
// guard order, the extra-text check, the message sink and the write-back.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/window/ExtraDeviceText.h"
#include "app/window/FeatureFlags.h"
#include "app/window/Heartbeat.h"
#include "app/window/LangWriteBack.h"
#include "app/common/MessageSink.h"
#include "platform/rtl/AtomicFile.h"
#include "platform/rtl/Streams.h"
#include "tests/support/fifo_read.h"

namespace app {
namespace {

namespace fs = std::filesystem;

// Each three bytes form a 24-bit value whose four 6-bit groups, from bit 18 down, index the
// alphabet; one leftover byte gives two characters and "==", two give three and "=": "Ma" is
// 0x4D6100, groups 19, 22, 4, giving "TWE=".
std::string Base64(const std::string& text) {
  static const char* const alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  std::size_t i = 0;
  for (; i + 2 < text.size(); i += 3) {
    // Bytes are cast to unsigned char before shifting so those above 0x7F do not sign-extend into
    // the value.
    const unsigned v = (unsigned char)text[i] << 16 | (unsigned char)text[i + 1] << 8 | (unsigned char)text[i + 2];
    for (int s = 18; s >= 0; s -= 6) out += alphabet[(v >> s) & 63];
  }
  if (i + 1 == text.size()) {
    const unsigned v = (unsigned char)text[i] << 16;
    out += std::string{alphabet[v >> 18], alphabet[(v >> 12) & 63], '=', '='};
  } else if (i + 2 == text.size()) {
    const unsigned v = (unsigned char)text[i] << 16 | (unsigned char)text[i + 1] << 8;
    out += std::string{alphabet[v >> 18], alphabet[(v >> 12) & 63], alphabet[(v >> 6) & 63], '='};
  }
  return out;
}

// Joins the elements with commas inside {"Data":[...]}; no elements give {"Data":[]}.
std::string Data(const std::vector<std::string>& values) {
  std::string json = "{\"Data\":[";
  for (std::size_t i = 0; i < values.size(); ++i) json += (i ? "," : "") + values[i];
  return json + "]}";
}

TEST(FeatureSwitches, ConfigContentTable) {
  const FeatureFlags start = kDefaultFeatureFlags;
  const FeatureFlags defaults = kDefaultFeatureFlags;
  const std::string on = R"({"on-off":"on"})", off = R"({"on-off":"off"})";
  std::vector<std::string> twelve(12, on);
  twelve[11] = off;
  const std::string longPadding(kConfigFileLimit, ' ');
  // Data({off}) is 27 bytes, nine full groups, so 36 characters with no padding; the 4096-byte
  // case pads with kConfigFileLimit - 36 newlines to reach exactly the limit.
  ASSERT_EQ(Base64(Data({off})).size(), 36u);
  struct Case {
    const char* what;
    std::string content;
    FeatureFlags expected;
    bool error;
  } cases[] = {
      {"the example switches ESC, card, versions and PORTAVEX1 on", Base64(Data({on, on, off, on, on})),
       {1, 1, 0, 1, 1, 0, 0, 0, 0, 0, 0}, false},
      {"an empty file keeps the start values", "", start, false},
      {"\"ON\" is not \"on\"", Base64(Data({R"({"on-off":"ON"})"})), {0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0}, false},
      {"only eleven elements count", Base64(Data(twelve)), {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, false},
      {"the text ends at the first NUL", Base64(Data({off})) + std::string(1, '\0') + "garbage",
       {0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0}, false},
      {"not Base64", "this is not base64!", defaults, true},
      {"Base64 of no JSON", Base64("{\"Data\":[{\"on-off\""), defaults, true},
      {"no Data list", Base64(R"({"data":[]})"), defaults, true},
      {"an element without on-off resets the flags set before it", Base64(Data({off, off, "{}", on, on})), defaults,
       true},
      {"non-ASCII text is read as '?'", Base64(Data({"{\"on-off\":\"\xC3\xB6n\"}"})),
       {0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0}, false},
      {"a file of 4096 bytes is read whole", Base64(Data({off})) + std::string(kConfigFileLimit - 36, '\n'),
       {0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0}, false},
      {"a longer file gives the defaults", longPadding + Base64(Data({off})), defaults, true},
  };
  // Every case is parsed from the same start flags; a case counts as an error exactly when the
  // result's error text is non-empty.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const FeatureFlagsResult result = ParseFeatureFlags(c.content, start);
    EXPECT_EQ(result.flags, c.expected);
    EXPECT_EQ(!result.error.empty(), c.error) << result.error;
  }
}

TEST(FeatureSwitches, MissingFileIsNoErrorATooLongFileIsOne) {
  const fs::path folder = fs::path(::testing::TempDir()) / "feature_switches";
  fs::create_directories(folder);
  // A missing file yields no result at all, not an error.
  EXPECT_FALSE(ReadFeatureFlagsFile((folder / "config.dat").string(), kDefaultFeatureFlags));
  rtl::WriteFileBytes((folder / "config.dat").string(), Base64(Data({R"({"on-off":"off"})"})));
  const auto read = ReadFeatureFlagsFile((folder / "config.dat").string(), kDefaultFeatureFlags);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->flags[0], 0);
  // One byte over kConfigFileLimit yields a result whose error text is non-empty.
  rtl::WriteFileBytes((folder / "config.dat").string(), std::string(kConfigFileLimit + 1, 'A'));
  EXPECT_FALSE(ReadFeatureFlagsFile((folder / "config.dat").string(), kDefaultFeatureFlags)->error.empty());
  fs::remove_all(folder);
}

TEST(FeatureSwitches, AConfigThatIsAFifoIsNotWaitedFor) {
  // The process id in the folder name keeps parallel runs from sharing one FIFO.
  const fs::path folder = fs::path(::testing::TempDir()) / ("feature_switches_fifo_" + std::to_string(getpid()));
  fs::create_directories(folder);
  const std::string path = (folder / "config.dat").string();
  ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
  // The read runs through a helper that reads without waiting for a writer; the test expects a
  // false result from it.
  EXPECT_FALSE(test_support::ReadWithoutWaitingForAWriter(
      path, [&] { return ReadFeatureFlagsFile(path, kDefaultFeatureFlags); }));
  fs::remove_all(folder);
}

// Fields left out of a case keep their defaults; each case lists the flags of the guard expected
// to decide it, with later guards' flags set to show they are not reached.
TEST(Heartbeat, GuardsAreTestedInOrder) {
  using A = HeartbeatAction;
  struct Case {
    HeartbeatInputs in;
    A expected;
  } cases[] = {
      // scan mode never identifies, even after a kind change or without an adapter
      {{.scanMode = true, .adapterListed = true, .deviceKindChanged = true}, A::ScanChannels},
      {{.scanMode = true, .demoChecked = true}, A::ScanChannels},
      {{.adapterListed = false}, A::Idle},
      {{.demoChecked = true, .adapterListed = true}, A::Idle},
      {{.adapterListed = true, .busy = true, .deviceKindChanged = true}, A::Idle},
      {{.adapterListed = true, .identifying = true, .deviceKindChanged = true}, A::Idle},
      {{.adapterListed = true, .upgrading = true}, A::Idle},
      {{.adapterListed = true}, A::Identify},
      {{.adapterListed = true, .deviceKindChanged = true}, A::IdentifyAfresh},
  };
  // The case index is printed on failure, since the cases have no names.
  for (std::size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(DecideHeartbeat(cases[i].in), cases[i].expected) << i;
}

TEST(ExtraDeviceText, AllowsDigitsLettersMinusPointUnderscore) {
  EXPECT_FALSE(HasInvalidChars(""));
  EXPECT_FALSE(HasInvalidChars("Az09-._"));
  // Space, slash, a UTF-8 byte pair, DEL, a semicolon and a NUL each make the text invalid; the
  // empty text does not.
  for (const std::string& text : {std::string("A B"), std::string("x/y"), std::string("\xC3\xA9"),
                                  std::string("a\x7F"), std::string("name;"), std::string(1, '\0')})
    EXPECT_TRUE(HasInvalidChars(text)) << text;
}

// The log and the box push onto one shared vector, so the order of their events across both is
// recorded.
struct RecordingLog : IStatusLog {
  std::vector<std::string>* events;
  void InsertTopLine(const std::string& line) override { events->push_back("log:" + line); }
};
struct ScriptedBox : IInfoBox {
  std::vector<std::string>* events;
  void Show(const std::string& text, const std::string& title, const std::string& button) override {
    events->push_back("box:" + text + "|" + title + "|" + button);
  }
};
struct Texts : device::ITexts {
  std::string LangText(const std::string& key, const std::string& fallback) override {
    // Only btn_Ok is translated, to "OK!", so the box's button text shows it came through ITexts;
    // other keys return their fallback.
    return key == "btn_Ok" ? "OK!" : fallback;
  }
  std::string LangKey(const std::string& key) override { return "eng" + key; }
};

// Mode 0 writes only the log line, mode 1 shows only the box, mode 2 writes the line before
// showing the box.
TEST(MessageSink, ModesWriteTheLineThenShowTheBox) {
  const std::vector<std::pair<int, std::vector<std::string>>> cases = {
      {0, {"log:hello"}},
      {1, {"box:hello|Information|OK!"}},
      {2, {"log:hello", "box:hello|Information|OK!"}},
  };
  for (const auto& [mode, expected] : cases) {
    std::vector<std::string> events;
    RecordingLog log;
    log.events = &events;
    ScriptedBox box;
    box.events = &events;
    Texts texts;
    MessageSink(log, box, texts).ShowInfo("hello", mode);
    EXPECT_EQ(events, expected) << "mode " << mode;
  }
}

TEST(LangWriteBack, WritesLanguageAndCalculatorKeysKeepingMissingBoxes) {
  const fs::path folder = fs::path(::testing::TempDir()) / "lang_write_back";
  fs::create_directories(folder);
  const std::string file = (folder / "lang.ini").string();
  rtl::WriteFileBytes(file, "\xEF\xBB\xBF; comment\r\n[common]\r\nlang=1\r\ncacl7=3.7V\r\nchsInfoTitle=x\r\n");
  rtl::TMemIniFile ini(file);
  CalculatorTexts calculator;
  // Box n + 1 gets n + 1 followed by "0": cacl1 is 10, cacl19 is 190.
  for (std::size_t n = 0; n < calculator.size(); ++n) calculator[n] = std::to_string(n + 1) + "0";
  calculator[6].reset();  // no box 7 on the window
  WriteBackLangSettings(ini, false, calculator);

  const rtl::TBytes bytes = rtl::ReadFileBytes(file);
  const std::string text(bytes.begin(), bytes.end());
  // The BOM, the comment, CRLF endings and the key order stay byte for byte; only lang changes, to
  // 0 for the false argument, and cacl7 keeps 3.7V because box 7 has no text.
  EXPECT_TRUE(text.starts_with("\xEF\xBB\xBF; comment\r\n[common]\r\nlang=0\r\ncacl7=3.7V\r\n")) << text;
  rtl::TMemIniFile back(file);
  EXPECT_EQ(back.ReadString("common", "lang", "?"), "0");
  EXPECT_EQ(back.ReadString("common", "cacl1", "?"), "10");
  EXPECT_EQ(back.ReadString("common", "cacl19", "?"), "190");
  EXPECT_EQ(back.ReadString("common", "cacl7", "?"), "3.7V");
  // A key the write-back does not handle stays as it was.
  EXPECT_EQ(back.ReadString("common", "chsInfoTitle", "?"), "x");
  fs::remove_all(folder);
}

}  // namespace
}  // namespace app
