/*
 * Stores a font's family, size, style and ClearType flag. Each published property decides through
 * its own predicate whether it is written to the stream. Assign copies all four fields from
 * another TvgFont and fires OnChanged once; any other source goes to the inherited Assign.
 */
#include "ui/core/vg_font.h"

#include "platform/rtl/TypeInfo.h"

RTL_DEFINE_CLASS(vg::TvgFont)

namespace vg {

void TvgFont::Publish(rtl::TPublisher<TvgFont>& p) {
  p.Property("Family", &TvgFont::Family, &TvgFont::SetFamily).Stored(&TvgFont::FamilyStored);
  p.Property("Size", &TvgFont::Size, &TvgFont::SetSize).Stored(&TvgFont::SizeStored);
  p.Property("Style", &TvgFont::Style, &TvgFont::SetStyle).Stored(&TvgFont::StyleStored);
  p.Property("ClearType", &TvgFont::ClearType, &TvgFont::SetClearType).Stored(&TvgFont::ClearTypeStored);
}

void TvgFont::SetFamily(const rtl::WideString& family) { Set(FFamily, family); }
void TvgFont::SetSize(float size) { Set(FSize, size); }
void TvgFont::SetStyle(TvgFontStyle style) { Set(FStyle, style); }
void TvgFont::SetClearType(bool clearType) { Set(FClearType, clearType); }

void TvgFont::Assign(const rtl::TPersistent* source) {
  const auto* other = dynamic_cast<const TvgFont*>(source);
  if (!other) return inherited::Assign(source);
  FFamily = other->FFamily;
  FSize = other->FSize;
  FStyle = other->FStyle;
  FClearType = other->FClearType;
  // The fields are written directly rather than through the setters, so a listener receives only
  // this single OnChanged after all four have changed.
  Fire(OnChanged, this);
}

}  // namespace vg
