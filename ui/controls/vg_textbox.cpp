/*
 * Implements a single-line text editor control that holds a text, a caret, a signed selection and
 * a 1-based first visible character. Key and mouse handlers move the caret through
 * SetCaretPosition, which clamps it, scrolls with UpdateFirstVisibleChar and places the shared
 * caret. Geometry comes from measuring text on the scene's canvas, or from fixed dot widths for
 * password boxes. DoContentPaint draws into the style's content part through the OnPaint hook that
 * ApplyStyle installs and FreeStyle removes. Edits pass through InsertText or ClearSelection into
 * SetText, which sets FNeedChange; Change turns that mark into OnChange.
 */
#include "ui/controls/vg_textbox.h"

#include <algorithm>
#include <cstdlib>

#include "platform/rtl/ClassRegistry.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Rounding.h"
#include "platform/rtl/TextConvert.h"
#include "platform/rtl/TypeInfo.h"
#include "ui/controls/vg_custombutton.h"
#include "ui/core/vg_keys.h"

RTL_DEFINE_CLASS(vg::TvgCustomTextBox)
RTL_DEFINE_CLASS(vg::TvgTextBox)
RTL_DEFINE_CLASS(vg::TvgRoundTextBox)
RTL_DEFINE_CLASS(vg::TvgHudTextBox)
RTL_DEFINE_CLASS(vg::TvgHudRoundTextBox)
RTL_DEFINE_CLASS(vg::TvgTextBoxClearBtn)

namespace vg {
namespace {

// The constructor sets this cursor and Publish gives it as the default, so the two always agree.
constexpr std::int16_t kCursorIBeam = -4;
// Right edge of the rectangle TextWidth passes to MeasureText; the width is then read back from
// that same rectangle.
constexpr float kMeasureRight = 10000;
constexpr float kCaretWidth = 2;
// Tried largest first: UpdateFirstVisibleChar skips k characters only if the text still overflows
// after the skip, so a scroll never passes the caret.
constexpr int kScrollSteps[] = {500, 100, 50, 10};

// The keys after which KeyDown extends the selection (with Shift) or drops it.
bool IsCaretKey(std::uint16_t key) {
  return key == kKeyEnd || key == kKeyHome || key == kKeyLeft || key == kKeyRight;
}

// A surrogate without its partner counts as the four bytes of the character
// it is half of: the halves of a character typed one after the other are
// then taken, or refused, together.
int Utf8Length(std::u16string_view text) {
  int bytes = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t unit = text[i];
    if (unit < 0x80) {
      bytes += 1;
    } else if (unit < 0x800) {
      bytes += 2;
    } else if (rtl::IsHighSurrogate(unit) || rtl::IsLowSurrogate(unit)) {
      bytes += 4;
      if (rtl::IsHighSurrogate(unit) && i + 1 < text.size() && rtl::IsLowSurrogate(text[i + 1])) ++i;  // its partner
    } else {
      bytes += 3;
    }
  }
  return bytes;
}

// A line break is every character the text layout starts a new line at:
// CR, LF, and the line and paragraph separators. The mode name's first line
// ends at the same ones.
bool BreaksLine(char16_t c) { return c == u'\r' || c == u'\n' || vgIsLineSeparator(c); }

// A single-line box takes a pasted or committed text up to its first line
// break, as single-line entries on this desktop do: a trailing line end is
// dropped, and what follows a break never joins the line.
std::u16string_view FirstLine(std::u16string_view text) {
  // Example: u"ab\r\ncd" gives u"ab", and a text that starts with a break gives an empty view.
  return std::u16string_view(text.begin(), std::find_if(text.begin(), text.end(), BreaksLine));
}

}  // namespace

TvgCustomTextBox::TvgCustomTextBox(rtl::TComponent* owner)
    : TvgControl(owner),
      FFont(new TvgFont),
      FFontFill(new TvgBrush(vgBrushSolid, 0xFF000000)),
      FSelectionFill(new TvgBrush(vgBrushSolid, 0x802A8ADF)) {
  // Every change to the box's font only repaints; the font is copied to the canvas again at each
  // measure and paint.
  FFont->OnChanged = [this](rtl::TObject* sender) { FontChanged(sender); };
  SetWidth(100);
  SetHeight(22);
  SetCursor(kCursorIBeam);
  SetCanFocused(true);
  SetAutoCapture(true);
}

