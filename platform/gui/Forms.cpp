/*
 * Implements forms as GTK top-level windows made on demand, together with the process-wide form
 * state: the main form, the last focused form, the stack of running modal forms and the
 * replaceable modal runner. A TForm keeps its caption, bounds, border, menu, status bar and scene
 * in its own fields. Its nested Window is built by Handle(), and each Apply* method pushes one
 * group of those fields into the widgets, so setters touch GTK only once a window exists. GTK
 * signals flow back: allocation and configure events copy the user's size and position into the
 * form, focus marks the active form, and closing or Escape goes to Close or a modal cancel.
 */
#include "platform/gui/Forms.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <vector>

#include "platform/gui/Dialogs.h"
#include "platform/gui/GtkHandles.h"
#include "platform/gui/GuiInit.h"
#include "platform/gui/PicturePixbuf.h"
#include "platform/gui/Menus.h"
#include "platform/gui/SceneWindow.h"
#include "platform/gui/StatusBar.h"
#include "platform/rtl/ClassRegistry.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Handle.h"
#include "platform/rtl/Resources.h"
#include "platform/rtl/TextConvert.h"
#include "platform/rtl/TypeInfo.h"

RTL_DEFINE_CLASS(gui::TForm)

namespace gui {
namespace {

// Cleared in BeforeDestruction when this form is destroyed.
TForm* g_mainForm = nullptr;
// Set by the focus-in handler and cleared when that form is destroyed; ActiveForm() falls back to
// the main form.
TForm* g_activeForm = nullptr;
// Only ShowModal pushes and pops entries, so a form counts as modal only while its ShowModal call
// is running.
std::vector<TForm*> g_modalForms;  // innermost last
// While nullptr, ModalRunner() returns the GTK runner.
IModalRunner* g_modalRunner = nullptr;

// Uses the primary monitor, else the first monitor. When the display reports neither, a fixed
// 1024x768 area at the origin is used. Width and height become the right and bottom edges.
TRect ScreenRect(GtkWidget* window) {
  GdkDisplay* display = gtk_widget_get_display(window);
  GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
  if (!monitor) monitor = gdk_display_get_monitor(display, 0);
  GdkRectangle area{0, 0, 1024, 768};
  if (monitor) gdk_monitor_get_geometry(monitor, &area);
  return {area.x, area.y, area.x + area.width, area.y + area.height};
}

// Shows the form and runs a nested loop until its ModalResult is set.
class TGtkModalRunner final : public IModalRunner {
 public:
  // The parent is the owner when it is a form other than this one, else ActiveForm(). It is made
  // transient only when its window exists, which keeps the modal window above it.
  TModalResult RunModal(TForm& form) override {
    GtkWindow* window = GTK_WINDOW(form.Handle());
    TForm* parent = dynamic_cast<TForm*>(form.Owner());
    if (!parent || parent == &form) parent = ActiveForm();
    if (parent && parent != &form && parent->HandleAllocated())
      gtk_window_set_transient_for(window, GTK_WINDOW(parent->Handle()));
    gtk_window_set_modal(window, TRUE);
    form.Show();
    // The inner loop blocks in the main context until something sets ModalResult; SetModalResult's
    // wakeup makes the blocked iteration return. CloseModal may run OnClose and clear the result,
    // which restarts the wait. On termination the form is cancelled, and a refusal by CloseModal
    // no longer keeps the loop going.
    do {
      while (form.ModalResult() == mrNone) {
        if (Application->Terminated())
          form.SetModalResult(mrCancel);
        else
          g_main_context_iteration(nullptr, TRUE);
      }
    } while (!form.CloseModal() && !Application->Terminated());
    // The window is hidden, not destroyed, so a later ShowModal shows the same window again.
    gtk_window_set_modal(window, FALSE);
    form.Hide();
    return form.ModalResult();
  }
};

}  // namespace

// The GTK runner is built on the first call; an installed runner takes precedence while it is set.
IModalRunner& ModalRunner() {
  static TGtkModalRunner real;
  return g_modalRunner ? *g_modalRunner : real;
}
void SetModalRunner(IModalRunner* runner) { g_modalRunner = runner; }

// Example: a 200x150 form on a screen {0,0,1024,768} goes to Left (1024-200)/2 = 412 and Top
// (768-150)/2 = 309. A form larger than the rectangle it is centred on gets a negative offset,
// e.g. -101/2 = -50.
TPoint PlaceForm(TPosition position, const TRect& current, const TRect* owner, const TRect& screen) {
  const TRect* centre = nullptr;
  switch (position) {
    case poScreenCenter:
    case poDesktopCenter: centre = &screen; break;
    case poMainFormCenter:
    case poOwnerFormCenter: centre = owner ? owner : &screen; break;
    default: return {current.Left, current.Top};
  }
  return {centre->Left + (centre->Width() - current.Width()) / 2,
          centre->Top + (centre->Height() - current.Height()) / 2};
}

void RegisterGuiClasses() {
  rtl::RegisterClasses<TForm, TMainMenu, TPopupMenu, TMenuItem, TOpenDialog, TSaveDialog, TColorDialog,
                       TFontDialog, TStatusBar>();
}

TForm* MainForm() { return g_mainForm; }
void SetMainForm(TForm* form) { g_mainForm = form; }
// Falls back to the main form when no form has had focus or the focused one was destroyed.
TForm* ActiveForm() { return g_activeForm ? g_activeForm : g_mainForm; }
TForm* TopModalForm() { return g_modalForms.empty() ? nullptr : g_modalForms.back(); }

bool TForm::IsModal() const { return std::find(g_modalForms.begin(), g_modalForms.end(), this) != g_modalForms.end(); }

// ---------------------------------------------------------------------------
// The GTK window of a form: a box holding the menu bar and the client area,
// a box of the scene's overlay (whose main child is the scene window) above
// the status bar.

struct TForm::Window : rtl::TNonCopyable {
  // The accelerator group is attached before any menu is packed, so ApplyMenu can bind the menu
  // bar's accelerators to it. The layout is window > box, with the menu bar at its start and
  // client at its end. Client holds sceneArea at its start and the status bar at its end. Every
  // handler gets `this`, so the destructor can disconnect them by data.
  explicit Window(TForm& owner)
      : form(owner),
        accelerators(gtk_accel_group_new()),
        window(SinkWidget(gtk_window_new(owner.popupStyle_ ? GTK_WINDOW_POPUP : GTK_WINDOW_TOPLEVEL))) {
    gtk_window_add_accel_group(GTK_WINDOW(window.get()), accelerators.get());
    box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    gtk_container_add(GTK_CONTAINER(window.get()), box);
    client = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    gtk_box_pack_end(GTK_BOX(box), client, TRUE, TRUE, 0);
    sceneArea = gtk_overlay_new();
    gtk_box_pack_start(GTK_BOX(client), sceneArea, TRUE, TRUE, 0);
    g_signal_connect(client, "size-allocate", G_CALLBACK(ClientAllocated), this);
    g_signal_connect(window.get(), "delete-event", G_CALLBACK(DeleteEvent), this);
    // Connected after GTK's own handling, so Escape arrives here only when the focused widget and
    // the accelerators left it unhandled.
    g_signal_connect_after(window.get(), "key-press-event", G_CALLBACK(KeyPress), this);
    g_signal_connect(window.get(), "focus-in-event", G_CALLBACK(FocusIn), this);
    g_signal_connect(window.get(), "configure-event", G_CALLBACK(Configure), this);
  }
  // The weak pointer is dropped first, so GTK cannot write into this object later. The scene goes
  // while its container still exists. The menu drops its view, which is packed in this window's
  // box. Disconnecting the handlers keeps teardown signals from reaching this object.
  ~Window() {
    KeepFocus(nullptr);
    scene.reset();
    if (form.menu_) form.menu_->DropView();
    g_signal_handlers_disconnect_by_data(client, this);
    g_signal_handlers_disconnect_by_data(window.get(), this);
  }

