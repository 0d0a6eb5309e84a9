/*
 * Keeps the memo's text in one buffer with CR LF breaks, together with an index of display-line
 * starts (1-based text indices), a measured width per line and a count of each width. Positions
 * are (line, pos) pairs, turned into 0-based text offsets by PosToTextPos and back by
 * TextPosToPos. Every edit goes through InsertAfter and DeleteFrom to ReplaceText, which either
 * rebuilds the index with UpdateLines or rescans only the whole paragraphs it touched and splices
 * them in. The derived control supplies measuring, the wrap width and the notifications, and
 * TvgMemoLines presents the lines as a string list that forwards each change to the memo.
 * StorePositions and RestorePositions bracket relayouts, keeping the caret and selection at their
 * text offsets.
 */
#include "ui/controls/vg_memotext.h"

#include "platform/rtl/TextConvert.h"
#include "platform/rtl/TypeInfo.h"
#include "ui/controls/vg_flagscope.h"
#include "ui/core/vg_keys.h"

#include <algorithm>
#include <cmath>

RTL_DEFINE_CLASS(vg::TvgMemoLines)

namespace vg {
namespace {

// Breaks that the memo inserts are CR LF, two units.
const rtl::WideString kLineBreak = u"\r\n";

int Length(const rtl::WideString& text) { return static_cast<int>(text.size()); }

// A strict order by line, then position; selection ends are sorted with it.
bool Before(TCaretPosition a, TCaretPosition b) { return a.Line < b.Line || (a.Line == b.Line && a.Pos < b.Pos); }

// The text layout starts a new line at a line or paragraph separator, so the
// memo takes each as a line break of its own, as line text lists do: every
// line it holds is then drawn once, on a line of its own.
rtl::WideString SeparatorsAsLineBreaks(std::u16string_view text) {
  rtl::WideString result;
  result.reserve(text.size());
  for (const char16_t c : text) {
    // Each separator grows to two units, so the result can be longer than the input.
    if (vgIsLineSeparator(c))
      result += kLineBreak;
    else
      result += c;
  }
  return result;
}

}  // namespace

// --- TvgMemoLines ---------------------------------------------------------

WideString TvgMemoLines::Get(int index) const { return FMemo.GetLine(index); }
int TvgMemoLines::GetCount() const { return FMemo.GetLineCount(); }

// List edits go through the memo's line edits, followed by its Change.
void TvgMemoLines::Insert(int index, const WideString& text) {
  FMemo.InsertLine(index, text);
  FMemo.Change();
}

void TvgMemoLines::Delete(int index) {
  FMemo.DeleteLine(index);
  FMemo.Change();
}

void TvgMemoLines::Clear() {
  FMemo.ClearLines();
  FMemo.Change();
}

// Every break that LineBreakAt finds becomes CR LF, and a break at the very end is dropped.
// Example: "a\nb\n" becomes "a\r\nb".
void TvgMemoLines::SetTextStr(View text) {
  WideString joined;
  joined.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t breakLength = WideListTraits::LineBreakAt(text, pos);
    if (breakLength == 0) {
      joined += text[pos++];
      continue;
    }
    pos += breakLength;
    if (pos < text.size()) joined += kLineBreak;  // a break at the very end adds no line
  }
  // The memo's text is set and Change raised inside Batch.
  Batch([&] {
    FMemo.SetText(joined);
    FMemo.Change();
  });
}

// The memo's update state follows the list's, so its LinesChanged waits until the update ends.
void TvgMemoLines::SetUpdateState(bool updating) {
  TvgWideStrings::SetUpdateState(updating);
  FMemo.SetUpdateState(updating);
}

// --- TvgMemoText: text and settings ---------------------------------------

TvgMemoText::TvgMemoText() : FLines(new TvgMemoLines(*this)) {}

TvgMemoText::~TvgMemoText() = default;

// Case and separators are applied before the comparison, so setting the text the memo already
// holds does nothing: no undo loss and no events. Otherwise the undo stack is emptied, the index
// rebuilt and the caret clamped.
void TvgMemoText::SetText(const rtl::WideString& value) {
  const rtl::WideString text = vgApplyCharCase(SeparatorsAsLineBreaks(value), FCharCase);
  if (std::u16string_view(text) == TextView()) return;
  FText.Assign(text.data(), text.size());
  FActionStack.Clear();
  UpdateLines();
  ClampCaret();
  NotifyLinesChanged();
  TextChanged();
}

