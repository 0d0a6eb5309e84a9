/*
 * Parses a page's comma-separated group text in one pass, and writes entries back as group text.
 * Passing a group through PageEntries and then PageGroupText yields the normalized text that
 * descriptions store, such as " 0,-,-,x,1" becoming "0,-,1".
 */
#include "params/PageEntries.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "params/DeviceDescription.h"
#include "params/TextFunctions.h"
#include "platform/rtl/TextTrim.h"

namespace params {
namespace {

// Caps how often one parameter index is kept on one page.
constexpr int kMostListings = 2;  // per parameter and page

bool AllDigits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

std::vector<PageEntry> PageEntries(std::string_view group, int itemCount) {
  // Clamping keeps every accepted index inside `listings`.
  const int items = std::clamp(itemCount, 0, MaxItems);
  std::array<int, MaxItems> listings{};
  std::vector<PageEntry> entries;
  ForEachPart(',', group, [&](std::string& part) {
    std::string_view entry = rtl::Trim(part);
    int index = 0;
    if (entry == "-") {
      // A run of "-" opens one box: "-,-,0" gives one box and then parameter 0.
      if (entries.empty() || !entries.back().opensGroupBox) entries.push_back({true, -1});
    } else if (AllDigits(entry) &&
               std::from_chars(entry.data(), entry.data() + entry.size(), index).ec == std::errc() &&
               index < items && listings[static_cast<std::size_t>(index)] < kMostListings) {
      ++listings[static_cast<std::size_t>(index)];
      entries.push_back({false, index});
    }
  });
  return entries;
}

std::string PageGroupText(const std::vector<PageEntry>& entries) {
  std::string text;
  for (const PageEntry& entry : entries) {
    if (!text.empty()) text += ',';
    text += entry.opensGroupBox ? std::string("-") : std::to_string(entry.index);
  }
  return text;
}

}  // namespace params