TvgCustomTextBox::~TvgCustomTextBox() = default;

// Text and Password are not published here; TvgTextBox and TvgTextBoxClearBtn publish them.
void TvgCustomTextBox::Publish(rtl::TPublisher<TvgCustomTextBox>& p) {
  using T = TvgCustomTextBox;
  p.Property("Cursor", &T::Cursor, &T::SetCursor).Default(kCursorIBeam);
  p.Property("CanFocused", &T::CanFocused, &T::SetCanFocused).Default(true);
  p.Property("DisableFocusEffect", &T::DisableFocusEffect, &T::SetDisableFocusEffect).Default(false);
  p.Property("Font", &T::Font, &T::SetFont);
  p.Property("TextAlign", &T::TextAlign, &T::SetTextAlign).Default(vgTextAlignNear);
  p.Property("BindingSource", &T::BindingSource, &T::SetBindingSource);
  p.Property("ReadOnly", &T::ReadOnly, &T::SetReadOnly).Default(false);
  p.Property("OnChange", &T::OnChange);
  p.Property("OnChangeTracking", &T::OnChangeTracking);
  p.Property("OnTyping", &T::OnTyping);
}

void TvgTextBox::Publish(rtl::TPublisher<TvgTextBox>& p) {
  using T = TvgTextBox;
  p.Property("Password", &T::Password, &T::SetPassword).Default(false);
  p.Property("Text", &T::Text, &T::SetText);
}

// ----- style

void TvgCustomTextBox::ApplyStyle() {
  inherited::ApplyStyle();
  // Style parts are looked up after the inherited ApplyStyle, and each one is optional.
  if (auto* content = dynamic_cast<TvgContent*>(FindResource("content"))) {
    FContent = content;
    // The lambda captures this, so FreeStyle clears the handler before the part is dropped.
    FContent->OnPaint = [this](rtl::TObject*, TvgCanvas* canvas, const TvgRect& rect) {
      if (canvas) DoContentPaint(*canvas, rect);
    };
  }
  // These style brushes replace the constructor's fills only when the style provides them;
  // otherwise the fills keep their current values.
  if (auto* selection = dynamic_cast<TvgBrushObject*>(FindResource("selection")))
    FSelectionFill->Assign(selection->Brush());
  if (auto* foreground = dynamic_cast<TvgBrushObject*>(FindResource("foreground")))
    FFontFill->Assign(foreground->Brush());
}

void TvgCustomTextBox::FreeStyle() {
  // The handler is removed first, so the old content part no longer paints through this box.
  if (FContent) FContent->OnPaint = nullptr;
  FContent = nullptr;
  inherited::FreeStyle();
}

void TvgCustomTextBox::FontChanged(rtl::TObject*) { Repaint(); }

// ----- properties

void TvgCustomTextBox::SetText(const rtl::WideString& value) {
  // Assigning an equal text does nothing, so it raises no event and sets no mark.
  if (value == FText) return;
  FText = value;
  // Only a caret past the new end is moved. The selection is left as it was, unlike in StoreText.
  if (static_cast<int>(FText.size()) < FCaretPosition) SetCaretPosition(static_cast<int>(FText.size()));
  // While loading the tracking event is skipped, but the change mark below is still set.
  if (!IsLoading() && OnChangeTracking) OnChangeTracking(this);
  FNeedChange = true;
  Repaint();
}

// Unlike SetText, this has no equality check, raises no OnChangeTracking, sets no change mark, and
// drops the selection.
void TvgCustomTextBox::StoreText(const rtl::WideString& value) {
  FText = value;
  if (static_cast<int>(FText.size()) < FCaretPosition) SetCaretPosition(static_cast<int>(FText.size()));
  FSelLength = 0;
  Repaint();
}

void TvgCustomTextBox::Change() {
  // The mark is not cleared here, so each later Enter or focus loss raises OnChange again until
  // EnterFocus clears it.
  if (!FNeedChange) return;
  // Bound objects are updated before OnChange, so handlers see them current.
  ToBindingObjects();
  if (OnChange) OnChange(this);
}