// Rewrapping changes lines and positions, so the caret and selection are kept as text offsets
// across it.
void TvgMemoText::SetWordWrap(bool value) {
  if (value == FWordWrap) return;
  FWordWrap = value;
  StorePositions();
  UpdateLines();
  RestorePositions();
  NotifyLinesChanged();
}

// Ending an update raises LinesChanged once, covering the notifications skipped while it ran.
void TvgMemoText::SetUpdateState(bool updating) {
  FUpdating = updating;
  if (!updating) LinesChanged();
}

void TvgMemoText::NotifyLinesChanged() {
  if (!FUpdating) LinesChanged();
}

// --- the line index ----------------------------------------------------------

TvgMemoText::TLineBounds TvgMemoText::GetLineBounds(int line) const {
  if (FLinesBegs.Empty()) return {1, 0};
  if (line < 0 || line >= GetLineCount()) return {0, 0};
  // The last line runs to one past the text's last index.
  const int next = line + 1 < GetLineCount() ? FLinesBegs[line + 1] : TextLength() + 1;
  return {FLinesBegs[line], next - FLinesBegs[line]};
}

rtl::WideString TvgMemoText::GetLineInternal(int line) const {
  const TLineBounds bounds = GetLineBounds(line);
  // Lines outside the index give an empty string.
  if (bounds.Length == 0) return {};
  return rtl::WideString(TextView().substr(bounds.Start - 1, bounds.Length));
}

rtl::WideString TvgMemoText::GetLine(int line) const {
  rtl::WideString text = GetLineInternal(line);
  // LF is stripped, then CR, so a CR LF pair, a lone LF and a lone CR each leave only the text.
  if (!text.empty() && text.back() == kLF) text.pop_back();
  if (!text.empty() && text.back() == kCR) text.pop_back();
  return text;
}

// Returns 2 for CR LF, 1 for a lone LF or CR, and 0 for a wrapped line that ends without a break.
int TvgMemoText::BreakLength(int line) const {
  const TLineBounds bounds = GetLineBounds(line);
  if (bounds.Length == 0) return 0;
  const int last = bounds.Start + bounds.Length - 2;  // 0-based
  // The CR is paired only if it lies in the same line (last > Start - 1). Example: line {1, 4} of
  // "ab\r\ncd" has last 3, an LF after a CR, so the result is 2.
  if (FText[last] == kLF) return last > bounds.Start - 1 && FText[last - 1] == kCR ? 2 : 1;
  return FText[last] == kCR ? 1 : 0;
}

// Walks back over wrapped lines to the paragraph's first display line; PhysicalLineEnd walks
// forward to its last.
int TvgMemoText::PhysicalLineStart(int line) const {
  while (line > 0 && BreakLength(line - 1) == 0) --line;
  return line;
}

int TvgMemoText::PhysicalLineEnd(int line) const {
  while (line + 1 < GetLineCount() && BreakLength(line) == 0) ++line;
  return line;
}

// Without a canvas, the layout has no wrap width and no measure function.
TvgLineLayout TvgMemoText::Layout() {
  TvgLineLayout layout;
  layout.WordWrap = FWordWrap;
  if (CanMeasure()) {
    layout.WrapWidth = WrapWidth();
    layout.Measure = [this](std::u16string_view text) { return RecentTextWidth(text); };
  }
  return layout;
}

// A small ring of recent widths. A hit returns the stored width; a miss measures and overwrites
// the next slot in turn, so texts repeated within one scan are measured once.
float TvgMemoText::RecentTextWidth(std::u16string_view text) {
  for (const TMeasuredText& recent : FRecentWidths)
    if (recent.Text == text) return recent.Width;  // an empty slot: the empty text, 0 wide
  TMeasuredText& measured = FRecentWidths[FNextRecentWidth];
  FNextRecentWidth = (FNextRecentWidth + 1) % FRecentWidths.size();
  measured = {rtl::WideString(text), TextWidth(text)};
  return measured.Width;
}

