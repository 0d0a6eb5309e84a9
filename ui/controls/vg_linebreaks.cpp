#include "ui/controls/vg_linebreaks.h"

#include <algorithm>

#include "ui/controls/vg_textedit.h"

namespace vg {
namespace {

bool IsWrapSeparator(char16_t c) { return c == u' ' || c == u',' || c == u'-'; }

class LineScanner {
 public:
  LineScanner(std::u16string_view text, const TvgLineLayout& layout) : FText(text), FLayout(layout) {}

  TvgScannedLines Scan(int from, int to) {
    int lineStart = from;
    int pos = from;
    while (pos < to) {
      const int breakLength = LineBreakLength(FText, pos);
      if (breakLength == 0) {
        ++pos;
        continue;
      }
      AddPhysicalLine(lineStart, pos);
      pos += breakLength;
      lineStart = pos;
      FResult.Starts.push_back(pos + 1);
    }
    if (lineStart < to) AddPhysicalLine(lineStart, to);
    return std::move(FResult);
  }

 private:
  float Width(int from, int to) const {
    return FLayout.Measure ? FLayout.Measure(FText.substr(from, to - from)) : 0.0f;
  }
  // A stretch of more characters than a display line holds is not
  // measured: it does not fit.
  bool Fits(int from, int to) const {
    return to - from <= kMostUnitsALine && Width(from, to) <= FLayout.WrapWidth;
  }
  // The end of the most characters from `from`, up to `to`, that a display
  // line holds: the end of its last whole cluster, unless one cluster is
  // longer than a line.
  int LongestEnd(int from, int to) const {
    const int end = std::min(to, from + kMostUnitsALine);
    for (int clusterEnd = end; clusterEnd > from; --clusterEnd)
      if (!vgSplitsCluster(FText, clusterEnd)) return clusterEnd;
    return vgSplitsSurrogatePair(FText, end) ? end - 1 : end;
  }
  // A wrapped line's width is that of the characters it may hold: the
  // separators hanging at its end may be many.
  float LineWidth(int from, int to) const { return Width(from, FLayout.WordWrap ? LongestEnd(from, to) : to); }

  // The line text[from, to) without its break.
  void AddPhysicalLine(int from, int to) {
    if (!FLayout.WordWrap || !FLayout.Measure || Fits(from, to)) {
      AddDisplayLine(LineWidth(from, to));
      return;
    }
    int lineStart = from;
    int pos = from;
    while (pos < to && IsWrapSeparator(FText[pos])) ++pos;
    while (pos < to) {
      const int word = pos;
      while (pos < to && !IsWrapSeparator(FText[pos])) ++pos;
      while (pos < to && IsWrapSeparator(FText[pos])) ++pos;
      if (word > lineStart && !Fits(lineStart, pos)) {
        const int rest = BreakInsideWord(lineStart, word);
        // The rest of a word broken up may still have room for this word.
        if (rest > lineStart && Fits(rest, pos)) {
          lineStart = rest;
          continue;
        }
        StartDisplayLine(rest, word);
        lineStart = word;
      }
    }
    AddDisplayLine(LineWidth(BreakInsideWord(lineStart, to), to));
  }

  // A display line text[from, to) that does not fit holds one word (with
  // the separators after it): words that fit share lines. Such a word is
  // broken between characters, each piece filling a display line; the
  // start of the last piece is answered, its line left open. The
  // separators at the end of the line hang over the edge, as between words.
  // In a box without width nothing is broken.
  int BreakInsideWord(int from, int to) {
    if (Fits(from, to) || FLayout.WrapWidth <= 0) return from;
    int end = to;
    while (end > from && IsWrapSeparator(FText[end - 1])) --end;
    if (Fits(from, end)) return from;
    if (FPieceLength == 0) FPieceLength = FirstPieceLength(from, end);
    for (;;) {
      const int pieceEnd = FitEnd(from, end, from + FPieceLength);
      if (pieceEnd >= end) return from;
      StartDisplayLine(from, pieceEnd);
      FPieceLength = pieceEnd - from;
      from = pieceEnd;
    }
  }

