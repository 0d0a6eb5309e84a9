/*
 * Keeps a tree of menu items in memory and mirrors it as GTK menu widgets. Each TMenu owns a root
 * TMenuItem, whose menu_ points back at the menu, and at most one TMenuView, built on the first
 * View call. Item setters report through Changed, which walks up to the root and hands the item to
 * the view: property changes are copied onto the existing widget at once, while changes to the
 * tree, shortcuts or check kind queue one idle rebuild that WidgetOf and View also apply on
 * demand.
 */
#include "platform/gui/Menus.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <map>

#include "platform/gui/GtkHandles.h"
#include "platform/gui/GuiInit.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Handle.h"
#include "platform/rtl/TextConvert.h"
#include "platform/rtl/TypeInfo.h"

RTL_DEFINE_CLASS(gui::TMenuItem)
RTL_DEFINE_CLASS(gui::TMenu)
RTL_DEFINE_CLASS(gui::TMainMenu)
RTL_DEFINE_CLASS(gui::TPopupMenu)

namespace gui {

// Turns & hotkey marks into GTK mnemonics: "&&" gives a literal "&", a single "&" gives "_", and a
// literal "_" is doubled so GTK shows it; e.g. "&Save_As" becomes "_Save__As".
std::string MnemonicLabel(const rtl::WideString& caption) {
  rtl::WideString label;
  for (std::size_t i = 0; i < caption.size(); ++i) {
    const char16_t c = caption[i];
    if (c == u'&' && i + 1 < caption.size() && caption[i + 1] == u'&') {
      label += u'&';
      ++i;
    } else if (c == u'&') {
      label += u'_';
    } else if (c == u'_') {
      label += u"__";
    } else {
      label += c;
    }
  }
  return rtl::Utf16ToUtf8(label);
}

// Drops hotkey marks and keeps "&&" as one "&"; e.g. "Fish && &Chips" becomes "Fish & Chips".
rtl::WideString StripHotkey(const rtl::WideString& caption) {
  rtl::WideString text;
  for (std::size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] == u'&') {
      if (i + 1 < caption.size() && caption[i + 1] == u'&') text += u'&', ++i;
      continue;
    }
    text += caption[i];
  }
  return text;
}

// ---------------------------------------------------------------------------
// The GTK side: one widget per item, rebuilt when the tree changes and kept
// in step with the items' properties otherwise.

class TMenuView : rtl::TNonCopyable {
 public:
  // Takes its own reference on the accelerator group and sinks the shell, so both live as long as
  // the view; the widgets are built at once.
  TMenuView(TMenu& menu, bool bar, GtkAccelGroup* accelerators)
      : menu_(menu),
        accelerators_(accelerators ? GTK_ACCEL_GROUP(g_object_ref(accelerators)) : nullptr),
        shell_(SinkWidget(bar ? gtk_menu_bar_new() : gtk_menu_new())) {
    Rebuild();
  }
  ~TMenuView() { CancelRebuild(); }

  GtkWidget* Shell() const { return shell_.get(); }

  // A pending rebuild is applied first so the map matches the tree; unknown items give null.
  GtkWidget* WidgetOf(const TMenuItem* item) {
    if (rebuildSource_) Rebuild();
    const auto found = widgets_.find(item);
    return found == widgets_.end() ? nullptr : found->second;
  }

  void ItemChanged(TMenuItem* item, bool structure) {
    const auto found = widgets_.find(item);
    // A plain widget cannot become a check item in place, so a change of kind needs a rebuild like
    // a change of structure.
    const bool kindChanged = found != widgets_.end() && GTK_IS_CHECK_MENU_ITEM(found->second) != NeedsCheck(*item);
    if (structure || kindChanged) {
      if (!rebuildSource_) rebuildSource_ = g_idle_add(RebuildLater, this);
      return;
    }
    if (found != widgets_.end()) Sync(*item, found->second);
  }

  // The map is emptied before the widgets go, so it never points at destroyed widgets; the root
  // item's children then fill the shell again.
  void Rebuild() {
    CancelRebuild();
    widgets_.clear();
    DestroyChildren(shell_.get());
    Fill(shell_.get(), *menu_.Items());
  }

 private:
  // Only leaf items that are checked, radio or auto-check get a check widget; an item with
  // children is always plain.
  static bool NeedsCheck(const TMenuItem& item) {
    return item.Count() == 0 && (item.Checked() || item.RadioItem() || item.AutoCheck());
  }