void TvgMemoText::UpdateLines() {
  FRecentWidths.fill({});  // measured in a font that may have changed
  FLinesBegs.Assign({});
  FLineWidths.Clear();
  FWidthCounts.clear();
  const TvgLineLayout layout = Layout();
  // -1 marks a layout made without measuring.
  FWrappedAt = layout.Measure ? layout.WrapWidth : -1;
  FWidthsMeasured = static_cast<bool>(layout.Measure);
  // Empty text leaves the index empty.
  if (FText.empty()) return;
  const TvgScannedLines scanned = ScanDisplayLines(TextView(), 0, TextLength(), layout);
  // The scan gives the starts of the lines after the first, whose start is 1.
  TLinesBegs starts{1};
  starts.insert(starts.end(), scanned.Starts.begin(), scanned.Starts.end());
  FLinesBegs.Assign(starts);
  FLineWidths.Assign(scanned.Widths.data(), scanned.Widths.size());
  // Each line's width is counted once.
  for (const float width : FLineWidths) CountWidth(width, 1);
  FitWidthsToLines();
}

// Without word wrap the lines fit any width; with it, they need measuring and must have been laid
// out at exactly the current wrap width.
bool TvgMemoText::WrappedAtWrapWidth() { return !FWordWrap || (CanMeasure() && FWrappedAt == WrapWidth()); }

// The first line whose width equals the widest, or 0 when none does.
int TvgMemoText::WidesLineIndex() const {
  const auto widest = std::find(FLineWidths.begin(), FLineWidths.end(), WidestLineWidth());
  return widest == FLineWidths.end() ? 0 : static_cast<int>(widest - FLineWidths.begin());
}

// Keeps a count per width; a count that falls to zero is erased, so only widths that some line has
// remain.
void TvgMemoText::CountWidth(float width, int change) {
  const auto counted = FWidthCounts.try_emplace(width, 0).first;
  counted->second += change;
  if (counted->second == 0) FWidthCounts.erase(counted);
}

// Widths past the line count are uncounted and dropped, and missing ones are added as 0 and
// counted. Example: 5 lines and 3 widths add two zero widths.
void TvgMemoText::FitWidthsToLines() {
  const std::size_t lines = FLinesBegs.Count();
  for (std::size_t line = lines; line < FLineWidths.size(); ++line) CountWidth(FLineWidths[line], -1);
  for (std::size_t line = FLineWidths.size(); line < lines; ++line) CountWidth(0, 1);
  FLineWidths.Resize(lines, 0);
}

// --- positions ----------------------------------------------------------------

int TvgMemoText::PosToTextPos(TCaretPosition pos) const {
  // An empty index maps every position to offset 0.
  if (FLinesBegs.Empty()) return 0;
  const int line = std::clamp(pos.Line, 0, GetLineCount() - 1);
  const TLineBounds bounds = GetLineBounds(line);
  // The line is clamped to the index and the position to the line's length including its break.
  // Example: in "ab\r\ncd", {1, 1} gives 5 - 1 + 1 = 5, the d.
  return bounds.Start - 1 + std::clamp(pos.Pos, 0, bounds.Length);
}

TCaretPosition TvgMemoText::TextPosToPos(int textPos) const {
  if (FLinesBegs.Empty()) return {0, 0};
  const int index = std::clamp(textPos, 0, TextLength()) + 1;
  // UpperBound finds the first start past the 1-based index, and the line before it holds the
  // offset. Example: offset 5 in "ab\r\ncd" is index 6, past start 5, giving {1, 1}.
  const int line = FLinesBegs.UpperBound(index) - 1;
  return {line, index - FLinesBegs[line]};
}

// The shifted offset is clamped to the text and, if it lands inside a CR LF pair or a surrogate
// pair, stepped on in the count's direction. Example: after "ab" in "ab\r\ncd", a shift of 1 lands
// between CR and LF and goes on to 4, {1, 0}.
TCaretPosition TvgMemoText::GetPositionShift(TCaretPosition pos, int count) const {
  const int length = TextLength();
  int textPos = std::clamp(PosToTextPos(pos) + count, 0, length);
  const bool insideLineBreak = textPos > 0 && textPos < length && FText[textPos - 1] == kCR && FText[textPos] == kLF;
  if (insideLineBreak || vgSplitsSurrogatePair(TextView(), textPos)) textPos += count >= 0 ? 1 : -1;
  return TextPosToPos(textPos);
}