void TvgCustomTextBox::SetTextAlign(TvgTextAlign value) {
  if (value == FTextAlign) return;
  FTextAlign = value;
  Repaint();
}

void TvgCustomTextBox::SetPassword(bool value) {
  if (value == FPassword) return;
  // FFirstVisibleChar is not recomputed here; the scroll adjusts on the next caret move.
  FPassword = value;
  Repaint();
}

rtl::Variant TvgCustomTextBox::GetData() { return rtl::Variant(FText); }

void TvgCustomTextBox::SetData(const rtl::Variant& value) {
  switch (value.VarType()) {
    case rtl::varNull:
      SetText({});
      break;
    case rtl::varDate:
      // The date is formatted as UTF-8 text and converted to the box's UTF-16 text.
      SetText(rtl::Utf8ToUtf16(rtl::DateTimeToStr(value.AsDate())));
      break;
    case rtl::varEvent:
      OnChange = value.AsEvent();
      break;
    default:
      SetText(value.AsWideString());
  }
}

// ----- selection and caret

int TvgCustomTextBox::GetSelStart() const {
  // Example: FSelStart 5 and FSelLength -3 give 2, so the selection is [2, 5). With FSelLength 3
  // it would be [5, 8).
  if (FSelLength > 0) return FSelStart;
  if (FSelLength < 0) return FSelStart + FSelLength;
  return FCaretPosition;
}

int TvgCustomTextBox::GetSelLength() const { return std::abs(FSelLength); }

rtl::WideString TvgCustomTextBox::GetSelText() const {
  // The start is clamped because FSelStart and FSelLength are raw values that may point outside
  // the current text.
  const int start = std::clamp(GetSelStart(), 0, static_cast<int>(FText.size()));
  return FText.substr(start, GetSelLength());
}

void TvgCustomTextBox::SetSelStart(int value) {
  // The check compares with raw FSelStart. The length is zeroed first so that SetCaretPosition
  // resynchronises FSelStart to the clamped caret; for example, 50 on a 10-unit text leaves both
  // at 10.
  if (value == FSelStart) return;
  SetSelLength(0);
  FSelStart = value;
  SetCaretPosition(value);
  Repaint();
}

void TvgCustomTextBox::SetSelLength(int value) {
  // Stored signed and unclamped; readers normalise it.
  if (value == FSelLength) return;
  FSelLength = value;
  Repaint();
}

void TvgCustomTextBox::SelectAll() {
  const int length = static_cast<int>(FText.size());
  // The length is zeroed first so SetCaretPosition moves FSelStart to the end. Example: for a
  // 7-unit text FSelStart is 7 and FSelLength is -7, which gives selection [0, 7) with the caret
  // at the end.
  FSelLength = 0;
  SetCaretPosition(length);
  FSelStart = length;
  FSelLength = -length;
  Repaint();
}

void TvgCustomTextBox::SetCaretPosition(int value) {
  FCaretPosition = std::clamp(value, 0, static_cast<int>(FText.size()));
  UpdateFirstVisibleChar();
  // With a selection, FSelStart is left alone; KeyDown and MouseMove then set it and the length
  // themselves.
  if (GetSelLength() <= 0) FSelStart = FCaretPosition;
  Repaint();
  // Only a focused box that shows its caret places the shared caret.
  if (!IsFocused() || !FShowCaret) return;
  const TvgRect content = ContentRect();
  SetCaretSize({kCaretWidth, CaretHeight()});
  // Shifted one unit left so the 2-wide caret straddles the boundary, and centred vertically.
  // Example: content top 0, bottom 22, font 12 gives height 15 and y 3.5.
  SetCaretPos({GetCharX(FCaretPosition) - 1, (content.Top + content.Bottom - CaretHeight()) / 2});
  SetCaretColor(FFontFill->GetSolidColor());
}