  // Runs once from Handle() and pushes everything the form gathered while it had no window.
  void ApplyAll() {
    ApplyCaption();
    ApplyBorder();
    ApplyClientSize();
    ApplyMenu();
    ApplyStatusBar();
    ApplyClientHost();
    ApplyEnabled();
    if (form.icon_) gtk_window_set_icon(GTK_WINDOW(window.get()), form.icon_.get());
  }

  // GTK takes the keyboard focus from a widget made insensitive and gives
  // it to none, so the first Tab after a job would move GTK's focus instead
  // of the scene's, and other keys would act from a focus nobody sees: the
  // widget that held the focus gets it back when the window is enabled.
  void ApplyEnabled() {
    // The focus is saved before making the box insensitive, because GTK then clears it.
    if (!form.enabled_)
      if (GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(window.get()))) KeepFocus(focus);
    gtk_widget_set_sensitive(box, form.enabled_);
    // The saved widget gets the focus back only when GTK gave it to none, and then the weak
    // reference is released.
    if (!form.enabled_ || !keptFocus) return;
    if (!gtk_window_get_focus(GTK_WINDOW(window.get()))) gtk_widget_grab_focus(keptFocus);
    KeepFocus(nullptr);
  }

  // Held weakly: the widget may go while the window is disabled.
  void KeepFocus(GtkWidget* widget) {
    // GTK sets keptFocus to null when the widget is finalised. Removing the old registration first
    // stops a previous widget from clearing the field later.
    if (keptFocus) g_object_remove_weak_pointer(G_OBJECT(keptFocus), reinterpret_cast<gpointer*>(&keptFocus));
    keptFocus = widget;
    if (keptFocus) g_object_add_weak_pointer(G_OBJECT(keptFocus), reinterpret_cast<gpointer*>(&keptFocus));
  }

