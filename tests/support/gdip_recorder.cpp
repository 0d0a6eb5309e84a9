/*
 * Wraps each GdiPlus call so that it is logged as a GdipCall holding its name, its argument text
 * and its status, then handed to the inner implementation unless a failure has been queued for it.
 * Record formats every argument before the call with In, runs the call through Pass, then lets Out
 * replace the text of output arguments with their values after the call. NameOf names handles such
 * as "pen2", numbering them per kind in order of first sight. A successful Delete or Dispose call
 * drops the name of its first handle. Functions whose arguments need special formatting are
 * written by hand after the macro expansion.
 */
#include "tests/support/gdip_recorder.h"

#include <charconv>
#include <cstdio>
#include <optional>

#include "platform/rtl/TextConvert.h"

namespace gdip {
namespace {

// printf's %g, but with "." whatever the process locale.
std::string Num(double v) {
  char text[32];
  // to_chars in general format with precision 6 gives %g's output, e.g. 0.5 → "0.5" and 1234567 →
  // "1.23457e+06", and it never consults the locale; 32 chars hold any such result.
  return std::string(text, std::to_chars(text, text + sizeof text, v, std::chars_format::general, 6).ptr);
}

std::string Hex(std::uint32_t v) {
  char text[16];
  // Pads to eight uppercase hex digits, e.g. 0xFF → "000000FF".
  std::snprintf(text, sizeof text, "%08X", v);
  return text;
}

std::string Quoted(const WCHAR* s, INT length) {
  if (!s) return "null";
  // A negative length means the text is NUL-terminated, as GDI+ callers pass -1; otherwise exactly
  // `length` UTF-16 units are converted, so embedded NULs are kept.
  return "\"" + rtl::Utf16ToUtf8(length < 0 ? std::u16string_view(s) : std::u16string_view(s, size_t(length))) + "\"";
}

// Each overload gives one handle type its log prefix. The Handle concept below also depends on
// these overloads.
const char* KindOf(const GpGraphics*) {
  return "graphics";
}
const char* KindOf(const GpPen*) {
  return "pen";
}
const char* KindOf(const GpBrush*) {
  return "brush";
}
const char* KindOf(const GpPath*) {
  return "path";
}
const char* KindOf(const GpRegion*) {
  return "region";
}
const char* KindOf(const GpMatrix*) {
  return "matrix";
}
const char* KindOf(const GpImage*) {
  return "image";
}
const char* KindOf(const GpImageAttributes*) {
  return "attributes";
}
const char* KindOf(const GpFontFamily*) {
  return "family";
}
const char* KindOf(const GpFont*) {
  return "font";
}
const char* KindOf(const GpFontCollection*) {
  return "collection";
}
const char* KindOf(const GpStringFormat*) {
  return "format";
}

// Handle<T> holds exactly when some KindOf accepts a const T*, so adding an overload above is what
// makes a new handle type get a name in the log.
template <class T>
concept Handle = requires(const T* h) {
  KindOf(h);
};

// Inputs, described before the call.
struct In {
  // Used to name handles and to read matrix elements from the inner implementation.
  GdipRecorder& r;
  std::string operator()(double v) const { return Num(v); }
  std::string operator()(float v) const { return Num(v); }
  std::string operator()(int v) const { return std::to_string(v); }
  std::string operator()(unsigned v) const { return std::to_string(v); }
  std::string operator()(std::uintptr_t v) const { return std::to_string(v); }
  // Enums are logged by numeric value, e.g. an interpolation mode of 5 gives "5".
  template <class E>
  requires std::is_enum_v<E> std::string operator()(E v) const { return std::to_string(int(v)); }
  std::string operator()(const WCHAR* s) const { return Quoted(s, -1); }
  std::string operator()(const PointF* p) const { return p ? "(" + Num(p->X) + "," + Num(p->Y) + ")" : "null"; }
  std::string operator()(const RectF* p) const {
    return p ? "(" + Num(p->X) + "," + Num(p->Y) + "," + Num(p->Width) + "," + Num(p->Height) + ")" : "null";
  }
  std::string operator()(const Rect* p) const {
    return p ? "(" + std::to_string(p->X) + "," + std::to_string(p->Y) + "," + std::to_string(p->Width) + "," +
                   std::to_string(p->Height) + ")"
             : "null";
  }
  std::string operator()(const GpMatrix* m) const {
    if (!m) return "null";
    REAL e[6];
    // Reads through Inner() rather than through the recorder, so formatting adds no
    // GdipGetMatrixElements entry to the log; if the read fails, the matrix is shown by its handle
    // name instead.
    if (r.Inner().GdipGetMatrixElements(m, e) != Ok) return r.NameOf(m, "matrix");
    std::string out = "[";
    // Comma-joined elements, e.g. the identity gives "[1,0,0,1,0,0]".
    for (int i = 0; i < 6; ++i) out += (i ? "," : "") + Num(e[i]);
    return out + "]";
  }
  std::string operator()(const ColorMatrix* m) const {
    if (!m) return "null";
    std::string out = "{";
    // Only entries that differ from the identity are written, so an identity matrix reads "{}" and
    // one whose m[3][3] is 0.5 reads "{m33=0.5}"; out.size() > 1 tests whether anything has
    // followed the "{" yet.
    for (int i = 0; i < 5; ++i)
      for (int j = 0; j < 5; ++j)
        if (m->m[i][j] != (i == j ? 1.0f : 0.0f))
          out += (out.size() > 1 ? "," : "") + ("m" + std::to_string(i)) + std::to_string(j) + "=" + Num(m->m[i][j]);
    return out + "}";
  }
  std::string operator()(const EncoderParameters* p) const {
    if (!p) return "null";
    std::string out = "{";
    for (UINT i = 0; i < p->Count; ++i) {
      const EncoderParameter& e = p->Parameter[i];
      out += i ? "," : "";
      // Only the quality GUID is named. A value is shown only for long-typed parameters, where it
      // is read as one UINT.
      out += e.Guid == EncoderQuality ? "quality" : "?";
      if (e.Value && e.Type == EncoderParameterValueTypeLong)
        out += "=" + std::to_string(*static_cast<const UINT*>(e.Value));
    }
    return out + "}";
  }
  // Only Data1 is shown, e.g. "{557CF401}" for a CLSID whose first field is that.
  std::string operator()(const CLSID* c) const { return c ? "{" + Hex(c->Data1) + "}" : "null"; }
  std::string operator()(const GdiplusStartupInput* i) const {
    return i ? "{" + std::to_string(i->GdiplusVersion) + "}" : "null";
  }
  std::string operator()(HDC dc) const { return dc ? "hdc" : "null"; }
  std::string operator()(IStream* s) const { return s ? "stream" : "null"; }
  std::string operator()(const void* p) const { return p ? "ptr" : "null"; }
  // A handle seen here for the first time is given its name now, so numbering follows the order in
  // which arguments are formatted.
  template <Handle T>
  std::string operator()(const T* h) const {
    return h ? r.NameOf(h, KindOf(h)) : "null";
  }
  // Outputs are described after the call.
  template <class T>
  std::string operator()(T**) const {
    return "";
  }
  std::string operator()(REAL*) const { return ""; }
  std::string operator()(INT*) const { return ""; }
  std::string operator()(UINT*) const { return ""; }
  std::string operator()(RectF*) const { return ""; }
  std::string operator()(InterpolationMode*) const { return ""; }
  std::string operator()(TextRenderingHint*) const { return ""; }
  std::string operator()(std::uintptr_t*) const { return ""; }
  // BitmapData has no Out overload, so its entry stays "data".
  std::string operator()(BitmapData*) const { return "data"; }
};

// Outputs, described after the call; nullopt for inputs.
struct Out {
  GdipRecorder& r;
  template <class T>
  std::optional<std::string> operator()(const T&) const {
    return std::nullopt;
  }
  template <Handle T>
  std::optional<std::string> operator()(T** h) const {
    // A handle written by the call, such as a created object, is named here.
    return h && *h ? r.NameOf(*h, KindOf(*h)) : "null";
  }
  std::optional<std::string> operator()(REAL* v) const { return v ? Num(*v) : "null"; }
  std::optional<std::string> operator()(INT* v) const { return v ? std::to_string(*v) : "null"; }
  std::optional<std::string> operator()(UINT* v) const { return v ? std::to_string(*v) : "null"; }
  std::optional<std::string> operator()(InterpolationMode* v) const { return v ? std::to_string(int(*v)) : "null"; }
  std::optional<std::string> operator()(TextRenderingHint* v) const { return v ? std::to_string(int(*v)) : "null"; }
  std::optional<std::string> operator()(std::uintptr_t* v) const { return v ? std::to_string(*v) : "null"; }
  // Prints the filled rectangle the same way an input rectangle is printed.
  std::optional<std::string> operator()(RectF* p) const { return In{r}(static_cast<const RectF*>(p)); }
};

template <class T>
const void* FirstHandle(T* h) {
  // A handle pointer is its own first handle. For a pointer to a pointer, the pointee is used, so
  // a delete call taking the handle's address still frees the right name.
  if constexpr (Handle<T>)
    return h;
  else if constexpr (std::is_pointer_v<T>)
    return h ? *h : nullptr;  // GdipDeletePrivateFontCollection
  else
    return nullptr;
}
// Catches arguments passed by value, which are never handles.
template <class T>
const void* FirstHandle(const T&) {
  return nullptr;
}

bool Frees(const std::string& name) {
  // rfind with start position 0 only matches at the front, so this is a starts-with test.
  return name.rfind("GdipDelete", 0) == 0 || name.rfind("GdipDispose", 0) == 0;
}

std::string Join(const std::vector<std::string>& parts) {
  std::string out;
  for (const std::string& p : parts) out += (out.empty() ? "" : ", ") + p;
  return out;
}

std::string Blend(const ARGB* colors, const REAL* positions, INT count) {
  std::string out = "[";
  // Pairs are written as colour@position, e.g. "[FFFF0000@0 FF0000FF@1]"; a null array gives "[]".
  for (INT i = 0; colors && positions && i < count; ++i)
    out += (i ? " " : "") + Hex(colors[i]) + "@" + Num(positions[i]);
  return out + "]";
}

}  // namespace

// The first pen gives "pen1" and the next new one "pen2". Counters are never reset, even by Clear
// or Forget, so an address reused after a delete gets a fresh number.
std::string GdipRecorder::NameOf(const void* handle, const char* kind) {
  auto found = names_.find(handle);
  if (found != names_.end()) return found->second;
  // counters_[kind] starts at 0 on first use, so numbering begins at 1.
  std::string name = kind + std::to_string(++counters_[kind]);
  names_.emplace(handle, name);
  return name;
}

std::vector<GdipCall> GdipRecorder::CallsTo(const std::string& name) const {
  std::vector<GdipCall> out;
  for (const GdipCall& c : calls_) {
    if (c.name == name) out.push_back(c);
  }
  return out;
}

std::vector<std::string> GdipRecorder::Names() const {
  std::vector<std::string> out;
  for (const GdipCall& c : calls_) out.push_back(c.name);
  return out;
}

template <class Call>
Status GdipRecorder::Pass(const char* name, Call call) {
  // When a failure is queued, its status is returned without running the call, and one use is
  // spent. Fail(name, s, 2) makes the next two calls return s, and the third reaches the inner
  // implementation. The entry is erased once its count drops to zero or below.
  auto due = failures_.find(name);
  if (due == failures_.end()) return call();
  const Status status = due->second.first;
  if (--due->second.second <= 0) failures_.erase(due);
  return status;
}

template <class Call, class... Args>
Status GdipRecorder::Record(const char* name, Call call, Args... args) {
  // Inputs are formatted before the call, because a delete frees the handle and a call may change
  // what a pointer shows. Braced-list expansion evaluates left to right, so handles are numbered
  // in argument order.
  std::vector<std::string> before{In{*this}(args)...};
  const void* first = nullptr;
  ((first = first ? first : FirstHandle(args)), ...);
  const Status status = Pass(name, call);
  // Outputs are read even when Pass skipped the call, and then they show what the caller left.
  std::vector<std::optional<std::string>> after{Out{*this}(args)...};
  for (size_t i = 0; i < before.size(); ++i) {
    if (after[i]) before[i] = *after[i];
  }
  // The name is dropped only after a successful free, and after this call's text already holds it;
  // a failed delete keeps the name.
  if (Frees(name) && status == Ok && first) Forget(first);
  calls_.push_back({name, Join(before), status});
  return status;
}

// Strips the parentheses from the argument list so that it becomes Record's trailing arguments.
#define GDIP_EXPAND(...) __VA_ARGS__
// Each generated override captures its parameters by reference and forwards them unchanged to
// inner_.
#define GDIP_RECORD(name, params, args)                             \
  Status GdipRecorder::name params {                                \
    return Record(                                                  \
        #name, [&] { return inner_.name args; }, GDIP_EXPAND args); \
  }
// Functions listed this way expand to nothing here; their bodies follow below.
#define GDIP_BY_HAND(name, params, args)
GDIP_FUNCTIONS(GDIP_RECORD, GDIP_BY_HAND)
#undef GDIP_RECORD
#undef GDIP_BY_HAND

Status GdipRecorder::GdipGetMatrixElements(const GpMatrix* matrix, REAL* elements) {
  // Logs only the matrix. Formatting it reads through Inner(), so this override is not re-entered,
  // and the elements it fills are not logged.
  const Status s = Pass("GdipGetMatrixElements", [&] { return inner_.GdipGetMatrixElements(matrix, elements); });
  calls_.push_back({"GdipGetMatrixElements", In{*this}(matrix), s});
  return s;
}

Status GdipRecorder::GdipSetPenDashArray(GpPen* pen, const REAL* dashes, INT count) {
  std::string list = "[";
  // Dashes are listed before the count, e.g. "pen1, [2 1], 2"; null dashes give "[]".
  for (INT i = 0; dashes && i < count; ++i) list += (i ? " " : "") + Num(dashes[i]);
  const std::string args = Join({In{*this}(pen), list + "]", std::to_string(count)});
  const Status s = Pass("GdipSetPenDashArray", [&] { return inner_.GdipSetPenDashArray(pen, dashes, count); });
  calls_.push_back({"GdipSetPenDashArray", args, s});
  return s;
}

Status GdipRecorder::GdipSetLinePresetBlend(GpLineGradient* brush, const ARGB* colors, const REAL* positions,
                                            INT count) {
  // The colours and positions are paired by Blend and followed by the count.
  const std::string args = Join({In{*this}(brush), Blend(colors, positions, count), std::to_string(count)});
  const Status s =
      Pass("GdipSetLinePresetBlend", [&] { return inner_.GdipSetLinePresetBlend(brush, colors, positions, count); });
  calls_.push_back({"GdipSetLinePresetBlend", args, s});
  return s;
}

Status GdipRecorder::GdipSetPathGradientPresetBlend(GpPathGradient* brush, const ARGB* colors, const REAL* positions,
                                                    INT count) {
  const std::string args = Join({In{*this}(brush), Blend(colors, positions, count), std::to_string(count)});
  const Status s = Pass("GdipSetPathGradientPresetBlend",
                        [&] { return inner_.GdipSetPathGradientPresetBlend(brush, colors, positions, count); });
  calls_.push_back({"GdipSetPathGradientPresetBlend", args, s});
  return s;
}

Status GdipRecorder::GdipGetPathData(GpPath* path, GpPathData* data) {
  const Status s = Pass("GdipGetPathData", [&] { return inner_.GdipGetPathData(path, data); });
  // Only the path is logged; the filled GpPathData is not shown.
  calls_.push_back({"GdipGetPathData", In{*this}(path), s});
  return s;
}

Status GdipRecorder::GdipGetImageEncoders(UINT count, UINT size, ImageCodecInfo* encoders) {
  const Status s = Pass("GdipGetImageEncoders", [&] { return inner_.GdipGetImageEncoders(count, size, encoders); });
  // Only the count and the byte size are logged, not the filled codec entries.
  calls_.push_back({"GdipGetImageEncoders", Join({std::to_string(count), std::to_string(size)}), s});
  return s;
}

Status GdipRecorder::GdipGetFamilyName(const GpFontFamily* family, WCHAR* name, LANGID language) {
  const Status s = Pass("GdipGetFamilyName", [&] { return inner_.GdipGetFamilyName(family, name, language); });
  calls_.push_back(
      {"GdipGetFamilyName", Join({In{*this}(family), s == Ok ? Quoted(name, -1) : "", std::to_string(language)}), s});
  return s;
}

Status GdipRecorder::GdipSetStringFormatMeasurableCharacterRanges(GpStringFormat* format, INT count,
                                                                  const CharacterRange* ranges) {
  std::string list = "[";
  for (INT i = 0; ranges && i < count; ++i) {
    // Each range is written as First+Length, e.g. {0,3} and {5,2} give "[0+3 5+2]".
    list += (i ? " " : "") + std::to_string(ranges[i].First) + "+" + std::to_string(ranges[i].Length);
  }
  const std::string args = Join({In{*this}(format), std::to_string(count), list + "]"});
  const Status s = Pass("GdipSetStringFormatMeasurableCharacterRanges",
                        [&] { return inner_.GdipSetStringFormatMeasurableCharacterRanges(format, count, ranges); });
  calls_.push_back({"GdipSetStringFormatMeasurableCharacterRanges", args, s});
  return s;
}

Status GdipRecorder::GdipMeasureCharacterRanges(GpGraphics* graphics, const WCHAR* text, INT length, const GpFont* font,
                                                const RectF* layout, const GpStringFormat* format, INT regionCount,
                                                GpRegion** regions) {
  std::string list = "[";
  // Region handles are named in array order before the call. The text is quoted by `length`, where
  // -1 means NUL-terminated.
  for (INT i = 0; regions && i < regionCount; ++i) list += (i ? " " : "") + In{*this}(regions[i]);
  const std::string args = Join({In{*this}(graphics), Quoted(text, length), std::to_string(length), In{*this}(font),
                                 In{*this}(layout), In{*this}(format), std::to_string(regionCount), list + "]"});
  const Status s = Pass("GdipMeasureCharacterRanges", [&] {
    return inner_.GdipMeasureCharacterRanges(graphics, text, length, font, layout, format, regionCount, regions);
  });
  calls_.push_back({"GdipMeasureCharacterRanges", args, s});
  return s;
}

Status GdipRecorder::GdipMeasureCaretOffsets(GpGraphics* graphics, const WCHAR* text, INT length, const GpFont* font,
                                             const GpStringFormat* format, REAL* offsets) {
  // The caret offsets the call fills are not logged.
  const std::string args = Join({In{*this}(graphics), Quoted(text, length), std::to_string(length), In{*this}(font),
                                 In{*this}(format)});
  const Status s = Pass("GdipMeasureCaretOffsets",
                        [&] { return inner_.GdipMeasureCaretOffsets(graphics, text, length, font, format, offsets); });
  calls_.push_back({"GdipMeasureCaretOffsets", args, s});
  return s;
}

}  // namespace gdip