void TvgCustomTextBox::UpdateFirstVisibleChar() {
  const int length = static_cast<int>(FText.size());
  const float width = vgRectWidth(ContentRect());
  // The caret is left of the view: the view restarts at the caret. Example: first 5, caret 3 gives
  // first 3; caret 0 gives first 1.
  if (FFirstVisibleChar >= FCaretPosition + 1) {
    FFirstVisibleChar = std::max(FCaretPosition, 1);
  } else if (FPassword) {
    // Password: advance until caret - first + 1 dots fit. Example: width 60, dot 6, caret 15 stops
    // at first 6, where 10 dots make 60.
    while (width < GetPasswordCharWidth() * float(FCaretPosition - FFirstVisibleChar + 1) &&
           FFirstVisibleChar < length)
      ++FFirstVisibleChar;
  } else {
    // While the text up to the caret overflows, skip by the largest step that still overflows,
    // otherwise by 1. Steps past the caret measure 0 and are never chosen.
    while (VisibleWidth(FFirstVisibleChar, FCaretPosition) > width && FFirstVisibleChar < length) {
      int step = 1;
      for (int k : kScrollSteps) {
        if (VisibleWidth(FFirstVisibleChar + k, FCaretPosition) > width) {
          step = k;
          break;
        }
      }
      FFirstVisibleChar += step;
    }
  }
  Repaint();
}

// ----- geometry

TvgRect TvgCustomTextBox::ContentRect() {
  // The visible content part's rectangle in the box's coordinates; without one, the whole local
  // rectangle is used.
  if (FContent && FContent->IsVisual()) return FContent->GetParentedRect();
  return GetLocalRect();
}

// Dot step is half the font size. Example: font 12 gives a dot step of 6 and a caret height of 15.
float TvgCustomTextBox::GetPasswordCharWidth() const { return FFont->Size() / 2; }

float TvgCustomTextBox::CaretHeight() const { return FFont->Size() * 1.25f; }

float TvgCustomTextBox::TextWidth(const rtl::WideString& text) {
  // Password widths need no canvas, so they are known even before the box is on a scene.
  if (FPassword) return float(text.size()) * GetPasswordCharWidth();
  TvgCanvas* canvas = GetCanvas();
  // With no canvas every measured width is 0, so scrolling and hit testing degrade to the text
  // start.
  if (!canvas || text.empty()) return 0;
  canvas->Font()->Assign(FFont.get());
  const TvgRect content = ContentRect();
  TvgRect r{content.Left, content.Top, kMeasureRight, content.Bottom};
  canvas->MeasureText(r, r, text, false, vgTextAlignNear, vgTextAlignCenter);
  return vgRectWidth(r);
}

float TvgCustomTextBox::VisibleWidth(int first, int last) {
  // first is 1-based and last is an exclusive 0-based end. Example: (3, 5) measures units 2..4; an
  // empty or inverted range gives 0.
  const int begin = std::max(first - 1, 0);
  const int end = std::min(last, static_cast<int>(FText.size()));
  if (end <= begin) return 0;
  return TextWidth(FText.substr(begin, end - begin));
}

float TvgCustomTextBox::AlignOffset() {
  if (FTextAlign == vgTextAlignNear) return 0;
  // An empty plain box measures one "a", so the caret sits where a first character would. Example:
  // width 100, whole 40 gives 30 centred or 60 far.
  const float whole = FText.empty() && !FPassword ? TextWidth(u"a") : TextWidth(FText);
  const float width = vgRectWidth(ContentRect());
  // A text wider than the box is drawn from the left, and scrolling takes over.
  if (whole >= width) return 0;
  return FTextAlign == vgTextAlignCenter ? (width - whole) / 2 : width - whole;
}

float TvgCustomTextBox::GetCharX(int pos) {
  const float left = ContentRect().Left;
  float x = left;
  if (pos > 0) {
    // Dots from the first visible one up to pos. Example: first 1, pos 3 gives 3 dots; pos is
    // capped at the length.
    if (FPassword)
      x = left + GetPasswordCharWidth() *
                     float(std::min(pos, static_cast<int>(FText.size())) - FFirstVisibleChar + 1);
    else
      x = left + VisibleWidth(FFirstVisibleChar, pos);
  }
  return x + AlignOffset();
}

