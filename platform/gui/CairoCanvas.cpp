/*
 * Draws the abstract canvas on a cairo context. Each shape builds a cairo path, then FillAndStroke
 * fills it with the brush, strokes it with the pen and clears it. Text goes through a pango layout
 * that MakeLayout builds on every call from the canvas font and the text converted to UTF-8. The
 * pango font map and context are made on the first text call, kept with the canvas, and refreshed
 * from the cairo context before each use.
 */
#include "platform/gui/CairoCanvas.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>

#include "platform/gdiplus/CairoHandles.h"
#include "platform/gui/Menus.h"
#include "platform/rtl/TextConvert.h"

namespace gui {

namespace {

using TLayout = gdip::GObjectPtr<PangoLayout>;

// A layout of `text` in `font`; its own pixel sizes are read with
// pango_layout_get_pixel_size.
TLayout MakeLayout(PangoContext* context, const TFont& font, const rtl::WideString& text) {
  TLayout layout(pango_layout_new(context));
  const gdip::PangoFontDescriptionPtr description(pango_font_description_new());
  pango_font_description_set_family(description.get(), font.Name.c_str());
  // Points become pixels at 96 per inch, then pango units: a 9-point font is 12 pixels, or 12 *
  // PANGO_SCALE.
  pango_font_description_set_absolute_size(description.get(), font.Size * 96.0 / 72.0 * PANGO_SCALE);
  pango_font_description_set_weight(description.get(),
                                    font.Style.Contains(fsBold) ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  pango_font_description_set_style(description.get(),
                                   font.Style.Contains(fsItalic) ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
  pango_layout_set_font_description(layout.get(), description.get());
  const std::string utf8 = rtl::Utf16ToUtf8(text);
  pango_layout_set_text(layout.get(), utf8.data(), static_cast<int>(utf8.size()));
  return layout;
}

}  // namespace

// Owns the font map and the context made from it, so both are released with the canvas.
struct TCairoCanvas::TextMachinery {
  gdip::GObjectPtr<PangoFontMap> fontMap{pango_cairo_font_map_new()};
  gdip::GObjectPtr<PangoContext> context{pango_font_map_create_context(fontMap.get())};
};

TCairoCanvas::TCairoCanvas(cairo_t* context) : cr_(context) {}
TCairoCanvas::~TCairoCanvas() = default;

PangoContext* TCairoCanvas::TextContext() {
  // Refreshing the context on every call lets the layout follow cairo's current transform and font
  // options.
  if (!text_) text_ = std::make_unique<TextMachinery>();
  pango_cairo_update_context(cr_, text_->context.get());
  return text_->context.get();
}

void TCairoCanvas::SetColor(TColor color) {
  const TColor rgb = ColorToRGB(color);
  // TColor keeps red in the low byte: 0x0000FF gives red 1.0, green 0, blue 0.
  cairo_set_source_rgb(cr_, (rgb & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, ((rgb >> 16) & 0xFF) / 255.0);
}

void TCairoCanvas::FillAndStroke() {
  if (Brush().Style() != bsClear) {
    SetColor(Brush().Color());
    cairo_fill_preserve(cr_);
  }
  if (Pen().Style() != psClear) {
    SetColor(Pen().Color());
    cairo_set_line_width(cr_, PenWidth());
    cairo_stroke_preserve(cr_);
  }
  // The fill and stroke above preserve the path, so it is cleared here; otherwise the next shape
  // would add to it.
  cairo_new_path(cr_);
}

void TCairoCanvas::DrawLine(TPoint from, TPoint to) {
  if (Pen().Style() == psClear) return;
  const double width = PenWidth();
  // A horizontal line lies on the rows it names, a vertical one on the
  // columns; other lines run through pixel centres.
  const double ox = from.X == to.X ? width / 2 : (from.Y == to.Y ? 0 : 0.5);
  // With pen width 1, a line from (2,5) to (6,5) gets ox 0 and oy 0.5. It runs along y 5.5 with
  // butt caps, so it covers exactly pixels 2 to 5 of row 5.
  const double oy = from.Y == to.Y ? width / 2 : (from.X == to.X ? 0 : 0.5);
  cairo_move_to(cr_, from.X + ox, from.Y + oy);
  cairo_line_to(cr_, to.X + ox, to.Y + oy);
  SetColor(Pen().Color());
  cairo_set_line_width(cr_, width);
  cairo_set_line_cap(cr_, CAIRO_LINE_CAP_BUTT);
  cairo_stroke(cr_);
}

void TCairoCanvas::Rectangle(int x1, int y1, int x2, int y2) {
  // The path is inset by half the pen width so the stroke stays inside the bounds: with pen 2,
  // (0,0,10,10) becomes a path at (1,1) of size 8x8, and its stroke covers pixels 0 to 9.
  const double inset = Pen().Style() == psClear ? 0 : PenWidth() / 2;
  cairo_rectangle(cr_, x1 + inset, y1 + inset, x2 - x1 - 2 * inset, y2 - y1 - 2 * inset);
  FillAndStroke();
}

void TCairoCanvas::RoundRect(int x1, int y1, int x2, int y2, int cornerWidth, int cornerHeight) {
  const double inset = Pen().Style() == psClear ? 0 : PenWidth() / 2;
  const double left = x1 + inset, top = y1 + inset, right = x2 - inset, bottom = y2 - inset;
  // A radius is capped at half the shape's side, so oversized corners make a stadium or ellipse
  // instead of crossing arcs.
  const double rx = std::min(cornerWidth / 2.0, (right - left) / 2), ry = std::min(cornerHeight / 2.0, (bottom - top) / 2);
  auto corner = [&](double cx, double cy, double from) {
    cairo_save(cr_);
    cairo_translate(cr_, cx, cy);
    // The scale is kept above zero, because a zero scale would make cairo's matrix singular.
    cairo_scale(cr_, std::max(rx, 0.01), std::max(ry, 0.01));
    cairo_arc(cr_, 0, 0, 1, from, from + G_PI / 2);
    cairo_restore(cr_);
  };
  // Each corner arc continues the path from the previous one; starting a new sub-path keeps any
  // current point from adding a stray line.
  cairo_new_sub_path(cr_);
  corner(right - rx, top + ry, -G_PI / 2);
  corner(right - rx, bottom - ry, 0);
  corner(left + rx, bottom - ry, G_PI / 2);
  corner(left + rx, top + ry, G_PI);
  cairo_close_path(cr_);
  FillAndStroke();
}

void TCairoCanvas::Ellipse(int x1, int y1, int x2, int y2) {
  const double inset = Pen().Style() == psClear ? 0 : PenWidth() / 2;
  // The unit circle is scaled to the radii around the centre; the radii are kept above zero for
  // the same matrix reason as in RoundRect.
  const double rx = std::max((x2 - x1) / 2.0 - inset, 0.01), ry = std::max((y2 - y1) / 2.0 - inset, 0.01);
  cairo_save(cr_);
  cairo_translate(cr_, (x1 + x2) / 2.0, (y1 + y2) / 2.0);
  cairo_scale(cr_, rx, ry);
  cairo_arc(cr_, 0, 0, 1, 0, 2 * G_PI);
  cairo_restore(cr_);
  FillAndStroke();
}

void TCairoCanvas::FillRect(const TRect& rect) {
  if (Brush().Style() == bsClear) return;
  cairo_rectangle(cr_, rect.Left, rect.Top, rect.Width(), rect.Height());
  SetColor(Brush().Color());
  cairo_fill(cr_);
}

TPoint TCairoCanvas::TextExtent(const rtl::WideString& text) {
  TLayout layout = MakeLayout(TextContext(), Font(), text);
  int width = 0, height = 0;
  pango_layout_get_pixel_size(layout.get(), &width, &height);
  return {width, height};
}

int TCairoCanvas::DrawText(const rtl::WideString& text, TRect& rect, unsigned flags) {
  // Unless DT_NOPREFIX is set, the text passes through StripHotkey before layout.
  TLayout layout = MakeLayout(TextContext(), Font(), (flags & DT_NOPREFIX) ? text : StripHotkey(text));
  if ((flags & DT_WORDBREAK) && !(flags & DT_SINGLELINE)) {
    // Wrapping needs a width of at least one pixel.
    pango_layout_set_width(layout.get(), std::max(rect.Width(), 1) * PANGO_SCALE);
    pango_layout_set_wrap(layout.get(), PANGO_WRAP_WORD);
  }
  int width = 0, height = 0;
  pango_layout_get_pixel_size(layout.get(), &width, &height);
  // DT_CALCRECT only measures: rect grows to the text's size and nothing is drawn.
  if (flags & DT_CALCRECT) {
    rect.Right = rect.Left + width;
    rect.Bottom = rect.Top + height;
    return height;
  }
  int x = rect.Left, y = rect.Top;
  // Centring a 40-pixel text in a 100-pixel rect moves x by 30.
  if (flags & DT_CENTER)
    x += (rect.Width() - width) / 2;
  else if (flags & DT_RIGHT)
    x = rect.Right - width;
  // Vertical alignment applies only to single-line text; other text starts at the top.
  if (flags & DT_SINGLELINE) {
    if (flags & DT_VCENTER)
      y += (rect.Height() - height) / 2;
    else if (flags & DT_BOTTOM)
      y = rect.Bottom - height;
  }
  // The save and restore keep the clip from leaking into later drawing.
  cairo_save(cr_);
  if (!(flags & DT_NOCLIP)) {
    cairo_rectangle(cr_, rect.Left, rect.Top, rect.Width(), rect.Height());
    cairo_clip(cr_);
  }
  // The brush fills only the text's own box, not the whole rect.
  if (Brush().Style() != bsClear) {
    cairo_rectangle(cr_, x, y, width, height);
    SetColor(Brush().Color());
    cairo_fill(cr_);
  }
  SetColor(Font().Color);
  cairo_move_to(cr_, x, y);
  pango_cairo_show_layout(cr_, layout.get());
  cairo_restore(cr_);
  return height;
}

}  // namespace gui