  // The first piece of the text's words is guessed from the mean width of
  // the characters a line may hold; later pieces as long as the last one
  // (paragraphs of one script wrap alike).
  int FirstPieceLength(int from, int to) const {
    const int end = LongestEnd(from, to);
    const float width = Width(from, end);
    if (width <= FLayout.WrapWidth) return end - from;
    return static_cast<int>(float(end - from) * FLayout.WrapWidth / width);
  }

  // The end of the longest stretch from `from`, up to `to`, that fits and
  // a display line holds: at least one character, and never inside a
  // cluster the screen shows as one. Each try
  // measures the stretch to an end and aims the next where the width per
  // character it found puts the wrap width, between the ends known to fit
  // and not to fit; tries that keep landing on one side go twice as far
  // each time. Characters of even width take two tries a piece (the last
  // that fits, the first that does not), each measuring about a line,
  // however long the word.
  int FitEnd(int from, int to, int guess) {
    to = LongestEnd(from, to);
    int fit = Snap(vgStepChar(FText, from, 1), to);  // fits, or is the least end there is
    int over = to + 1;                               // the least end known not to fit; to + 1: none known
    int end = Snap(std::clamp(guess, fit, to), to);
    for (int sameSide = 0, lastFits = -1;;) {
      const float width = Width(from, end);
      const bool fits = width <= FLayout.WrapWidth;
      (fits ? fit : over) = end;
      if (fit >= to) return to;
      sameSide = fits == lastFits ? sameSide + 1 : 0;
      lastFits = fits;
      const int reach = sameSide >= 2 ? 1 << std::min(sameSide, 20) : 1;
      const double units = width > 0 ? double(end - from) * FLayout.WrapWidth / width : to - from;
      int aim = from + static_cast<int>(std::min(units, double(to - from)));
      aim = fits ? std::max(aim, fit + reach) : std::min(aim, over - reach);
      end = Between(fit, over, aim);
      if (end == 0) return fit;
    }
  }

  // pos, or the end of the cluster it lies inside, up to `to`.
  int Snap(int pos, int to) const {
    while (pos < to && vgSplitsCluster(FText, pos)) ++pos;
    return pos;
  }

  // The end nearest `aim` strictly between low and high that splits no
  // cluster; 0 when there is none.
  int Between(int low, int high, int aim) const {
    if (high - low < 2) return 0;
    aim = std::clamp(aim, low + 1, high - 1);
    for (int later = aim, earlier = aim; later < high || earlier > low; ++later, --earlier) {
      if (later < high && !vgSplitsCluster(FText, later)) return later;
      if (earlier > low && !vgSplitsCluster(FText, earlier)) return earlier;
    }
    return 0;
  }

  // Ends the display line text[from, to) and starts one at to.
  void StartDisplayLine(int from, int to) {
    AddDisplayLine(LineWidth(from, to));
    FResult.Starts.push_back(to + 1);
  }

  // Notes the width of the display line that begins after the starts
  // recorded so far.
  void AddDisplayLine(float width) { FResult.Widths.push_back(width); }

  std::u16string_view FText;
  const TvgLineLayout& FLayout;
  TvgScannedLines FResult;
  int FPieceLength = 0;  // of the last piece a word was broken into
};

}  // namespace

int LineBreakLength(std::u16string_view text, int pos) {
  const auto at = static_cast<std::size_t>(pos);
  if (at >= text.size()) return 0;
  if (text[at] == kLF) return 1;
  if (text[at] != kCR) return 0;
  return at + 1 < text.size() && text[at + 1] == kLF ? 2 : 1;
}

TvgScannedLines ScanDisplayLines(std::u16string_view text, int from, int to, const TvgLineLayout& layout) {
  return LineScanner(text, layout).Scan(from, to);
}

}  // namespace vg