  void ApplyCaption() { gtk_window_set_title(GTK_WINDOW(window.get()), rtl::Utf16ToUtf8(form.caption_).c_str()); }

  void ApplyBorder() {
    GtkWindow* w = GTK_WINDOW(window.get());
    const TFormBorderStyle style = form.borderStyle_;
    gtk_window_set_decorated(w, style != bsNone);
    // Only the two sizeable styles let the user resize; the close button follows biSystemMenu.
    gtk_window_set_resizable(w, style == bsSizeable || style == bsSizeToolWin);
    gtk_window_set_deletable(w, form.borderIcons_.Contains(biSystemMenu));
    gtk_window_set_type_hint(w, style == bsDialog                                ? GDK_WINDOW_TYPE_HINT_DIALOG
                                : style == bsToolWindow || style == bsSizeToolWin ? GDK_WINDOW_TYPE_HINT_UTILITY
                                                                                  : GDK_WINDOW_TYPE_HINT_NORMAL);
  }

  // A fixed-size window takes its size from its content's request; a
  // sizeable one gets no minimum, so the user may make it smaller again.
  void ApplyClientSize() {
    if (Sizeable())
      gtk_widget_set_size_request(client, -1, -1);
    else
      gtk_widget_set_size_request(client, form.clientWidth_, form.clientHeight_);
    // The requested height includes the menu bar: a 200x150 client with a 25-pixel bar asks for
    // 200x175.
    gtk_window_resize(GTK_WINDOW(window.get()), form.clientWidth_, form.Height());
  }

  bool Sizeable() const { return form.borderStyle_ == bsSizeable || form.borderStyle_ == bsSizeToolWin; }

  // Removes any earlier bar, then asks the menu for a view bound to this window's accelerators. It
  // is packed at the box's start, above the client area packed at its end.
  void ApplyMenu() {
    if (menuBar) gtk_container_remove(GTK_CONTAINER(box), menuBar);
    menuBar = nullptr;
    if (!form.menu_) return;
    menuBar = form.menu_->View(true, accelerators.get());
    gtk_box_pack_start(GTK_BOX(box), menuBar, FALSE, FALSE, 0);
    gtk_widget_show(menuBar);
  }

