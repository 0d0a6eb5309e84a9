#pragma once
// The starts of a text's display lines, kept for edits anywhere in a long
// text: an edit moves every later start by the characters it adds or
// removes, which here costs the distance from the previous edit's line, not
// the count of later lines. The starts before a split point and those after
// it are stored each against its own offset; moving all starts after a line
// only moves the split there and changes the later offset.
#include <algorithm>
#include <vector>

#include "ui/controls/vg_devector.h"
#include "ui/controls/vg_linebreaks.h"

namespace vg {

class TvgLineStarts {
 public:
  int Count() const { return static_cast<int>(FStored.size()); }
  bool Empty() const { return FStored.empty(); }
  int operator[](int line) const { return FStored[line] + (line < FSplit ? FOffsetBefore : FOffsetAfter); }

  void Assign(const TLinesBegs& starts) {
    FStored.Assign(starts.data(), starts.size());
    FSplit = 0;
    FOffsetBefore = FOffsetAfter = 0;
  }
  TLinesBegs ToVector() const {
    TLinesBegs starts(FStored.size());
    for (int line = 0; line < Count(); ++line) starts[line] = (*this)[line];
    return starts;
  }

  // The first line starting after the index (Count() when none does).
  int UpperBound(int index) const {
    int low = 0, high = Count();
    while (low < high) {
      const int middle = low + (high - low) / 2;
      if ((*this)[middle] <= index) low = middle + 1;
      else high = middle;
    }
    return low;
  }
  // The first line starting at or after the index.
  int LowerBound(int index) const { return UpperBound(index - 1); }

  // Every start from the line on moves by delta.
  void ShiftFrom(int line, int delta) {
    MoveSplit(line);
    FOffsetAfter += delta;
  }
  // The count starts from the line on give way to the given ones.
  void Replace(int line, int count, const TLinesBegs& starts) {
    MoveSplit(line);
    std::vector<int> stored(starts.size());
    std::transform(starts.begin(), starts.end(), stored.begin(), [this](int start) { return start - FOffsetAfter; });
    FStored.Replace(line, count, stored.data(), stored.size());
  }

 private:
  void MoveSplit(int line) {
    for (; FSplit < line; ++FSplit) FStored[FSplit] += FOffsetAfter - FOffsetBefore;
    for (; FSplit > line; --FSplit) FStored[FSplit - 1] += FOffsetBefore - FOffsetAfter;
  }

  TvgDevector<int> FStored;
  int FSplit = 0;  // the first line stored against FOffsetAfter
  int FOffsetBefore = 0;
  int FOffsetAfter = 0;
};

}  // namespace vg