// --- edits ---------------------------------------------------------------------

void TvgMemoText::InsertAfter(TCaretPosition pos, const rtl::WideString& text, TInsertOptions options) {
  // The caret's offset is taken before the text moves under it.
  const int caret = PosToTextPos(FCaretPosition);
  const int at = PosToTextPos(pos);
  // Text put back by undo keeps its case.
  rtl::WideString fragment = SeparatorsAsLineBreaks(FUndoing ? text : vgApplyCharCase(text, FCharCase));
  if (FMaxLength > 0) {
    const std::size_t whole = fragment.size();
    // MaxLength limits the insert to the room left, and a cut that ends on a high surrogate drops
    // it. Example: MaxLength 10 with 8 units held turns "abc" into "ab".
    fragment.resize(std::min<std::size_t>(whole, std::max(0, FMaxLength - TextLength())));
    if (fragment.size() < whole && !fragment.empty() && rtl::IsHighSurrogate(fragment.back())) fragment.pop_back();
  }
  const bool recorded = options.Contains(ioCanUndo) && !FUndoing;
  // Recording the insert tells ReplaceText not to empty the undo stack.
  if (recorded) FActionStack.FragmentInserted(at, Length(fragment), options.Contains(ioUnDoPairedWithPriv));
  if (!fragment.empty()) ReplaceText(at, 0, fragment, recorded);

  // With ioSelected the inserted text is selected and the caret set at its end. Otherwise, outside
  // loading, the caret moves to its old offset plus the fragment's length.
  if (options.Contains(ioSelected)) {
    FSelStart = TextPosToPos(at);
    FSelEnd = GetPositionShift(FSelStart, Length(fragment));
    FSelected = true;
    FCaretPosition = FSelEnd;
    UpdateCaretPosition(false);
  } else if (!TextLoading()) {
    FCaretPosition = TextPosToPos(caret + Length(fragment));
    UpdateCaretPosition(false);
  }
  NotifyLinesChanged();
}

void TvgMemoText::DeleteFrom(TCaretPosition pos, int count, TDeleteOptions options) {
  const int length = TextLength();
  int at = PosToTextPos(pos);
  // The count is clamped to the text's end.
  int n = std::clamp(count, 0, length - at);
  if (n > 0) {
    // A range ending on the CR of a CR LF takes the LF too, and one starting on its LF takes the
    // CR, so a break is never half deleted. Example: in "ab\r\ncd", deleting the CR at 2 deletes 2
    // units.
    if (FText[at + n - 1] == kCR && at + n < length && FText[at + n] == kLF) ++n;
    if (FText[at] == kLF && at >= 1 && FText[at - 1] == kCR) {
      --at;
      ++n;
    }
  }
  // Taken before the edit changes the selection's offsets.
  const bool hadSelection = FSelected && GetSelLength() > 0;
  const bool recorded = options.Contains(doCanUndo) && !FUndoing;
  // The deleted fragment is recorded at its 1-based start, which Revert turns back with
  // StartPosition - 1.
  if (recorded && n > 0) FActionStack.FragmentDeleted(at + 1, rtl::WideString(TextView().substr(at, n)));
  if (n > 0) ReplaceText(at, n, {}, recorded);

  // The caret goes to the deletion point when asked or when a selection was deleted; otherwise it
  // is only clamped into the new lines.
  if (options.Contains(doMoveCaret) || hadSelection) {
    FSelected = false;
    FCaretPosition = TextPosToPos(at);
    UpdateCaretPosition(false);
  } else {
    ClampCaret();
  }
  NotifyLinesChanged();
}

void TvgMemoText::InsertAtCaret(const rtl::WideString& text) {
  // A selection is deleted first, and the insertion is then flagged in the undo stack as paired
  // with that deletion.
  const bool replacing = FSelected && GetSelLength() > 0;
  if (replacing) DeleteFrom(GetSelBeg(), GetSelLength(), {doMoveCaret, doCanUndo});
  TInsertOptions options{ioMoveCaret, ioCanUndo};
  if (replacing) options.Include(ioUnDoPairedWithPriv);
  InsertAfter(FCaretPosition, text, options);
  FSelected = false;
}

