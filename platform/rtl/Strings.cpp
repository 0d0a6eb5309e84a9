/*
 * Supplies the hooks a UTF-8 string list needs: ordinal and case-insensitive comparison, errors
 * thrown for list faults, line-break detection, byte decoding and encoding, and reading and
 * writing items through a reader or writer.
 */
#include "platform/rtl/Strings.h"

#include "platform/rtl/TextCompare.h"
#include "platform/rtl/TextFileEncoding.h"
#include "platform/rtl/TypeInfo.h"

RTL_DEFINE_CLASS(rtl::TStrings)
RTL_DEFINE_CLASS(rtl::TStringList)

namespace rtl {

int Utf8ListTraits::CompareStr(View a, View b) { return rtl::CompareStr(a, b); }

int Utf8ListTraits::CompareText(View a, View b) { return rtl::AnsiCompareText(a, b); }

// Never returns. IndexOutOfBounds, and any fault value not listed, leave the switch and reach the
// final index-out-of-bounds throw.
void Utf8ListTraits::ListError(TListFault fault, int index) {
  switch (fault) {
    case TListFault::SortedList:
      throw EListError("Operation not allowed on sorted list");
    case TListFault::Duplicate:
      throw EListError("String list does not allow duplicates");
    case TListFault::CapacityOutOfBounds:
      throw EListError(Format("List capacity out of bounds (%d)", index));
    case TListFault::IndexOutOfBounds:
      break;
  }
  throw EListError(Format("List index out of bounds (%d)", index));
}

// Gives the length of the line break starting at pos, so the caller knows how far to skip: 2 for
// CR LF, 1 for a lone CR or LF, 0 otherwise. pos must be below text.size(); for "a\r\nb", pos 1
// gives 2.
std::size_t Utf8ListTraits::LineBreakAt(View text, std::size_t pos) {
  if (text[pos] == '\r') return pos + 1 < text.size() && text[pos + 1] == '\n' ? 2 : 1;
  return text[pos] == '\n' ? 1 : 0;
}

std::string Utf8ListTraits::DecodeText(const TBytes& bytes) { return TextBytesToUtf8(bytes); }

// Bytes are copied unchanged, with no byte order mark added.
TBytes Utf8ListTraits::EncodeText(View text) { return TBytes(text.begin(), text.end()); }

std::string Utf8ListTraits::ReadItem(TReader& reader) { return reader.ReadString(); }

void Utf8ListTraits::WriteItem(TWriter& writer, View item) { writer.WriteString(item); }

}  // namespace rtl
