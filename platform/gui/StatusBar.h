#pragma once
// TStatusBar: the class library's status bar, a row of text panels along
// the bottom of its form's client area, below the form's scene. Each panel
// is as wide as its Width (the last one too: the row may end before the
// form's edge) and places its text by its Alignment; the row is as high as
// the bar's Height. The bar is streamed as a child of its form, its panels
// as the collection Panels; the form lays the row out under its scene when
// its window is made. Headless (no window) the bar is a plain model of its
// panels.
#include <memory>

#include "platform/gui/Controls.h"
#include "platform/rtl/Collection.h"

typedef struct _GtkWidget GtkWidget;

namespace gui {

class TStatusBar;

class TStatusPanel : public rtl::TCollectionItem {
  RTL_CLASS(TStatusPanel, rtl::TCollectionItem)

  explicit TStatusPanel(rtl::TCollection* collection) : rtl::TCollectionItem(collection) {}

  int Width() const { return width_; }
  void SetWidth(int value);
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment value);
  const rtl::WideString& Text() const { return text_; }
  void SetText(const rtl::WideString& value);

  static void Publish(rtl::TPublisher<TStatusPanel>& p);

 private:
  int width_ = 50;
  TAlignment alignment_ = taLeftJustify;
  rtl::WideString text_;
};

class TStatusPanels : public rtl::TCollection {
  RTL_CLASS(TStatusPanels, rtl::TCollection)

  explicit TStatusPanels(TStatusBar& bar);
  TStatusPanel* Panel(int index) const { return static_cast<TStatusPanel*>(Items(index)); }
  TStatusPanel* AddPanel() { return static_cast<TStatusPanel*>(Add()); }

 protected:
  void Update(rtl::TCollectionItem* item) override;

 private:
  TStatusBar& bar_;
};

class TStatusBar : public TControl {
  RTL_CLASS(TStatusBar, TControl)

  explicit TStatusBar(rtl::TComponent* owner);
  ~TStatusBar() override;

  TStatusPanels* Panels() const { return panels_.get(); }

  // Joining a form makes the bar that form's status bar.
  void SetParentComponent(rtl::TComponent* value) override;
  void BoundsChanged() override;

  // The row of panels for the form's window (platform code only): made on
  // the first call, then the same widget until GTK destroys it with the
  // window. The form packs it and owns it.
  GtkWidget* View();

  static void Publish(rtl::TPublisher<TStatusBar>& p);

 protected:
  void BeforeDestruction() override;

 private:
  friend class TStatusPanels;
  void FillView();
  static void ViewDestroyed(GtkWidget* widget, void* data);

  std::unique_ptr<TStatusPanels> panels_;
  GtkWidget* view_ = nullptr;  // owned by the form's window
};

}  // namespace gui
