#pragma once
// The encodings of text files as the string lists and ini files read them. A
// byte-order mark selects UTF-8 (EF BB BF), UTF-16 little-endian (FF FE) or
// UTF-16 big-endian (FE FF); the mark itself is not part of the text, and an
// odd last byte of UTF-16 text is dropped.
//
// Text without a mark is UTF-8 when it is valid UTF-8, and also when it has
// lines of valid multi-byte UTF-8 and is damaged elsewhere (a character cut
// in half, stray bytes, blocks of binary bytes, however many lines they
// span): the malformed bytes then read as U+FFFD, one each, and the rest as
// it stands. The text is GBK (kLegacyCodePage, the legacy "ANSI" text of
// this program's Chinese users) only when it has lines of valid GBK and
// hardly any line of valid multi-byte UTF-8 (fewer than one for every ten
// GBK lines), as GBK text, whose lines are hardly ever valid UTF-8 by
// chance, has. Lines that are valid as neither count for neither. Both
// guesses put a line on the debug output that names `source` and says so.
#include <string>
#include <string_view>

#include "platform/rtl/Types.h"

namespace rtl {

inline constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

inline constexpr const char* kLegacyCodePage = "GBK";

// Text without a mark (a file's body, a name a device keeps) as UTF-8.
std::string UnmarkedTextToUtf8(std::string_view bytes, std::string_view source = {});

// `source` names the text in the debug line (a file name), may be empty.
std::string TextBytesToUtf8(const TBytes& bytes, std::string_view source = {});
WideString TextBytesToUtf16(const TBytes& bytes, std::string_view source = {});

// FF FE followed by the text as UTF-16 little-endian code units.
TBytes Utf16ToBomBytes(std::u16string_view text);

// A text file's content in a form whose lines are the file's lines, so that
// a line can be read alone and a changed line put back among the file's own
// bytes: the bytes after the mark, except for UTF-16 text, which is kept as
// UTF-8 (the one encoding a line break cannot hide in). FileBytes turns such
// a text back into a file of the same form: the same mark and encoding.
class TTextFileBody {
 public:
  // The file's bytes, read as the rules above say.
  explicit TTextFileBody(const TBytes& bytes, std::string_view source = {});
  explicit TTextFileBody(std::string bytes, std::string_view source = {});
  // Text that is UTF-8 already, taken as it stands (malformed bytes too).
  static TTextFileBody FromUtf8(std::string text);
  // Bytes without a mark, whatever their first bytes are.
  static TTextFileBody Unmarked(std::string_view bytes, std::string_view source = {});

  const std::string& Bytes() const { return bytes_; }
  // Whether Decode gives back what it is given: Bytes() is UTF-8 already.
  bool DecodesAsIs() const { return reading_ == Reading::AsIs; }
  // A piece of Bytes() made of whole lines, as UTF-8: the same text that
  // piece has in the decoding of the whole.
  std::string Decode(std::string_view lines) const;
  // UTF-8 text in the encoding of Bytes() (GBK for a legacy file, a
  // character it cannot hold as "?").
  std::string Encode(std::string_view utf8) const;
  // The bytes of a file holding `text` (a text in the form of Bytes(), such
  // as Bytes() with lines changed through Encode): the mark the file was
  // read with, if any, then the text, as UTF-16 again for a UTF-16 file.
  std::string FileBytes(std::string_view text) const;

 private:
  enum class Reading { AsIs, Utf8Replacing, Legacy };
  enum class Mark { None, Utf8, Utf16LittleEndian, Utf16BigEndian };
  TTextFileBody(std::string bytes, Reading reading) : bytes_(std::move(bytes)), reading_(reading) {}
  static Reading ReadingOf(std::string_view bytes, std::string_view source);

  std::string bytes_;
  Reading reading_;
  Mark mark_ = Mark::None;
};

}  // namespace rtl
