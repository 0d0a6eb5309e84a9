// Text layouts over pango.
#include "platform/d2d/DWrite.h"

#include <glib-object.h>
#include <pango/pangocairo.h>

#include <cstring>

#include "platform/gdiplus/SymbolFonts.h"


namespace d2d {

namespace {

// Invalid UTF-16 makes g_utf16_to_utf8 answer null, which yields an empty string; `written` is the
// byte count of the converted text.
std::string Utf8(const std::u16string& text) {
  glong written = 0;
  gchar* utf8 = g_utf16_to_utf8(reinterpret_cast<const gunichar2*>(text.data()),
                                glong(text.size()), nullptr, &written, nullptr);
  std::string result = utf8 ? std::string(utf8, std::size_t(written)) : std::string();
  g_free(utf8);
  return result;
}

// The UTF-16 units of the UTF-8 characters in [from, to).
std::uint32_t Utf16Units(const char* from, const char* to) {
  // Code points above 0xFFFF need a surrogate pair, so they count as two units: "a€" plus one
  // emoji counts 1 + 1 + 2 = 4.
  std::uint32_t units = 0;
  for (const char* c = from; c < to; c = g_utf8_next_char(c)) units += g_utf8_get_char(c) > 0xFFFF ? 2 : 1;
  return units;
}

// The share of the box's free width placed before the text: 0 for Leading, 0.5 for Center and 1
// for Trailing.
float Factor(TextAlignment alignment) {
  return alignment == TextAlignment::Center ? 0.5f : alignment == TextAlignment::Trailing ? 1 : 0;
}

float Factor(ParagraphAlignment alignment) {
  return alignment == ParagraphAlignment::Center ? 0.5f
         : alignment == ParagraphAlignment::Far  ? 1
                                                 : 0;
}

// Trailing is taken as right and Leading as left.
PangoAlignment PangoAlign(TextAlignment alignment) {
  return alignment == TextAlignment::Center     ? PANGO_ALIGN_CENTER
         : alignment == TextAlignment::Trailing ? PANGO_ALIGN_RIGHT
                                                : PANGO_ALIGN_LEFT;
}

}  // namespace

// --- Factory ---------------------------------------------------------------------

TextFactory::TextFactory()
    : fontMap_(pango_cairo_font_map_new()),
      context_(pango_font_map_create_context(fontMap_.get())) {
  pango_cairo_context_set_resolution(context_.get(), 96);
  // pango_cairo_context_set_font_options keeps its own copy of the options, so they are destroyed
  // right after.
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  pango_cairo_context_set_font_options(context_.get(), options);
  cairo_font_options_destroy(options);
}

// --- Glyph runs ---------------------------------------------------------------------

void GlyphRun::GetGlyphRunOutline(PathGeometry::Sink& sink) const {
  // The 1 x 1 surface only gives cairo a context to build the path on; nothing is drawn on it.
  cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
  cairo_t* cr = cairo_create(scratch);
  // Starting at (0, 0) makes the outline relative to the run's baseline origin.
  cairo_move_to(cr, 0, 0);
  pango_cairo_glyph_string_path(cr, font_, glyphs_);
  cairo_path_t* path = cairo_copy_path(cr);
  bool open = false;
  // Each element spans header.length entries, and at(k) reads the k-th point after the header.
  for (int i = 0; i < path->num_data; i += path->data[i].header.length) {
    const cairo_path_data_t* data = &path->data[i];
    auto at = [data](int k) { return Point2F{float(data[k].point.x), float(data[k].point.y)}; };
    switch (data->header.type) {
      case CAIRO_PATH_MOVE_TO:
        // A move without a prior close ends the previous figure as open before the next one
        // begins.
        if (open) sink.EndFigure(FigureEnd::Open);
        sink.BeginFigure(at(1), FigureBegin::Filled);
        open = true;
        break;
      case CAIRO_PATH_LINE_TO:
        sink.AddLine(at(1));
        break;
      case CAIRO_PATH_CURVE_TO:
        sink.AddBezier(at(1), at(2), at(3));
        break;
      case CAIRO_PATH_CLOSE_PATH:
        if (open) sink.EndFigure(FigureEnd::Closed);
        open = false;
        break;
    }
  }
  // The last figure is ended explicitly, because the sink drops a figure still open when it is
  // closed.
  if (open) sink.EndFigure(FigureEnd::Open);
  cairo_path_destroy(path);
  cairo_destroy(cr);
  cairo_surface_destroy(scratch);
}

// --- Layouts -----------------------------------------------------------------------

TextLayout::TextLayout(const TextFactory& factory, const std::u16string& text,
                       const TextFormat& format, float maxWidth, float maxHeight)
    : layout_(pango_layout_new(factory.Context())), maxWidth_(maxWidth), maxHeight_(maxHeight) {
  // ShownText takes the family as UTF-8 and gives UTF-16 text, which is converted again for pango.
  const std::string utf8 = Utf8(gdip::ShownText(Utf8(format.family), text));
  pango_layout_set_text(layout_.get(), utf8.data(), int(utf8.size()));
  PangoFontDescription* font = pango_font_description_new();
  pango_font_description_set_family(font, Utf8(format.family).c_str());
  pango_font_description_set_weight(font, PangoWeight(format.weight));
  pango_font_description_set_style(font, format.style == FontStyle::Normal   ? PANGO_STYLE_NORMAL
                                         : format.style == FontStyle::Italic ? PANGO_STYLE_ITALIC
                                                                             : PANGO_STYLE_OBLIQUE);
  // Absolute sizes are in pango units, so 12 pixels is set as 12 x 1024.
  pango_font_description_set_absolute_size(font, double(format.size) * PANGO_SCALE);
  pango_layout_set_font_description(layout_.get(), font);
  pango_font_description_free(font);
  // Starts with an empty attribute list so that AddAttribute always has a list to copy.
  pango_layout_set_attributes(layout_.get(), pango_attr_list_new());
  SetWordWrapping(WordWrapping::Wrap);
}

void TextLayout::SetWordWrapping(WordWrapping wrapping) {
  wrapping_ = wrapping;
  // A width of -1 tells pango not to wrap; a box of width 0 or less never wraps, whatever the
  // mode.
  const bool wraps = wrapping == WordWrapping::Wrap && maxWidth_ > 0;
  pango_layout_set_width(layout_.get(), wraps ? int(maxWidth_ * PANGO_SCALE) : -1);
  pango_layout_set_wrap(layout_.get(), PANGO_WRAP_WORD_CHAR);
}

void TextLayout::AddAttribute(PangoAttribute* attribute) {
  // The attributes are replaced by an extended copy; the list takes the attribute, and the layout
  // keeps its own reference, so the copy is unreferenced.
  PangoAttrList* list = pango_attr_list_copy(pango_layout_get_attributes(layout_.get()));
  pango_attr_list_insert(list, attribute);
  pango_layout_set_attributes(layout_.get(), list);
  pango_attr_list_unref(list);
}

void TextLayout::SetUnderline(bool underline) {
  // Passing false leaves any decoration added earlier in place.
  if (underline) AddAttribute(pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
}

void TextLayout::SetStrikethrough(bool strikethrough) {
  if (strikethrough) AddAttribute(pango_attr_strikethrough_new(true));
}

void TextLayout::SetParagraphAlignment(ParagraphAlignment alignment) { paragraph_ = alignment; }

void TextLayout::SetTextAlignment(TextAlignment alignment) {
  alignment_ = alignment;
  pango_layout_set_alignment(layout_.get(), PangoAlign(alignment));
}

Point2F TextLayout::Offset() const {
  PangoRectangle logical;
  pango_layout_get_extents(layout_.get(), nullptr, &logical);
  // A layout with a width aligns its lines itself; one without is aligned
  // as a whole inside the box.
  const float x = pango_layout_get_width(layout_.get()) > 0
                      ? 0
                      : Factor(alignment_) * (maxWidth_ - float(logical.width) / PANGO_SCALE);
  // For Far with a box 50 high and text 20 high, y is 30; text taller than the box gets a negative
  // offset.
  const float y = Factor(paragraph_) * (maxHeight_ - float(logical.height) / PANGO_SCALE);
  return {x, y};
}

TextMetrics TextLayout::GetMetrics() const {
  PangoRectangle logical;
  pango_layout_get_extents(layout_.get(), nullptr, &logical);
  const Point2F offset = Offset();
  TextMetrics metrics;
  metrics.left = offset.x + float(logical.x) / PANGO_SCALE;
  metrics.top = offset.y + float(logical.y) / PANGO_SCALE;
  // Trailing whitespace is not measured apart, so both widths are equal.
  metrics.width = metrics.widthIncludingTrailingWhitespace = float(logical.width) / PANGO_SCALE;
  metrics.height = float(logical.height) / PANGO_SCALE;
  return metrics;
}

// The layout's cluster positions in text order; a position without a run
// (a line's end) covers its line break.
std::vector<ClusterMetrics> TextLayout::GetClusterMetrics() const {
  const char* text = pango_layout_get_text(layout_.get());
  const int bytes = int(std::strlen(text));
  std::vector<int> starts;
  std::vector<float> widths;
  PangoLayoutIter* iter = pango_layout_get_iter(layout_.get());
  do {
    const int index = pango_layout_iter_get_index(iter);
    // Indices at the text's end, or not past the last kept start, are skipped, so the starts rise
    // strictly and each appears once.
    if (index >= bytes || (!starts.empty() && index <= starts.back())) continue;
    PangoRectangle logical{};
    // The rectangle starts zeroed, so a position without a run gets width 0.
    if (pango_layout_iter_get_run_readonly(iter)) pango_layout_iter_get_cluster_extents(iter, nullptr, &logical);
    starts.push_back(index);
    widths.push_back(float(logical.width) / PANGO_SCALE);
  } while (pango_layout_iter_next_cluster(iter));
  pango_layout_iter_free(iter);
  // The text's length closes the last cluster, so each length runs to the next start; "a€" has
  // starts 0, 1 and 4, giving lengths 1 and 1.
  starts.push_back(bytes);
  std::vector<ClusterMetrics> clusters(widths.size());
  for (std::size_t i = 0; i < clusters.size(); ++i)
    clusters[i] = {widths[i], Utf16Units(text + starts[i], text + starts[i + 1])};
  return clusters;
}

HRESULT TextLayout::Draw(void* context, TextRenderer& renderer, float originX,
                         float originY) const {
  const Point2F offset = Offset();
  PangoLayoutIter* iter = pango_layout_get_iter(layout_.get());
  do {
    PangoLayoutRun* run = pango_layout_iter_get_run_readonly(iter);
    // Positions without a run (line ends) carry no glyphs.
    if (!run) continue;
    PangoRectangle logical;
    pango_layout_iter_get_run_extents(iter, nullptr, &logical);
    const float x = originX + offset.x + float(logical.x) / PANGO_SCALE;
    // x comes from the run's logical left edge, and y from its line's baseline.
    const float y = originY + offset.y + float(pango_layout_iter_get_baseline(iter)) / PANGO_SCALE;
    // GlyphRun stores the layout's own font and glyph-string pointers.
    renderer.DrawGlyphRun(context, x, y, GlyphRun(run->item->analysis.font, run->glyphs));
  } while (pango_layout_iter_next_run(iter));
  pango_layout_iter_free(iter);
  return S_OK;
}

void TextLayout::Show(cairo_t* cr, Point2F origin) const {
  const Point2F offset = Offset();
  // pango_cairo_show_layout puts the layout's top-left corner at the current point, so the move
  // places the box's content at its aligned offset.
  cairo_move_to(cr, origin.x + offset.x, origin.y + offset.y);
  pango_cairo_show_layout(cr, layout_.get());
}

}  // namespace d2d
