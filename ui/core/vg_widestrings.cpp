/*
 * Wraps UTF-16 string lists and connects them to the narrow rtl::TStrings lists. WideListTraits
 * groups the per-item operations: ordinal and case-insensitive comparison, line-break detection,
 * byte decoding and encoding, and stream reading and writing. TvgWideStrings copies items to and
 * from narrow lists by converting each one between UTF-8 and UTF-16, and it carries each item's
 * associated object with it.
 */
#include "ui/core/vg_widestrings.h"

#include "platform/rtl/TextCompare.h"
#include "platform/rtl/TextConvert.h"
#include "platform/rtl/TextFileEncoding.h"
#include "platform/rtl/TypeInfo.h"

RTL_DEFINE_CLASS(vg::TvgWideStrings)
RTL_DEFINE_CLASS(vg::TvgWideStringList)

namespace vg {

int WideListTraits::CompareStr(View a, View b) { return rtl::WideCompareStr(a, b); }

int WideListTraits::CompareText(View a, View b) { return rtl::WideCompareText(a, b); }

// Returns the length of the line break that starts at pos, or 0 if there is none. A CR followed by
// LF counts as one two-character break, so "a\r\nb" at pos 1 gives 2, while a lone CR at the end
// gives 1. pos must be below text.size().
std::size_t WideListTraits::LineBreakAt(View text, std::size_t pos) {
  switch (text[pos]) {
    case u'\r':
      return pos + 1 < text.size() && text[pos + 1] == u'\n' ? 2 : 1;
    case u'\n':
    case u'\v':
    case u'\f':
    case u'\u2028':
    case u'\u2029':
      return 1;
    default:
      return 0;
  }
}

WideString WideListTraits::DecodeText(const rtl::TBytes& bytes) { return rtl::TextBytesToUtf16(bytes); }

rtl::TBytes WideListTraits::EncodeText(View text) { return rtl::Utf16ToBomBytes(text); }

WideString WideListTraits::ReadItem(rtl::TReader& reader) { return reader.ReadWideString(); }

void WideListTraits::WriteItem(rtl::TWriter& writer, View item) { writer.WriteWideString(item); }

// Count is read once, before the batch starts. Each item is converted from UTF-8 to UTF-16 and
// added with the same object pointer.
void TvgWideStrings::AddStrings(const rtl::TStrings& source) {
  const int count = source.Count();
  Batch([&] {
    for (int i = 0; i < count; ++i) AddObject(rtl::Utf8ToUtf16(source.Strings(i)), source.Objects(i));
  });
}

// Only a TStrings source is handled here; any other source goes to the base class. Clear and the
// adds run in the same Batch.
void TvgWideStrings::Assign(const rtl::TPersistent* source) {
  const auto* strings = dynamic_cast<const rtl::TStrings*>(source);
  if (!strings) return BasicStrings::Assign(source);
  Batch([&] {
    Clear();
    AddStrings(*strings);
  });
}

// Mirrors Assign. EndUpdate runs on both the normal path and the exception path, so the
// destination's BeginUpdate is always matched.
void TvgWideStrings::AssignTo(rtl::TPersistent* dest) const {
  auto* strings = dynamic_cast<rtl::TStrings*>(dest);
  if (!strings) return BasicStrings::AssignTo(dest);
  strings->BeginUpdate();
  try {
    strings->Clear();
    for (int i = 0; i < Count(); ++i) strings->AddObject(rtl::Utf16ToUtf8(Get(i)), GetObject(i));
  } catch (...) {
    strings->EndUpdate();
    throw;
  }
  strings->EndUpdate();
}

// Goes through a narrow TStringList holding the UTF-8 text, so the file is written by that list's
// own SaveToFile.
void TvgWideStrings::SaveToAnsiFile(const std::string& fileName) const {
  rtl::TStringList lines;
  lines.SetText(rtl::Utf16ToUtf8(GetTextStr()));
  lines.SaveToFile(fileName);
}

}  // namespace vg