void TvgMemoText::InsertLine(int index, const rtl::WideString& text) {
  const int count = GetLineCount();
  if (count == 0) InsertAfter({0, 0}, text, {});
  else if (index < count) InsertAfter({std::max(index, 0), 0}, text + kLineBreak, {});
  else InsertAfter(TextPosToPos(TextLength()), kLineBreak + text, {});
}

void TvgMemoText::DeleteLine(int index) {
  const int count = GetLineCount();
  // Indexes outside the lines are ignored.
  if (index < 0 || index >= count) return;
  const TLineBounds bounds = GetLineBounds(index);
  const int breakBefore = index > 0 ? BreakLength(index - 1) : 0;
  // A line with a later line after it, or with no break before it, is deleted with its own span,
  // break included.
  if (index + 1 < count || breakBefore == 0) {
    DeleteFrom({index, 0}, bounds.Length, {});
    return;
  }
  DeleteFrom(TextPosToPos(bounds.Start - 1 - breakBefore), breakBefore + bounds.Length, {});
}

TvgWideStrings* TvgMemoText::GetUnwrapLines() {
  // The list is created once and refilled from the whole text on each call.
  if (!FUnwrapLines) FUnwrapLines.reset(new TvgWideStringList());
  FUnwrapLines->SetTextStr(Text());
  return FUnwrapLines.get();
}

void TvgMemoText::Revert(const TEdtAction& action) {
  // FUndoing holds for this scope, so the edits below are not recorded, keep their case and leave
  // the stack alone.
  TFlagScope undoing(FUndoing);
  if (action.ActionType == atDelete) {
    TInsertOptions options{ioMoveCaret};
    // A deleted fragment comes back selected unless it was a single line break.
    if (action.DeletedFragment != kLineBreak) options.Include(ioSelected);
    InsertAfter(TextPosToPos(action.StartPosition - 1), action.DeletedFragment, options);
  } else {
    // An insertion, recorded at its 0-based offset, is deleted.
    DeleteFrom(TextPosToPos(action.StartPosition), action.Length, {doMoveCaret});
  }
}

// --- the incremental index update ----------------------------------------------

TvgMemoText::TRegion TvgMemoText::EditRegion(int from, int to) const {
  // The region spans the whole paragraphs holding from and to, as the 1-based range [Start, End).
  int first = PhysicalLineStart(TextPosToPos(from).Line);
  // A lone CR before the region may pair with an LF the edit brings.
  if (first > 0 && FText[FLinesBegs[first] - 2] == kCR) first = PhysicalLineStart(first - 1);
  const int last = PhysicalLineEnd(TextPosToPos(to).Line);
  const int end = last + 1 < GetLineCount() ? FLinesBegs[last + 1] : TextLength() + 1;
  return {FLinesBegs[first], end};
}

void TvgMemoText::ReplaceText(int at, int count, const rtl::WideString& text, bool recorded) {
  // Edits that are not recorded, outside undo, empty the undo stack.
  if (!recorded && !FUndoing) FActionStack.Clear();
  // An empty text, or a replacement of all of it, rebuilds the whole index.
  if (FText.empty() || TextLength() == count) {
    FText.Replace(at, count, text.data(), text.size());
    UpdateLines();
  } else {
    // The region and the known widths come from the old index, before the text changes.
    const TRegion region = EditRegion(at, at + count);
    const TKnownWidths known = KnownWidths(region);
    FText.Replace(at, count, text.data(), text.size());
    SpliceLines(region, Length(text) - count, known);
  }
  // TextChanged follows either path.
  TextChanged();
}

// A line's width is that of its text alone, whatever the wrap width (which
// changes when the vertical bar shows).
TvgMemoText::TKnownWidths TvgMemoText::KnownWidths(TRegion region) const {
  TKnownWidths known;
  // Without measured widths there is nothing to reuse.
  if (!FWidthsMeasured) return known;
  // Each old line of the region maps its text to its width; equal texts keep the first.
  for (int line = FLinesBegs.UpperBound(region.Start) - 1; line < GetLineCount() && FLinesBegs[line] < region.End; ++line)
    known.emplace(GetLine(line), FLineWidths[line]);
  return known;
}