  // The bar is packed at the client's end, below sceneArea.
  void ApplyStatusBar() {
    if (statusBar) gtk_container_remove(GTK_CONTAINER(client), statusBar);
    statusBar = nullptr;
    if (!form.statusBar_) return;
    statusBar = form.statusBar_->View();
    gtk_box_pack_end(GTK_BOX(client), statusBar, FALSE, FALSE, 0);
    gtk_widget_show_all(statusBar);
  }

  // The scene window is rebuilt on every call. The old one goes first, so sceneArea holds at most
  // one main child, and each new scene gets the form's transparency.
  void ApplyClientHost() {
    scene.reset();
    if (!form.clientHost_) return;
    scene = std::make_unique<TSceneWindow>(*form.clientHost_);
    gtk_container_add(GTK_CONTAINER(sceneArea), scene->Widget());
    gtk_widget_show(scene->Widget());
    scene->SetTransparent(form.transparent_);
  }

  // The natural preferred height, 0 without a bar.
  int MenuHeight() const {
    if (!menuBar) return 0;
    int height = 0;
    gtk_widget_get_preferred_height(menuBar, nullptr, &height);
    return height;
  }

  // Returning TRUE stops GTK from destroying the window itself; Close decides whether to cancel,
  // hide, free or terminate.
  static gboolean DeleteEvent(GtkWidget*, GdkEvent*, gpointer data) {
    TForm& form = static_cast<Window*>(data)->form;
    Guarded(&form, [&] { form.Close(); });
    return TRUE;
  }

  static gboolean KeyPress(GtkWidget*, GdkEventKey* event, gpointer data) {
    TForm& form = static_cast<Window*>(data)->form;
    // Only modal forms react to Escape; FALSE lets the event go on.
    if (event->keyval != GDK_KEY_Escape || !form.IsModal()) return FALSE;
    form.SetModalResult(mrCancel);
    return TRUE;
  }

  static gboolean FocusIn(GtkWidget*, GdkEvent*, gpointer data) {
    TForm& form = static_cast<Window*>(data)->form;
    // The active form is set before OnActivate runs; FALSE lets GTK finish its focus handling.
    g_activeForm = &form;
    Guarded(&form, [&] { form.OnActivate(&form); });
    return FALSE;
  }

  // The user resized the window (or the window system did): the form's
  // size follows, so later moves and size grips start from it.
  static void ClientAllocated(GtkWidget*, GdkRectangle* allocation, gpointer data) {
    TForm& form = static_cast<Window*>(data)->form;
    if (allocation->width <= 1 && allocation->height <= 1) return;  // not laid out yet
    // Later SetLeft, SetTop and size changes start from the size the user gave.
    form.clientWidth_ = allocation->width;
    form.clientHeight_ = allocation->height;
  }

  static gboolean Configure(GtkWidget* widget, GdkEventConfigure*, gpointer data) {
    TForm& form = static_cast<Window*>(data)->form;
    // Left and Top follow every move, so a later Show with a non-centred position reopens the
    // window where it was.
    gtk_window_get_position(GTK_WINDOW(widget), &form.left_, &form.top_);
    return FALSE;
  }

  TForm& form;
  GObjectPtr<GtkAccelGroup> accelerators;
  GtkWidgetPtr window;
  GtkWidget* box = nullptr;
  GtkWidget* client = nullptr;
  GtkWidget* sceneArea = nullptr;
  // Owned by the menu's view; Notification clears it when the menu is freed.
  GtkWidget* menuBar = nullptr;
  GtkWidget* statusBar = nullptr;  // the status bar's view while packed
  GtkWidget* keptFocus = nullptr;  // while the window is disabled
  std::unique_ptr<TSceneWindow> scene;
};

// ---------------------------------------------------------------------------

TForm::TForm(rtl::TComponent* owner) : rtl::TComponent(owner) {}

TForm::~TForm() = default;

