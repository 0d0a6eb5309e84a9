/*
 * Publishes TFont's streamed properties; Height has a setter but is not stored, since its value is
 * derived from Size.
 */
#include "platform/gui/Font.h"

#include "platform/rtl/TypeInfo.h"

RTL_DEFINE_CLASS(gui::TFont)

namespace gui {

void TFont::Publish(rtl::TPublisher<TFont>& p) {
  p.Property("Charset", &TFont::Charset).Default(1);
  p.Property("Color", &TFont::Color).Default(0);
  p.Property("Height", &TFont::Height, &TFont::SetHeight).Stored(false);
  p.Property("Name", &TFont::Name);
  p.Property("Size", &TFont::Size);
  p.Property("Style", &TFont::Style);
}

}  // namespace gui