int TvgCustomTextBox::GetCoordinatePosition(float x) {
  const int length = static_cast<int>(FText.size());
  // An empty text gives first - 1, which is 0 unless the box is scrolled.
  if (FText.empty()) return FFirstVisibleChar - 1;
  // x becomes relative to the start of the drawn text.
  x -= AlignOffset() + ContentRect().Left;
  if (FPassword)
    return std::clamp(FFirstVisibleChar - 1 + int(rtl::Trunc(x / GetPasswordCharWidth())), 0, length);
  // Walk the boundaries from the first visible one. Example: with boundaries 0, 10, 20, x 16 lies
  // in the right half of the second character and gives 2, while x 13 gives 1.
  for (int pos = FFirstVisibleChar - 1;; ++pos) {
    const float before = VisibleWidth(FFirstVisibleChar, pos);
    if (before >= x || pos >= length) return pos;
    const float after = VisibleWidth(FFirstVisibleChar, pos + 1);
    if (x > before + (after - before) / 2 && after > x) return pos + 1;
    if (after > x) return pos;
  }
}

TvgRect TvgCustomTextBox::GetSelRect() {
  TvgRect r = ContentRect();
  r.Left = GetCharX(GetSelStart());
  // One unit wider on the right; the top and bottom stay those of the content rectangle.
  r.Right = GetCharX(GetSelStart() + GetSelLength()) + 1;
  return r;
}

TvgPoint TvgCustomTextBox::ImeCaretPoint() {
  const TvgRect content = ContentRect();
  // Same point as the caret, without the one-unit left shift.
  return {GetCharX(FCaretPosition), (content.Top + content.Bottom - CaretHeight()) / 2};
}

// ----- painting

void TvgCustomTextBox::DoContentPaint(TvgCanvas& canvas, const TvgRect& rect) {
  // An empty text paints nothing, and so no selection either.
  if (FText.empty()) return;
  TvgSavedCanvasState saved(canvas);
  canvas.IntersectClipRect(rect);
  canvas.Font()->Assign(FFont.get());
  canvas.Fill()->Assign(FFontFill.get());
  // The content part's opacity: dimmed with the style when the box is disabled.
  const float opacity = FContent ? FContent->GetAbsoluteOpacity() : GetAbsoluteOpacity();
  // The 0-based index of the first drawn unit.
  const int first = std::max(FFirstVisibleChar - 1, 0);
  if (FPassword) {
    const float dot = GetPasswordCharWidth();
    // Each dot is one unit smaller than its step, which leaves a gap. Example: step 6 gives 5-wide
    // dots at offsets 0, 6, 12, centred in the rectangle's height.
    const float side = dot - 1;
    const float top = (vgRectHeight(rect) - side) / 2;
    for (int i = first; i < static_cast<int>(FText.size()); ++i) {
      const float left = rect.Left + dot * float(i - first);
      canvas.FillEllipse({left, top, left + side, top + side}, opacity);
    }
  } else if (first < static_cast<int>(FText.size())) {
    TvgRect r = rect;
    // Near-aligned text gets half a font size of extra right room; the clip set above still bounds
    // what shows.
    if (FTextAlign == vgTextAlignNear) r.Right += FFont->Size() / 2;
    canvas.FillText(r, r, FText.substr(first), false, opacity, FTextAlign, vgTextAlignCenter);
  }
  // The selection is filled after the text, over it, and only while focused.
  if (IsFocused() && GetSelLength() > 0) {
    canvas.Fill()->Assign(FSelectionFill.get());
    const TvgRect content = ContentRect();
    TvgRect sel = GetSelRect();
    // GetSelRect is in box coordinates; subtracting the content's top-left moves it into the
    // painted rectangle's coordinates.
    sel = {sel.Left - content.Left, sel.Top - content.Top, sel.Right - content.Left, sel.Bottom - content.Top};
    canvas.FillRect(sel, 0, 0, AllCorners, opacity);
  }
}

// ----- editing

void TvgCustomTextBox::InsertText(const rtl::WideString& text) {
  if (FReadOnly) return;
  // The result is built and measured before anything changes, so a refused insert leaves the text
  // untouched. Example: MaxLength 5 in UTF-8 bytes with "abcd" refuses "é", since the result would
  // be 6 bytes.
  const int start = std::clamp(GetSelStart(), 0, static_cast<int>(FText.size()));
  rtl::WideString candidate = FText;
  candidate.erase(start, GetSelLength());
  candidate.insert(start, text);
  if (FMaxLength > 0 && LengthInUnit(candidate) > FMaxLength) {
    SetSelLength(0);
    return;
  }
  // The text is set before the caret, so the caret's clamp uses the new length.
  SetText(candidate);
  SetCaretPosition(start + static_cast<int>(text.size()));
  SetSelLength(0);
}