// Properties are streamed before OnCreate, so its handler sees them.
void TForm::ReadFormResource() {
  rtl::ReadComponentResource(this, ClassName(), true);
  OnCreate(this);
}

// The pending idle release is cancelled, so its callback never runs on a destroyed form. OnDestroy
// runs while the window still exists. The globals are cleared so MainForm() and ActiveForm() never
// return this form again.
void TForm::BeforeDestruction() {
  if (releaseSource_) g_source_remove(releaseSource_);
  releaseSource_ = 0;
  OnDestroy(this);
  window_.reset();
  statusBar_ = nullptr;  // freed with the other components next
  if (g_mainForm == this) g_mainForm = nullptr;
  if (g_activeForm == this) g_activeForm = nullptr;
  inherited::BeforeDestruction();
}

void TForm::Notification(rtl::TComponent* component, rtl::TOperation operation) {
  inherited::Notification(component, operation);
  // Clearing menuBar keeps later ApplyMenu calls from removing a widget through a stale pointer.
  if (operation == rtl::opRemove && component == menu_) {
    if (window_) window_->menuBar = nullptr;
    menu_ = nullptr;
  }
}

void TForm::SetCaption(const rtl::WideString& caption) {
  caption_ = caption;
  if (window_) window_->ApplyCaption();
}

// Before the window exists there is no menu height, so Height equals ClientHeight.
int TForm::Height() const { return clientHeight_ + (window_ ? window_->MenuHeight() : 0); }

// The menu height is subtracted to get the client height: SetBounds(0,0,300,200) with a 25-pixel
// bar leaves a 300x175 client. SetLeft and SetTop pass Height() back in, so the client height
// stays as it was.
void TForm::SetBounds(int left, int top, int width, int height) {
  left_ = left;
  top_ = top;
  clientWidth_ = width;
  clientHeight_ = height - (window_ ? window_->MenuHeight() : 0);
  if (!window_) return;
  window_->ApplyClientSize();
  gtk_window_move(GTK_WINDOW(window_->window.get()), left_, top_);
}

void TForm::SetClientWidth(int width) {
  clientWidth_ = width;
  if (window_) window_->ApplyClientSize();
}

void TForm::SetClientHeight(int height) {
  clientHeight_ = height;
  if (window_) window_->ApplyClientSize();
}

void TForm::SetStatusBar(TStatusBar* bar) {
  if (bar == statusBar_) return;
  statusBar_ = bar;
  if (window_) window_->ApplyStatusBar();
}

// The style changes whether the window is sizeable, so the client size request is applied again.
void TForm::SetBorderStyle(TFormBorderStyle style) {
  borderStyle_ = style;
  if (!window_) return;
  window_->ApplyBorder();
  window_->ApplyClientSize();
}

void TForm::SetBorderIcons(TBorderIcons icons) {
  borderIcons_ = icons;
  if (window_) window_->ApplyBorder();
}

void TForm::SetEnabled(bool enabled) {
  enabled_ = enabled;
  if (window_) window_->ApplyEnabled();
}

void TForm::SetVisible(bool visible) {
  if (visible)
    Show();
  else
    Hide();
}

// The old menu stops sending free notifications to this form, its bar is unpacked and its view
// dropped; then the new menu is adopted and packed.
void TForm::SetMenu(TMainMenu* menu) {
  if (menu == menu_) return;
  if (menu_) {
    menu_->RemoveFreeNotification(this);
    if (window_) {
      gtk_container_remove(GTK_CONTAINER(window_->box), window_->menuBar);
      window_->menuBar = nullptr;
    }
    menu_->DropView();
  }
  menu_ = menu;
  if (menu_) menu_->FreeNotification(this);
  if (window_) window_->ApplyMenu();
}

