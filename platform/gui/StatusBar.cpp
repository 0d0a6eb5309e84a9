/*
 * Backs the status bar with a GTK box that is rebuilt whole whenever a panel changes. Each panel
 * setter ignores an unchanged value and otherwise calls Changed(false). The collection's Update
 * override sends every such change to the bar's FillView. View builds the box on first use. The
 * destroy signal clears the bar's pointer, so both FillView and BoundsChanged do nothing until
 * View builds a new box. Parenting the bar to a form registers it there as the form's status bar.
 */
#include "platform/gui/StatusBar.h"

#include <gtk/gtk.h>

#include <algorithm>

#include "platform/gui/Forms.h"
#include "platform/gui/GtkHandles.h"
#include "platform/rtl/TextConvert.h"
#include "platform/rtl/TypeInfo.h"

RTL_DEFINE_CLASS(gui::TStatusPanel)
RTL_DEFINE_CLASS(gui::TStatusPanels)
RTL_DEFINE_CLASS(gui::TStatusBar)

namespace gui {

// ----- panels

void TStatusPanel::SetWidth(int value) {
  if (value == width_) return;
  width_ = value;
  Changed(false);
}

void TStatusPanel::SetAlignment(TAlignment value) {
  if (value == alignment_) return;
  alignment_ = value;
  Changed(false);
}

void TStatusPanel::SetText(const rtl::WideString& value) {
  if (value == text_) return;
  text_ = value;
  Changed(false);
}

void TStatusPanel::Publish(rtl::TPublisher<TStatusPanel>& p) {
  using T = TStatusPanel;
  p.Property("Alignment", &T::Alignment, &T::SetAlignment).Default(taLeftJustify);
  p.Property("Text", &T::Text, &T::SetText);
  p.Property("Width", &T::Width, &T::SetWidth);
}

TStatusPanels::TStatusPanels(TStatusBar& bar) : rtl::TCollection(TStatusPanel::StaticClass(), &bar), bar_(bar) {}

void TStatusPanels::Update(rtl::TCollectionItem*) { bar_.FillView(); }

// ----- the bar

TStatusBar::TStatusBar(rtl::TComponent* owner) : TControl(owner), panels_(new TStatusPanels(*this)) {
  // The default height is 19 pixels. The width stays 0 because the row's size request follows only
  // Height.
  SetBounds(0, 0, 0, 19);
}

TStatusBar::~TStatusBar() = default;

void TStatusBar::BeforeDestruction() {
  // Detaching first makes the old form drop this bar as its status bar. Disconnecting stops
  // ViewDestroyed from writing into this object once it is gone.
  SetParentComponent(nullptr);
  if (view_) g_signal_handlers_disconnect_by_data(view_, this);
  view_ = nullptr;
  inherited::BeforeDestruction();
}

void TStatusBar::SetParentComponent(rtl::TComponent* value) {
  if (value == Parent()) return;
  // The old form is cleared only while it still points at this bar, so another bar it took
  // meanwhile is kept.
  if (auto* form = dynamic_cast<TForm*>(Parent()); form && form->StatusBar() == this) form->SetStatusBar(nullptr);
  inherited::SetParentComponent(value);
  if (auto* form = dynamic_cast<TForm*>(value)) form->SetStatusBar(this);
}

void TStatusBar::BoundsChanged() {
  // A width of -1 leaves the width to the box; only the height tracks the bounds.
  if (view_) gtk_widget_set_size_request(view_, -1, Height());
}

GtkWidget* TStatusBar::View() {
  if (view_) return view_;
  view_ = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 0);
  gtk_widget_set_name(view_, "statusbar");
  gtk_widget_set_size_request(view_, -1, Height());
  // The destroy signal resets view_, so the next View call builds a fresh row.
  g_signal_connect(view_, "destroy", G_CALLBACK(ViewDestroyed), this);
  FillView();
  return view_;
}

void TStatusBar::ViewDestroyed(GtkWidget*, void* data) { static_cast<TStatusBar*>(data)->view_ = nullptr; }

// Each panel is a label of its width less one pixel, then a line that ends
// it, so the panels' edges lie where their widths add up to.
void TStatusBar::FillView() {
  if (!view_) return;
  // The row is rebuilt from nothing on every change rather than patched.
  DestroyChildren(view_);
  for (int i = 0; i < panels_->Count(); ++i) {
    const TStatusPanel& panel = *panels_->Panel(i);
    GtkWidget* label = gtk_label_new(rtl::Utf16ToUtf8(panel.Text()).c_str());
    gtk_label_set_ellipsize(GTK_LABEL(label), PANGO_ELLIPSIZE_END);
    gtk_label_set_xalign(GTK_LABEL(label), panel.Alignment() == taRightJustify ? 1.0f
                                           : panel.Alignment() == taCenter     ? 0.5f
                                                                               : 0.0f);
    // A width of 50 gives a 49-pixel label. A width of 0 gives -1, which is clamped to 0.
    gtk_widget_set_size_request(label, std::max(panel.Width() - 1, 0), -1);
    gtk_box_pack_start(GTK_BOX(view_), label, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(view_), gtk_separator_new(GTK_ORIENTATION_VERTICAL), FALSE, FALSE, 0);
  }
  // The labels and separators are new and hidden until shown, so the whole box is shown again.
  gtk_widget_show_all(view_);
}

void TStatusBar::Publish(rtl::TPublisher<TStatusBar>& p) { p.Property("Panels", &TStatusBar::Panels); }

}  // namespace gui