void TvgCustomTextBox::ClearSelection() {
  if (FReadOnly) return;
  // The caret goes to start first; start is inside the shortened text too, so SetText does not
  // move it.
  const int start = std::clamp(GetSelStart(), 0, static_cast<int>(FText.size()));
  rtl::WideString rest = FText;
  rest.erase(start, GetSelLength());
  SetCaretPosition(start);
  SetText(rest);
  SetSelLength(0);
}

void TvgCustomTextBox::CopyToClipboard() {
  // A password text never reaches the clipboard, and an empty selection copies nothing.
  if (FPassword) return;
  const rtl::WideString selected = GetSelText();
  if (selected.empty()) return;
  if (IvgClipboard* clipboard = vgClipboard()) clipboard->SetAsText(selected);
}

void TvgCustomTextBox::CutToClipboard() {
  if (FPassword) return;
  // In a read-only box this still copies, but ClearSelection removes nothing.
  CopyToClipboard();
  ClearSelection();
}

void TvgCustomTextBox::PasteFromClipboard() {
  if (FReadOnly) return;
  IvgClipboard* clipboard = vgClipboard();
  if (!clipboard) return;
  const rtl::WideString text(FirstLine(clipboard->AsText()));
  // With cutting off, a paste too long for MaxLength is refused whole by InsertText. With it on,
  // room 3 and "abcdef" insert "abc".
  if (!text.empty()) InsertText(FCutPasteToRoom ? CutToRoom(text) : text);
}

std::size_t TvgCustomTextBox::ImeResultTaken(const rtl::WideString& text) {
  // Returns the number of UTF-16 units of the commit the box takes.
  return FittingPart(rtl::WideString(FirstLine(text))).size();
}

rtl::WideString TvgCustomTextBox::FittingPart(const rtl::WideString& text) const {
  if (FMaxLength <= 0) return text;
  // The selection is taken out first, because the inserted text replaces it.
  rtl::WideString kept = FText;
  kept.erase(static_cast<std::size_t>(std::clamp(GetSelStart(), 0, static_cast<int>(FText.size()))),
             static_cast<std::size_t>(GetSelLength()));
  const int room = FMaxLength - LengthInUnit(kept);
  std::size_t end = 0;
  for (int used = 0; end < text.size();) {
    // end grows by whole vgStepChar steps, each measured in the MaxLength unit. Example: UTF-8
    // room 4 with "aé€" keeps "aé"; room 0 or less keeps nothing.
    const auto next = static_cast<std::size_t>(vgStepChar(text, static_cast<int>(end), 1));
    used += LengthInUnit(std::u16string_view(text).substr(end, next - end));
    if (used > room) break;
    end = next;
  }
  return text.substr(0, end);
}

rtl::WideString TvgCustomTextBox::CutToRoom(const rtl::WideString& text) const {
  const rtl::WideString part = FittingPart(text);
  return part.empty() ? text : part;  // no room: refused whole, as a typed character is
}

int TvgCustomTextBox::LengthInUnit(std::u16string_view text) const {
  return FMaxLengthUnit == vgLengthUtf8Bytes ? Utf8Length(text) : static_cast<int>(text.size());
}

// ----- input

void TvgCustomTextBox::DeleteKey(std::uint16_t key, TvgShiftState shift) {
  // Any selection is removed whole, whichever key is pressed; with Shift alone it is cut to the
  // clipboard.
  if (GetSelLength() > 0) {
    if (shift == vgShift)
      CutToClipboard();
    else
      ClearSelection();
    return;
  }
  if (!FText.empty()) {
    rtl::WideString rest = FText;
    // Delete removes the step after the caret and leaves the caret in place; Backspace removes the
    // step before and moves the caret back first.
    if (key == kKeyDelete) {
      if (FCaretPosition < static_cast<int>(rest.size()))
        rest.erase(FCaretPosition, vgStepChar(FText, FCaretPosition, 1) - FCaretPosition);
    } else if (FCaretPosition > 0) {
      const int before = vgStepChar(FText, FCaretPosition, -1);
      rest.erase(before, FCaretPosition - before);
      SetCaretPosition(before);
    }
    // When nothing was removed the text is equal, and SetText returns at once.
    SetText(rest);
  }
  // OnTyping is raised even when nothing was deleted.
  Typed();
}

