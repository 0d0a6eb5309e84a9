/*
 * Puts the line model of TvgMemoText on screen and under the mouse and keyboard. A position maps
 * to a content point through the caret offsets of one line, cached in FLineOffsets while that
 * line's text stays the same, plus the alignment shift. A point maps back by bisecting those same
 * offsets. Painting lays out only the visible lines that meet the scene's dirty rectangles, and
 * draws a long cached line only around the view area. Edits in the model come back through
 * TextChanged, LinesChanged and UpdateCaretPosition, which repaint, realign the bars, scroll the
 * caret into view and place it, and a font change drops the cache and lays every line out again.
 */
#include "ui/controls/vg_memo.h"

#include <algorithm>
#include <cmath>

#include "platform/rtl/ClassRegistry.h"
#include "platform/rtl/Rounding.h"
#include "platform/rtl/TypeInfo.h"

RTL_DEFINE_CLASS(vg::TvgMemo)
RTL_DEFINE_CLASS(vg::TvgHudMemo)

namespace vg {
namespace {

// The wheel delta is divided by this and subtracted from the vertical bar's value: a delta of 120
// scrolls up by 4 before the scroll box's own step.
constexpr float kWheelDivisor = 30;
// Right edge of the measuring rectangle; TextWidth reports the width of the rectangle that
// MeasureText leaves in r.
constexpr float kMemoMeasureRight = 10000;
constexpr float kMemoCaretWidth = 2;
constexpr float kCaretMargin = 5;
// Set in the constructor and published as Cursor's default, so the two have to match.
constexpr std::int16_t kMemoCursorIBeam = -4;
// PaintLine always draws lines of at most this many UTF-16 units whole, whatever is cached.
constexpr std::size_t kWholeLineDrawn = 256;  // characters

}  // namespace

TvgMemo::TvgMemo(rtl::TComponent* owner)
    : TvgScrollBox(owner),
      FFont(new TvgFont),
      FFontFill(new TvgBrush(vgBrushSolid, 0xFF000000)),
      FSelectionFill(new TvgBrush(vgBrushSolid, 0x802A8ADF)) {
  // Every change of the font reaches FontChanged, which drops the cached offsets and lays the
  // lines out again.
  FFont->OnChanged = [this](rtl::TObject* sender) { FontChanged(sender); };
  SetCanFocused(true);
  SetCursor(kMemoCursorIBeam);
  SetAutoCapture(true);
  SetWidth(100);
}

TvgMemo::~TvgMemo() { TearDown(); }

// The published defaults match the constructor and the field initialisers: I-beam cursor,
// focusable, AutoSelect and HideSelection on, near alignment.
void TvgMemo::Publish(rtl::TPublisher<TvgMemo>& p) {
  using T = TvgMemo;
  p.Property("Cursor", &T::Cursor, &T::SetCursor).Default(kMemoCursorIBeam);
  p.Property("CanFocused", &T::CanFocused, &T::SetCanFocused).Default(true);
  p.Property("AutoSelect", &T::AutoSelect, &T::SetAutoSelect).Default(true);
  p.Property("CharCase", &T::CharCase, &T::SetCharCase).Default(vgecNormal);
  p.Property("HideSelection", &T::HideSelection, &T::SetHideSelection).Default(true);
  p.Property("Lines", &T::Lines, &T::SetLines);
  p.Property("MaxLength", &T::MaxLength, &T::SetMaxLength).Default(0);
  p.Property("ReadOnly", &T::ReadOnly, &T::SetReadOnly).Default(false);
  p.Property("OnChange", &T::OnChange);
  p.Property("OnChangeTracking", &T::OnChangeTracking);
  p.Property("WordWrap", &T::WordWrap, &T::SetWordWrap).Default(false);
  p.Property("Font", &T::Font, &T::SetFont);
  p.Property("Text", &T::Text, &T::SetText);
  p.Property("TextAlign", &T::TextAlign, &T::SetTextAlign).Default(vgTextAlignNear);
}

// Style resources replace the brush settings after the inherited style is applied; a missing
// resource leaves its brush as it was.
void TvgMemo::ApplyStyle() {
  inherited::ApplyStyle();
  if (auto* selection = dynamic_cast<TvgBrushObject*>(FindResource("selection")))
    FSelectionFill->Assign(selection->Brush());
  if (auto* foreground = dynamic_cast<TvgBrushObject*>(FindResource("foreground")))
    FFontFill->Assign(foreground->Brush());
}

void TvgMemo::SetHideSelection(bool value) {
  if (value == FHideSelection) return;
  FHideSelection = value;
  Repaint();
}

// The cache is cleared first because its offsets were measured in the old font. While loading,
// layout waits. Otherwise the lines are rewrapped and remeasured, the caret moves to its new point
// without scrolling, and Realign is skipped while LinesUpdating() holds.
void TvgMemo::FontChanged(rtl::TObject*) {
  FLineOffsets = {};
  if (IsLoading()) return;
  UpdateLines();
  UpdateCaretPosition(false);
  if (!LinesUpdating()) Realign();
}

// ----- text model hooks

float TvgMemo::TextWidth(std::u16string_view text) {
  // An empty text or no canvas measures 0; the memo's font is assigned to the canvas before each
  // measurement.
  TvgCanvas* canvas = GetCanvas();
  if (!canvas || text.empty()) return 0;
  canvas->Font()->Assign(FFont.get());
  const TvgRect content = ContentRect();
  TvgRect r{content.Left, content.Top, kMemoMeasureRight, content.Bottom};
  canvas->MeasureText(r, r, rtl::WideString(text), false, vgTextAlignNear, vgTextAlignCenter);
  return vgRectWidth(r);
}

// Example: a 200-wide view with a hidden 16-wide bar that auto-hides, and more breaks than the
// page holds, wraps at 184. A visible bar, no bar at all, or bars that are not shown or not
// auto-hidden all leave the full width.
float TvgMemo::WrapWidth() {
  const float width = vgRectWidth(ContentRect());
  const TvgScrollBar* bar = VScrollBar();
  if (!bar || bar->Visible() || !ShowScrollBars() || !AutoHide()) return width;
  return BreaksOverflowTheView() ? width - bar->Width() : width;
}

// Stops counting the breaks once they overflow.
bool TvgMemo::BreaksOverflowTheView() {
  const std::u16string_view text = TextView();
  const float pageSize = GetPageSize();
  int lines = 1;
  // Counting starts at one line and ends as soon as the count passes the fractional page size:
  // with a page of 4.5 lines, the fourth break makes 5 lines and ends the scan.
  for (int pos = 0; pos < static_cast<int>(text.size()) && lines <= pageSize; ++pos) {
    const int breakLength = LineBreakLength(text, pos);
    if (breakLength == 0) continue;
    ++lines;
    // Together with ++pos this skips the whole break, so a CR LF pair counts as one line.
    pos += breakLength - 1;
  }
  return lines > pageSize;
}

void TvgMemo::LinesChanged() {
  RealignBars();
  Repaint();
}

// OnChangeTracking fires on each edit outside loading; FNeedChange lets the next Change, as on
// focus loss, raise OnChange.
void TvgMemo::TextChanged() {
  if (!IsLoading() && OnChangeTracking) OnChangeTracking(this);
  FNeedChange = true;
  Repaint();
}

// Nothing happens unless the text changed since EnterFocus cleared FNeedChange; the bound objects
// are updated before OnChange runs.
void TvgMemo::Change() {
  if (!FNeedChange) return;
  ToBindingObjects();
  if (OnChange) OnChange(this);
}

rtl::Variant TvgMemo::GetData() { return rtl::Variant(Text()); }
void TvgMemo::SetData(const rtl::Variant& value) { SetText(value.AsWideString()); }

// ----- geometry

float TvgMemo::GetLineHeight() const { return static_cast<float>(std::nearbyint(FFont->Size() * 1.25f)); }

// Fractional: a 100-high view with 15-high lines (font size 12, 12 * 1.25 = 15) holds 6.67 lines.
float TvgMemo::GetPageSize() { return vgRectHeight(ContentRect()) / GetLineHeight(); }

// The caret offsets of the line, from one layout of its text.
const std::vector<float>& TvgMemo::LineOffsets(int line) {
  // Only one line is cached. Asking for another line remeasures and replaces it, and the returned
  // reference holds only until then.
  rtl::WideString text = GetLine(line);
  // The size check also rejects the cleared cache for an empty line: its text matches, but X is
  // empty while an empty line needs one offset.
  if (text == FLineOffsets.Text && FLineOffsets.X.size() == text.size() + 1) return FLineOffsets.X;
  TvgCanvas* canvas = GetCanvas();
  if (canvas && !text.empty()) {
    canvas->Font()->Assign(FFont.get());
    FLineOffsets.X = canvas->CaretOffsets(text);
  } else {
    // Without a canvas, or for an empty line, every offset is 0.
    FLineOffsets.X.assign(text.size() + 1, 0);
  }
  FLineOffsets.Text = std::move(text);
  return FLineOffsets.X;
}

// Near alignment needs no shift, so the line is not measured.
float TvgMemo::LineShift(const rtl::WideString& text) {
  return FTextAlign == vgTextAlignNear ? 0 : AlignShift(TextWidth(text));
}

// Example: a 200-wide view and a 150-wide line shift by 25 when centered and by 50 when far; a
// line at least as wide as the view is not shifted.
float TvgMemo::AlignShift(float lineWidth) {
  const float free = vgRectWidth(ContentRect()) - lineWidth;
  if (free <= 0) return 0;
  if (FTextAlign == vgTextAlignCenter) return free / 2;
  return FTextAlign == vgTextAlignFar ? free : 0;
}

// The x of a position within its line, from the content's left edge.
float TvgMemo::LineX(int line, int pos) {
  // A line outside the model answers 0.
  if (line < 0 || line >= GetLineCount()) return 0;
  // A line's start needs no layout (a status log's caret sits there).
  if (pos <= 0 && FTextAlign == vgTextAlignNear) return 0;
  const std::vector<float>& offsets = LineOffsets(line);
  const int length = static_cast<int>(offsets.size()) - 1;
  // The position is clamped to the line's text. The last offset is the line's width, which sets
  // the alignment shift.
  return offsets[static_cast<std::size_t>(std::clamp(pos, 0, length))] + AlignShift(offsets.back());
}

// Content points become memo points by adding the view's top left and subtracting the bars'
// values.
TvgPoint TvgMemo::GetPositionPoint(TCaretPosition pos) {
  const TvgRect content = ContentRect();
  return {content.Left + LineX(pos.Line, pos.Pos) - HScrollBarValue(),
          GetLineHeight() * float(pos.Line) + content.Top - VScrollBarValue()};
}

// An empty memo answers {0, 0}. Points outside the view area are clamped to its edges. Example:
// view top 0, V 30, y 20 and line height 15 give line (20 + 30) / 15 = 3, capped at the last line.
TCaretPosition TvgMemo::GetPointPosition(TvgPoint point) {
  if (GetLineCount() == 0) return {0, 0};
  const TvgRect content = ContentRect();
  const float x = std::clamp(point.X, content.Left, content.Right);
  const float y = std::clamp(point.Y, content.Top, content.Bottom);
  const int line =
      std::min(static_cast<int>((y - content.Top + VScrollBarValue()) / GetLineHeight()), GetLineCount() - 1);
  return {line, PosAtX(line, x)};
}

// The characters of the line before the memo x: the first position whose
// threshold (half the first character, then each prefix's width and a
// quarter of the font size) reaches the x or passes the view's right edge.
int TvgMemo::PosAtX(int line, float x) {
  const std::vector<float>& offsets = LineOffsets(line);
  const int length = static_cast<int>(offsets.size()) - 1;
  // An empty line has only offset 0, and offsets[1] below would be out of range.
  if (length == 0) return 0;
  const TvgRect content = ContentRect();
  // target and the thresholds are both in memo x plus the horizontal bar's value. Positions past
  // the view's right edge count as reached, so x is never matched beyond that edge.
  const float target = x - AlignShift(offsets.back()) + HScrollBarValue();
  const float limit = HScrollBarValue() + content.Right;
  const auto reached = [&](int pos) {
    const float threshold = pos == 0 ? content.Left + offsets[1] / 2
                                     : content.Left + offsets[static_cast<std::size_t>(pos)] + FFont->Size() / 4;
    return threshold >= target || threshold > limit;
  };
  // The thresholds grow with the position: bisect for the first one reached.
  int low = 0, high = length;
  // Example: offsets {0, 8, 16, 24}, font size 12, left 0, no shift or scroll, x 10. Position 0's
  // threshold is 4, below 10; position 1's is 8 + 3 = 11, so the result is 1.
  while (low < high) {
    const int mid = low + (high - low) / 2;
    if (reached(mid)) high = mid;
    else low = mid + 1;
  }
  return low;
}

// Rectangles are in content coordinates, one per visible line of the selection; an unselected memo
// gives none.
std::vector<TvgRect> TvgMemo::GetSelArea() {
  std::vector<TvgRect> area;
  if (!Selected()) return area;
  const TCaretPosition begin = GetSelBeg();
  const TCaretPosition end = GetSelEnd();
  const float height = GetLineHeight();
  const int firstVisible = static_cast<int>(VScrollBarValue() / height);
  // The line below the last whole one is included because part of it shows.
  const int lastVisible = firstVisible + static_cast<int>(std::ceil(GetPageSize()));
  const int first = std::max(begin.Line, firstVisible);
  const int last = std::min({end.Line, lastVisible, GetLineCount() - 1});
  for (int line = first; line <= last; ++line) {
    const int from = line == begin.Line ? begin.Pos : 0;
    // Lines inside the selection run to their length including the break. LineX clamps that to the
    // text, so the rectangle ends at the last character.
    const int to = line == end.Line ? end.Pos : static_cast<int>(GetLineInternal(line).size());
    area.push_back({LineX(line, from), height * float(line), LineX(line, to), height * float(line + 1)});
  }
  return area;
}

bool TvgMemo::InContent(TvgPoint point) { return vgPtInRect(point, ContentRect()); }

// ----- painting

void TvgMemo::ContentPaint(TvgCanvas& canvas, const TvgRect& rect) {
  // Lines are drawn in the text brush first, then the selection rectangles are filled over them;
  // the canvas state is restored when saved goes out of scope.
  if (GetLineCount() == 0) return;
  TvgSavedCanvasState saved(canvas);
  canvas.IntersectClipRect(rect);
  canvas.Font()->Assign(FFont.get());
  canvas.Fill()->Assign(FFontFill.get());
  const float height = GetLineHeight();
  const float opacity = GetAbsoluteOpacity();
  const int first = std::max(static_cast<int>(VScrollBarValue() / height), 0);
  const int last = std::min(first + static_cast<int>(std::ceil(GetPageSize())), GetLineCount() - 1);
  for (int line = first; line <= last; ++line)
    if (LineMeetsDirtyRects(line)) PaintLine(canvas, rect, line, opacity);
  // An unfocused memo with HideSelection shows no selection.
  if (!IsFocused() && FHideSelection) return;
  canvas.Fill()->Assign(FSelectionFill.get());
  for (const TvgRect& area : GetSelArea()) canvas.FillRect(area, 0, 0, AllCorners, opacity);
}

// Only the lines that a dirty rectangle of the scene meets are laid out and
// drawn: the blinking caret repaints its own line, not the page. A line
// reaches a line's height above and below its own, where marks stacked on
// its letters may be drawn.
bool TvgMemo::LineMeetsDirtyRects(int line) {
  IvgScene* scene = GetScene();
  // Every line is drawn when there is no scene, while painting into another canvas, or when there
  // is no content object.
  if (!scene || InPaintTo() || !Content()) return true;
  const float height = GetLineHeight();
  const TvgRect local = Content()->GetLocalRect();
  const TvgPoint topLeft = Content()->LocalToAbsolute({local.Left, height * float(line - 1)});
  const TvgPoint bottomRight = Content()->LocalToAbsolute({local.Right, height * float(line + 2)});
  const TvgRect reach = vgNormalizeRect({topLeft, bottomRight});
  for (int i = 0; i < scene->GetUpdateRectsCount(); ++i)
    if (vgIntersectRect(reach, scene->GetUpdateRect(i))) return true;
  return false;
}

// A long line whose caret offsets are at hand (the caret's line) is drawn
// from a character before the view area to one after it: drawing all of it
// would lay out every character on each paint.
void TvgMemo::PaintLine(TvgCanvas& canvas, const TvgRect& rect, int line, float opacity) {
  const rtl::WideString text = GetLine(line);
  const float top = GetLineHeight() * float(line);
  // The box starts at the line's alignment shift, reaches far to the right, and is a quarter line
  // taller than the line.
  const TvgRect box{LineShift(text), top, 65535, top + GetLineHeight() * 1.25f};
  // Short lines, and any line other than the one whose offsets are cached, are drawn whole.
  if (text.size() <= kWholeLineDrawn || text != FLineOffsets.Text) {
    canvas.FillText(box, rect, text, false, opacity, vgTextAlignNear, vgTextAlignNear);
    return;
  }
  const std::vector<float>& offsets = FLineOffsets.X;
  const float shift = AlignShift(offsets.back());
  const auto isLow = [&text](std::size_t i) { return i < text.size() && text[i] >= 0xDC00 && text[i] <= 0xDFFF; };
  const float left = HScrollBarValue(), right = left + vgRectWidth(ContentRect());
  // Example: offsets 10 apart, left 95, no shift. The first offset above 95 is at index 10, and
  // from becomes 8, one character before the one at x 90.
  std::size_t from = std::upper_bound(offsets.begin(), offsets.end(), left - shift) - offsets.begin();
  from = from > 2 ? from - 2 : 0;
  // A start on a low surrogate steps back to its high half, so a pair is never split.
  if (isLow(from)) --from;
  // Example: right 295 finds index 30 (offset 300), and to becomes 31, one past it, capped at the
  // text's length.
  std::size_t to = std::lower_bound(offsets.begin(), offsets.end(), right - shift) - offsets.begin();
  to = std::min(to + 1, text.size());
  // An end on a low surrogate takes that surrogate in too.
  if (isLow(to)) ++to;
  if (to <= from) return;
  // The part starts at its first character's offset, so it lands where it would in the whole line.
  const TvgRect part{shift + offsets[from], box.Top, box.Right, box.Bottom};
  canvas.FillText(part, rect, text.substr(from, to - from), false, opacity, vgTextAlignNear, vgTextAlignNear);
}

// ----- caret

void TvgMemo::UpdateCaretPosition(bool scrollIntoView) {
  // The bars move before the caret is placed.
  if (scrollIntoView) {
    UpdateVScrlBarByCaretPos();
    UpdateHScrlBarByCaretPos();
  }
  // A hidden caret (the memo has no focus: a status log) is placed when it
  // shows: its x would lay out the caret's line on every edit.
  if (Caret() && Caret()->Visible()) PlaceCaret();
}

// The caret is one line high and kMemoCaretWidth wide, at the position's content point, in the
// text brush's colour.
void TvgMemo::PlaceCaret() {
  const TCaretPosition caret = CaretPosition();
  SetCaretSize({kMemoCaretWidth, GetLineHeight()});
  SetCaretPos({LineX(caret.Line, caret.Pos), GetLineHeight() * float(caret.Line)});
  SetCaretColor(FFontFill->GetSolidColor());
}

void TvgMemo::UpdateVScrlBarByCaretPos() {
  TvgScrollBar* bar = VScrollBar();
  if (!bar) return;
  const float height = GetLineHeight();
  const float line = float(CaretPosition().Line);
  if (bar->Value() > height * line) bar->SetValue(height * line);
  if (height * (line + 1) > bar->Value() + vgRectHeight(ContentRect()))
    bar->SetValue(height * (line - GetPageSize() + 1));
}

// The caret's x stays within the view area, a little in from its right edge.
void TvgMemo::UpdateHScrlBarByCaretPos() {
  TvgScrollBar* bar = HScrollBar();
  // Only a visible horizontal bar is moved.
  if (!bar || !bar->Visible() || GetLineCount() == 0) return;
  const float x = LineX(CaretPosition().Line, CaretPosition().Pos);
  const float width = vgRectWidth(ContentRect());
  // Example: a view 200 wide, H 0, caret x 300. Since 300 exceeds 195, H becomes 105 and the caret
  // sits 5 in from the right edge.
  if (x < bar->Value()) bar->SetValue(x);
  else if (x > bar->Value() + width - kCaretMargin) bar->SetValue(x - width + kCaretMargin);
}

// The caret keeps its x on the target line.
void TvgMemo::MoveCaretVertical(int lines) {
  const TCaretPosition caret = CaretPosition();
  const int target = std::clamp(caret.Line + lines, 0, std::max(GetLineCount() - 1, 0));
  // The x is the caret's memo point, rounded, which PosAtX takes back in memo coordinates.
  const float x = float(std::nearbyint(GetPositionPoint(caret).X));
  SetCaretPosition({target, PosAtX(target, x)});
}

// ----- input

void TvgMemo::KeyDown(std::uint16_t& key, char16_t& keyChar, TvgShiftState shift) {
  // The scroll box handles the key first; then the text model edits, moves the caret or selects.
  inherited::KeyDown(key, keyChar, shift);
  EditKeyDown(key, keyChar, shift);
}

void TvgMemo::MouseDown(TvgMouseButton button, TvgShiftState shift, float x, float y) {
  inherited::MouseDown(button, shift, x, y);
  // The inherited handling runs for every press, but only the left button inside the view area
  // goes on to edit.
  if (button != vgMouseLeft || !InContent({x, y})) return;
  // A double click selects the word around the caret position.
  if (shift & vgDouble) {
    SelectWord();
    return;
  }
  // A plain press drops the selection, anchors a new one at the pressed position, and starts a
  // drag that MouseMove extends.
  FLMouseSelecting = true;
  SetCaretPosition(GetPointPosition({x, y}));
  SetSelected(false);
  SelectAtPos(CaretPosition());
  Repaint();
}

void TvgMemo::MouseMove(TvgShiftState shift, float x, float y, float dx, float dy) {
  inherited::MouseMove(shift, x, y, dx, dy);
  if (!FLMouseSelecting) return;
  SetCaretPosition(GetPointPosition({x, y}));
  SelectAtPos(CaretPosition());
  Repaint();
}

void TvgMemo::MouseUp(TvgMouseButton button, TvgShiftState shift, float x, float y) {
  inherited::MouseUp(button, shift, x, y);
  FLMouseSelecting = false;
  // A click without a drag leaves an empty selection, which is dropped here.
  if (Selected() && GetSelLength() == 0) SetSelected(false);
}

// The box's own wheel step, and WheelDelta / 30 more.
void TvgMemo::MouseWheel(TvgShiftState shift, int delta, bool& handled) {
  // Only a visible vertical bar takes the extra step.
  if (TvgScrollBar* bar = VScrollBar(); bar && bar->Visible())
    bar->SetValue(bar->Value() - float(delta) / kWheelDivisor);
  inherited::MouseWheel(shift, delta, handled);
}

void TvgMemo::ContextMenu(TvgPoint screenPoint) {
  inherited::ContextMenu(screenPoint);
  // The menu is created on first use and kept; if none can be created, no menu shows.
  if (!FPopupMenu) FPopupMenu = vgCreateListMenu();
  if (!FPopupMenu) return;
  TvgEditMenu items;
  items.ReadOnly = ReadOnly();
  // Undo is offered while the undo stack holds an action.
  items.CanUndo = !ActionStack().Empty();
  items.Text = Text();
  items.Undo = [this] { UnDo(); };
  vgBindEditCommands(items, *this);
  vgPopupEditMenu(*FPopupMenu, items, static_cast<int>(rtl::Round(screenPoint.X)),
                  static_cast<int>(rtl::Round(screenPoint.Y)));
}

void TvgMemo::EnterFocus() {
  inherited::EnterFocus();
  // OnChange on focus loss then reports only edits made during this focus.
  FNeedChange = false;
  ShowCaretProc();
  UpdateCaretPosition(false);
  // The caret is placed, then moved to the text's start and scrolled into view; AutoSelect then
  // selects everything, which moves the caret to the end.
  SetCaretPosition({0, 0});
  if (FAutoSelect) SelectAll();
}

void TvgMemo::KillFocus() {
  inherited::KillFocus();
  // OnChange is raised after the caret hides, if the text changed.
  HideCaret();
  Change();
}

// ----- content bounds

TvgRect TvgMemo::GetContentBounds() {
  TvgRect r = inherited::GetContentBounds();
  // If the wrap width changed since the last layout, every line is rewrapped, with the caret and
  // selection kept at their text offsets.
  if (!WrappedAtWrapWidth()) {
    StorePositions();
    UpdateLines();
    RestorePositions();
  }
  if (GetLineCount() > 0) r.Bottom = r.Top + GetLineHeight() * float(GetLineCount());
  if (!WordWrap() && WidestLineWidth() > vgRectWidth(r)) r.Right = r.Left + WidestLineWidth() + 10;
  return r;
}

void RegisterMemoClasses() {
  // A static flag makes repeated calls do nothing; the scroll box classes are registered first.
  static bool registered = false;
  if (registered) return;
  registered = true;
  RegisterScrollBoxClasses();
  rtl::RegisterClasses<TvgMemo, TvgHudMemo>();
}

}  // namespace vg