// The old starts after the region's first line up to its end give way to
// the rescanned ones; later starts move by delta.
void TvgMemoText::SpliceLines(TRegion region, int delta, const TKnownWidths& known) {
  // The region's end after the edit is its old end moved by delta.
  const int newEnd = region.End + delta;
  TvgLineLayout layout = Layout();
  // Lines wrapped at another width than the rest leave the index to be rebuilt.
  if (layout.Measure ? layout.WrapWidth != FWrappedAt : FWrappedAt >= 0) FWrappedAt = -1;
  if (!layout.Measure) FWidthsMeasured = false;
  if (layout.Measure && !known.empty()) {
    // Texts from the old region are answered from known; others are measured.
    layout.Measure = [&known, measure = std::move(layout.Measure)](std::u16string_view text) {
      const auto width = known.find(text);
      return width != known.end() ? width->second : measure(text);
    };
  }
  // Only the region, with its new end, is scanned.
  const TvgScannedLines scanned = ScanDisplayLines(TextView(), region.Start - 1, newEnd - 1, layout);
  const int first = FLinesBegs.UpperBound(region.Start);
  const int last = FLinesBegs.UpperBound(region.End);
  const int firstLine = first - 1;
  const int oldLines = 1 + std::max(FLinesBegs.LowerBound(region.End), first) - first;

  // Later starts are shifted before the replacement changes the indexes that last points at.
  FLinesBegs.ShiftFrom(last, delta);
  FLinesBegs.Replace(first, last - first, scanned.Starts);
  // The old lines' widths are uncounted, the scanned ones are put in their place and counted, and
  // the list is fitted to the new line count.
  const std::size_t widths = std::min<std::size_t>(firstLine, FLineWidths.size());
  const std::size_t oldWidths = std::min<std::size_t>(oldLines, FLineWidths.size() - widths);
  for (std::size_t line = widths; line < widths + oldWidths; ++line) CountWidth(FLineWidths[line], -1);
  FLineWidths.Replace(widths, oldWidths, scanned.Widths.data(), scanned.Widths.size());
  for (const float width : scanned.Widths) CountWidth(width, 1);
  FitWidthsToLines();
}

// --- caret and selection ----------------------------------------------------------

void TvgMemoText::ClampCaret() {
  // The line is clamped to the index (0 when empty), and the position to the line's text without
  // its break.
  const int line = std::clamp(FCaretPosition.Line, 0, std::max(GetLineCount() - 1, 0));
  FCaretPosition = {line, std::clamp(FCaretPosition.Pos, 0, Length(GetLine(line)))};
}

void TvgMemoText::SetCaretPosition(TCaretPosition pos) {
  FCaretPosition = pos;
  ClampCaret();
  // Setting the caret also scrolls it into view.
  UpdateCaretPosition(true);
}

// FSelStart is the anchor and FSelEnd the moving end; these two give them in text order.
TCaretPosition TvgMemoText::GetSelBeg() const { return Before(FSelEnd, FSelStart) ? FSelEnd : FSelStart; }
TCaretPosition TvgMemoText::GetSelEnd() const { return Before(FSelEnd, FSelStart) ? FSelStart : FSelEnd; }

void TvgMemoText::SelectAtPos(TCaretPosition pos) {
  // The first call anchors the selection; later calls move only its end.
  if (!FSelected) {
    FSelStart = pos;
    FSelected = true;
  }
  FSelEnd = pos;
}

int TvgMemoText::GetSelStart() const {
  // The selection's text offset, or the caret's when there is no selection.
  return FSelected ? PosToTextPos(GetSelBeg()) : PosToTextPos(FCaretPosition);
}

int TvgMemoText::GetSelLength() const {
  // Measured in text units, breaks included.
  if (!FSelected) return 0;
  return std::abs(PosToTextPos(FSelEnd) - PosToTextPos(FSelStart));
}

rtl::WideString TvgMemoText::GetSelText() const {
  return rtl::WideString(TextView().substr(static_cast<std::size_t>(GetSelStart()), static_cast<std::size_t>(GetSelLength())));
}

void TvgMemoText::SelectAll() {
  // The caret goes to the end, but UpdateCaretPosition is not called here; SelectionChanged
  // repaints.
  FSelStart = {0, 0};
  FSelEnd = TextPosToPos(TextLength());
  FSelected = true;
  FCaretPosition = FSelEnd;
  SelectionChanged();
}