void TvgCustomTextBox::KeyDown(std::uint16_t& key, char16_t& keyChar, TvgShiftState shift) {
  inherited::KeyDown(key, keyChar, shift);
  // The old caret lets the caret keys below grow the selection by the distance moved.
  const int oldCaret = FCaretPosition;
  FLastChar = keyChar;
  FLastKey = key;
  switch (key) {
    case kKeyBack:
    case kKeyDelete:
      if (!FReadOnly) DeleteKey(key, shift);
      break;
    case kKeyEnter:
      // Enter only commits; its character is refused later as a line break.
      Change();
      break;
    case kKeyEnd:
      SetCaretPosition(static_cast<int>(FText.size()));
      break;
    case kKeyHome:
      SetCaretPosition(0);
      break;
    case kKeyLeft:
      SetCaretPosition(shift & vgCtrl ? GetPrivWordBeging(FCaretPosition) : vgStepChar(FText, FCaretPosition, -1));
      break;
    case kKeyRight:
      SetCaretPosition(shift & vgCtrl ? GetNextWordBeging(FCaretPosition) : vgStepChar(FText, FCaretPosition, 1));
      break;
    case kKeyInsert:
      // Exact matches: Ctrl+Insert copies, Shift+Insert pastes, and Ctrl+Shift+Insert does
      // nothing.
      if (shift == vgCtrl) {
        CopyToClipboard();
      } else if (shift == vgShift) {
        PasteFromClipboard();
        Typed();
      }
      break;
    default:
      break;
  }
  // The filter runs before the Ctrl shortcuts, so a filter without a letter also blocks that
  // letter's shortcut.
  if (keyChar != 0 && !FFilterChar.empty() && FFilterChar.find(keyChar) == rtl::WideString::npos) keyChar = 0;
  // Shortcuts need Ctrl alone and match either case; each one consumes the character.
  if (shift == vgCtrl) {
    switch (keyChar) {
      case u'A':
      case u'a':
        SelectAll();
        keyChar = 0;
        break;
      case u'C':
      case u'c':
        CopyToClipboard();
        keyChar = 0;
        break;
      case u'V':
      case u'v':
        PasteFromClipboard();
        Typed();
        keyChar = 0;
        break;
      case u'X':
      case u'x':
        CutToClipboard();
        keyChar = 0;
        break;
      case u'Z':
      case u'z':
        // Ctrl+Z is consumed without any action.
        keyChar = 0;
        break;
      default:
        break;
    }
  }
  if (IsCaretKey(key)) {
    // FSelStart follows the caret and the anchor FSelStart + FSelLength stays fixed. Example:
    // caret 5, Shift+Left gives FSelStart 4 and length 1, so [4, 5) is selected.
    if (shift & vgShift) {
      FSelStart = FCaretPosition;
      FSelLength += oldCaret - FCaretPosition;
    } else {
      FSelLength = 0;
    }
    Repaint();
  }
  // A line break typed on a key is refused, as a pasted one ends the paste.
  if (keyChar >= 32 && !BreaksLine(keyChar) && !FReadOnly) {
    InsertText(rtl::WideString(1, keyChar));
    Typed();
  }
  if (auto* style = dynamic_cast<TvgVisualObject*>(ResourceLink())) style->UpdateEffects();
  // Places the caret again after the selection changes above.
  UpdateCaretePosition();
}

void TvgCustomTextBox::MouseDown(TvgMouseButton button, TvgShiftState shift, float x, float y) {
  // Focus is read before the inherited handler, so only a click in an already focused box places
  // the caret; the click that brings focus keeps what focusing set.
  const bool wasFocused = IsFocused();
  inherited::MouseDown(button, shift, x, y);
  if (button != vgMouseLeft) return;
  // Dragging starts on any left press, even one that did not place the caret.
  FLMouseSelecting = true;
  if (!(shift & vgDouble) && wasFocused) {
    SetCaretPosition(GetCoordinatePosition(x));
    SetSelLength(0);
  }
}

