/*
 * Lists the published properties of one component as tree items sorted by name, each with a value
 * label beside it. An owned value that is not a TvgObject, such as a font, gets its own properties
 * nested, collapsed, under its item. Three editors are made once and parked to the side.
 * RebuildEditor shows the one that fits the selected property over its hidden label, and
 * PlaceEditor keeps it on the row as the view scrolls. Editor events reach EditorChanged, which
 * writes the property through reflection, refreshes the label and raises OnChangeProperty.
 * FUpdatingList mutes that path while the tree or an editor is being filled.
 */
#include "ui/controls/vg_inspector.h"

#include <algorithm>

#include "platform/rtl/ClassRegistry.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/TextConvert.h"
#include "platform/rtl/TypeInfo.h"
#include "ui/controls/vg_buttons.h"
#include "ui/controls/vg_popupbox.h"
#include "ui/controls/vg_textbox.h"
#include "ui/controls/vg_textcontrol.h"
#include "ui/core/vg_bitmap.h"
#include "ui/core/vg_brush.h"
#include "ui/core/vg_designer.h"
#include "ui/core/vg_designmenu.h"
#include "ui/core/vg_font.h"
#include "ui/core/vg_keys.h"
#include "ui/core/vg_pathdata.h"

RTL_DEFINE_CLASS(vg::TvgInspector)

