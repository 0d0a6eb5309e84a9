#include "platform/rtl/TextFileEncoding.h"

#include <glib.h>

#include <algorithm>
#include <utility>

#include "platform/rtl/DebugOutput.h"
#include "platform/rtl/TextCompare.h"
#include "platform/rtl/TextConvert.h"

namespace rtl {
namespace {

WideString Utf16Units(std::string_view body, bool bigEndian) {
  WideString text(body.size() / 2, u'\0');
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto first = static_cast<unsigned char>(body[2 * i]);
    const auto second = static_cast<unsigned char>(body[2 * i + 1]);
    text[i] = static_cast<char16_t>(bigEndian ? (first << 8 | second) : (second << 8 | first));
  }
  return text;
}

std::string_view AsView(const TBytes& bytes) { return {reinterpret_cast<const char*>(bytes.data()), bytes.size()}; }

// Valid UTF-8; a NUL byte is a character like any other here.
bool IsUtf8(std::string_view text) {
  const char* end = nullptr;
  while (!g_utf8_validate_len(text.data(), text.size(), &end)) {
    if (*end != '\0') return false;
    text.remove_prefix(static_cast<std::size_t>(end - text.data()) + 1);
  }
  return true;
}

// Valid GBK: every byte above 0x7F a lead byte 0x81..0xFE followed by a
// trail byte 0x40..0xFE other than 0x7F.
bool IsGbk(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x80) continue;
    if (byte == 0x80 || byte == 0xFF || ++i == text.size()) return false;
    const auto trail = static_cast<unsigned char>(text[i]);
    if (trail < 0x40 || trail == 0x7F || trail == 0xFF) return false;
  }
  return true;
}

// The lines that hold bytes above 0x7F: valid UTF-8, GBK and not UTF-8,
// or neither (damage, which tells nothing of the encoding).
struct NonAsciiLines {
  std::size_t utf8 = 0;
  std::size_t gbk = 0;
  std::size_t neither = 0;
};

NonAsciiLines CountNonAsciiLines(std::string_view text) {
  NonAsciiLines lines;
  while (!text.empty()) {
    const std::size_t end = std::min(text.find_first_of("\r\n"), text.size());
    const std::string_view line = text.substr(0, end);
    if (!IsAscii(line)) ++(IsUtf8(line) ? lines.utf8 : IsGbk(line) ? lines.gbk : lines.neither);
    text.remove_prefix(std::min(end + 1, text.size()));
  }
  return lines;
}

// A line of GBK text is hardly ever valid UTF-8 by chance (2 of the 398
// lines of the program's own lang.ini saved as GBK are): a file is GBK only
// when its lines of valid multi-byte UTF-8 are that rare among its GBK lines.
// Damaged lines, however many, count for neither.
constexpr std::size_t kGbkLinesPerChanceUtf8Line = 10;

std::string Named(std::string_view source) { return source.empty() ? "text" : std::string(source); }

}  // namespace

TTextFileBody::Reading TTextFileBody::ReadingOf(std::string_view bytes, std::string_view source) {
  if (IsUtf8(bytes)) return Reading::AsIs;
  const NonAsciiLines lines = CountNonAsciiLines(bytes);
  if (lines.utf8 * kGbkLinesPerChanceUtf8Line >= lines.gbk) {
    OutputDebugString(Named(source) + " is UTF-8 but for " + std::to_string(lines.gbk + lines.neither) +
                      " lines; their malformed bytes read as U+FFFD");
    return Reading::Utf8Replacing;
  }
  OutputDebugString(Named(source) + " is not UTF-8; read as " + kLegacyCodePage);
  return Reading::Legacy;
}

TTextFileBody::TTextFileBody(const TBytes& bytes, std::string_view source)
    : TTextFileBody(std::string(AsView(bytes)), source) {}

TTextFileBody::TTextFileBody(std::string bytes, std::string_view source) : reading_(Reading::AsIs) {
  if (bytes.starts_with(kUtf8Bom)) {
    bytes.erase(0, kUtf8Bom.size());
    bytes_ = std::move(bytes);
    mark_ = Mark::Utf8;
    if (!IsUtf8(bytes_)) reading_ = Reading::Utf8Replacing;  // the mark says UTF-8, whatever the lines say
  } else if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) {
    mark_ = bytes[0] == '\xFE' ? Mark::Utf16BigEndian : Mark::Utf16LittleEndian;
    bytes_ = Utf16ToUtf8(Utf16Units(std::string_view(bytes).substr(2), mark_ == Mark::Utf16BigEndian));
  } else {
    reading_ = ReadingOf(bytes, source);
    bytes_ = std::move(bytes);
  }
}

TTextFileBody TTextFileBody::FromUtf8(std::string text) { return {std::move(text), Reading::AsIs}; }

TTextFileBody TTextFileBody::Unmarked(std::string_view bytes, std::string_view source) {
  return {std::string(bytes), ReadingOf(bytes, source)};
}

std::string TTextFileBody::Decode(std::string_view lines) const {
  switch (reading_) {
    case Reading::Utf8Replacing:
      return Utf16ToUtf8(Utf8ToUtf16(lines));  // each malformed byte becomes U+FFFD
    case Reading::Legacy:
      return CodePageToUtf8(lines, kLegacyCodePage);
    case Reading::AsIs:
      break;
  }
  return std::string(lines);
}

std::string TTextFileBody::Encode(std::string_view utf8) const {
  return reading_ == Reading::Legacy ? Utf8ToCodePage(utf8, kLegacyCodePage) : std::string(utf8);
}

std::string TTextFileBody::FileBytes(std::string_view text) const {
  switch (mark_) {
    case Mark::Utf8:
      return std::string(kUtf8Bom).append(text);
    case Mark::Utf16LittleEndian:
    case Mark::Utf16BigEndian: {
      const TBytes units = Utf16ToBomBytes(Utf8ToUtf16(text));  // FF FE, then little-endian units
      std::string bytes(units.begin(), units.end());
      if (mark_ == Mark::Utf16BigEndian)
        for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) std::swap(bytes[i], bytes[i + 1]);
      return bytes;
    }
    case Mark::None:
      break;
  }
  return std::string(text);
}

std::string UnmarkedTextToUtf8(std::string_view bytes, std::string_view source) {
  const TTextFileBody body = TTextFileBody::Unmarked(bytes, source);
  return body.Decode(body.Bytes());
}

std::string TextBytesToUtf8(const TBytes& bytes, std::string_view source) {
  const TTextFileBody body(bytes, source);
  return body.Decode(body.Bytes());
}

WideString TextBytesToUtf16(const TBytes& bytes, std::string_view source) {
  const std::string_view all = AsView(bytes);
  if (all.starts_with("\xFF\xFE") || all.starts_with("\xFE\xFF")) return Utf16Units(all.substr(2), all[0] == '\xFE');
  return Utf8ToUtf16(TextBytesToUtf8(bytes, source));
}

TBytes Utf16ToBomBytes(std::u16string_view text) {
  TBytes bytes{0xFF, 0xFE};
  bytes.reserve(2 + text.size() * 2);
  for (char16_t unit : text) {
    bytes.push_back(static_cast<std::uint8_t>(unit & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>(unit >> 8));
  }
  return bytes;
}

}  // namespace rtl