void TvgMemoText::SelectWord() {
  // Selects from the word start before the caret to the next word start.
  FSelStart = GetPrivWordBeging(FCaretPosition);
  FSelEnd = GetNextWordBeging(FCaretPosition);
  FSelected = true;
  SelectionChanged();
}

TCaretPosition TvgMemoText::GetPrivWordBeging(TCaretPosition pos) const {
  // At a line's start, the previous word start is the end of the line above; at the text's start
  // it is {0, 0}.
  if (pos.Pos <= 0) {
    if (pos.Line <= 0) return {0, 0};
    return {pos.Line - 1, Length(GetLine(pos.Line - 1))};
  }
  return {pos.Line, vgPriorWordStart(GetLine(pos.Line), pos.Pos)};
}

TCaretPosition TvgMemoText::GetNextWordBeging(TCaretPosition pos) const {
  const rtl::WideString line = GetLine(pos.Line);
  // Inside a line, the next word start comes from vgNextWordStart. At a line's end the caret goes
  // to the next line's start, and on the last line it stays at the end.
  if (pos.Pos < Length(line)) return {pos.Line, vgNextWordStart(line, pos.Pos)};
  if (pos.Line + 1 < GetLineCount()) return {pos.Line + 1, 0};
  return {pos.Line, Length(line)};
}

void TvgMemoText::GoToTextBegin() {
  FCaretPosition = {0, 0};
  UpdateCaretPosition(true);
}

void TvgMemoText::GoToTextEnd() {
  const int last = std::max(GetLineCount() - 1, 0);
  // Unlike GoToTextBegin, this does not update the caret; EditKeyDown does that after every key.
  FCaretPosition = {last, Length(GetLine(last))};
}

// --- editing as the user does it -----------------------------------------------

void TvgMemoText::ClearSelection() {
  // A read-only memo or an empty selection deletes nothing.
  if (FReadOnly || GetSelLength() == 0) return;
  DeleteFrom(GetSelBeg(), GetSelLength(), {doMoveCaret, doCanUndo});
}

void TvgMemoText::CopyToClipboard() {
  const rtl::WideString text = GetSelText();
  // An empty selection leaves the clipboard as it was.
  if (text.empty()) return;
  if (IvgClipboard* clipboard = vgClipboard()) clipboard->SetAsText(text);
}

void TvgMemoText::CutToClipboard() {
  CopyToClipboard();
  // In a read-only memo this only copies.
  ClearSelection();
}

void TvgMemoText::PasteFromClipboard() {
  if (FReadOnly) return;
  IvgClipboard* clipboard = vgClipboard();
  const rtl::WideString text = clipboard ? clipboard->AsText() : rtl::WideString();
  if (text.empty()) return;
  InsertAtCaret(text);
  // Change runs after the paste.
  Change();
}

void TvgMemoText::EditKeyDown(std::uint16_t& key, char16_t& keyChar, TvgShiftState shift) {
  const TCaretPosition oldCaret = FCaretPosition;
  const TvgShiftState modifiers = shift & (vgShift | vgCtrl | vgAlt);
  // Enter inserts CR LF and clears key, so no key branch below matches.
  if (key == kKeyEnter && !FReadOnly) {
    InsertAtCaret(kLineBreak);
    key = 0;
  }
  if (key == kKeyBack || key == kKeyDelete) DeleteByKey(key, modifiers);
  else if (key >= kKeyPageUp && key <= kKeyDown) MoveCaretByKey(key, modifiers);
  else if (key == kKeyInsert && modifiers == vgCtrl) CopyToClipboard();
  else if (key == kKeyInsert && modifiers == vgShift) PasteFromClipboard();

  // Ctrl with a shortcut letter consumes the character, so it is not inserted.
  if (keyChar != 0 && modifiers == vgCtrl && ShortCutChar(keyChar)) keyChar = 0;
  // Control characters other than CR are not inserted; CR becomes CR LF.
  if ((keyChar >= 32 || keyChar == u'\r') && !FReadOnly) {
    InsertAtCaret(keyChar == u'\r' ? kLineBreak : rtl::WideString(1, keyChar));
    keyChar = 0;
  }
  // Shift with a navigation key anchors a selection at the old caret if none exists and extends it
  // to the new one; without Shift the selection is dropped.
  if (key >= kKeyPageUp && key <= kKeyDown) {
    if (modifiers & vgShift) {
      if (!FSelected) SelectAtPos(oldCaret);
      SelectAtPos(FCaretPosition);
    } else {
      FSelected = false;
    }
    SelectionChanged();
  }
  // Every key ends by scrolling the caret into view and placing it.
  UpdateCaretPosition(true);
}

