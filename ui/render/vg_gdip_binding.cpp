/*
 * Holds the process-wide GDI+ state: a library created on load, an optional route that replaces it
 * for every caller of GDIPApi, the startup token and a cached sans-serif family.
 * StartGdiPlusBackEnd installs the GDI+ filter and canvas classes and then starts the library
 * through InitGDIP. StopGdiPlusBackEnd deletes the cached family, shuts the library down with the
 * token, and drops both the library and the route. InitGDIP returns early whenever a library
 * exists, so a library created by LoadGDIPFunctions alone is never started by it. G() is the
 * checked accessor for drawing code and raises when neither table exists.
 */
#include <memory>

#include "platform/rtl/Exceptions.h"
#include "ui/render/vg_canvas_gdip.h"
#include "ui/render/vg_filter_gdip.h"
#include "ui/render/vg_gdip_internal.h"

namespace vg {

namespace {

std::unique_ptr<gdip::GdiPlus> gLibrary;
gdip::GdiPlus* gGdipRoute = nullptr;
std::uintptr_t gToken = 0;
gdip::GpFontFamily* gSansSerif = nullptr;

}  // namespace

gdip::GpFontFamily* GenericSansSerifFamily() {
  // The family is created on the first request made once a table exists, then reused until
  // FreeGDIP deletes it.
  if (!gSansSerif && GDIPApi()) GDIPApi()->GdipGetGenericFontFamilySansSerif(&gSansSerif);
  return gSansSerif;
}

// A route set by RouteGDIPCalls takes precedence over the loaded library until UnloadGDIPFunctions
// clears it.
gdip::GdiPlus* GDIPApi() { return gGdipRoute ? gGdipRoute : gLibrary.get(); }

void RouteGDIPCalls(gdip::GdiPlus* api) { gGdipRoute = api; }

void LoadGDIPFunctions() {
  if (!gLibrary) gLibrary = gdip::CreateCairoGdiPlus();
}

void UnloadGDIPFunctions() {
  gGdipRoute = nullptr;
  gLibrary.reset();
}

void InitGDIP() {
  if (gLibrary) return;
  LoadGDIPFunctions();
  const gdip::GdiplusStartupInput input;
  if (const gdip::Status status = gLibrary->GdiplusStartup(&gToken, &input, nullptr);
      status != gdip::Ok) {
    // The library is dropped on a failed start, so a later InitGDIP does not return early and
    // tries the start again.
    gLibrary.reset();
    throw rtl::Exception(rtl::Format("GDI+ could not be started (status %d)", int(status)));
  }
}

void FreeGDIP() {
  if (!gLibrary) return;
  if (gSansSerif) gLibrary->GdipDeleteFontFamily(gSansSerif);
  gSansSerif = nullptr;
  gLibrary->GdiplusShutdown(gToken);
  UnloadGDIPFunctions();
}

void StartGdiPlusBackEnd() {
  DefaultFilterClass = &TvgFilterGdiPlus::Class;
  if (!DefaultCanvasClass) DefaultCanvasClass = &TvgCanvasGdiPlus::Class;
  DefaultPrinterCanvasClass = &TvgCanvasGdiPlus::Class;
  InitGDIP();
}

void StopGdiPlusBackEnd() { FreeGDIP(); }

namespace gdip_internal {

gdip::GdiPlus& G() {
  gdip::GdiPlus* api = GDIPApi();
  if (!api) throw rtl::EInvalidOperation("The GDI+ back-end is not started");
  return *api;
}

gdip::GpImageAttributes* AlphaAttributes(float opacity) {
  // Full opacity needs no attributes and returns nil; for any other value the attributes are
  // created here and handed to the caller.
  if (opacity == 1) return nullptr;
  gdip::GpImageAttributes* attributes = nullptr;
  G().GdipCreateImageAttributes(&attributes);
  gdip::ColorMatrix matrix{};
  for (int i = 0; i < 5; ++i) matrix.m[i][i] = 1;
  // The identity matrix with only the alpha factor replaced: 0.5 halves every pixel's alpha and
  // leaves the colour channels unchanged.
  matrix.m[3][3] = opacity;
  G().GdipSetImageAttributesColorMatrix(attributes, gdip::ColorAdjustTypeBitmap, 1, &matrix,
                                        nullptr, gdip::ColorMatrixFlagsDefault);
  return attributes;
}

}  // namespace gdip_internal

}  // namespace vg