namespace vg {

namespace {

// The x position that keeps a hidden editor away from the rows until PlaceEditor moves it.
constexpr float kParked = 2000;
constexpr float kItemHeight = 20;
constexpr const char* kValueLabelTag = "value";
constexpr std::uint16_t kKeyNumPlus = 107;
constexpr std::uint16_t kKeyNumMinus = 109;

// Makes an editor owned and parented by the inspector, hidden and left out of streaming.
template <class T>
T* MakeEditor(TvgInspector& inspector) {
  auto* editor = new T(&inspector);
  editor->SetVisible(false);
  editor->SetStored(false);
  editor->SetResource("inspectorEditor");
  editor->TagString = "self";
  editor->Position()->SetX(kParked);
  editor->SetParent(&inspector);
  return editor;
}

// Only values of these types get the "Edit..." button; any other object property shows no editor.
bool HasEditorDialog(const rtl::TObject* value) {
  return dynamic_cast<const TvgGradient*>(value) || dynamic_cast<const TvgBrush*>(value) ||
         dynamic_cast<const TvgBitmap*>(value) || dynamic_cast<const TvgPathData*>(value) ||
         dynamic_cast<const TvgFont*>(value);
}

rtl::TObject* TargetOf(TvgTreeViewItem* item) { return item ? item->TagObject : nullptr; }

// Resolves an event property to the instance it is bound to and the published method found by name
// there; with no instance, the method stays unset.
TvgDesignMethod MethodOf(rtl::TObject* object, const rtl::TPropertyInfo& property) {
  TvgDesignMethod method;
  method.instance = property.GetMethodInstance(object);
  if (method.instance)
    method.method = rtl::PublishedOf(method.instance->ClassType()).FindMethod(property.GetMethodName(object));
  return method;
}

}  // namespace

TvgInspector::TvgInspector(rtl::TComponent* owner)
    : TvgTreeView(owner), FDisabledProperties(std::make_unique<rtl::TStringList>()) {
  SetHideSelectionUnfocused(false);
  SetItemHeight(kItemHeight);
  FEditButton = MakeEditor<TvgButton>(*this);
  FTextEditor = MakeEditor<TvgTextBox>(*this);
  FTextEditor->Padding()->SetRect({0, 0, 0, 0});
  FPopupEditor = MakeEditor<TvgPopupBox>(*this);
  FPopupEditor->SetTextAlign(vgTextAlignNear);
  // One handler serves all three editors; EditorChanged tells them apart by sender.
  auto changed = [this](rtl::TObject* sender) { EditorChanged(sender); };
  FEditButton->OnClick = changed;
  FTextEditor->OnChange = changed;
  FPopupEditor->OnChange = changed;
}

TvgInspector::~TvgInspector() {
  // Stops the selected component from notifying an inspector that is going away.
  if (FSelectedObject) FSelectedObject->RemoveFreeNotification(this);
  TearDown();
}

void TvgInspector::Publish(rtl::TPublisher<TvgInspector>& p) {
  using T = TvgInspector;
  p.Property("SelectedObject", &T::SelectedObject, &T::SetSelectedObject);
  p.Property("DisabledProperties", &T::DisabledProperties, &T::SetDisabledProperties);
  p.Property("ShowProperties", &T::ShowProperties, &T::SetShowProperties).Default(true);
  p.Property("ShowEvents", &T::ShowEvents, &T::SetShowEvents).Default(false);
  p.Property("OnChangeProperty", &T::OnChangeProperty);
}

// ----- the selected object and the list

void TvgInspector::SetSelectedObject(rtl::TComponent* value) {
  if (value == FSelectedObject) return;
  // Typed text is written to the old object before the pointer moves on.
  CommitOpenEditor();
  if (FSelectedObject) FSelectedObject->RemoveFreeNotification(this);
  FSelectedObject = value;
  if (FSelectedObject) FSelectedObject->FreeNotification(this);
  Rebuild();
}

void TvgInspector::SetDisabledProperties(const rtl::TStringList* value) {
  // Copies the names; the tree is not rebuilt here, so they take effect at the next Rebuild.
  FDisabledProperties->Assign(value);
}

void TvgInspector::SetShowProperties(bool value) {
  if (value == FShowProperties) return;
  FShowProperties = value;
  Rebuild();
}

void TvgInspector::SetShowEvents(bool value) {
  if (value == FShowEvents) return;
  FShowEvents = value;
  Rebuild();
}

void TvgInspector::Notification(rtl::TComponent* component, rtl::TOperation operation) {
  inherited::Notification(component, operation);
  // Only the removal of the selected component matters here.
  if (operation != rtl::opRemove || component != FSelectedObject) return;
  // Cleared before the teardown check, so no pointer to the freed component remains even when no
  // rebuild follows.
  FSelectedObject = nullptr;
  // A tree being torn down (this inspector's or an ancestor's) is not listed again.
  for (TvgObject* node = this; node; node = node->Parent())
    if (node->ComponentState().Contains(rtl::csDestroying)) return;
  Rebuild();
}

// Hides every editor and drops its label pointer; the labels are freed along with the items.
void TvgInspector::ForgetTargets() {
  FHiddenLabel = nullptr;
  for (TvgVisualObject* editor : {static_cast<TvgVisualObject*>(FEditButton), static_cast<TvgVisualObject*>(FTextEditor),
                                  static_cast<TvgVisualObject*>(FPopupEditor)}) {
    editor->SetVisible(false);
    editor->TagObject = nullptr;
  }
}

void TvgInspector::Rebuild() {
  BeginUpdate();
  // Clearing the items can fire editor change events; this flag makes EditorChanged ignore them.
  FUpdatingList = true;
  ForgetTargets();
  Clear();
  if (FSelectedObject) AddObjectItems(nullptr, FSelectedObject);
  FUpdatingList = false;
  EndUpdate();
  // Runs after EndUpdate, on whatever selection survived the rebuild, to reopen or drop the
  // editor.
  RebuildEditor();
}

bool TvgInspector::Listed(const rtl::TPropertyInfo& property, rtl::TObject* object) const {
  // Read-only and run-time-only properties, and names in the disabled list, are never shown.
  // Events appear only for the top object and only with ShowEvents; everything else depends on
  // ShowProperties.
  if (property.IsReadOnly() || property.IsRunTimeOnly()) return false;
  if (FDisabledProperties->IndexOf(property.Name()) >= 0) return false;
  if (property.Kind() == rtl::pkEvent) return FShowEvents && object == FSelectedObject;
  return FShowProperties;
}

// Object values show the node's name or resource name, the component's name, or the class name as
// a last resort. Events show their method name.
rtl::WideString TvgInspector::PropertyText(rtl::TObject* object, const rtl::TPropertyInfo& property) const {
  switch (property.Kind()) {
    case rtl::pkObject:
    case rtl::pkComponent:
    case rtl::pkCollection: {
      rtl::TObject* value = property.GetObject(object);
      if (!value) return {};
      if (auto* node = dynamic_cast<TvgObject*>(value))
        return rtl::W(node->Name().empty() ? node->ResourceName() : node->Name());
      if (auto* component = dynamic_cast<rtl::TComponent*>(value); component && !component->Name().empty())
        return rtl::W(component->Name());
      return rtl::W(value->ClassName());
    }
    case rtl::pkEvent:
      return rtl::W(property.GetMethodName(object));
    case rtl::pkWideString:
      return property.GetWideString(object);
    default:
      return rtl::W(property.GetText(object));
  }
}

void TvgInspector::AddObjectItems(TvgTreeViewItem* parent, rtl::TObject* object) {
  std::vector<const rtl::TPropertyInfo*> properties = rtl::PublishedOf(object->ClassType()).Properties();
  // stable_sort orders the items alphabetically and keeps the table order when two names are
  // equal.
  std::stable_sort(properties.begin(), properties.end(),
                   [](const rtl::TPropertyInfo* a, const rtl::TPropertyInfo* b) { return a->Name() < b->Name(); });
  for (const rtl::TPropertyInfo* property : properties) {
    if (!Listed(*property, object)) continue;
    auto* item = new TvgTreeViewItem(this);
    item->SetText(rtl::W(property->Name()));
    item->SetStored(false);
    item->TagObject = object;
    item->TagString = property->Name();
    // Top-level items hang on the inspector itself.
    item->SetParent(parent ? static_cast<TvgObject*>(parent) : this);
    item->Lock();
    auto* label = new TvgLabel(this);
    label->SetResource("inspectorEditor");
    label->SetStored(false);
    label->TagString = kValueLabelTag;
    label->SetParent(item);
    // The label starts at half the inspector's width, the column that PlaceEditor puts editors in.
    label->SetBounds(Width() / 2, 0, Width(), ItemHeight() + 2);
    label->SetTextAlign(vgTextAlignNear);
    label->SetWordWrap(false);
    label->SetHitTest(false);
    label->SetText(PropertyText(object, *property));
    label->Lock();
    // An owned value object (a font, a brush) lists its own properties.
    if (property->Kind() != rtl::pkObject) continue;
    rtl::TObject* value = property->GetObject(object);
    // Nested listing skips empty values and TvgObject values; those are shown only by name.
    if (!value || dynamic_cast<TvgObject*>(value)) continue;
    AddObjectItems(item, value);
    item->SetIsExpanded(false);
  }
}

// Finds the value label among the item's children by its tag, not by position.
TvgLabel* TvgInspector::ValueLabel(TvgTreeViewItem* item) const {
  if (!item) return nullptr;
  for (TvgObject* child : item->Children())
    if (child->TagString == kValueLabelTag) return dynamic_cast<TvgLabel*>(child);
  return nullptr;
}

// The item stores its target object and property name, and the property is looked up by that name
// each time.
const rtl::TPropertyInfo* TvgInspector::PropertyOf(TvgTreeViewItem* item) const {
  rtl::TObject* target = TargetOf(item);
  return target ? rtl::PublishedOf(target->ClassType()).FindProperty(item->TagString) : nullptr;
}

// Walks the path one dot-separated name at a time; "Font.Size" first finds the top-level item
// tagged "Font", then its child tagged "Size".
TvgTreeViewItem* TvgInspector::ItemOf(const std::string& path) const {
  TvgTreeViewItem* found = nullptr;
  std::size_t start = 0;
  while (start <= path.size()) {
    const std::size_t end = std::min(path.find('.', start), path.size());
    const std::string name = path.substr(start, end - start);
    const int count = found ? found->Count() : Count();
    TvgTreeViewItem* next = nullptr;
    for (int i = 0; i < count && !next; ++i) {
      TvgTreeViewItem* item = found ? found->ItemByIndex(i) : ItemByIndex(i);
      if (item && item->TagString == name) next = item;
    }
    if (!next) return nullptr;
    found = next;
    // After the last name this passes the end of the path and ends the loop.
    start = end + 1;
  }
  return found;
}

rtl::WideString TvgInspector::ValueText(TvgTreeViewItem* item) const {
  TvgLabel* label = ValueLabel(item);
  return label ? label->Text() : rtl::WideString();
}

// ----- the editor

TvgVisualObject* TvgInspector::Editor() const {
  // RebuildEditor leaves at most one editor visible, so the first visible one is the open editor.
  for (TvgVisualObject* editor : {static_cast<TvgVisualObject*>(FEditButton), static_cast<TvgVisualObject*>(FTextEditor),
                                  static_cast<TvgVisualObject*>(FPopupEditor)})
    if (editor->Visible()) return editor;
  return nullptr;
}

void TvgInspector::SetSelected(TvgTreeViewItem* value) {
  // The commit must come first because it reads the property of the item that is still selected.
  CommitOpenEditor();
  inherited::SetSelected(value);
  RebuildEditor();
}

// The pop-up box commits on every choice already; only typed text waits.
void TvgInspector::CommitOpenEditor() {
  // EditorChanged writes the text into the selected item's property.
  if (FTextEditor->Visible()) EditorChanged(FTextEditor);
}

void TvgInspector::RebuildEditor() {
  // Shows the label that was hidden behind the previous editor.
  if (FHiddenLabel) FHiddenLabel->SetVisible(true);
  ForgetTargets();
  TvgTreeViewItem* item = Selected();
  const rtl::TPropertyInfo* property = PropertyOf(item);
  if (!property) return;
  rtl::TObject* target = TargetOf(item);
  TvgVisualObject* editor = nullptr;
  // Filling the pop-up list and setting the editors' text fire OnChange; the flag keeps those
  // events from writing back.
  FUpdatingList = true;
  switch (property->Kind()) {
    case rtl::pkEnumeration:
    case rtl::pkBoolean: {
      FPopupEditor->Items()->Clear();
      if (property->Kind() == rtl::pkBoolean) {
        FPopupEditor->Items()->Add(u"False");
        FPopupEditor->Items()->Add(u"True");
      } else {
        const rtl::TEnumInfo& names = *property->EnumType();
        for (int i = 0; i < names.Count(); ++i) FPopupEditor->Items()->Add(rtl::W(names.Name(i)));
      }
      // The ordinal is used as the list index, which relies on names being added in ordinal order:
      // False is 0 and True is 1.
      FPopupEditor->SetItemIndex(static_cast<int>(property->GetOrdinal(target)));
      editor = FPopupEditor;
      break;
    }
    case rtl::pkObject:
      // With no dialog for the value, no editor opens and the label stays visible.
      if (HasEditorDialog(property->GetObject(target))) {
        FEditButton->SetText(u"Edit...");
        editor = FEditButton;
      }
      break;
    case rtl::pkEvent:
      FTextEditor->SetText(vgDesigner ? rtl::W(vgDesigner->GetMethodName(MethodOf(target, *property))) : u"");
      editor = FTextEditor;
      break;
    default:
      FTextEditor->SetText(PropertyText(target, *property));
      FTextEditor->SelectAll();
      editor = FTextEditor;
      break;
  }
  FUpdatingList = false;
  if (!editor) return;
  editor->SetVisible(true);
  editor->Lock();
  // The editor points at the label it covers; ForgetTargets clears this pointer.
  editor->TagObject = ValueLabel(item);
  FHiddenLabel = ValueLabel(item);
  if (FHiddenLabel) FHiddenLabel->SetVisible(false);
  PlaceEditor();
  editor->SetFocus();
}

void TvgInspector::PlaceEditor() {
  TvgVisualObject* editor = Editor();
  TvgTreeViewItem* item = Selected();
  if (!editor || !item || !Content()) return;
  const TvgRect r = GetItemRect(item);
  const TvgPoint top = AbsoluteToLocal(Content()->LocalToAbsolute({r.Left, r.Top}));
  // The indent is one item height per level. At level 1, with a height of 20 and a width of 200, x
  // is 120 and the width is the content width minus 121.
  const float indent = static_cast<float>(item->Level()) * ItemHeight();
  const float x = indent + Width() / 2;
  const float width = Content()->Width() - Width() / 2 - indent - 1;
  editor->SetBounds(x, top.Y + 1, std::max(width, 0.f), ItemHeight() - 2);
  // A row only partly in view makes the editor transparent instead of hidden, so Editor(), which
  // tests Visible, still finds it.
  const bool outside = top.Y + 1 < 0 || top.Y + ItemHeight() - 1 > Height();
  editor->SetOpacity(outside ? 0 : 1);
}

void TvgInspector::VScrollChange(rtl::TObject* sender) {
  inherited::VScrollChange(sender);
  PlaceEditor();
}

void TvgInspector::HScrollChange(rtl::TObject* sender) {
  inherited::HScrollChange(sender);
  PlaceEditor();
}

void TvgInspector::EditorChanged(rtl::TObject* sender) {
  // Writes are muted while the list or an editor is being filled.
  if (FUpdatingList) return;
  TvgTreeViewItem* item = Selected();
  const rtl::TPropertyInfo* property = PropertyOf(item);
  if (!property) return;
  rtl::TObject* target = TargetOf(item);
  TvgLabel* label = ValueLabel(item);
  if (sender == FEditButton) {
    rtl::TObject* value = property->GetObject(target);
    const auto& edit = vgDesignServices().editValue;
    // Nothing happens if the value is empty, no edit service is installed, or the dialog reports
    // no change. The label is not refreshed on this path.
    if (!value || !edit || !edit(value, FSelectedObject)) return;
  } else if (sender == FPopupEditor) {
    const int index = FPopupEditor->ItemIndex();
    // An index of -1 means no choice was made, so there is nothing to write.
    if (index < 0) return;
    property->SetOrdinal(target, index);
    if (label) label->SetText(FPopupEditor->Items()->Get(index));
  } else if (property->Kind() == rtl::pkEvent) {
    if (!vgDesigner) return;
    const rtl::WideString text = FTextEditor->Text();
    const TvgDesignMethod method = vgDesigner->AddMethod(rtl::Utf16ToUtf8(text));
    property->SetMethod(target, method.instance, method.method);
    // The label shows the typed name only when the designer reports that the method has code.
    if (label && method.HasCode()) label->SetText(text);
  } else {
    try {
      if (property->Kind() == rtl::pkWideString) property->SetWideString(target, FTextEditor->Text());
      else property->SetText(target, rtl::Utf16ToUtf8(FTextEditor->Text()));
    } catch (const rtl::Exception&) {
      // Text the property cannot take: the value stands and shows again
      // (the commit may run inside a focus change, where nothing may throw).
      if (label) label->SetText(PropertyText(target, *property));
      if (FTextEditor->Visible()) FTextEditor->SetText(PropertyText(target, *property));
      return;
    }
    if (label) label->SetText(PropertyText(target, *property));
  }
  // Raised after each write that succeeds, with the bare property name rather than its path.
  OnChangeProperty(this, property->Name());
}

// While the open editor has focus, Up and Down move the selection one item. Home and End jump to
// the first or last item, except in the text box, where they move the caret. Numpad plus and minus
// expand or collapse the item. Keys handled here are zeroed.
void TvgInspector::DialogKey(std::uint16_t& key, TvgShiftState shift) {
  TvgVisualObject* editor = Editor();
  IvgScene* scene = GetScene();
  if (!editor || !scene || scene->GetFocused() != editor || !Selected()) {
    inherited::DialogKey(key, shift);
    return;
  }
  const int index = Selected()->GlobalIndex();
  switch (key) {
    case kKeyEnd:
    case kKeyHome:
      if (editor == FTextEditor) return inherited::DialogKey(key, shift);
      SetSelected(ItemByGlobalIndex(key == kKeyEnd ? GlobalCount() - 1 : 0));
      break;
    case kKeyUp:
      if (index > 0) SetSelected(ItemByGlobalIndex(index - 1));
      break;
    case kKeyDown:
      if (index < GlobalCount() - 1) SetSelected(ItemByGlobalIndex(index + 1));
      break;
    case kKeyNumPlus: Selected()->SetIsExpanded(true); break;
    case kKeyNumMinus: Selected()->SetIsExpanded(false); break;
    // Any other key goes to the tree view as usual.
    default: return inherited::DialogKey(key, shift);
  }
  key = 0;
}

void RegisterDesignClasses() { RegisterVGObjects("Design", {TvgInspector::StaticClass()}); }

}  // namespace vg