void TForm::SetIcon(const rtl::TBitmap& picture) {
  TPixbuf icon = PixbufFromPicture(picture);
  if (!icon) return;
  const int width = gdk_pixbuf_get_width(icon.get()), height = gdk_pixbuf_get_height(icon.get());
  // The smallest of 1 and the two side ratios keeps the aspect and never enlarges. For 512x256:
  // min(1, 0.5, 1) = 0.5 gives 256x128, and max(1, …) keeps very thin images at least one pixel
  // wide.
  const double scale = std::min({1.0, double(kIconSide) / width, double(kIconSide) / height});
  if (scale < 1)
    icon.reset(gdk_pixbuf_scale_simple(icon.get(), std::max(1, int(width * scale)), std::max(1, int(height * scale)),
                                       GDK_INTERP_BILINEAR));
  if (!icon) return;
  // The shared pointer takes over the pixbuf's reference and unrefs it when it goes; a failed
  // scale leaves the old icon.
  icon_.reset(icon.release(), g_object_unref);
  if (window_) gtk_window_set_icon(GTK_WINDOW(window_->window.get()), icon_.get());
}

GtkWidget* TForm::ClientArea() const { return window_ ? window_->sceneArea : nullptr; }

// Throws EInvalidOperation when InitGui() fails; otherwise the window and all its widgets are
// built on the first call only.
GtkWidget* TForm::Handle() {
  if (!window_) {
    if (!InitGui()) throw rtl::EInvalidOperation("Cannot open a window: no display");
    window_ = std::make_unique<Window>(*this);
    window_->ApplyAll();
  }
  return window_->window.get();
}

void TForm::SetClientHost(ISceneHost* host) {
  clientHost_ = host;
  if (window_) window_->ApplyClientHost();
}

TSceneWindow* TForm::ClientWindow() const { return window_ ? window_->scene.get() : nullptr; }

void TForm::SetTransparent(bool transparent) {
  transparent_ = transparent;
  if (window_ && window_->scene) window_->scene->SetTransparent(transparent);
}

// Needs the window (for the monitor), so it runs only after Handle(). Centring on an owner or the
// main form uses that form only while it is visible and is not this form; otherwise PlaceForm uses
// the screen.
void TForm::ApplyPosition() {
  const TRect screen = ScreenRect(window_->window.get());
  TForm* reference = position_ == poOwnerFormCenter ? dynamic_cast<TForm*>(Owner()) : nullptr;
  if (!reference) reference = MainForm();
  TRect ownerRect;
  const bool hasOwner = reference && reference != this && reference->visible_;
  if (hasOwner) ownerRect = reference->BoundsRect();
  const TPoint at = PlaceForm(position_, BoundsRect(), hasOwner ? &ownerRect : nullptr, screen);
  left_ = at.X;
  top_ = at.Y;
}

void TForm::Show() {
  GtkWidget* window = Handle();
  // Made transient on every Show, but only to an owner form that already has a window.
  if (auto* owner = dynamic_cast<TForm*>(Owner()); owner && owner->HandleAllocated())
    gtk_window_set_transient_for(GTK_WINDOW(window), GTK_WINDOW(owner->Handle()));
  ApplyPosition();
  gtk_window_move(GTK_WINDOW(window), left_, top_);
  gtk_widget_show_all(window);
  // A popup is not presented, so it does not take activation.
  if (!popupStyle_) gtk_window_present(GTK_WINDOW(window));
  // The window is shown every time, but OnShow fires only when the form goes from hidden to
  // visible.
  if (visible_) return;
  visible_ = true;
  OnShow(this);
}

void TForm::Hide() {
  if (window_) gtk_widget_hide(window_->window.get());
  // OnHide fires only when the form goes from visible to hidden.
  if (!visible_) return;
  visible_ = false;
  OnHide(this);
}

void TForm::DoClose(TCloseAction& action) { OnClose(this, action); }

void TForm::Close() {
  // A modal form only gets mrCancel here; the runner's CloseModal then asks OnClose.
  if (IsModal()) {
    SetModalResult(mrCancel);
    return;
  }
  TCloseAction action = caHide;
  DoClose(action);
  if (action == caNone) return;
  // Any action other than caNone on the main form ends the application. caFree hides and schedules
  // the free; caHide and caMinimize both just hide.
  if (MainForm() == this) {
    Hide();
    Application->Terminate();
  } else if (action == caFree) {
    Hide();
    ReleaseLater();
  } else {
    Hide();
  }
}

