#pragma once
// Text helpers of the device description and the parameter controls: option
// lists ("|"-separated, ranges "start-end/step", "(*)" marking the default)
// and strict splitting. No state, no UI.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace params {

// Splits `text` at `delimiter`.
// One-character delimiter: strict split; empty parts count, a trailing
// delimiter gives a final empty part, an empty text gives no parts, and a
// part beginning with a double quote runs to its closing quote (a doubled
// quote stands for one; text after the closing quote stays in the part).
// Longer delimiter: count > 0 gives exactly `count` parts (the last takes
// the rest, missing ones are empty); count <= 0 splits everywhere and drops
// empty parts from the end.
std::vector<std::string> SplitString(std::string_view delimiter, std::string_view text,
                                     int count = 0);

// Calls `visit` with each part of `text` split at the one-character
// `delimiter`, as SplitString splits it, in order. No list of the parts is
// made, so a long text costs one part's room.
void ForEachPart(char delimiter, std::string_view text, const std::function<void(std::string& part)>& visit);

inline constexpr int MaxRangeEntries = 10000;

// The options an option-list text stands for, in order; ranges give one
// entry per step written with one decimal ("0-1/0.1" gives "0.0" ... "1.0").
// A range stops when its step no longer advances the value. The list holds
// at most `maxEntries` options, so a short text of many long ranges cannot
// claim unbounded memory; the entries past them are still read. Raises
// rtl::EConvertError for a range bound or step that is not a number and
// rtl::EListError for a lone "a-b" without a step.
std::vector<std::string> ExpandValueList(std::string_view list, std::size_t maxEntries = MaxRangeEntries);

// Eight "0"/"1" characters for the low eight bits, bit 0 first ("10000000"
// for 1).
std::string ByteToBinary(int value);

}  // namespace params
