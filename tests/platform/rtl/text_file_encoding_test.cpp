// Text files without a mark: the program's own lang.ini with one damage
// (also one spread over many lines) still reads as UTF-8, only the damaged
// bytes replaced; the same file saved as GBK still reads as GBK.
#include "platform/rtl/TextFileEncoding.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/rtl/DebugOutput.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/TextConvert.h"
#include "tests/support/lang_ini_damages.h"

namespace rtl {
namespace {

TBytes BytesOf(std::string_view text) { return TBytes(text.begin(), text.end()); }

struct DecodedText {
  std::string text;
  std::vector<std::string> debugLines;
};

DecodedText Decode(std::string_view bytes) {
  DecodedText decoded;
  const TDebugSink previous = SetDebugSink([&](const std::string& line) { decoded.debugLines.push_back(line); });
  decoded.text = TextBytesToUtf8(BytesOf(bytes), "lang.ini");
  SetDebugSink(previous);
  return decoded;
}

TEST(TextFileEncoding, AFileWithOneDamageReadsAsUtf8WithOnlyTheDamageReplaced) {
  for (const test_support::LangIniDamage& damage : test_support::LangIniDamages(test_support::ShippedLangIni())) {
    const DecodedText decoded = Decode(damage.bytes);
    ASSERT_GE(decoded.text.size(), damage.before.size() + damage.after.size()) << damage.name;
    EXPECT_TRUE(decoded.text.starts_with(damage.before)) << damage.name;
    EXPECT_TRUE(decoded.text.ends_with(damage.after)) << damage.name;
    if (!damage.readsAs.empty()) {
      EXPECT_EQ(decoded.text.substr(damage.before.size(),
                                    decoded.text.size() - damage.before.size() - damage.after.size()),
                damage.readsAs)
          << damage.name;
    }
    if (decoded.text == damage.bytes) {  // a NUL is no malformed byte: nothing to say
      EXPECT_TRUE(decoded.debugLines.empty()) << damage.name;
      continue;
    }
    ASSERT_EQ(decoded.debugLines.size(), 1u) << damage.name;
    EXPECT_TRUE(decoded.debugLines[0].starts_with("lang.ini is UTF-8 but for ")) << damage.name << ": "
                                                                                  << decoded.debugLines[0];
  }
}

TEST(TextFileEncoding, AGbkFileStillReadsAsGbk) {
  const std::string shipped = test_support::ShippedLangIni();
  const DecodedText decoded = Decode(Utf8ToCodePage(shipped, kLegacyCodePage));
  EXPECT_EQ(decoded.text, shipped);
  ASSERT_EQ(decoded.debugLines.size(), 1u);
  EXPECT_EQ(decoded.debugLines[0], "lang.ini is not UTF-8; read as GBK");

  // Damage in a GBK file counts for neither encoding, however many lines it
  // spans; one line of valid multi-byte UTF-8 beside one of GBK is no GBK
  // file.
  const std::string damage = test_support::Lines(600, "\xFF");
  EXPECT_EQ(Decode(Utf8ToCodePage(shipped, kLegacyCodePage) + damage).text,
            shipped + test_support::Lines(600, "\xEF\xBF\xBD"));
  EXPECT_EQ(Decode("a=\xE4\xB8\xAD\nb=\xD6\xD0\xCE\xC4\n").text,
            "a=中\nb=\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\n");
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