  void Fill(GtkWidget* shell, const TMenuItem& parent) {
    for (int i = 0; i < parent.Count(); ++i) {
      TMenuItem* item = parent.Items(i);
      GtkWidget* widget = Make(*item);
      gtk_menu_shell_append(GTK_MENU_SHELL(shell), widget);
      widgets_[item] = widget;
      Sync(*item, widget);
      if (item->Count() > 0) {
        GtkWidget* submenu = gtk_menu_new();
        gtk_menu_item_set_submenu(GTK_MENU_ITEM(widget), submenu);
        Fill(submenu, *item);
        gtk_widget_show(submenu);
      }
    }
  }

  GtkWidget* Make(TMenuItem& item) {
    if (item.IsLine()) return gtk_separator_menu_item_new();
    const std::string label = MnemonicLabel(item.Caption());
    GtkWidget* widget = NeedsCheck(item) ? gtk_check_menu_item_new_with_mnemonic(label.c_str())
                                         : gtk_menu_item_new_with_mnemonic(label.c_str());
    g_object_set_data(G_OBJECT(widget), "esctool-item", &item);
    g_signal_connect(widget, "activate", G_CALLBACK(Activate), this);
    unsigned keyval = 0, modifiers = 0;
    // Accelerators are bound only when the view was given a group and the shortcut has a key form;
    // popups pass no group.
    if (accelerators_ && ShortCutToAccelerator(item.ShortCut(), keyval, modifiers))
      gtk_widget_add_accelerator(widget, "activate", accelerators_.get(), keyval,
                                 static_cast<GdkModifierType>(modifiers), GTK_ACCEL_VISIBLE);
    return widget;
  }

  static void Sync(const TMenuItem& item, GtkWidget* widget) {
    // no_show_all keeps a later show-all on the window from revealing items the model hides.
    gtk_widget_set_no_show_all(widget, TRUE);
    gtk_widget_set_visible(widget, item.Visible());
    gtk_widget_set_sensitive(widget, item.Enabled());
    if (item.IsLine()) return;
    gtk_menu_item_set_label(GTK_MENU_ITEM(widget), MnemonicLabel(item.Caption()).c_str());
    gtk_menu_item_set_use_underline(GTK_MENU_ITEM(widget), TRUE);
    if (GTK_IS_CHECK_MENU_ITEM(widget)) {
      auto* check = GTK_CHECK_MENU_ITEM(widget);
      gtk_check_menu_item_set_draw_as_radio(check, item.RadioItem());
      // Setting the check state from the model would emit activate; blocking Activate meanwhile
      // keeps it from running the item's click.
      g_signal_handlers_block_matched(widget, G_SIGNAL_MATCH_FUNC, 0, 0, nullptr, reinterpret_cast<gpointer>(Activate),
                                      nullptr);
      gtk_check_menu_item_set_active(check, item.Checked());
      g_signal_handlers_unblock_matched(widget, G_SIGNAL_MATCH_FUNC, 0, 0, nullptr,
                                        reinterpret_cast<gpointer>(Activate), nullptr);
    }
  }

  static void Activate(GtkMenuItem* widget, gpointer data) {
    auto* self = static_cast<TMenuView*>(data);
    auto* item = static_cast<TMenuItem*>(g_object_get_data(G_OBJECT(widget), "esctool-item"));
    // An item that opens a submenu has no click of its own.
    if (!item || gtk_menu_item_get_submenu(widget)) return;
    Guarded(item, [&] { item->Click(); });
    // The check box toggled itself; show the model's state again, unless the
    // click removed the item.
    const auto found = self->widgets_.find(item);
    if (found != self->widgets_.end() && found->second == GTK_WIDGET(widget)) Sync(*item, found->second);
  }

  static gboolean RebuildLater(gpointer data) {
    auto* self = static_cast<TMenuView*>(data);
    // Zeroed first so Rebuild's CancelRebuild does not remove the source that is running;
    // G_SOURCE_REMOVE makes it run once.
    self->rebuildSource_ = 0;
    self->Rebuild();
    return G_SOURCE_REMOVE;
  }
  void CancelRebuild() {
    if (rebuildSource_) g_source_remove(rebuildSource_);
    rebuildSource_ = 0;
  }

  TMenu& menu_;
  GObjectPtr<GtkAccelGroup> accelerators_;
  GtkWidgetPtr shell_;
  std::map<const TMenuItem*, GtkWidget*> widgets_;
  unsigned rebuildSource_ = 0;
};

// ---------------------------------------------------------------------------

TMenuItem::TMenuItem(rtl::TComponent* owner) : rtl::TComponent(owner) {}

void TMenuItem::SetCaption(const rtl::WideString& caption) {
  if (caption == caption_) return;
  // A caption of "-" makes the item a line; switching to or from a line needs a separator widget,
  // so it counts as structural.
  const bool lineChanged = IsLine() != (caption == u"-");
  caption_ = caption;
  Changed(lineChanged);
}

