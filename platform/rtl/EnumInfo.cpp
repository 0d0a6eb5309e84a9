/*
 * Splits a comma-separated list into a table of trimmed names, so that an enum value maps to its
 * name by position and a name maps back to its value without regard to case.
 */
#include "platform/rtl/EnumInfo.h"

#include "platform/rtl/TextCompare.h"
#include "platform/rtl/TextTrim.h"

namespace rtl {

TEnumInfo::TEnumInfo(const char* typeName, std::string_view names) : typeName_(typeName) {
  while (!names.empty()) {
    const std::size_t comma = names.find(',');
    names_.emplace_back(Trim(names.substr(0, comma)));
    // Given "a, b" the table holds "a" and "b". A trailing comma adds no empty entry, but ",," in
    // the middle does.
    if (comma == std::string_view::npos) break;
    names.remove_prefix(comma + 1);
  }
}

const std::string& TEnumInfo::Name(int value) const {
  static const std::string empty;
  return value >= 0 && value < Count() ? names_[static_cast<std::size_t>(value)] : empty;
}

std::optional<int> TEnumInfo::Value(std::string_view name) const {
  for (std::size_t i = 0; i < names_.size(); ++i)
    if (SameText(names_[i], name)) return static_cast<int>(i);
  return std::nullopt;
}

}  // namespace rtl
