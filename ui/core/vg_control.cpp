/*
 * Implements the control layer. TvgControl takes its look from a style object: SetResource and
 * UpdateResource raise FNeedResource. ApplyResource runs from BeforePaint, EnterFocus and those
 * setters; it finds the style through GetResourceObject, clones it and inserts the clone as the
 * first child, held in FResourceLink. The class also mirrors an action's caption, state and help
 * through an action link. It keeps data bindings: a source lists its bound controls, each points
 * back through FBindingSource, and ToBindingObjects pushes the source's data to all of them.
 * TvgBackground paints its fill brush and then hides its style; TvgContent forwards realignment to
 * its parent.
 */
#include "ui/core/vg_control.h"

#include <algorithm>

#include "platform/rtl/TextConvert.h"
#include "platform/rtl/TypeInfo.h"
#include "ui/core/vg_actionlink.h"
#include "ui/core/vg_canvas.h"

RTL_DEFINE_CLASS(vg::TvgControl)
RTL_DEFINE_CLASS(vg::TvgBackground)
RTL_DEFINE_CLASS(vg::TvgContent)

namespace vg {

namespace {

// Default colour of a background's fill; the fill starts with style none, so it paints nothing
// until a style is chosen.
constexpr TvgColor kBackgroundColor = 0xFFE0E0E0;

}  // namespace

// ----- TvgControl

TvgControl::TvgControl(rtl::TComponent* owner) : TvgVisualObject(owner) {}

TvgControl::~TvgControl() {
  // Leaves its own source first, then drops every control bound to it.
  SetBindingSource(nullptr);
  // The list is moved out before the loop, so anything that erases from FBindingObjects during it
  // changes an empty vector, not the one being iterated.
  for (TvgControl* bound : std::exchange(FBindingObjects, {})) {
    bound->FBindingSource = nullptr;
    RemoveFreeNotification(bound);
  }
  TearDown();
}

void TvgControl::Publish(rtl::TPublisher<TvgControl>& p) {
  using T = TvgControl;
  p.Property("Resource", &T::Resource, &T::SetResource);
  // TabOrder defaults to -1; HelpContext is streamed only when the action link does not supply it.
  p.Property("TabOrder", &T::GetTabOrder, &T::SetTabOrder).Default(-1);
  p.Property("Action", &T::Action, &T::SetAction);
  p.Property("HelpContext", &T::HelpContext, &T::SetHelpContext).Default(0).Stored(&T::IsHelpContextStored);
  p.Property("HelpKeyword", &T::HelpKeyword, &T::SetHelpKeyword);
  p.Property("HelpType", &T::HelpType, &T::SetHelpType).Default(rtl::htContext);
}

rtl::TBasicAction* TvgControl::Action() const { return FActionLink ? FActionLink->Action() : nullptr; }

void TvgControl::SetAction(rtl::TBasicAction* value) {
  // A null action destroys the link, and with it the OnChange wiring.
  if (!value) {
    FActionLink.reset();
    return;
  }
  if (!FActionLink) {
    // The link is made on first use and routes the action's changes to DoActionChange.
    FActionLink = std::make_unique<TvgControlActionLink>(this);
    FActionLink->OnChange = [this](rtl::TObject* sender) { DoActionChange(sender); };
  }
  FActionLink->SetAction(value);
  // While the action is still loading, only properties still at their defaults are taken.
  ActionChange(value, value->ComponentState().Contains(rtl::csLoading));
}

void TvgControl::DoActionChange(rtl::TObject* sender) {
  // Changes from anything but the current action are ignored; the ones taken always overwrite.
  if (sender == Action()) ActionChange(Action(), false);
}

void TvgControl::InitiateAction() {
  if (FActionLink) FActionLink->Update();
}

void TvgControl::ActionChange(rtl::TBasicAction* sender, bool checkDefaults) {
  // With checkDefaults, each property is copied only if still at its default: empty OnClick, text
  // empty or equal to the name, enabled, no hint, visible, no help. Example: a control named
  // Button1 that shows Button1 takes the caption, while one that shows OK keeps its text.
  if (!checkDefaults || !OnClick) OnClick = sender->OnExecute();
  auto* action = dynamic_cast<rtl::TCustomAction*>(sender);
  // Only a TCustomAction carries caption, state and help; a basic action supplies only OnClick.
  if (!action) return;
  rtl::WideString text;
  if (vgTextOf(this, text) && (!checkDefaults || text.empty() || text == rtl::Utf8ToUtf16(Name())))
    vgSetTextOf(this, action->Caption());
  if (!checkDefaults || Enabled()) SetEnabled(action->Enabled());
  if (!checkDefaults || Hint().empty()) SetHint(action->Hint());
  if (!checkDefaults || Visible()) SetVisible(action->Visible());
  if (!checkDefaults || (FHelpContext == 0 && FHelpKeyword.empty())) {
    // Not through the setters, which would choose the type themselves.
    FHelpContext = action->HelpContext();
    FHelpKeyword = action->HelpKeyword();
    FHelpType = action->HelpType();
  }
}

void TvgControl::SetHelpContext(int value) {
  // Outside loading, setting a context selects context help; while loading, the streamed HelpType
  // stays as read.
  if (!IsLoading()) FHelpType = rtl::htContext;
  FHelpContext = value;
}

void TvgControl::SetHelpKeyword(const std::string& value) {
  if (!IsLoading()) FHelpType = rtl::htKeyword;
  FHelpKeyword = value;
}

bool TvgControl::IsHelpContextStored() const { return !FActionLink || !FActionLink->IsHelpLinked(); }

void TvgControl::SetResource(const std::string& value) {
  FResource = value;
  FNeedResource = true;
  // While loading or inside an update, the new style waits for the next ApplyResource.
  if (!IsLoading() && Updating() == 0) ApplyResource();
}

std::string TvgControl::ClassStyleName(rtl::TClass cls) {
  // Drops the first three characters and appends style: a class named TvgPanel gives Panelstyle,
  // and a name of three or fewer characters gives just style.
  const std::string name = cls->name;
  return (name.size() > 3 ? name.substr(3) : std::string{}) + "style";
}

TvgObject* TvgControl::CloneStyle(TvgObject* style, bool keepResourceName) {
  // The clone is made with this control passed to Clone; when the name is not kept, it is cleared.
  TvgObject* clone = style->Clone(this);
  if (!keepResourceName) clone->SetResourceName({});
  return clone;
}

TvgObject* TvgControl::GetResourceObject() {
  const std::string& S = FResource;
  // A control whose own resource name is the requested one gets no style.
  if (!S.empty() && S == ResourceName()) return nullptr;
  IvgScene* scene = GetScene();
  TvgResources* book = scene ? scene->GetStyle() : nullptr;
  TvgObject* bookRoot = book ? book->Root() : nullptr;
  // First pass, only for a named style: the scene's style book, then the loaded default styles,
  // then the global lookup. A hit counts only if it is visual and is cloned with its name cleared.
  if (!S.empty()) {
    TvgObject* found = bookRoot ? bookRoot->FindResource(S) : nullptr;
    if (!found && DefaultStylesLoaded() && DefaultStyles()) found = DefaultStyles()->FindResource(S);
    if (!found) found = vg::FindResource(S);
    if (found && found->IsVisual()) return CloneStyle(found, false);
  }
  TvgObject* builtIn = DefaultStyles();
  const std::string N = StyleName();
  // Second pass through the style book: the requested name, then StyleName; the clone keeps its
  // name.
  if (bookRoot) {
    TvgObject* found = S.empty() ? nullptr : bookRoot->FindResource(S);
    if (!found) found = bookRoot->FindResource(N);
    if (found) return CloneStyle(found, true);
  }
  if (!builtIn) return nullptr;
  // Last come the built-in styles: the requested name, StyleName, then the parent class's style
  // name. With no resource set and StyleName Buttonstyle, only the Buttonstyle lookups and the
  // parent-class lookup run.
  TvgObject* found = S.empty() ? nullptr : builtIn->FindResource(S);
  if (!found) found = builtIn->FindResource(N);
  if (!found && ClassType()->parent) found = builtIn->FindResource(ClassStyleName(ClassType()->parent));
  return found ? CloneStyle(found, true) : nullptr;
}

void TvgControl::DropStyle() {
  if (!FResourceLink) return;
  // FreeStyle runs while FResourceLink still points at the old style; the field is cleared before
  // Free.
  FreeStyle();
  TvgObject* old = std::exchange(FResourceLink, nullptr);
  old->Free();
}

TvgObject* TvgControl::ReleaseStyle() {
  if (!FResourceLink) return nullptr;
  FreeStyle();
  // Ownership passes to the caller, and the next ApplyResource loads a fresh style.
  FNeedResource = true;
  return std::exchange(FResourceLink, nullptr);
}

void TvgControl::ApplyResource() {
  if (!FNeedResource) return;
  // The flag is cleared first, so a failed lookup is not retried until something raises it again.
  FNeedResource = false;
  TvgObject* clone = GetResourceObject();
  if (!clone) return;
  IvgScene* scene = GetScene();
  // While loading inside a scene, updates are disabled during the swap and then set back to their
  // earlier value, not simply to false.
  const bool suppress = IsLoading() && scene;
  const bool savedDisable = scene && scene->GetDisableUpdate();
  if (suppress) scene->SetDisableUpdate(true);
  // The old style goes before the clone is added, so only one style child exists at a time.
  DropStyle();
  if (clone->IsVisual()) {
    TvgVisualObject* visual = clone->Visual();
    visual->SetAlign(vaContents);
    visual->UpdateDesignHide(false);
  }
  FResourceLink = clone;
  AddObject(clone);
  // The clone becomes child 0, is marked not stored, and a visual one is locked.
  clone->SetIndex(0);
  clone->SetStored(false);
  if (clone->IsVisual()) clone->Visual()->Lock();
  // ApplyStyle, UpdateEffects and OnApplyResource run only once the clone is in place.
  ApplyStyle();
  if (suppress) scene->SetDisableUpdate(savedDisable);
  UpdateEffects();
  OnApplyResource(this);
}

void TvgControl::UpdateResource() {
  // No restyling while loading or destroying; otherwise the flag is forced so ApplyResource does
  // its work.
  if (IsLoading() || IsDestroying()) return;
  inherited::UpdateResource();
  FNeedResource = true;
  ApplyResource();
}

void TvgControl::ApplyStyle() {
  // Only a focused, focusable control whose focus effects show is repainted and gets its IsFocused
  // trigger.
  if (FIsFocused && FCanFocused && FocusEffectsShown()) {
    RecalcUpdateRect();
    Repaint();
    RaiseTrigger("IsFocused");
  }
}

// Hook run before a style is dropped; it does nothing here.
void TvgControl::FreeStyle() {}

TvgObject* TvgControl::FindResource(const std::string& name) {
  // Names inside the style clone win over the inherited lookup.
  if (FResourceLink)
    if (TvgObject* found = FResourceLink->FindResource(name)) return found;
  return inherited::FindResource(name);
}

void TvgControl::BeforePaint() {
  inherited::BeforePaint();
  // A pending style is applied after the inherited preparation, before anything paints.
  ApplyResource();
}

void TvgControl::EnterFocus() {
  // The style is in place before the inherited focus handling runs.
  ApplyResource();
  inherited::EnterFocus();
}

void TvgControl::Loaded() {
  inherited::Loaded();
  IvgScene* scene = GetScene();
  // A control the scene names as active takes focus once loaded.
  if (scene && scene->GetActiveControl() == this) SetFocus();
}

void TvgControl::Notification(rtl::TComponent* component, rtl::TOperation operation) {
  inherited::Notification(component, operation);
  // Only removals matter: a removed source's pointer is cleared, and a removed bound control
  // leaves the list.
  if (operation != rtl::opRemove) return;
  if (component == FBindingSource) FBindingSource = nullptr;
  std::erase(FBindingObjects, component);
}

void TvgControl::AddBindingObject(TvgControl* control) {
  // Null and duplicate controls are ignored.
  if (!control || std::find(FBindingObjects.begin(), FBindingObjects.end(), control) != FBindingObjects.end()) return;
  FBindingObjects.push_back(control);
  control->FBindingSource = this;
  FreeNotification(control);
  // The new control gets the current data at once.
  ToBindingObjects();
}

void TvgControl::RemoveBindingObject(TvgControl* control) {
  // Controls not in the list are left untouched.
  if (std::find(FBindingObjects.begin(), FBindingObjects.end(), control) == FBindingObjects.end()) return;
  std::erase(FBindingObjects, control);
  control->FBindingSource = nullptr;
  RemoveFreeNotification(control);
}

void TvgControl::SetBindingSource(TvgControl* control) {
  // Leaves any current source before joining the new one; nullptr just detaches.
  if (FBindingSource) FBindingSource->RemoveBindingObject(this);
  if (control) control->AddBindingObject(this);
}

// The data is made only for bound controls: a memo's is its whole text.
void TvgControl::ToBindingObjects() {
  if (FBindingObjects.empty()) return;
  const rtl::Variant data = GetData();
  // A copy is iterated, so changes to FBindingObjects made from SetData cannot disturb the loop;
  // GetData is read once for all.
  for (TvgControl* bound : std::vector<TvgControl*>(FBindingObjects)) bound->SetData(data);
}

// Base controls ignore incoming data.
void TvgControl::SetData(const rtl::Variant&) {}

// ----- TvgBackground

TvgBackground::TvgBackground(rtl::TComponent* owner)
    : TvgControl(owner), FFill(new TvgBrush(vgBrushNone, kBackgroundColor)) {
  // Any edit to the fill repaints the background.
  FFill->OnChanged = [this](rtl::TObject* sender) { FillChanged(sender); };
}

TvgBackground::~TvgBackground() { TearDown(); }

void TvgBackground::Publish(rtl::TPublisher<TvgBackground>& p) {
  using T = TvgBackground;
  p.Property("Fill", &T::Fill, &T::SetFill);
}

void TvgBackground::FillChanged(rtl::TObject*) { Repaint(); }

void TvgBackground::Paint() {
  // Style none paints nothing, and a missing canvas is skipped.
  if (FFill->Style() == vgBrushNone) return;
  TvgCanvas* canvas = GetCanvas();
  if (!canvas) return;
  // The fill is copied into the canvas's fill brush, and the whole local rectangle is filled at
  // the absolute opacity with zero radii.
  canvas->Fill()->Assign(FFill.get());
  canvas->FillRect(GetLocalRect(), 0, 0, AllCorners, GetAbsoluteOpacity(), vgCornerRound);
}

bool TvgBackground::ShowsStyle() {
  // An own fill hides the style; with none, the style shows, except on a parentless scene root in
  // a transparent scene.
  if (FFill->Style() != vgBrushNone) return false;
  IvgScene* scene = GetScene();
  const bool transparentRoot = !Parent() && scene && scene->GetRoot() == this && scene->GetTransparency();
  return !transparentRoot;
}

void TvgBackground::PaintChildren() {
  TvgObject* link = ResourceLink();
  // The style child is hidden only when the background paints its own fill and the style is a
  // visible visual object; otherwise children paint as usual.
  if (ShowsStyle() || !link || !link->IsVisual() || !link->Visual()->Visible()) {
    inherited::PaintChildren();
    return;
  }
  TvgVisualObject* style = link->Visual();
  // It is shown again right after, so the hiding lasts only for this paint.
  style->SetVisibleSilently(false);
  inherited::PaintChildren();
  style->SetVisibleSilently(true);
}

// ----- TvgContent

TvgContent::~TvgContent() { TearDown(); }

rtl::TComponent* TvgContent::StreamingParentOfChild() {
  // Children read while streaming report the parent as their streaming parent, or this content
  // when it has none.
  if (TvgObject* parent = Parent()) return parent;
  return this;
}

void TvgObject::AddControlsToList(std::vector<TvgControl*>& list) {
  // Pre-order, depth first: this object comes before its children.
  if (auto* control = dynamic_cast<TvgControl*>(this)) list.push_back(control);
  for (TvgObject* child : Children()) child->AddControlsToList(list);
}

void TvgContent::Realign() {
  TvgObject* parent = Parent();
  // The inherited realign runs only with a parent that is not loading.
  if (parent && !parent->ComponentState().Contains(rtl::csLoading)) inherited::Realign();
  if (FParentAligning || IsLoading()) return;
  // FParentAligning stops the parent's Realign, which may realign this content again, from
  // recursing back here.
  FParentAligning = true;
  if (parent && parent->IsVisual() && !parent->ComponentState().Contains(rtl::csLoading)) parent->Visual()->Realign();
  FParentAligning = false;
}

}  // namespace vg