void TMenuItem::SetChecked(bool checked) {
  if (checked == checked_) return;
  checked_ = checked;
  // Checking a radio item unchecks the others of its group; unchecking them calls back here with
  // false, which stops the recursion.
  if (checked && radioItem_) TurnSiblingsOff();
  Changed(false);
}

// Only radio siblings with the same GroupIndex are touched: with radio items A, B in group 1 and C
// in group 2, checking B unchecks A and leaves C.
void TMenuItem::TurnSiblingsOff() {
  if (!parent_) return;
  for (TMenuItem* sibling : parent_->items_)
    if (sibling != this && sibling->radioItem_ && sibling->groupIndex_ == groupIndex_) sibling->SetChecked(false);
}

void TMenuItem::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  Changed(false);
}

void TMenuItem::SetVisible(bool visible) {
  if (visible == visible_) return;
  visible_ = visible;
  Changed(false);
}

void TMenuItem::SetRadioItem(bool radio) {
  if (radio == radioItem_) return;
  radioItem_ = radio;
  if (radio && checked_) TurnSiblingsOff();
  Changed(false);
}

void TMenuItem::SetGroupIndex(int index) {
  if (index == groupIndex_) return;
  groupIndex_ = index;
  if (radioItem_ && checked_) TurnSiblingsOff();
}

void TMenuItem::SetAutoCheck(bool autoCheck) {
  if (autoCheck == autoCheck_) return;
  autoCheck_ = autoCheck;
  Changed(false);
}

void TMenuItem::SetShortCut(TShortCut shortCut) {
  if (shortCut == shortCut_) return;
  shortCut_ = shortCut;
  // Accelerators are attached only when a widget is made, so a new shortcut needs a rebuild.
  Changed(true);
}

TMenuItem* TMenuItem::Items(int index) const {
  if (index < 0 || index >= Count()) throw rtl::EListError("Menu index out of range");
  return items_[static_cast<std::size_t>(index)];
}

int TMenuItem::IndexOf(const TMenuItem* item) const {
  const auto found = std::find(items_.begin(), items_.end(), item);
  return found == items_.end() ? -1 : static_cast<int>(found - items_.begin());
}

void TMenuItem::Add(TMenuItem* item) { Insert(Count(), item); }

void TMenuItem::Insert(int index, TMenuItem* item) {
  if (!item || item == this) return;
  // A null item or the item itself is ignored; an item with a parent is first removed from it.
  if (index < 0 || index > Count()) throw rtl::EListError("Menu index out of range");
  if (item->parent_) item->parent_->Remove(item);
  items_.insert(items_.begin() + index, item);
  item->parent_ = this;
  if (item->radioItem_ && item->checked_) item->TurnSiblingsOff();
  Changed(true);
}

void TMenuItem::Remove(TMenuItem* item) {
  const int index = IndexOf(item);
  if (index < 0) return;
  items_.erase(items_.begin() + index);
  item->parent_ = nullptr;
  Changed(true);
}

void TMenuItem::Delete(int index) { Items(index)->Free(); }

// Each Free removes the last item from items_ through its BeforeDestruction, which is what ends
// the loop.
void TMenuItem::Clear() {
  while (!items_.empty()) items_.back()->Free();
}

// Searches direct children only, comparing captions without hotkey marks; the first match wins.
TMenuItem* TMenuItem::Find(const rtl::WideString& caption) const {
  const rtl::WideString wanted = StripHotkey(caption);
  for (TMenuItem* item : items_)
    if (StripHotkey(item->caption_) == wanted) return item;
  return nullptr;
}

// The root's menu_ is set by TMenu; an item in a tree without one gives null.
TMenu* TMenuItem::GetParentMenu() const {
  const TMenuItem* item = this;
  while (item->parent_) item = item->parent_;
  return item->menu_;
}

// A disabled item ignores clicks; AutoCheck flips Checked before OnClick, so the handler sees the
// new state.
void TMenuItem::Click() {
  if (!enabled_) return;
  if (autoCheck_) SetChecked(!checked_);
  OnClick(this);
}

rtl::TComponent* TMenuItem::GetParentComponent() const {
  if (parent_ && parent_->menu_) return parent_->menu_;
  return parent_;
}

// A menu adds the item at the end of its root, an item at the end of its children; other parents
// are ignored.
void TMenuItem::SetParentComponent(rtl::TComponent* parent) {
  if (auto* menu = dynamic_cast<TMenu*>(parent))
    menu->Items()->Add(this);
  else if (auto* item = dynamic_cast<TMenuItem*>(parent))
    item->Add(this);
}

void TMenuItem::GetChildren(const rtl::TGetChildProc& proc, rtl::TComponent*) {
  for (TMenuItem* item : items_) proc(item);
}

