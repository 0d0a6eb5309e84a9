/*
 * Compares text ordinally or case-insensitively and returns -1, 0 or 1. ASCII-only input takes a
 * fast path that lowers letters byte by byte. Other input is compared by keys from GLib Unicode
 * case folding. UTF-16 text that is not pure ASCII is converted to UTF-8 first, so it goes through
 * the same folding.
 */
#include "platform/rtl/TextCompare.h"

#include <glib.h>

#include <algorithm>
#include <string>

#include "platform/rtl/Handle.h"
#include "platform/rtl/TextConvert.h"

namespace rtl {
namespace {

// Reduces any compare result to -1, 0 or 1, so callers get fixed values whatever
// std::string::compare returns.
int Sign(int value) { return (value > 0) - (value < 0); }

template <class Char>
bool AllAscii(std::basic_string_view<Char> text) {
  return std::all_of(text.begin(), text.end(), [](Char c) { return static_cast<unsigned>(c) < 0x80; });
}

template <class Char>
unsigned AsciiLower(Char c) {
  // Casting to the unsigned type keeps bytes at or above 0x80 positive. They are returned
  // unchanged and sort after ASCII.
  const auto unit = static_cast<std::make_unsigned_t<Char>>(c);
  return unit >= 'A' && unit <= 'Z' ? unit + ('a' - 'A') : unit;
}

template <class Char>
int CompareAsciiNoCase(std::basic_string_view<Char> a, std::basic_string_view<Char> b) {
  const std::size_t common = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < common; ++i) {
    const unsigned ca = AsciiLower(a[i]);
    const unsigned cb = AsciiLower(b[i]);
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  // With an equal common prefix the shorter text sorts first, so "ab" comes before "abc".
  return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}

}  // namespace

bool IsAscii(std::string_view text) { return AllAscii(text); }

std::string LowerCase(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = static_cast<char>(AsciiLower(c));
  return lower;
}

std::string CaseFold(std::string_view text) {
  if (AllAscii(text)) return LowerCase(text);  // what the folding gives, without its cost
  // Bytes that are not valid UTF-8 cannot be folded, so only their ASCII letters are lowered.
  if (!g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) return LowerCase(text);
  // THandle releases the folded buffer with g_free after it has been copied into the result.
  const THandle<gchar, g_free> folded(g_utf8_casefold(text.data(), static_cast<gssize>(text.size())));
  return std::string(folded.get());
}

int CompareStr(std::string_view a, std::string_view b) { return Sign(a.compare(b)); }

int CompareText(std::string_view a, std::string_view b) { return CompareAsciiNoCase(a, b); }

bool SameText(std::string_view a, std::string_view b) {
  // Checking the size first is sound because ASCII lowering never changes length.
  return a.size() == b.size() && CompareText(a, b) == 0;
}

int AnsiCompareText(std::string_view a, std::string_view b) {
  if (AllAscii(a) && AllAscii(b)) return CompareAsciiNoCase(a, b);
  // Folded keys can differ in length from their input, so "Straße" and "STRASSE" compare equal
  // here.
  return Sign(CaseFold(a).compare(CaseFold(b)));
}

bool AnsiSameText(std::string_view a, std::string_view b) { return AnsiCompareText(a, b) == 0; }

int WideCompareStr(std::u16string_view a, std::u16string_view b) { return Sign(a.compare(b)); }

int WideCompareText(std::u16string_view a, std::u16string_view b) {
  if (AllAscii(a) && AllAscii(b)) return CompareAsciiNoCase(a, b);
  return AnsiCompareText(Utf16ToUtf8(a), Utf16ToUtf8(b));
}

bool WideSameText(std::u16string_view a, std::u16string_view b) { return WideCompareText(a, b) == 0; }

}  // namespace rtl
