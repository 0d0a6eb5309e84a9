/*
 * Edits a TvgBrush through a form with one tab per style (none, solid, gradient, bitmap and
 * resource), and wraps that form in a modal dialog component and a few entry points. Connect hooks
 * the form's controls to handlers that write straight into the edited brush (FBrush) and then
 * redisplay the result. FUpdating is raised while the form fills its own controls, so the change
 * events those writes fire do not feed back into the brush. SetComp lists the brush properties of
 * a component for picking, and a free notification drops them when that component goes.
 * SelectInDesign keeps one modeless form in a function-local static, which that form clears when
 * it is destroyed.
 */
#include "ui/window/vg_brushdialog.h"

#include <algorithm>

#include "EmbeddedResources_vg_design_forms.h"
#include "platform/gui/Dialogs.h"
#include "platform/rtl/ClassRegistry.h"
#include "platform/rtl/Rounding.h"
#include "platform/rtl/TextConvert.h"
#include "platform/rtl/TypeInfo.h"
#include "ui/controls/vg_brushdesign.h"
#include "ui/core/vg_designer.h"
#include "ui/window/vg_bitmapeditor.h"

RTL_DEFINE_CLASS(vg::TvgBrushDesign)
RTL_DEFINE_CLASS(vg::TvgBrushDialog)

