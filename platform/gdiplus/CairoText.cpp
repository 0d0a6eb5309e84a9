// Fonts, string formats and text of the cairo implementation, over pango and
// fontconfig.
#include <fontconfig/fontconfig.h>
#include <glib/gstdio.h>
#include <pango/pangofc-fontmap.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/gdiplus/CairoGdiPlus.h"
#include "platform/gdiplus/CairoHandles.h"
#include "platform/gdiplus/SymbolFonts.h"
#include "platform/rtl/TextCompare.h"
#include "platform/rtl/TextConvert.h"

namespace gdip::cairo_impl {
namespace {

// Implements GDI+ font families, fonts, string formats and text drawing and measuring on cairo,
// with pango laying out text and fontconfig finding fonts. Every text call goes through LayOut,
// which turns the UTF-16 text (after ShownText for the family) into a UTF-8 pango layout and works
// out where its origin goes inside the GDI+ layout rectangle, padding the lines sideways. A table
// from UTF-16 unit to UTF-8 byte, kept with each layout, maps GDI+ character indices to pango byte
// indices for range and caret measuring. Family and style lookups are cached in installed_ and
// styles_. Adding a memory font clears styles_ and tells the pango font map that the configuration
// changed. Each graphics object keeps its own pango context, refreshed from its hint and cairo
// state before each layout.
constexpr double kPadPerEm = 1.0 / 6.0;  // GDI+ pads each line by this share of the em on both sides

// A null pointer gives an empty view, and a negative length means the text runs to its terminating
// zero.
std::u16string_view View(const WCHAR* text, INT length) {
  if (!text) return {};
  return length < 0 ? std::u16string_view(text) : std::u16string_view(text, size_t(length));
}

// For each UTF-16 unit of the text (and one past its end), the offset of its
// character in the text's UTF-8 form; lone surrogates take U+FFFD's 3 bytes.
std::vector<int> Utf8Offsets(std::u16string_view text) {
  // The table has one extra entry so that the end index, units, maps to the total byte length.
  std::vector<int> offsets(text.size() + 1, 0);
  int at = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    offsets[i] = at;
    const char16_t c = text[i];
    // A valid pair gives both its units the same start and takes 4 bytes. For "a" followed by a
    // surrogate pair, the offsets are 0, 1, 1, 5.
    if (rtl::IsHighSurrogate(c) && i + 1 < text.size() && rtl::IsLowSurrogate(text[i + 1])) {
      offsets[++i] = at;
      at += 4;
    } else {
      // A lone surrogate lies at or above 0x800, so it takes 3 bytes here, the same as U+FFFD. A
      // unit of 0xE9 takes 2 bytes.
      at += c < 0x80 ? 1 : c < 0x800 ? 2 : 3;
    }
  }
  offsets[text.size()] = at;
  return offsets;
}

// Inches a unit measures; 0 for units that are world units already.
double InchesPerUnit(Unit unit) {
  // Pixel, world and other units fall to 0, so PixelsAt uses emSize unchanged.
  switch (unit) {
    case UnitPoint: return 1.0 / 72.0;
    case UnitInch: return 1.0;
    case UnitDocument: return 1.0 / 300.0;
    case UnitMillimeter: return 1.0 / 25.4;
    default: return 0.0;
  }
}

// The size is absolute, in pixels times PANGO_SCALE. Only bold and italic map here, because LayOut
// adds underline and strikeout as attributes.
PangoFontDescription* Describe(const std::string& family, INT style, double pixels) {
  PangoFontDescription* d = pango_font_description_new();
  pango_font_description_set_family(d, family.c_str());
  pango_font_description_set_absolute_size(d, pixels * PANGO_SCALE);
  pango_font_description_set_weight(d, (style & FontStyleBold) ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  pango_font_description_set_style(d, (style & FontStyleItalic) ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
  return d;
}

void SetFontOptions(PangoContext* context, TextRenderingHint hint) {
  cairo_font_options_t* options = cairo_font_options_create();
  // The system default is the desktop's usual smoothing, fitted to the
  // pixel grid: the same metrics as ClearTypeGridFit, so text measures the
  // same before and after a caller picks that hint.
  const bool gridFit = hint == TextRenderingHintSystemDefault || hint == TextRenderingHintAntiAliasGridFit ||
                       hint == TextRenderingHintClearTypeGridFit || hint == TextRenderingHintSingleBitPerPixelGridFit;
  // Only the two single-bit hints turn antialiasing off. Every other hint draws with gray
  // smoothing.
  const bool mono = hint == TextRenderingHintSingleBitPerPixel || hint == TextRenderingHintSingleBitPerPixelGridFit;
  cairo_font_options_set_antialias(options, mono ? CAIRO_ANTIALIAS_NONE : CAIRO_ANTIALIAS_GRAY);
  // Hints that are not grid-fitted, such as AntiAlias, get no hinting and unhinted metrics, so
  // widths can differ slightly from those of grid-fitted hints.
  cairo_font_options_set_hint_style(options, gridFit ? CAIRO_HINT_STYLE_SLIGHT : CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(options, gridFit ? CAIRO_HINT_METRICS_ON : CAIRO_HINT_METRICS_OFF);
  pango_cairo_context_set_font_options(context, options);
  cairo_font_options_destroy(options);
}

// One string laid out as GDI+ places it in a layout rectangle.
struct LaidOut {
  // Owns the pango layout. It is built from the UTF-8 form of the shown text.
  GObjectPtr<PangoLayout> layout;
  double x = 0, y = 0;  // where the pango layout's origin goes
  // Sideways padding in pixels, which is the em size times kPadPerEm. It is added on the left and
  // the right, never above or below.
  double pad = 0;
  // Pango's logical extents of all the lines, in pango units relative to the layout origin.
  PangoRectangle logical{};
  std::vector<int> offsets;  // UTF-16 unit to byte
};

// Fills out from scratch. A null format counts as no flags with near alignment on both axes.
void LayOut(LaidOut& out, PangoContext* context, const WCHAR* text, INT length, const std::string& family, INT style,
            double pixels, const RectF& rect, const FormatImpl* format) {
  const INT flags = format ? format->flags : 0;
  const StringAlignment align = format ? format->align : StringAlignmentNear;
  const StringAlignment lineAlign = format ? format->lineAlign : StringAlignmentNear;
  // Offsets and layout both come from the shown text, which for a symbol font can differ from the
  // caller's text, so all byte indices refer to it.
  const std::u16string shown = ShownText(family, View(text, length));
  const std::string utf8 = rtl::Utf16ToUtf8(shown);
  out.offsets = Utf8Offsets(shown);
  out.layout.reset(pango_layout_new(context));
  pango_layout_set_text(out.layout.get(), utf8.c_str(), int(utf8.size()));
  PangoFontDescription* description = Describe(family, style, pixels);
  pango_layout_set_font_description(out.layout.get(), description);
  pango_font_description_free(description);
  // Attributes made this way span the whole text, so underline and strikeout cover every
  // character.
  if (style & (FontStyleUnderline | FontStyleStrikeout)) {
    PangoAttrList* attrs = pango_attr_list_new();
    if (style & FontStyleUnderline) pango_attr_list_insert(attrs, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
    if (style & FontStyleStrikeout) pango_attr_list_insert(attrs, pango_attr_strikethrough_new(true));
    pango_layout_set_attributes(out.layout.get(), attrs);
    pango_attr_list_unref(attrs);
  }
  // This pango alignment only places lines within the wrap width. Unwrapped text is positioned
  // through out.x below.
  pango_layout_set_alignment(out.layout.get(), align == StringAlignmentCenter ? PANGO_ALIGN_CENTER
                                         : align == StringAlignmentFar  ? PANGO_ALIGN_RIGHT
                                                                        : PANGO_ALIGN_LEFT);
  out.pad = pixels * kPadPerEm;
  // A width of 0 means no limit, as does NoWrap.
  const bool wrap = !(flags & StringFormatFlagsNoWrap) && rect.Width > 0;
  if (wrap) {
    // The wrap width leaves room for the padding on both sides and is at least one pixel. With a
    // width of 100 and a 12-pixel font, the padding is 2, so the lines wrap at 96 pixels.
    pango_layout_set_width(out.layout.get(), int(std::max(1.0, rect.Width - 2 * out.pad) * PANGO_SCALE));
    pango_layout_set_wrap(out.layout.get(), PANGO_WRAP_WORD_CHAR);
  }
  // The extents are read after wrapping is set, so they cover every wrapped line.
  pango_layout_get_extents(out.layout.get(), nullptr, &out.logical);
  const double lx = double(out.logical.x) / PANGO_SCALE, ly = double(out.logical.y) / PANGO_SCALE;
  const double lw = double(out.logical.width) / PANGO_SCALE, lh = double(out.logical.height) / PANGO_SCALE;
  if (wrap) {
    // A wrapped layout starts one padding in from the left edge, and pango's alignment does the
    // rest.
    out.x = rect.X + out.pad;
  } else {
    // Unwrapped, the padded box is placed whole. With lw 40, pad 2 and a centered rect of X 10 and
    // width 100, the box is 44, left is 38 and x is 40 minus lx. With a width of 0, a centered box
    // is centered on X and a far box ends at X.
    const double box = lw + 2 * out.pad;
    const double left = align == StringAlignmentCenter ? rect.X + (rect.Width - box) / 2
                        : align == StringAlignmentFar  ? rect.X + rect.Width - box
                                                       : rect.X;
    out.x = left + out.pad - lx;
  }
  // Vertical placement uses the unpadded line height. With Y 0, height 50 and lh 14, Center gives
  // a top of 18 and Far gives 36.
  const double top = lineAlign == StringAlignmentCenter ? rect.Y + (rect.Height - lh) / 2
                     : lineAlign == StringAlignmentFar  ? rect.Y + rect.Height - lh
                                                        : rect.Y;
  // Subtracting ly puts the top of the logical box, rather than the layout origin, at top.
  out.y = top - ly;
}

// The padded box of the laid-out lines, in world units.
RectF PaddedBox(const LaidOut& t) {
  // x undoes the origin shift of LayOut, so for unwrapped text the box starts at the left computed
  // there. Only the width gets padding.
  return {REAL(t.x + double(t.logical.x) / PANGO_SCALE - t.pad), REAL(t.y + double(t.logical.y) / PANGO_SCALE),
          REAL(double(t.logical.width) / PANGO_SCALE + 2 * t.pad), REAL(double(t.logical.height) / PANGO_SCALE)};
}

// Rectangles the range covers, one for each line it touches, without padding.
std::vector<RectF> RangeRects(const LaidOut& t, const std::string& text, CharacterRange range, bool trailingSpaces) {
  // text must be the layout's own UTF-8, because line indices and the trimming below index into
  // it.
  std::vector<RectF> rects;
  const int units = int(t.offsets.size()) - 1;
  // Both ends are clamped to the shown text, so a zero or negative Length, or a range past the
  // end, gives no rectangles. In a 4-unit text, First 2 with Length 9 becomes units 2 to 4.
  const int first = std::clamp(range.First, 0, units), last = std::clamp(range.First + range.Length, 0, units);
  if (last <= first) return rects;
  const int start = t.offsets[first], end = t.offsets[last];
  PangoLayoutIter* iter = pango_layout_get_iter(t.layout.get());
  do {
    PangoLayoutLine* line = pango_layout_iter_get_line_readonly(iter);
    // A line's byte span includes its trailing spaces and line break.
    int lineEnd = line->start_index + line->length;
    if (!trailingSpaces) {
      // Unless trailing spaces are measured, spaces, CR and LF are trimmed from the line end. A
      // line "ab \n" starting at 0 with length 4 ends at 2.
      while (lineEnd > line->start_index &&
             (text[lineEnd - 1] == ' ' || text[lineEnd - 1] == '\n' || text[lineEnd - 1] == '\r')) {
        --lineEnd;
      }
    }
    const int from = std::max(start, line->start_index), to = std::min(end, lineEnd);
    // In a do-while loop, continue jumps to the condition, so the iterator still moves to the next
    // line.
    if (from >= to) continue;
    PangoRectangle extents;
    pango_layout_iter_get_line_extents(iter, nullptr, &extents);
    int* ranges = nullptr;
    int count = 0;
    // Mixed-direction text can split one byte span into several x ranges, so a line can give
    // several rectangles. The pairs are in pango units and are shifted by the layout origin.
    pango_layout_line_get_x_ranges(line, from, to, &ranges, &count);
    for (int i = 0; i < count; ++i) {
      rects.push_back({REAL(t.x + double(ranges[2 * i]) / PANGO_SCALE), REAL(t.y + double(extents.y) / PANGO_SCALE),
                       REAL(double(ranges[2 * i + 1] - ranges[2 * i]) / PANGO_SCALE),
                       REAL(double(extents.height) / PANGO_SCALE)});
    }
    // Pango allocates the array, and it is freed for each line.
    g_free(ranges);
  } while (pango_layout_iter_next_line(iter));
  pango_layout_iter_free(iter);
  return rects;
}

// The families of the fonts matching the pattern, in the given sets.
bool AnyFont(FcPattern* pattern, bool systemOnly, std::vector<std::pair<int, int>>* styles = nullptr) {
  // Returns whether any font in the searched sets matches. When styles is given, the weight and
  // slant of each match are appended to it without clearing it first.
  FcConfig* config = FcConfigGetCurrent();
  const FcObjectSetPtr objects(FcObjectSetBuild(FC_FAMILY, FC_WEIGHT, FC_SLANT, nullptr));
  FcFontSet* sets[2] = {FcConfigGetFonts(config, FcSetSystem), FcConfigGetFonts(config, FcSetApplication)};
  // A single set is searched when only system fonts are wanted or when there is no application
  // set.
  int setCount = systemOnly || !sets[1] ? 1 : 2;
  // When the system set is missing, the application set takes its place, or nothing is searched if
  // both are missing.
  if (!sets[0]) sets[0] = sets[1], setCount = sets[0] ? 1 : 0;
  const FcFontSetPtr found(setCount ? FcFontSetList(config, sets, setCount, pattern, objects.get()) : nullptr);
  const bool any = found && found->nfont > 0;
  for (int i = 0; found && styles && i < found->nfont; ++i) {
    // A font that lacks a weight or a slant counts as regular and roman.
    int weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
    FcPatternGetInteger(found->fonts[i], FC_WEIGHT, 0, &weight);
    FcPatternGetInteger(found->fonts[i], FC_SLANT, 0, &slant);
    styles->emplace_back(weight, slant);
  }
  return any;
}

// Searches both system and application fonts. A face counts as bold from demibold up and as italic
// for any slant other than roman, and both must match the request. A family with only a bold face
// fails a regular request.
bool FindStyle(const std::string& family, INT style) {
  const FcPatternPtr pattern(FcPatternCreate());
  FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  std::vector<std::pair<int, int>> styles;
  AnyFont(pattern.get(), false, &styles);
  const bool bold = style & FontStyleBold, italic = style & FontStyleItalic;
  return std::any_of(styles.begin(), styles.end(), [&](const std::pair<int, int>& s) {
    return (s.first >= FC_WEIGHT_DEMIBOLD) == bold && (s.second != FC_SLANT_ROMAN) == italic;
  });
}

}  // namespace

std::string Utf8(const WCHAR* text, INT length) {
  return rtl::Utf16ToUtf8(View(text, length));
}

// With 12 points at 96 dpi this gives 12 / 72 × 96 = 16 pixels. In a pixel or world unit it gives
// 12.
double FontImpl::PixelsAt(REAL dpi) const {
  const double inches = InchesPerUnit(unit);
  return inches > 0 ? emSize * inches * dpi : emSize;
}

// A symbol font stands in as installed, in every style: its text is drawn
// as symbols from the installed fonts.
bool CairoGdiPlus::FamilyInstalled(const std::string& name) {
  // The cache key is lowercased, so lookups ignore case, and misses are cached too. Only the
  // system set is searched, so memory fonts count only through their private collection.
  if (IsSymbolFont(name)) return true;
  const std::string key = rtl::LowerCase(name);
  auto known = installed_.find(key);
  if (known != installed_.end()) return known->second;
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
  const bool any = AnyFont(pattern, true);
  FcPatternDestroy(pattern);
  installed_.emplace(key, any);
  return any;
}

bool CairoGdiPlus::HasStyle(const std::string& family, INT style) {
  if (IsSymbolFont(family)) return true;
  // Only the bold and italic bits form the key, so underline and strikeout share an entry. The
  // family is not lowercased here, unlike in FamilyInstalled.
  const auto key = std::make_pair(family, style & FontStyleBoldItalic);
  auto known = styles_.find(key);
  if (known != styles_.end()) return known->second;
  const bool found = FindStyle(family, style);
  styles_.emplace(key, found);
  return found;
}

// The context is created on first use. Font options are rebuilt only when the hint has changed
// since they were last set.
PangoContext* CairoGdiPlus::ContextFor(GraphicsImpl& g) {
  if (!g.pango) {
    g.pango = pango_font_map_create_context(fontMap_);
    SetFontOptions(g.pango, g.hint);
  } else if (g.pangoHint != g.hint) {
    SetFontOptions(g.pango, g.hint);
  }
  g.pangoHint = g.hint;
  // Run on every call, so that each layout follows the current target and transform of g.cr.
  pango_cairo_update_context(g.cr, g.pango);
  return g.pango;
}

// --- families and fonts -------------------------------------------------------

Status CairoGdiPlus::GdipCreateFontFamilyFromName(const WCHAR* name, GpFontCollection* collection,
                                                  GpFontFamily** family) {
  auto* privateFonts = collection ? As<CollectionImpl>(collection) : nullptr;
  // A collection that is not a CollectionImpl is rejected before *family is touched.
  if (!name || !family || (collection && !privateFonts)) return InvalidParameter;
  *family = nullptr;
  const std::string wanted = Utf8(name, -1);
  bool found = false;
  if (privateFonts) {
    // Private families match case-insensitively in ASCII. The new family keeps the spelling the
    // caller used.
    found = std::any_of(privateFonts->families.begin(), privateFonts->families.end(),
                        [&](const std::string& f) { return g_ascii_strcasecmp(f.c_str(), wanted.c_str()) == 0; });
  } else {
    // An empty name is never found among the installed fonts.
    found = !wanted.empty() && FamilyInstalled(wanted);
  }
  if (!found) return FontFamilyNotFound;
  auto* f = new FamilyImpl;
  f->name = wanted;
  *family = f;
  return Ok;
}

// The first family fontconfig's configuration prefers for "sans-serif" that
// is installed; its own matching would rank by language first.
Status CairoGdiPlus::GdipGetGenericFontFamilySansSerif(GpFontFamily** family) {
  if (!family) return InvalidParameter;
  *family = nullptr;
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
  // Substitution expands the generic name into the configured list of families, in order of
  // preference.
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  std::string chosen;
  FcChar8* name = nullptr;
  // The loop stops at the first installed family. The name is copied into chosen before the
  // pattern that owns it is destroyed.
  for (int i = 0; chosen.empty() && FcPatternGetString(pattern, FC_FAMILY, i, &name) == FcResultMatch; ++i) {
    if (FamilyInstalled(reinterpret_cast<const char*>(name))) chosen = reinterpret_cast<const char*>(name);
  }
  FcPatternDestroy(pattern);
  if (chosen.empty()) return FontFamilyNotFound;
  auto* f = new FamilyImpl;
  f->name = chosen;
  *family = f;
  return Ok;
}

Status CairoGdiPlus::GdipCloneFontFamily(GpFontFamily* family, GpFontFamily** clone) {
  auto* f = As<FamilyImpl>(family);
  if (!f || !clone) return InvalidParameter;
  auto* copy = new FamilyImpl;
  copy->name = f->name;
  *clone = copy;
  return Ok;
}

// name receives at most 32 units including the terminating zero.
Status CairoGdiPlus::GdipGetFamilyName(const GpFontFamily* family, WCHAR* name, LANGID) {
  auto* f = As<FamilyImpl>(family);
  if (!f || !name) return InvalidParameter;
  const std::u16string wide = rtl::Utf8ToUtf16(f->name);
  // Names longer than 31 units are cut. A 40-unit name gives 31 units plus a zero, so the buffer
  // must hold 32.
  const size_t n = std::min<size_t>(wide.size(), 31);
  std::copy_n(wide.begin(), n, name);
  name[n] = 0;
  return Ok;
}

Status CairoGdiPlus::GdipIsStyleAvailable(const GpFontFamily* family, INT style, BOOL* available) {
  auto* f = As<FamilyImpl>(family);
  if (!f || !available) return InvalidParameter;
  *available = HasStyle(f->name, style) ? 1 : 0;
  return Ok;
}

Status CairoGdiPlus::GdipDeleteFontFamily(GpFontFamily* family) { return DeleteAs<FamilyImpl>(family); }

Status CairoGdiPlus::GdipCreateFont(const GpFontFamily* family, REAL emSize, INT style, Unit unit, GpFont** font) {
  auto* f = As<FamilyImpl>(family);
  // A NaN or non-positive size fails the comparison. Display units are rejected.
  if (!f || !font || !(emSize > 0) || unit == UnitDisplay) return InvalidParameter;
  *font = nullptr;
  // The style check comes before allocating, so *font stays null on failure.
  if (!HasStyle(f->name, style)) return FontStyleNotFound;
  auto* result = new FontImpl;
  result->family = f->name;
  result->emSize = emSize;
  result->style = style;
  result->unit = unit;
  *font = result;
  return Ok;
}

Status CairoGdiPlus::GdipDeleteFont(GpFont* font) { return DeleteAs<FontImpl>(font); }

Status CairoGdiPlus::GdipNewPrivateFontCollection(GpFontCollection** collection) {
  if (!collection) return InvalidParameter;
  *collection = new CollectionImpl;
  return Ok;
}

// Fontconfig reads fonts from files only: the bytes go to a temporary file
// that lives as long as this object.
Status CairoGdiPlus::GdipPrivateAddMemoryFont(GpFontCollection* collection, const void* memory, INT length) {
  auto* c = As<CollectionImpl>(collection);
  if (!c || !memory || length <= 0) return InvalidParameter;
  gchar* path = nullptr;
  // The file descriptor is closed before fontconfig reads the file by its path.
  const int fd = g_file_open_tmp("esctool-font-XXXXXX", &path, nullptr);
  if (fd < 0) return Win32Error;
  // The path string is freed when this returns, and file keeps its own copy.
  const rtl::THandle<gchar, g_free> heldPath(path);
  // A short write reports Win32Error. A file that was written but is unreadable, has no family or
  // cannot be added is removed and reports NotTrueTypeFont.
  const bool written = write(fd, memory, size_t(length)) == length;
  close(fd);
  std::string file = path;
  int faces = 0;
  const FcPatternPtr query(
      written ? FcFreeTypeQuery(reinterpret_cast<const FcChar8*>(file.c_str()), 0, nullptr, &faces) : nullptr);
  FcChar8* family = nullptr;
  if (!query || FcPatternGetString(query.get(), FC_FAMILY, 0, &family) != FcResultMatch ||
      !FcConfigAppFontAddFile(FcConfigGetCurrent(), reinterpret_cast<const FcChar8*>(file.c_str()))) {
    std::remove(file.c_str());
    return written ? NotTrueTypeFont : Win32Error;
  }
  c->families.emplace_back(reinterpret_cast<const char*>(family));
  memoryFontFiles_.push_back(file);
  // New faces can add styles to cached families, so cached style answers are dropped. installed_
  // is kept because it reflects system fonts only.
  styles_.clear();
  // Makes pango reload its fonts so that later layouts can use the added file.
  pango_fc_font_map_config_changed(PANGO_FC_FONT_MAP(fontMap_));
  return Ok;
}

Status CairoGdiPlus::GdipDeletePrivateFontCollection(GpFontCollection** collection) {
  if (!collection) return InvalidParameter;
  auto* c = As<CollectionImpl>(*collection);
  if (!c) return InvalidParameter;
  delete c;
  *collection = nullptr;
  return Ok;
}

// --- string formats -------------------------------------------------------

Status CairoGdiPlus::GdipCreateStringFormat(INT flags, LANGID, GpStringFormat** format) {
  if (!format) return InvalidParameter;
  auto* f = new FormatImpl;
  // Alignments keep the defaults of FormatImpl.
  f->flags = flags;
  *format = f;
  return Ok;
}

Status CairoGdiPlus::GdipGetStringFormatFlags(const GpStringFormat* format, INT* flags) {
  return GetField(format, &FormatImpl::flags, flags);
}

Status CairoGdiPlus::GdipSetStringFormatFlags(GpStringFormat* format, INT flags) {
  auto* f = As<FormatImpl>(format);
  if (!f) return InvalidParameter;
  f->flags = flags;
  return Ok;
}

Status CairoGdiPlus::GdipSetStringFormatAlign(GpStringFormat* format, StringAlignment align) {
  auto* f = As<FormatImpl>(format);
  // Rejects values outside the enum's range.
  if (!f || align < StringAlignmentNear || align > StringAlignmentFar) return InvalidParameter;
  f->align = align;
  return Ok;
}

Status CairoGdiPlus::GdipSetStringFormatLineAlign(GpStringFormat* format, StringAlignment align) {
  auto* f = As<FormatImpl>(format);
  if (!f || align < StringAlignmentNear || align > StringAlignmentFar) return InvalidParameter;
  f->lineAlign = align;
  return Ok;
}

Status CairoGdiPlus::GdipSetStringFormatMeasurableCharacterRanges(GpStringFormat* format, INT count,
                                                                  const CharacterRange* ranges) {
  auto* f = As<FormatImpl>(format);
  // More than 32 ranges reports ValueOverflow even before the format is checked. A count of 0 with
  // no array stores an empty list.
  if (!f || count < 0 || count > 32 || (count > 0 && !ranges)) return count > 32 ? ValueOverflow : InvalidParameter;
  f->ranges.assign(ranges, ranges + count);
  return Ok;
}

Status CairoGdiPlus::GdipGetStringFormatMeasurableCharacterRangeCount(const GpStringFormat* format, INT* count) {
  auto* f = As<FormatImpl>(format);
  if (!f || !count) return InvalidParameter;
  *count = INT(f->ranges.size());
  return Ok;
}

Status CairoGdiPlus::GdipDeleteStringFormat(GpStringFormat* format) { return DeleteAs<FormatImpl>(format); }

// --- text -------------------------------------------------------------------

Status CairoGdiPlus::GdipDrawString(GpGraphics* graphics, const WCHAR* text, INT length, const GpFont* font,
                                    const RectF* layout, const GpStringFormat* format, const GpBrush* brush) {
  auto* g = As<GraphicsImpl>(graphics);
  auto* f = As<FontImpl>(font);
  auto* fmt = format ? As<FormatImpl>(format) : nullptr;
  const BrushData* b = Brush(brush);
  if (!g || !f || !b || !text || !layout || (format && !fmt)) return InvalidParameter;
  // An empty string, or text starting with a zero, draws nothing and succeeds, and no layout is
  // built.
  if (length == 0 || text[0] == 0) return Ok;
  LaidOut laid;
  // The font size is converted with the vertical dpi.
  LayOut(laid, ContextFor(*g), text, length, f->family, f->style, f->PixelsAt(g->dpiY), *layout, fmt);
  cairo_pattern_t* pattern = b->CreatePattern();
  // A brush that yields no pattern draws nothing and still reports Ok.
  if (!pattern) return Ok;
  cairo_t* cr = g->cr;
  // The save and restore pair limits the clip and source to this call.
  cairo_save(cr);
  const INT flags = fmt ? fmt->flags : 0;
  // The clip is applied only when the rectangle has a positive size and NoClip is not set.
  if (!(flags & StringFormatFlagsNoClip) && layout->Width > 0 && layout->Height > 0) {
    cairo_new_path(cr);
    cairo_rectangle(cr, layout->X, layout->Y, layout->Width, layout->Height);
    cairo_clip(cr);
  }
  cairo_set_source(cr, pattern);
  // The pattern can be released here because the cairo context holds its own reference.
  cairo_pattern_destroy(pattern);
  cairo_new_path(cr);
  cairo_move_to(cr, laid.x, laid.y);
  // A translucent brush is drawn to a group first and then painted with the alpha, so overlapping
  // glyphs are not darkened twice.
  if (b->alpha < 1) {
    cairo_push_group(cr);
    pango_cairo_show_layout(cr, laid.layout.get());
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, b->alpha);
  } else {
    pango_cairo_show_layout(cr, laid.layout.get());
  }
  cairo_restore(cr);
  return Ok;
}

Status CairoGdiPlus::GdipMeasureString(GpGraphics* graphics, const WCHAR* text, INT length, const GpFont* font,
                                       const RectF* layout, const GpStringFormat* format, RectF* bounds,
                                       INT* codepointsFitted, INT* linesFilled) {
  auto* g = As<GraphicsImpl>(graphics);
  auto* f = As<FontImpl>(font);
  auto* fmt = format ? As<FormatImpl>(format) : nullptr;
  if (!g || !f || !text || !layout || !bounds || (format && !fmt)) return InvalidParameter;
  LaidOut laid;
  LayOut(laid, ContextFor(*g), text, length, f->family, f->style, f->PixelsAt(g->dpiY), *layout, fmt);
  // Empty means the shown text has no units, and then the box collapses to the rectangle's corner.
  const bool empty = laid.offsets.size() <= 1;
  *bounds = empty ? RectF{layout->X, layout->Y, 0, 0} : PaddedBox(laid);
  // This counts every unit of the shown text, even when lines fall outside the rectangle.
  if (codepointsFitted) *codepointsFitted = INT(laid.offsets.size() - 1);
  if (linesFilled) *linesFilled = empty ? 0 : pango_layout_get_line_count(laid.layout.get());
  return Ok;
}

Status CairoGdiPlus::GdipMeasureCharacterRanges(GpGraphics* graphics, const WCHAR* text, INT length, const GpFont* font,
                                                const RectF* layout, const GpStringFormat* format, INT regionCount,
                                                GpRegion** regions) {
  auto* g = As<GraphicsImpl>(graphics);
  auto* f = As<FontImpl>(font);
  auto* fmt = As<FormatImpl>(format);
  // The format is required here, and regionCount must equal the number of stored ranges.
  if (!g || !f || !text || !layout || !fmt || !regions || regionCount != INT(fmt->ranges.size())) {
    return InvalidParameter;
  }
  // Every region is checked before any is changed.
  for (INT i = 0; i < regionCount; ++i) {
    if (!As<RegionImpl>(regions[i])) return InvalidParameter;
  }
  LaidOut laid;
  LayOut(laid, ContextFor(*g), text, length, f->family, f->style, f->PixelsAt(g->dpiY), *layout, fmt);
  // The layout's own text is what the byte offsets index.
  const std::string utf8 = pango_layout_get_text(laid.layout.get());
  const bool trailing = fmt->flags & StringFormatFlagsMeasureTrailingSpaces;
  for (INT i = 0; i < regionCount; ++i) {
    auto* region = As<RegionImpl>(regions[i]);
    // Each region becomes the list of line rectangles, which is empty for an empty or out-of-range
    // range.
    region->kind = RegionImpl::Kind::Rects;
    region->rects = RangeRects(laid, utf8, fmt->ranges[i], trailing);
  }
  return Ok;
}

Status CairoGdiPlus::GdipMeasureCaretOffsets(GpGraphics* graphics, const WCHAR* text, INT length, const GpFont* font,
                                             const GpStringFormat* format, REAL* offsets) {
  auto* g = As<GraphicsImpl>(graphics);
  auto* f = As<FontImpl>(font);
  auto* fmt = format ? As<FormatImpl>(format) : nullptr;
  if (!g || !f || !text || !offsets || (format && !fmt)) return InvalidParameter;
  // Only the flags are copied, with NoWrap added, so alignment is near and the zero rectangle
  // places the layout at the origin.
  FormatImpl oneLine;
  oneLine.flags = (fmt ? fmt->flags : 0) | StringFormatFlagsNoWrap;
  LaidOut laid;
  LayOut(laid, ContextFor(*g), text, length, f->family, f->style, f->PixelsAt(g->dpiY), RectF{}, &oneLine);
  const int bytes = laid.offsets.back();
  // The x of each character's start, by its byte; the end takes the last
  // character's far edge.
  std::vector<int> xAt(size_t(bytes) + 1, 0);
  PangoLayoutIter* iter = pango_layout_get_iter(laid.layout.get());
  int first = 0, end = 0;
  bool any = false;
  do {
    const int index = pango_layout_iter_get_index(iter);
    // The iterator's final position is the end of the text, which has no character, so it is
    // skipped, and continue still moves to the next one.
    if (index >= bytes) continue;
    PangoRectangle extents;
    pango_layout_iter_get_char_extents(iter, &extents);
    // Only the first byte of each character is set. The offset table only points at first bytes,
    // so the others are never read.
    xAt[size_t(index)] = extents.x;
    // Offsets are measured from the leftmost character start, so the first caret usually sits at
    // 0.
    if (!any || extents.x < first) first = extents.x;
    end = std::max(end, extents.x + extents.width);
    any = true;
  } while (pango_layout_iter_next_char(iter));
  pango_layout_iter_free(iter);
  xAt[size_t(bytes)] = end;
  // A symbol font's shown text may differ in length: extra units take the end.
  const size_t units = View(text, length).size();
  // units + 1 values are written, so offsets must hold that many. For "ab" this gives 0, the x of
  // b, and the far edge of b.
  for (size_t i = 0; i <= units; ++i) {
    // When the shown text is shorter than the caller's, the remaining units take the byte length
    // and so the end x.
    const int byte = i < laid.offsets.size() ? laid.offsets[i] : bytes;
    offsets[i] = REAL(double(xAt[size_t(byte)] - first) / PANGO_SCALE);
  }
  return Ok;
}

// The glyph outlines become closed figures of the path, at emSize world units.
Status CairoGdiPlus::GdipAddPathString(GpPath* path, const WCHAR* text, INT length, const GpFontFamily* family,
                                       INT style, REAL emSize, const RectF* layout, const GpStringFormat* format) {
  auto* p = As<PathImpl>(path);
  auto* f = As<FamilyImpl>(family);
  auto* fmt = format ? As<FormatImpl>(format) : nullptr;
  if (!p || !f || !text || !layout || !(emSize > 0) || (format && !fmt)) return InvalidParameter;
  // The scratch context is made once and uses unhinted, non-grid-fitted metrics, so outlines scale
  // without snapping to pixels.
  if (!scratch_) {
    scratch_ = pango_font_map_create_context(fontMap_);
    SetFontOptions(scratch_, TextRenderingHintAntiAlias);
  }
  LaidOut laid;
  // emSize is used directly as the pixel size, so the outlines come out in emSize world units.
  LayOut(laid, scratch_, text, length, f->name, style, emSize, *layout, fmt);
  // A 1×1 surface only gives the cairo context a target. Nothing is drawn, and only the path is
  // collected.
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
  cairo_t* cr = cairo_create(surface);
  cairo_move_to(cr, laid.x, laid.y);
  pango_cairo_layout_path(cr, laid.layout.get());
  cairo_path_t* outline = cairo_copy_path(cr);
  // Cleared so that the first glyph starts a new figure instead of joining whatever figure the
  // path already has open.
  p->figureOpen = false;
  bool pendingMove = false;
  PointF move;
  // Each element spans header.length entries, its header followed by its points.
  for (int i = 0; i < outline->num_data; i += outline->data[i].header.length) {
    const cairo_path_data_t* d = &outline->data[i];
    auto pt = [d](int k) { return PointF{REAL(d[k].point.x), REAL(d[k].point.y)}; };
    switch (d->header.type) {
      case CAIRO_PATH_MOVE_TO:
        p->figureOpen = false;
        // The move is only recorded here. It is applied once a segment follows, so a move with no
        // segment adds no point.
        pendingMove = true;
        move = pt(1);
        break;
      case CAIRO_PATH_LINE_TO:
      case CAIRO_PATH_CURVE_TO:
        // The pending move point is handed to ContinueAt before the first segment of its figure.
        if (pendingMove) p->ContinueAt(move), pendingMove = false;
        if (d->header.type == CAIRO_PATH_LINE_TO) {
          p->AddLinePoint(pt(1));
        } else {
          // The two control points and the end point of the curve are appended as Bezier points.
          for (int k = 1; k <= 3; ++k) p->points.push_back(pt(k)), p->types.push_back(PathPointTypeBezier);
        }
        break;
      case CAIRO_PATH_CLOSE_PATH: p->CloseFigure(); break;
    }
  }
  // Leaves no open figure, so the next figure added to the path starts fresh.
  p->figureOpen = false;
  cairo_path_destroy(outline);
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  return Ok;
}

}  // namespace gdip::cairo_impl
