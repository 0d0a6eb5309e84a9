// Text files without a mark: the program's own lang.ini with one damage
// still reads as UTF-8, only the damaged bytes replaced; the same file saved
// as GBK still reads as GBK.
#include "platform/rtl/TextFileEncoding.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/rtl/DebugOutput.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/TextConvert.h"

namespace rtl {
namespace {

std::string ShippedLangIni() {
  const char* source = std::getenv("ESCTOOL_SOURCE_DIR");
  const TBytes bytes = ReadFileBytes(std::string(source ? source : ".") + "/data/lang.ini");
  return std::string(bytes.begin(), bytes.end());
}

TBytes BytesOf(std::string_view text) { return TBytes(text.begin(), text.end()); }

struct Decoded {
  std::string text;
  std::vector<std::string> debugLines;
};

Decoded Decode(std::string_view bytes) {
  Decoded decoded;
  const TDebugSink previous = SetDebugSink([&](const std::string& line) { decoded.debugLines.push_back(line); });
  decoded.text = TextBytesToUtf8(BytesOf(bytes), "lang.ini");
  SetDebugSink(previous);
  return decoded;
}

// The bytes 0 to 255, 64 times over: 16 KB that are no text.
std::string BinaryBlock() {
  std::string block;
  for (int round = 0; round < 64; ++round)
    for (int byte = 0; byte < 256; ++byte) block += static_cast<char>(byte);
  return block;
}

TEST(TextFileEncoding, AFileWithOneDamageReadsAsUtf8WithOnlyTheDamageReplaced) {
  const std::string shipped = ShippedLangIni();
  const std::string replacement = "\xEF\xBF\xBD";  // U+FFFD
  const std::size_t lastChinese = shipped.rfind("\xE6\x8A\xA5");  // 报, in the file's last lines
  const std::size_t group = shipped.find("tab1_group=-,0,1,") + 17;
  const std::size_t name = shipped.find("item1_cname=") + 12;
  const std::size_t section = shipped.find("[CAR_ESC QV4-ASD]");
  ASSERT_NE(lastChinese, std::string::npos);
  ASSERT_NE(section, std::string::npos);
  const struct {
    const char* damage;
    std::string bytes;
    std::string before, after;  // the text around the damage, unchanged
    std::string damaged;        // what the damage reads as
  } cases[] = {
      {"a character cut in half", shipped.substr(0, lastChinese + 1), shipped.substr(0, lastChinese), "", replacement},
      {"0xFF in a page group", shipped.substr(0, group) + "\xFF" + shipped.substr(group), shipped.substr(0, group),
       shipped.substr(group), replacement},
      {"a NUL in a name", shipped.substr(0, name) + '\0' + shipped.substr(name), shipped.substr(0, name),
       shipped.substr(name), std::string(1, '\0')},
      {"binary bytes between sections", shipped.substr(0, section) + BinaryBlock() + shipped.substr(section),
       shipped.substr(0, section), shipped.substr(section), ""},
  };
  for (const auto& c : cases) {
    const Decoded decoded = Decode(c.bytes);
    ASSERT_GE(decoded.text.size(), c.before.size() + c.after.size()) << c.damage;
    EXPECT_TRUE(decoded.text.starts_with(c.before)) << c.damage;
    EXPECT_TRUE(decoded.text.ends_with(c.after)) << c.damage;
    if (!c.damaged.empty()) {
      EXPECT_EQ(decoded.text.substr(c.before.size(), decoded.text.size() - c.before.size() - c.after.size()),
                c.damaged)
          << c.damage;
    }
    for (const std::string& line : decoded.debugLines) {
      EXPECT_NE(line.find("lang.ini is UTF-8 but for"), std::string::npos) << c.damage << ": " << line;
    }
  }
}

TEST(TextFileEncoding, AGbkFileStillReadsAsGbk) {
  const std::string shipped = ShippedLangIni();
  const Decoded decoded = Decode(Utf8ToCodePage(shipped, kLegacyCodePage));
  EXPECT_EQ(decoded.text, shipped);
  ASSERT_EQ(decoded.debugLines.size(), 1u);
  EXPECT_EQ(decoded.debugLines[0], "lang.ini is not UTF-8; read as GBK");

  // A short text: one line of each kind makes no majority for UTF-8.
  EXPECT_EQ(Decode("a=\xE4\xB8\xAD\nb=\xD6\xD0\xCE\xC4\n").text, "a=涓\xEF\xBF\xBD\nb=中文\n");
}

TEST(TextFileEncoding, ABodyDecodesLineByLineAsItDecodesWhole) {
  const std::string damaged = "[common]\r\nchsTitle=标题\r\nx=\xFF\r\nchsOk=确定\r\n";
  const TTextFileBody body(BytesOf(damaged), "lang.ini");
  EXPECT_EQ(body.Bytes(), damaged);
  EXPECT_EQ(body.Decode("x=\xFF"), "x=\xEF\xBF\xBD");
  EXPECT_EQ(body.Decode(body.Bytes()), TextBytesToUtf8(BytesOf(damaged)));
  EXPECT_EQ(body.Encode("标题"), "标题");

  const TTextFileBody legacy(BytesOf("t=\xD6\xD0\xCE\xC4\r\n"));
  EXPECT_EQ(legacy.Decode("t=\xD6\xD0\xCE\xC4"), "t=中文");
  EXPECT_EQ(legacy.Encode("中文"), "\xD6\xD0\xCE\xC4");

  const TTextFileBody utf16(Utf16ToBomBytes(u"a=中\r\nb"));
  EXPECT_EQ(utf16.Bytes(), "a=中\r\nb");
}

}  // namespace
}  // namespace rtl
