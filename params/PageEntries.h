#pragma once
// The content of a parameter page: its group text ("-,0,1,-,2") read as
// group-box openers and parameter indices. Every reader of a page's group
// goes through PageEntries, so all of them skip the same bad entries and
// keep the same bounded number of entries.
#include <string>
#include <string_view>
#include <vector>

namespace params {

struct PageEntry {
  bool opensGroupBox = false;  // "-"
  int index = -1;              // the parameter index, for any other entry
  bool operator==(const PageEntry&) const = default;
};

// The entries of `group` that make something on the page, in order. Each
// entry is trimmed; decimal digits naming an index below `itemCount` (at
// most MaxItems) are a parameter; anything else (empty, letters, signs,
// inner blanks, an index of `itemCount` or more) is skipped. Two bounds keep
// what a page makes to what it can show: a run of "-" opens one group box,
// and a parameter is kept at most twice per page, since its controls are
// named by its index and a second listing already stops the page build. A
// page therefore has at most 2 x MaxItems parameters and one box more,
// however long its text; the text is read once, without a list of its parts.
std::vector<PageEntry> PageEntries(std::string_view group, int itemCount);

// The entries as a group text: "-" and decimal indices joined by ",".
std::string PageGroupText(const std::vector<PageEntry>& entries);

}  // namespace params