int TvgMemoText::CharUnitsAt(TCaretPosition pos) const {
  // Returns 2 when the unit at pos is the high half of a surrogate pair, so Delete removes both
  // halves.
  return vgSplitsSurrogatePair(TextView(), PosToTextPos(pos) + 1) ? 2 : 1;
}

void TvgMemoText::DeleteByKey(std::uint16_t key, TvgShiftState shift) {
  if (FReadOnly) return;
  // A selection is deleted whole, and with Shift it goes to the clipboard.
  if (FSelected && GetSelLength() > 0) {
    if (shift & vgShift) CutToClipboard();
    else ClearSelection();
  } else if (key == kKeyDelete) {
    DeleteFrom(FCaretPosition, CharUnitsAt(FCaretPosition), {doMoveCaret, doCanUndo});
  } else if (PosToTextPos(FCaretPosition) > 0) {
    // Backspace steps back one character, over a whole break or pair, and deletes it. Example: at
    // caret {1, 0} after "ab\r\n", the shift lands inside CR LF and goes to 2; deleting the CR
    // takes the LF too, joining the lines.
    const TCaretPosition before = GetPositionShift(FCaretPosition, -1);
    DeleteFrom(before, CharUnitsAt(before), {doMoveCaret, doCanUndo});
  }
}

void TvgMemoText::MoveCaretByKey(std::uint16_t key, TvgShiftState shift) {
  const bool ctrl = shift & vgCtrl;
  // A page is the page size rounded, so 6.67 lines move by 7.
  const int page = static_cast<int>(std::nearbyint(GetPageSize()));
  switch (key) {
    case kKeyPageUp:
      return MoveCaretVertical(-page);
    case kKeyPageDown:
      return MoveCaretVertical(page);
    case kKeyEnd:
      return ctrl ? GoToTextEnd() : GotoLineEnd();
    case kKeyHome:
      return ctrl ? GoToTextBegin() : GoToLineBegin();
    case kKeyLeft:
      // Word moves set the caret directly; EditKeyDown updates it afterwards.
      if (ctrl) FCaretPosition = GetPrivWordBeging(FCaretPosition);
      else MoveCaretLeft();
      return;
    case kKeyRight:
      if (ctrl) FCaretPosition = GetNextWordBeging(FCaretPosition);
      else MoveCaretRight();
      return;
    case kKeyUp:
      return MoveCaretVertical(-1);
    case kKeyDown:
      return MoveCaretVertical(1);
  }
}

// Ctrl+A selects all, C copies, V pastes, X cuts; Z is taken but does
// nothing (undo is in the menu).
bool TvgMemoText::ShortCutChar(char16_t keyChar) {
  switch (keyChar) {
    case u'a':
    case u'A':
      SelectAll();
      return true;
    case u'c':
    case u'C':
      CopyToClipboard();
      return true;
    case u'v':
    case u'V':
      PasteFromClipboard();
      return true;
    case u'x':
    case u'X':
      CutToClipboard();
      return true;
    case u'z':
    case u'Z':
      return true;
  }
  return false;
}

void TvgMemoText::StorePositions() {
  // Text offsets survive rewrapping where line and position do not; the selection's offsets are
  // stored only while a selection exists.
  FOldCaretPos = PosToTextPos(FCaretPosition);
  if (!FSelected) return;
  FOldSelStartPos = PosToTextPos(FSelStart);
  FOldSelEndPos = PosToTextPos(FSelEnd);
}

void TvgMemoText::RestorePositions() {
  // -1 marks an offset that was not stored, and all three are reset afterwards.
  if (FOldCaretPos >= 0) {
    FCaretPosition = TextPosToPos(FOldCaretPos);
    UpdateCaretPosition(false);
  }
  if (FOldSelStartPos >= 0) FSelStart = TextPosToPos(FOldSelStartPos);
  if (FOldSelEndPos >= 0) FSelEnd = TextPosToPos(FOldSelEndPos);
  FOldCaretPos = FOldSelStartPos = FOldSelEndPos = -1;
}

}  // namespace vg
