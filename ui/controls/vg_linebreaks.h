#pragma once
// Where the display lines of a memo's text begin. The text breaks into
// physical lines at CR, LF and CR LF (one break). With word wrap, a physical
// line wider than the wrap width breaks again before the first word that no
// longer fits; words are the runs of characters other than space, comma and
// hyphen, each with the separators after it, so separators stay at the end
// of the line they follow (they may reach past the width). A word whose
// own characters, without its separators, are wider than the width (a line
// of Chinese prose, a long address) starts a line and is broken between
// characters, never inside what the screen shows as one character (a
// surrogate pair, a letter and its combining marks, characters joined by a
// zero-width joiner): each display line holds as much of it as fits, and at
// least one such character; the words after it may join its last piece.
//
// With word wrap, no display line holds more than kMostUnitsALine
// characters before the separators at its end, and no stretch measured is
// longer: the text layout takes time that grows faster than a stretch's
// length for some characters (a run of tabs, a long cluster of combining
// marks), so wrapping costs about the same for every character of a text.
#include <functional>
#include <string_view>
#include <vector>

namespace vg {

// 1-based indices of the first character of each display line, strictly
// increasing; empty for an empty text. A text that ends in a break has an
// empty last line, starting one past its end.
using TLinesBegs = std::vector<int>;

// UTF-16 units: far more than a memo's width shows of prose in any script.
inline constexpr int kMostUnitsALine = 1024;

// The width of one line of text. Wrapping asks for some stretches more than
// once (a line, then its last word or the piece of a word that fits): a
// measure that costs a text layout keeps its last few answers.
using TvgLineMeasure = std::function<float(std::u16string_view)>;

struct TvgLineLayout {
  bool WordWrap = false;
  float WrapWidth = 0;
  // Empty when nothing can be measured: no wrapping then, every width 0.
  TvgLineMeasure Measure;
};

// What a scan of a stretch of text found.
struct TvgScannedLines {
  // The starts of the display lines after the stretch's first one.
  TLinesBegs Starts;
  // The width of each display line of the stretch, in order.
  std::vector<float> Widths;
};

// Scans text[from, to) (0-based), which begins a display line and ends at
// the end of a line break or of the text. A break at its very end gives the
// start to + 1, that of the line after the stretch.
TvgScannedLines ScanDisplayLines(std::u16string_view text, int from, int to, const TvgLineLayout& layout);

// The characters of a line break.
inline constexpr char16_t kCR = u'\r';
inline constexpr char16_t kLF = u'\n';

// The length of the line break at text[pos]: 2 for CR LF, 1 for a lone CR
// or LF, 0 for any other character.
int LineBreakLength(std::u16string_view text, int pos);

}  // namespace vg