void TvgCustomTextBox::MouseMove(TvgShiftState shift, float x, float y, float dx, float dy) {
  inherited::MouseMove(shift, x, y, dx, dy);
  if (!FLMouseSelecting) return;
  const int oldCaret = FCaretPosition;
  int target = GetCoordinatePosition(x);
  // Past the right edge one more unit is targeted, so dragging scrolls the text further.
  if (x > ContentRect().Right) ++target;
  SetCaretPosition(target);
  // Same anchor rule as the Shift caret keys in KeyDown.
  FSelStart = FCaretPosition;
  FSelLength += oldCaret - FCaretPosition;
  Repaint();
}

void TvgCustomTextBox::MouseUp(TvgMouseButton button, TvgShiftState shift, float x, float y) {
  inherited::MouseUp(button, shift, x, y);
  FLMouseSelecting = false;
}

void TvgCustomTextBox::DblClick() {
  inherited::DblClick();
  SelectAll();
}

void TvgCustomTextBox::ContextMenu(TvgPoint screenPoint) {
  inherited::ContextMenu(screenPoint);
  IvgScene* scene = GetScene();
  // No menu at design time; the menu is created on first use and kept for later ones.
  if (scene && scene->GetDesignTime()) return;
  if (!FPopupMenu) FPopupMenu = vgCreateListMenu();
  if (!FPopupMenu) return;
  TvgEditMenu items;
  items.ReadOnly = FReadOnly;
  items.Secret = FPassword;
  items.Text = FText;
  vgBindEditCommands(items, *this);
  vgPopupEditMenu(*FPopupMenu, items, static_cast<int>(rtl::Round(screenPoint.X)),
                  static_cast<int>(rtl::Round(screenPoint.Y)));
}

// ----- focus

void TvgCustomTextBox::EnterFocus() {
  inherited::EnterFocus();
  // Clearing the mark makes OnChange report only edits made since entering.
  FNeedChange = false;
  if (FShowCaret) ShowCaretProc();
  // The toolkit's scene shows no on-screen keyboard, so entering selects all.
  SelectAll();
}

void TvgCustomTextBox::KillFocus() {
  // Without a scene the caret is not hidden and no OnChange is raised.
  if (!GetScene()) {
    inherited::KillFocus();
    return;
  }
  if (FShowCaret) HideCaret();
  inherited::KillFocus();
  // OnChange comes after the inherited focus loss.
  Change();
}

// ----- clear-button box

void TvgTextBoxClearBtn::Publish(rtl::TPublisher<TvgTextBoxClearBtn>& p) {
  using T = TvgTextBoxClearBtn;
  p.Property("Password", &T::Password, &T::SetPassword).Default(false);
  p.Property("Text", &T::Text, &T::SetText);
}

void TvgTextBoxClearBtn::ApplyStyle() {
  inherited::ApplyStyle();
  // The button is found again for each style, and FreeStyle forgets it before the inherited
  // FreeStyle runs.
  FClearBtn = dynamic_cast<TvgCustomButton*>(FindResource("clearbutton"));
  if (FClearBtn) FClearBtn->OnClick = [this](rtl::TObject*) { DoClearBtnClick(); };
}

void TvgTextBoxClearBtn::FreeStyle() {
  FClearBtn = nullptr;
  inherited::FreeStyle();
}

void TvgTextBoxClearBtn::DoClearBtnClick() {
  // Focus is taken first. SetText then marks the box changed (unless it was already empty), and
  // Change raises OnChange at once instead of waiting for Enter or focus loss.
  SetFocus();
  SetText({});
  Change();
}

void RegisterTextBoxClasses() {
  // The static flag makes every later call do nothing.
  static bool registered = false;
  if (registered) return;
  registered = true;
  rtl::RegisterClasses<TvgCustomButton, TvgTextBox, TvgRoundTextBox, TvgHudTextBox, TvgHudRoundTextBox,
                     TvgTextBoxClearBtn>();
}

}  // namespace vg