// The form is freed once, from the loop, unless it dies first (a second
// Close or its owner's Free): destruction cancels the pending release.
void TForm::ReleaseLater() {
  // A second caFree while a release is pending adds no second source. The callback clears the id
  // before Free, so BeforeDestruction does not remove the source being dispatched; returning
  // G_SOURCE_REMOVE ends it.
  if (releaseSource_) return;
  releaseSource_ = g_idle_add(
      [](gpointer data) -> gboolean {
        auto* form = static_cast<TForm*>(data);
        form->releaseSource_ = 0;
        Guarded(nullptr, [&] { form->Free(); });
        return G_SOURCE_REMOVE;
      },
      this);
}

TModalResult TForm::ShowModal() {
  if (visible_ || IsModal()) throw rtl::EInvalidOperation("Cannot make a visible window modal");
  if (!enabled_) throw rtl::EInvalidOperation("Cannot make a disabled window modal");
  // Reset first, so a result left from an earlier run cannot end this one at once.
  modalResult_ = mrNone;
  g_modalForms.push_back(this);
  // The guard pops the form even when the runner throws.
  struct Reset {
    TForm* form;
    ~Reset() { std::erase(g_modalForms, form); }
  } reset{this};
  return ModalRunner().RunModal(*this);
}

void TForm::SetModalResult(TModalResult result) {
  modalResult_ = result;
  // Wakes the blocked main-context iteration so the runner checks the result again; non-modal
  // forms and mrNone do not wake it.
  if (IsModal() && result != mrNone) g_main_context_wakeup(nullptr);
}

// OnClose sees caHide by default, and any answer except caNone ends the modal run; caFree does not
// free the form here.
bool TForm::CloseModal() {
  TCloseAction action = caHide;
  DoClose(action);
  if (action != caNone) return true;
  modalResult_ = mrNone;
  return false;
}

void TForm::Publish(rtl::TPublisher<TForm>& p) {
  p.Property("Left", &TForm::Left, &TForm::SetLeft);
  p.Property("Top", &TForm::Top, &TForm::SetTop);
  // Width and Height have setters but are not stored, because ClientWidth and ClientHeight carry
  // the size.
  p.Property("Width", &TForm::Width, &TForm::SetWidth).Stored(false);
  p.Property("Height", &TForm::Height, &TForm::SetHeight).Stored(false);
  p.Property("BorderIcons", &TForm::BorderIcons, &TForm::SetBorderIcons)
      .Default(TBorderIcons{biSystemMenu, biMinimize, biMaximize});
  p.Property("BorderStyle", &TForm::BorderStyle, &TForm::SetBorderStyle).Default(bsSizeable);
  p.Property("Caption", &TForm::Caption, &TForm::SetCaption);
  p.Property("ClientHeight", &TForm::ClientHeight, &TForm::SetClientHeight);
  p.Property("ClientWidth", &TForm::ClientWidth, &TForm::SetClientWidth);
  p.Property("Enabled", &TForm::Enabled, &TForm::SetEnabled).Default(true);
  p.Property("Font", &TForm::Font);
  p.Property("Menu", &TForm::Menu, &TForm::SetMenu);
  p.Property("OldCreateOrder", &TForm::oldCreateOrder_).Default(false);
  p.Property("Position", &TForm::Position, &TForm::SetPosition).Default(poDefaultPosOnly);
  p.Property("PixelsPerInch", &TForm::pixelsPerInch_);
  p.Property("TextHeight", &TForm::textHeight_);
  p.Property("OnActivate", &TForm::OnActivate);
  p.Property("OnClose", &TForm::OnClose);
  p.Property("OnCreate", &TForm::OnCreate);
  p.Property("OnDestroy", &TForm::OnDestroy);
  p.Property("OnHide", &TForm::OnHide);
  p.Property("OnShow", &TForm::OnShow);
}

}  // namespace gui