namespace vg {

namespace {

// Holds the single modeless form made by SelectInDesign; BeforeDestruction resets it, so a freed
// form is never handed out again.
TvgBrushDesign*& Designer() {
  static TvgBrushDesign* designer = nullptr;
  return designer;
}

void RegisterBrushDialogForms() {
  static bool registered = false;
  // std::exchange returns the old flag, so the resources and the class are registered only by the
  // first form constructed.
  if (std::exchange(registered, true)) return;
  RegisterResources_vg_design_forms();
  rtl::RegisterClasses<TvgBrushDesign>();
}

std::uint8_t Byte(const TvgNumberBox* box) {
  // Truncates the box value and clamps it to 0..255 before narrowing, e.g. 300.7 gives 255 and -4
  // gives 0.
  return static_cast<std::uint8_t>(std::clamp<std::int64_t>(rtl::Trunc(box->Value()), 0, 255));
}

void ShowBoxes(TvgColor color, TvgNumberBox* r, TvgNumberBox* g, TvgNumberBox* b, TvgNumberBox* a,
               TvgTextBox* hex) {
  // Callers raise FUpdating around this, so the boxes' own OnChange handlers ignore these writes.
  const TvgColorRec rec = TvgColorRec::From(color);
  r->SetValue(rec.R);
  g->SetValue(rec.G);
  b->SetValue(rec.B);
  a->SetValue(rec.A);
  hex->SetText(rtl::W(vgColorToStr(color)));
}

void ShowInQuad(TvgColor color, TvgColorQuad* quad, TvgColorPicker* picker) {
  float h = 0, s = 0, l = 0;
  vgRGBtoHSL(color, h, s, l);
  picker->SetHue(h);
  quad->SetHue(h);
  quad->SetSat(s);
  quad->SetLum(l);
  // Alpha is the color's top byte scaled to 0..1, e.g. 0x80FFFFFF gives 128/255, about 0.5.
  quad->SetAlpha(static_cast<float>(color >> 24) / 255);
}

}  // namespace

// ----- the designer form

TvgBrushDesign::TvgBrushDesign(rtl::TComponent* owner) : gui::TForm(owner) {
  // Registration has to come before ReadFormResource, which reads the form from the embedded
  // resources.
  RegisterBrushDialogForms();
  ReadFormResource();
  // The host joins vgBrushDesigner, which exists only once the resource has been read, to this
  // form; Connect then needs the loaded controls.
  FHost = std::make_unique<TvgSceneHost>(*vgBrushDesigner, *this);
  Connect();
}

TvgBrushDesign::~TvgBrushDesign() = default;

void TvgBrushDesign::BeforeDestruction() {
  // The host is released before the inherited teardown, so it can detach from the scene and the
  // form while both still exist.
  if (Designer() == this) Designer() = nullptr;
  if (FComp) FComp->RemoveFreeNotification(this);
  FHost.reset();
  inherited::BeforeDestruction();
}

void TvgBrushDesign::Publish(rtl::TPublisher<TvgBrushDesign>& p) {
  using T = TvgBrushDesign;
  // Binds each component name in the form resource to the member that receives it; each name must
  // match the resource's spelling.
  p.Field("vgBrushDesigner", &T::vgBrushDesigner);
  p.Field("dsgnRoot", &T::dsgnRoot);
  p.Field("HudWindow1", &T::HudWindow1);
  p.Field("brushList", &T::brushList);
  p.Field("brushTabControl", &T::brushTabControl);
  p.Field("tabNone", &T::tabNone);
  p.Field("tabSolid", &T::tabSolid);
  p.Field("tabGradient", &T::tabGradient);
  p.Field("tabBitmap", &T::tabBitmap);
  p.Field("tabRes", &T::tabRes);
  p.Field("panelSolid", &T::panelSolid);
  p.Field("panelGradient", &T::panelGradient);
  p.Field("panelBitmap", &T::panelBitmap);
  p.Field("panerRes", &T::panerRes);
  p.Field("solidQuad", &T::solidQuad);
  p.Field("gradQuad", &T::gradQuad);
  p.Field("solidPicker", &T::solidPicker);
  p.Field("gradPicker", &T::gradPicker);
  p.Field("textSolidR", &T::textSolidR);
  p.Field("textSolidG", &T::textSolidG);
  p.Field("textSolidB", &T::textSolidB);
  p.Field("textSolidA", &T::textSolidA);
  p.Field("textGradR", &T::textGradR);
  p.Field("textGradG", &T::textGradG);
  p.Field("textGradB", &T::textGradB);
  p.Field("textGradA", &T::textGradA);
  p.Field("textSolidHex", &T::textSolidHex);
  p.Field("textGradHex", &T::textGradHex);
  p.Field("solidColorRect", &T::solidColorRect);
  p.Field("gradColorRect", &T::gradColorRect);
  p.Field("gradEditor", &T::gradEditor);
  p.Field("gradKind", &T::gradKind);
  p.Field("tileModeList", &T::tileModeList);
  p.Field("gradAngle", &T::gradAngle);
  p.Field("gradAngleLabel", &T::gradAngleLabel);
  p.Field("bitmapImage", &T::bitmapImage);
  p.Field("btnSelectBitmap", &T::btnSelectBitmap);
  p.Field("btnOK", &T::btnOK);
  p.Field("btnCancel", &T::btnCancel);
  p.Field("btnMakeRes", &T::btnMakeRes);
  p.Field("resList", &T::resList);
  p.Field("Layout6", &T::Layout6);
  p.Field("makeResLayout", &T::makeResLayout);
}

void TvgBrushDesign::Connect() {
  // Handlers that can fire during the form's own refreshes check FUpdating, either here or in the
  // method they call, before they touch the brush.
  brushTabControl->OnChange = [this](rtl::TObject*) { TabChanged(); };
  solidQuad->OnChange = [this](rtl::TObject*) { SolidFromQuad(); };
  for (TvgNumberBox* box : {textSolidR, textSolidG, textSolidB, textSolidA})
    box->OnChange = [this](rtl::TObject*) { SolidFromBoxes(); };
  textSolidHex->OnChange = [this](rtl::TObject*) { SolidFromHex(); };
  gradQuad->OnChange = [this](rtl::TObject*) { GradientFromQuad(); };
  for (TvgNumberBox* box : {textGradR, textGradG, textGradB, textGradA})
    box->OnChange = [this](rtl::TObject*) { GradientFromBoxes(); };
  textGradHex->OnChange = [this](rtl::TObject*) {
    if (!FUpdating) SetCurrentStopColor(vgStrToColor(rtl::Utf16ToUtf8(textGradHex->Text())));
  };
  gradEditor->OnChange = [this](rtl::TObject*) { GradientChanged(); };
  gradEditor->OnSelectPoint = [this](rtl::TObject*) { ShowGradientPoint(); };
  gradKind->OnChange = [this](rtl::TObject*) {
    if (FUpdating || !FBrush) return;
    // Item 0, or -1 with nothing selected, means linear; any other item means radial. The angle
    // box is shown only for linear.
    const bool linear = gradKind->ItemIndex() <= 0;
    gradEditor->Gradient()->SetStyle(linear ? vgLinearGradient : vgRadialGradient);
    gradAngle->SetVisible(linear);
    GradientChanged();
  };
  gradAngle->OnChange = [this](rtl::TObject*) { AngleChanged(); };
  tileModeList->OnChange = [this](rtl::TObject*) {
    // The item index is cast straight to TvgWrapMode, so the list items must follow the enum's
    // order. An index of -1 (no selection) is skipped.
    if (!FUpdating && FBrush && tileModeList->ItemIndex() >= 0)
      FBrush->Bitmap()->SetWrapMode(static_cast<TvgWrapMode>(tileModeList->ItemIndex()));
  };
  btnSelectBitmap->OnClick = [this](rtl::TObject*) { SelectBitmap(); };
  btnMakeRes->OnClick = [this](rtl::TObject*) { MakeResource(); };
  brushList->OnChange = [this](rtl::TObject*) {
    TvgListBoxItem* item = brushList->Selected();
    // Each list item carries its brush in TagObject, as set by SetComp.
    if (auto* brush = item ? dynamic_cast<TvgBrush*>(item->TagObject) : nullptr) SetBrush(brush);
  };
  resList->OnChange = [this](rtl::TObject*) {
    TvgListBoxItem* item = resList->Selected();
    auto* resource = item ? dynamic_cast<TvgBrushObject*>(item->TagObject) : nullptr;
    if (!resource || !FBrush) return;
    // Copies the resource's brush first, then links the edited brush to the resource and switches
    // its style to resource.
    FBrush->Assign(resource->Brush());
    FBrush->Resource()->SetResource(resource);
    FBrush->SetStyle(vgBrushResource);
  };
  btnOK->OnClick = [this](rtl::TObject*) { SetModalResult(gui::mrOk); };
  btnCancel->OnClick = [this](rtl::TObject*) { SetModalResult(gui::mrCancel); };
}

void TvgBrushDesign::Notification(rtl::TComponent* component, rtl::TOperation operation) {
  inherited::Notification(component, operation);
  // Only the removal of the edited component matters here. Its brushes go with it, so the brush
  // pointer and the list items that refer to them are dropped.
  if (operation != rtl::opRemove || component != FComp) return;
  FComp = nullptr;
  FBrush = nullptr;
  brushList->Clear();
}

void TvgBrushDesign::SetBrush(TvgBrush* brush) {
  FBrush = brush;
  ShowBrush();
}

void TvgBrushDesign::SetComp(rtl::TPersistent* component) {
  // The free notification moves from the old component to the new one. An object that is not a
  // TComponent gets no notification, but its brushes are still listed below.
  if (FComp) FComp->RemoveFreeNotification(this);
  FComp = dynamic_cast<rtl::TComponent*>(component);
  if (FComp) FComp->FreeNotification(this);
  brushList->Clear();
  brushList->SetVisible(component != nullptr);
  // The list is sized to its items: 4 plus 23 per brush, so three brushes give 73.
  float height = 4;
  TvgBrush* first = nullptr;
  if (component) {
    for (const rtl::TPropertyInfo* property : rtl::PublishedOf(component->ClassType()).Properties()) {
      // Only published object properties whose class is named exactly TvgBrush are listed; a
      // property typed as a subclass is skipped.
      if (property->Kind() != rtl::pkObject || !property->ClassOf() || property->ClassOf()->name != std::string("TvgBrush"))
        continue;
      auto* brush = dynamic_cast<TvgBrush*>(property->GetObject(component));
      if (!brush) continue;
      auto* item = new TvgListBoxItem(nullptr);
      item->SetHeight(23);
      item->SetText(rtl::W(property->Name()));
      item->TagObject = brush;
      item->SetParent(brushList);
      height += 23;
      if (!first) first = brush;
    }
  }
  brushList->SetHeight(height);
  // The first brush found becomes the edited one, and its item, the first one added, is selected.
  if (first) {
    SetBrush(first);
    brushList->SetItemIndex(0);
  }
}

void TvgBrushDesign::ShowStyles(TvgBrushStyles styles) {
  // Clearing the index first makes sure a later ShowBrush sees a different index and moves to the
  // brush's page.
  brushTabControl->SetItemIndex(-1);
  const TvgHudTabItem* tabs[] = {tabNone, tabSolid, tabGradient, tabBitmap, tabRes};
  // Tab i is shown when the set holds value i, so TvgBrushStyleShown must follow the order none,
  // solid, gradient, bitmap, resource.
  for (int i = 0; i < 5; ++i)
    const_cast<TvgHudTabItem*>(tabs[i])->SetVisible(styles.Contains(static_cast<TvgBrushStyleShown>(i)));
}

void TvgBrushDesign::ShowBrush() {
  if (!FBrush) return;
  FUpdating = true;
  // Styles above vgBrushResource are clamped to the resource page, which keeps the index inside
  // the five-entry tab array.
  const int page = std::min<int>(FBrush->Style(), vgBrushResource);
  ShowSolid(FBrush->SolidColor());
  gradEditor->SetGradient(FBrush->Gradient());
  // The first stop is selected and shown; with no stops, CurrentStopColor yields 0.
  gradEditor->SetCurrentPoint(0);
  ShowGradientPoint();
  gradKind->SetItemIndex(FBrush->Gradient()->Style() == vgLinearGradient ? 0 : 1);
  gradAngle->SetValue(vgGradientAngle(*FBrush->Gradient(), gradAngle->Value()));
  gradAngleLabel->SetText(rtl::W(std::to_string(rtl::Trunc(gradAngle->Value()))));
  tileModeList->SetItemIndex(FBrush->Bitmap()->WrapMode());
  bitmapImage->SetBitmap(FBrush->Bitmap()->Bitmap());
  // FUpdating is lowered before the tab switch, so the style can be written once the page changes.
  FUpdating = false;
  TvgHudTabItem* tabs[] = {tabNone, tabSolid, tabGradient, tabBitmap, tabRes};
  // The brush's page is selected only when its tab is visible and not already current. Otherwise
  // TabChanged is called directly, so the make-resource area and the resource list still follow
  // the current tab.
  if (tabs[page]->Visible() && brushTabControl->ItemIndex() != tabs[page]->Index()) {
    brushTabControl->SetItem(tabs[page]);
    return;
  }
  TabChanged();
}

void TvgBrushDesign::TabChanged() {
  const int index = brushTabControl->ItemIndex();
  TvgTabItem* tab = brushTabControl->TabItem(index);
  // The make-resource area shows only on the solid, gradient and bitmap tabs.
  makeResLayout->SetVisible(tab && tab != tabNone && tab != tabRes);
  // The resource list is refilled even during refreshes or with no brush, because this comes
  // before the early return.
  if (tab == tabRes) FillResources();
  if (FUpdating || !FBrush || !tab) return;
  const TvgTabItem* order[] = {tabNone, tabSolid, tabGradient, tabBitmap, tabRes};
  // The tab's position in this array becomes the brush style, e.g. tabBitmap at index 3 sets style
  // 3.
  const auto style = std::find(std::begin(order), std::end(order), tab) - std::begin(order);
  if (tab == tabGradient) {
    // Entering the gradient tab first copies the editor's gradient into the brush.
    FBrush->SetGradient(gradEditor->Gradient());
    gradAngleLabel->SetText(rtl::W(std::to_string(rtl::Trunc(gradAngle->Value()))));
  }
  FBrush->SetStyle(static_cast<TvgBrushStyle>(style));
}

void TvgBrushDesign::ShowSolid(TvgColor color) {
  // The previous flag is restored rather than cleared, so a call from inside ShowBrush leaves
  // FUpdating raised.
  const bool was = std::exchange(FUpdating, true);
  ShowInQuad(color, solidQuad, solidPicker);
  ShowBoxes(color, textSolidR, textSolidG, textSolidB, textSolidA, textSolidHex);
  solidColorRect->SetColor(color);
  FUpdating = was;
}

void TvgBrushDesign::SolidFromQuad() {
  if (FUpdating || !FBrush) return;
  // The quad supplies only RGB and the brush keeps its own alpha byte, e.g. quad 0xFF112233 on
  // brush 0x80FFFFFF gives 0x80112233.
  const TvgColor color = (solidQuad->Color() & 0x00FFFFFF) | (FBrush->SolidColor() & 0xFF000000);
  FBrush->SetSolidColor(color);
  ShowSolid(color);
}

void TvgBrushDesign::SolidFromBoxes() {
  if (FUpdating || !FBrush) return;
  // vgColor takes the four boxes in R, G, B, A order.
  const TvgColor color = vgColor(Byte(textSolidR), Byte(textSolidG), Byte(textSolidB), Byte(textSolidA));
  FBrush->SetSolidColor(color);
  ShowSolid(color);
}

void TvgBrushDesign::SolidFromHex() {
  if (FUpdating || !FBrush) return;
  const TvgColor color = vgStrToColor(rtl::Utf16ToUtf8(textSolidHex->Text()));
  FBrush->SetSolidColor(color);
  ShowSolid(color);
}

TvgColor TvgBrushDesign::CurrentStopColor() const {
  const int point = gradEditor->CurrentPoint();
  TvgGradientPoints* points = gradEditor->Gradient()->Points();
  // Returns 0 when no stop is selected or the index lies outside the editor's stops.
  return point >= 0 && point < points->Count() ? points->Points(point)->IntColor() : 0;
}

void TvgBrushDesign::SetCurrentStopColor(TvgColor color) {
  const int point = gradEditor->CurrentPoint();
  TvgGradientPoints* points = gradEditor->Gradient()->Points();
  // An out-of-range stop is ignored. Otherwise the stop changes, GradientChanged passes the
  // gradient to the brush, and the stop's controls are refreshed.
  if (point < 0 || point >= points->Count()) return;
  points->Points(point)->SetIntColor(color);
  GradientChanged();
  ShowGradientPoint();
}

void TvgBrushDesign::GradientFromQuad() {
  if (FUpdating) return;
  // Keeps the selected stop's alpha and takes only RGB from the quad, as SolidFromQuad does for
  // the solid color.
  SetCurrentStopColor((gradQuad->Color() & 0x00FFFFFF) | (CurrentStopColor() & 0xFF000000));
}

void TvgBrushDesign::GradientFromBoxes() {
  if (FUpdating) return;
  SetCurrentStopColor(vgColor(Byte(textGradR), Byte(textGradG), Byte(textGradB), Byte(textGradA)));
}

void TvgBrushDesign::ShowGradientPoint() {
  const bool was = std::exchange(FUpdating, true);
  const TvgColor color = CurrentStopColor();
  ShowInQuad(color, gradQuad, gradPicker);
  ShowBoxes(color, textGradR, textGradG, textGradB, textGradA, textGradHex);
  gradColorRect->SetColor(color);
  FUpdating = was;
}

void TvgBrushDesign::GradientChanged() {
  // The editor repaints even during refreshes; only the copy into the brush waits for FUpdating to
  // drop.
  gradEditor->Repaint();
  if (FUpdating || !FBrush) return;
  FBrush->SetGradient(gradEditor->Gradient());
}

void TvgBrushDesign::SelectBitmap() {
  // The editor works on bitmapImage's bitmap, and the brush is touched only when it returns true.
  if (!FBrush || !ShowBitmapEditor(*bitmapImage->Bitmap())) return;
  // Assigning a whole brush bitmap announces the change: the edited node repaints.
  TvgBrushBitmap picked;
  // The replacement keeps the brush's current wrap mode.
  picked.SetWrapMode(FBrush->Bitmap()->WrapMode());
  picked.SetBitmap(bitmapImage->Bitmap());
  FBrush->Bitmap()->Assign(&picked);
}

void TvgBrushDesign::AngleChanged() {
  // The label follows the box even during refreshes; the gradient is changed only outside them.
  gradAngleLabel->SetText(rtl::W(std::to_string(rtl::Trunc(gradAngle->Value()))));
  if (FUpdating) return;
  vgSetGradientAngle(*gradEditor->Gradient(), gradAngle->Value());
  GradientChanged();
}

TvgCustomScene* TvgBrushDesign::EditedScene() const {
  // Resources come from the edited scene: the component itself when it is a scene, else the scene
  // of the edited node, else the form's own vgBrushDesigner.
  if (auto* scene = dynamic_cast<TvgCustomScene*>(FComp)) return scene;
  if (auto* node = dynamic_cast<TvgObject*>(FComp); node && node->GetScene())
    if (auto* scene = dynamic_cast<TvgCustomScene*>(node->GetScene()->GetComponent())) return scene;
  return vgBrushDesigner;
}

TvgObject* TvgBrushDesign::ResourceRoot() const { return EditedScene()->GetRoot(); }

void TvgBrushDesign::FillResources() {
  // Rebuilds the list from every TvgBrushObject among the root's objects, as AddObjectsToList
  // collects them, each item with a swatch filled with its brush.
  resList->Clear();
  TvgObject* root = ResourceRoot();
  std::vector<TvgObject*> nodes;
  if (root) root->AddObjectsToList(nodes);
  for (TvgObject* node : nodes) {
    auto* resource = dynamic_cast<TvgBrushObject*>(node);
    if (!resource) continue;
    auto* item = new TvgListBoxItem(nullptr);
    item->SetText(rtl::W(resource->ResourceName()));
    item->TagObject = resource;
    item->SetParent(resList);
    auto* swatch = new TvgRectangle(nullptr);
    swatch->SetParent(item);
    swatch->SetAlign(vaLeft);
    swatch->Padding()->SetRect({2, 2, 2, 2});
    swatch->SetWidth(16);
    swatch->SetHitTest(false);
    swatch->Fill()->Assign(resource->Brush());
    swatch->Stroke()->SetColor("#80FFFFFF");
    // The item's style spans the whole item: its text starts after the swatch.
    item->OnApplyResource = [item, swatch](rtl::TObject*) {
      // With the swatch 16 wide and padded by 2, the text starts 16 + 2*2 = 20 pixels in.
      if (auto* text = dynamic_cast<TvgVisualObject*>(item->FindResource("text")))
        text->Padding()->SetLeft(swatch->Width() + 2 * swatch->Padding()->Left());
    };
  }
}

std::string TvgBrushDesign::UniqueName(rtl::TComponent* owner, const std::string& base) {
  // Defers to the designer when there is one. Otherwise it counts in the form's own Tag, so a Tag
  // of 0 gives Brush1 and then Brush2.
  if (vgDesigner) return vgDesigner->UniqueName(owner, base);
  SetTag(Tag() + 1);
  return base + std::to_string(Tag());
}

void TvgBrushDesign::MakeResource() {
  TvgCustomScene* scene = EditedScene();
  TvgObject* root = scene->GetRoot();
  // Nothing is made without an edited brush or a scene root, and a cancelled name query leaves
  // everything unchanged.
  if (!FBrush || !root) return;
  rtl::WideString name = rtl::W(UniqueName(scene->Owner(), "Brush"));
  if (!gui::Dialogs().InputQuery(u"New TvgBrushObject", u"Enter resource name:", name)) return;
  // The resource stays in TvgOwned until release hands it to the root, which is the last step
  // before the list is refilled.
  TvgOwned<TvgBrushObject> resource{new TvgBrushObject(scene->Owner())};
  resource->SetResourceName(rtl::Utf16ToUtf8(name));
  resource->SetName(rtl::Utf16ToUtf8(name));  // refuses a name that is no identifier or is taken
  resource->Brush()->Assign(FBrush);
  resource.release()->SetParent(root);
  FillResources();
}

// ----- the dialog component

TvgBrushDialog::TvgBrushDialog(rtl::TComponent* owner)
    : rtl::TComponent(owner), FBrush(new TvgBrush(vgBrushSolid, 0xFF808080)) {}

TvgBrushDialog::~TvgBrushDialog() = default;

void TvgBrushDialog::Publish(rtl::TPublisher<TvgBrushDialog>& p) {
  using T = TvgBrushDialog;
  // Defaults: the brush list is shown and the make-resource button is hidden.
  p.Property("ShowBrushList", &T::ShowBrushList, &T::SetShowBrushList).Default(true);
  p.Property("ShowMakeResource", &T::ShowMakeResource, &T::SetShowMakeResource).Default(false);
  p.Property("Title", &T::Title, &T::SetTitle);
}

bool TvgBrushDialog::Execute() {
  // The form lives on the stack for this call only; FForm points at it while it is shown and is
  // cleared before returning.
  TvgBrushDesign form(nullptr);
  FForm = &form;
  // With the list turned off, no component is given, so SetComp hides the list.
  form.SetComp(FShowBrushList ? FComponent : nullptr);
  form.HudWindow1->SetText(FTitle);
  form.SetCaption(FTitle);
  form.ShowStyles(FShowStyles);
  form.btnOK->SetVisible(true);
  form.btnCancel->SetVisible(true);
  // This replaces any brush SetComp picked from the component, and it runs after ShowStyles has
  // reset the tab index, so ShowBrush can move to the brush's page.
  form.SetBrush(FBrush.get());
  form.btnMakeRes->SetVisible(FShowMakeResource);
  const TvgBounds& margins = *form.HudWindow1->Margins();
  // Fits the client area to Layout6's bottom edge plus the window's top and bottom margins, e.g. Y
  // 300, height 40 and margins of 10 each give 360.
  form.SetClientHeight(static_cast<int>(
      rtl::Trunc(form.Layout6->Position()->Y() + form.Layout6->Height() + margins.Top() + margins.Bottom())));
  const bool ok = form.ShowModal() == gui::mrOk;
  FForm = nullptr;
  return ok;
}

// ----- entry points

bool ShowBrushDialog(TvgBrush& brush, TvgBrushStyles styles, bool showBrushList) {
  TvgBrushDialog dialog(nullptr);
  dialog.SetBrush(&brush);
  dialog.SetShowStyles(styles);
  dialog.SetShowBrushList(showBrushList);
  if (!dialog.Execute()) return false;
  // On OK, the dialog's brush is assigned back into the caller's brush.
  brush.Assign(dialog.Brush());
  return true;
}

bool ShowGradientDialog(TvgGradient& gradient) {
  TvgBrushDialog dialog(nullptr);
  dialog.Brush()->SetStyle(vgBrushGradient);
  dialog.Brush()->SetGradient(&gradient);
  // Only the gradient tab is offered and no property list, so the form opens on the gradient.
  dialog.SetShowStyles({vgShowGradient});
  dialog.SetShowBrushList(false);
  if (!dialog.Execute()) return false;
  gradient.Assign(dialog.Brush()->Gradient());
  return true;
}

std::string ShowColorDialog(const std::string& color) {
  TvgBrushDialog dialog(nullptr);
  dialog.Brush()->SetStyle(vgBrushSolid);
  dialog.Brush()->SetColor(color);
  dialog.SetShowStyles({vgShowSolid});
  dialog.SetShowBrushList(false);
  // Cancel yields an empty string; OK yields the solid color as GetColor formats it.
  if (!dialog.Execute()) return {};
  return dialog.Brush()->GetColor();
}

TvgBrushDesign* DesignerWindow() { return Designer(); }

void SelectInDesign(rtl::TObject* value, rtl::TComponent* component) {
  // Made on first use with every tab and without OK/Cancel. Closing frees it (caFree), and
  // BeforeDestruction clears the pointer, so the next call makes a new form.
  if (!Designer()) {
    Designer() = new TvgBrushDesign(nullptr);
    Designer()->ShowStyles(vgAllBrushStyles);
    Designer()->btnOK->SetVisible(false);
    Designer()->btnCancel->SetVisible(false);
    Designer()->OnClose = [](rtl::TObject*, gui::TCloseAction& action) { action = gui::caFree; };
  }
  // A null value empties the form; a brush is edited with its component listed; a node only lists
  // its brushes; any other object leaves the content as it was.
  if (!value) {
    Designer()->SetComp(nullptr);
    Designer()->SetBrush(nullptr);
  } else if (auto* brush = dynamic_cast<TvgBrush*>(value)) {
    Designer()->SetComp(component);
    Designer()->SetBrush(brush);
  } else if (auto* node = dynamic_cast<TvgObject*>(value)) {
    Designer()->SetComp(node);
  }
  Designer()->Show();
}

}  // namespace vg