void TMenuItem::BeforeDestruction() {
  Clear();
  if (parent_) parent_->Remove(this);
  inherited::BeforeDestruction();
}

void TMenuItem::Changed(bool structure) {
  if (TMenu* menu = GetParentMenu()) menu->ItemChanged(this, structure);
}

void TMenuItem::Publish(rtl::TPublisher<TMenuItem>& p) {
  p.Property("AutoCheck", &TMenuItem::AutoCheck, &TMenuItem::SetAutoCheck).Default(false);
  p.Property("Caption", &TMenuItem::Caption, &TMenuItem::SetCaption);
  p.Property("Checked", &TMenuItem::Checked, &TMenuItem::SetChecked).Default(false);
  p.Property("Enabled", &TMenuItem::Enabled, &TMenuItem::SetEnabled).Default(true);
  p.Property("GroupIndex", &TMenuItem::GroupIndex, &TMenuItem::SetGroupIndex).Default(0);
  p.Property("Hint", &TMenuItem::Hint, &TMenuItem::SetHint);
  p.Property("RadioItem", &TMenuItem::RadioItem, &TMenuItem::SetRadioItem).Default(false);
  p.Property("ShortCut", &TMenuItem::ShortCut, &TMenuItem::SetShortCut).Default(scNone);
  p.Property("Visible", &TMenuItem::Visible, &TMenuItem::SetVisible).Default(true);
  p.Property("OnClick", &TMenuItem::OnClick);
}

// ---------------------------------------------------------------------------

TMenu::TMenu(rtl::TComponent* owner) : rtl::TComponent(owner), items_(new TMenuItem(nullptr)) {
  // The root item has no owner; this back link is how items reach the menu.
  items_->menu_ = this;
}

TMenu::~TMenu() = default;

void TMenu::BeforeDestruction() {
  // The view goes first, so its widgets never outlive the items they point to; FreeAndNil then
  // nulls items_, which makes ItemChanged ignore changes reported while children are freed.
  view_.reset();
  rtl::FreeAndNil(items_);
  inherited::BeforeDestruction();
}

TMenuItem* TMenu::FindShortCut(TShortCut shortCut) const {
  if (shortCut == scNone) return nullptr;
  // Depth-first with a stack, skipping the root; children are pushed in order and popped from the
  // back, so a later sibling is tested first.
  std::vector<TMenuItem*> pending{items_};
  while (!pending.empty()) {
    TMenuItem* item = pending.back();
    pending.pop_back();
    if (item != items_ && item->ShortCut() == shortCut) return item;
    for (int i = 0; i < item->Count(); ++i) pending.push_back(item->Items(i));
  }
  return nullptr;
}

GtkWidget* TMenu::ItemWidget(const TMenuItem* item) { return view_ ? view_->WidgetOf(item) : nullptr; }

void TMenu::GetChildren(const rtl::TGetChildProc& proc, rtl::TComponent* root) { items_->GetChildren(proc, root); }

GtkWidget* TMenu::View(bool bar, GtkAccelGroup* accelerators) {
  // bar and accelerators count only when the view is made; later calls reuse it.
  if (!view_) view_ = std::make_unique<TMenuView>(*this, bar, accelerators);
  view_->WidgetOf(nullptr);  // applies a pending rebuild
  return view_->Shell();
}

void TMenu::DropView() { view_.reset(); }

GtkWidget* TMenu::ViewShell() const { return view_ ? view_->Shell() : nullptr; }

void TMenu::ItemChanged(TMenuItem* item, bool structure) {
  if (view_ && items_) view_->ItemChanged(item, structure);
}

void TPopupMenu::Publish(rtl::TPublisher<TPopupMenu>& p) {
  p.Property("OnPopup", &TPopupMenu::OnPopup);
}

void TPopupMenu::Popup(int x, int y) {
  // OnPopup runs before View, so tree changes it makes are rebuilt into this popup.
  OnPopup(this);
  GtkMenu* menu = GTK_MENU(View(false, nullptr));
  // A one-pixel rectangle on the root window at screen point (x, y), with the menu's top-left
  // corner there.
  const GdkRectangle at{x, y, 1, 1};
  GdkEvent* trigger = gtk_get_current_event();  // the click that asked for the menu, if any
  gtk_menu_popup_at_rect(menu, gdk_get_default_root_window(), &at, GDK_GRAVITY_NORTH_WEST, GDK_GRAVITY_NORTH_WEST,
                         trigger);
  // gtk_get_current_event returns a copy, which is freed here.
  if (trigger) gdk_event_free(trigger);
}

void TPopupMenu::ClosePopup() {
  if (GtkWidget* shell = ViewShell()) gtk_menu_popdown(GTK_MENU(shell));
}

}  // namespace gui
