#include "platform/gui/WebBrowser.h"

#include <gmodule.h>
#include <webkit2/webkit2.h>

#include <cstdint>
#include <cstdlib>
#include <optional>

#include "platform/gui/Application.h"
#include "platform/gui/ChildProcesses.h"
#include "platform/gui/Forms.h"
#include "platform/rtl/ClassRegistry.h"
#include "platform/rtl/DebugOutput.h"
#include "platform/rtl/Handle.h"
#include "platform/rtl/TypeInfo.h"

RTL_DEFINE_CLASS(gui::TWebBrowser)

namespace gui {
namespace {

// The web engine's entry points, loaded when the first view is made: linked
// in, the library would cost every start of the program a tenth of a
// second or more to load, help pane shown or not.
struct WebEngine {
  WebKitWebContext* (*newEphemeralContext)() = nullptr;
  GtkWidget* (*newView)(WebKitWebContext*) = nullptr;
  WebKitSettings* (*settingsOf)(WebKitWebView*) = nullptr;
  void (*setAcceleration)(WebKitSettings*, WebKitHardwareAccelerationPolicy) = nullptr;
  void (*loadUri)(WebKitWebView*, const gchar*) = nullptr;
  void (*cancelDownload)(WebKitDownload*) = nullptr;
  WebKitScriptDialogType (*dialogType)(WebKitScriptDialog*) = nullptr;
  void (*confirmDialog)(WebKitScriptDialog*, gboolean) = nullptr;
  void (*cancelFileChooser)(WebKitFileChooserRequest*) = nullptr;
  void (*cancelColourChooser)(WebKitColorChooserRequest*) = nullptr;
  GList* (*menuItems)(WebKitContextMenu*) = nullptr;
  void (*removeMenuItem)(WebKitContextMenu*, WebKitContextMenuItem*) = nullptr;
  WebKitContextMenuAction (*menuItemAction)(WebKitContextMenuItem*) = nullptr;
};

template <class Function>
bool Resolve(GModule* module, const char* name, Function& function) {
  gpointer address = nullptr;
  if (!g_module_symbol(module, name, &address)) return false;
  function = reinterpret_cast<Function>(address);
  return true;
}

std::optional<WebEngine> LoadEngine() {
  if (std::getenv("ESCTOOL_NO_WEB_ENGINE")) {
    rtl::OutputDebugString("web view: the web engine is turned off");
    return std::nullopt;
  }
  GModule* module = g_module_open("libwebkit2gtk-4.1.so.0", G_MODULE_BIND_LAZY);
  WebEngine engine;
  const bool loaded = module && Resolve(module, "webkit_web_context_new_ephemeral", engine.newEphemeralContext) &&
                      Resolve(module, "webkit_web_view_new_with_context", engine.newView) &&
                      Resolve(module, "webkit_web_view_get_settings", engine.settingsOf) &&
                      Resolve(module, "webkit_settings_set_hardware_acceleration_policy", engine.setAcceleration) &&
                      Resolve(module, "webkit_web_view_load_uri", engine.loadUri) &&
                      Resolve(module, "webkit_download_cancel", engine.cancelDownload) &&
                      Resolve(module, "webkit_script_dialog_get_dialog_type", engine.dialogType) &&
                      Resolve(module, "webkit_script_dialog_confirm_set_confirmed", engine.confirmDialog) &&
                      Resolve(module, "webkit_file_chooser_request_cancel", engine.cancelFileChooser) &&
                      Resolve(module, "webkit_color_chooser_request_cancel", engine.cancelColourChooser) &&
                      Resolve(module, "webkit_context_menu_get_items", engine.menuItems) &&
                      Resolve(module, "webkit_context_menu_remove", engine.removeMenuItem) &&
                      Resolve(module, "webkit_context_menu_item_get_stock_action", engine.menuItemAction);
  if (!loaded) {
    rtl::OutputDebugString(std::string("web view: cannot load WebKitGTK: ") + g_module_error());
    if (module) g_module_close(module);
    return std::nullopt;
  }
  g_module_make_resident(module);  // its types stay registered with GObject
  return engine;
}

// The engine, loaded once; nullptr when it cannot be loaded.
const WebEngine* Engine() {
  static const std::optional<WebEngine> engine = LoadEngine();
  return engine ? &*engine : nullptr;
}

// A help view is a viewer: what a page asks of the engine beyond showing
// itself is refused, or answered inside the view at no cost to the
// program. Left to the engine, whose defaults refuse them too: new windows
// (none is made), permission requests (denied, so no notification shows
// either), the authentication of a server (asked inside the view).

// Nothing is saved, whatever starts a download: a link naming one, a
// response of a type the view does not show, the context menu. A download
// cancelled as it starts has no file yet.
void RefuseDownload(WebKitWebContext*, WebKitDownload* download, gpointer) { Engine()->cancelDownload(download); }

// No print dialog: it would hold the program's window.
gboolean RefusePrint(WebKitWebView*, WebKitPrintOperation*, gpointer) { return TRUE; }

// A page's alert, confirm and prompt are answered at once, as cancelled,
// without its text ever being laid out (the engine's own dialog lays out
// whatever the page wrote, millions of characters, in the program's
// process); the question whether to leave the page is answered yes, so the
// page never keeps the view from the next one.
gboolean AnswerScriptDialog(WebKitWebView*, WebKitScriptDialog* dialog, gpointer) {
  if (Engine()->dialogType(dialog) == WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM) Engine()->confirmDialog(dialog, TRUE);
  return TRUE;
}

// The engine's choosers are windows of their own.
gboolean RefuseFileChooser(WebKitWebView*, WebKitFileChooserRequest* request, gpointer) {
  Engine()->cancelFileChooser(request);
  return TRUE;
}
gboolean RefuseColourChooser(WebKitWebView*, WebKitColorChooserRequest* request, gpointer) {
  Engine()->cancelColourChooser(request);
  return TRUE;
}

// The context menu keeps what acts inside the view (copy, select, back,
// reload...) and loses what would leave it: saving, new windows, the
// inspector, full screen.
bool LeavesTheView(WebKitContextMenuAction action) {
  switch (action) {
    case WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK_IN_NEW_WINDOW:
    case WEBKIT_CONTEXT_MENU_ACTION_OPEN_IMAGE_IN_NEW_WINDOW:
    case WEBKIT_CONTEXT_MENU_ACTION_OPEN_FRAME_IN_NEW_WINDOW:
    case WEBKIT_CONTEXT_MENU_ACTION_OPEN_VIDEO_IN_NEW_WINDOW:
    case WEBKIT_CONTEXT_MENU_ACTION_OPEN_AUDIO_IN_NEW_WINDOW:
    case WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_LINK_TO_DISK:
    case WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_IMAGE_TO_DISK:
    case WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_VIDEO_TO_DISK:
    case WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_AUDIO_TO_DISK:
    case WEBKIT_CONTEXT_MENU_ACTION_INSPECT_ELEMENT:
    case WEBKIT_CONTEXT_MENU_ACTION_ENTER_VIDEO_FULLSCREEN:
      return true;
    default:
      return false;
  }
}
gboolean KeepContextMenuInTheView(WebKitWebView*, WebKitContextMenu* menu, GdkEvent*, WebKitHitTestResult*, gpointer) {
  const WebEngine& engine = *Engine();
  GList* entries = g_list_copy(engine.menuItems(menu));  // the menu's own list changes as entries go
  for (GList* item = entries; item; item = item->next) {
    auto* entry = static_cast<WebKitContextMenuItem*>(item->data);
    if (LeavesTheView(engine.menuItemAction(entry))) engine.removeMenuItem(menu, entry);
  }
  g_list_free(entries);
  return FALSE;  // the menu shows, without them
}

// The context of every view, made with the first one and kept, with what
// its pages store, as long as the program runs. Ephemeral: nothing a page
// stores (databases, local storage, cookies, caches) goes to disk.
WebKitWebContext* Context(const WebEngine& engine) {
  static WebKitWebContext* const context = [&] {
    WebKitWebContext* made = engine.newEphemeralContext();
    g_signal_connect(made, "download-started", G_CALLBACK(RefuseDownload), nullptr);
    return made;
  }();
  return context;
}

// The engine's processes hold what a page's script keeps: the web process
// its script's memory and the pictures it decodes, the network process the
// databases and local storage of the ephemeral context. Before any page
// they take some 200 MB; a help page of several camera photos takes about
// as much again. The engine's own memory-pressure kill does not bound them:
// it ends a web process only once the running script has returned, and a
// page that takes memory in short steps was ended only hundreds of
// megabytes past its limit. They are watched from here instead.
constexpr std::uint64_t kEngineMemoryLimit = std::uint64_t{768} << 20;
constexpr guint kMemoryCheckInterval = 100;  // ms

}  // namespace

bool WebEngineAvailable() { return Engine() != nullptr; }

// The WebKit view of a control: an overlay child of its form's client area,
// placed by its margins. The overlay owns the widget; when the form's window
// goes, the widget goes with it and `widget` becomes nullptr.
struct TWebBrowser::View : rtl::TNonCopyable {
  View(const WebEngine& webEngine, GtkWidget* clientArea)
      : engine(webEngine), widget(engine.newView(Context(engine))),
        memoryCheck(g_timeout_add(kMemoryCheckInterval, CheckMemory, nullptr)) {
    WebKitSettings* settings = engine.settingsOf(reinterpret_cast<WebKitWebView*>(widget));
    // Software drawing: accelerated compositing shows a blank view under a
    // virtual X server and gains nothing for help pages.
    engine.setAcceleration(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    // A page going full screen would take the program's whole window; a
    // page drawing in 3-D would have the software renderer keep every
    // shader it compiles in the user's cache folder.
    g_object_set(settings, "enable-fullscreen", FALSE, "enable-webgl", FALSE, nullptr);
    gtk_widget_set_halign(widget, GTK_ALIGN_START);
    gtk_widget_set_valign(widget, GTK_ALIGN_START);
    g_signal_connect(widget, "load-changed", G_CALLBACK(LoadChanged), this);
    g_signal_connect(widget, "web-process-terminated", G_CALLBACK(ProcessEnded), this);
    g_signal_connect(widget, "destroy", G_CALLBACK(Destroyed), this);
    g_signal_connect(widget, "print", G_CALLBACK(RefusePrint), nullptr);
    g_signal_connect(widget, "script-dialog", G_CALLBACK(AnswerScriptDialog), nullptr);
    g_signal_connect(widget, "run-file-chooser", G_CALLBACK(RefuseFileChooser), nullptr);
    g_signal_connect(widget, "run-color-chooser", G_CALLBACK(RefuseColourChooser), nullptr);
    g_signal_connect(widget, "context-menu", G_CALLBACK(KeepContextMenuInTheView), nullptr);
    gtk_overlay_add_overlay(GTK_OVERLAY(clientArea), widget);
  }
  ~View() {
    g_source_remove(memoryCheck);
    if (!widget) return;
    g_signal_handlers_disconnect_by_data(widget, this);
    gtk_widget_destroy(widget);
  }

  void Place(const TRect& bounds, bool show) {
    gtk_widget_set_margin_start(widget, bounds.Left);
    gtk_widget_set_margin_top(widget, bounds.Top);
    gtk_widget_set_size_request(widget, bounds.Width(), bounds.Height());
    gtk_widget_set_visible(widget, show);
  }

  void Open(const std::string& url) {
    busy = true;
    engine.loadUri(reinterpret_cast<WebKitWebView*>(widget), url.c_str());
  }

  // A failed load also ends with WEBKIT_LOAD_FINISHED.
  static void LoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
    if (event == WEBKIT_LOAD_FINISHED) static_cast<View*>(data)->busy = false;
  }
  // A page whose process ended never finishes loading. The view would keep
  // what it last drew of it: it shows an empty page instead, and opens the
  // next address as usual.
  static void ProcessEnded(WebKitWebView* webView, WebKitWebProcessTerminationReason reason, gpointer data) {
    View& view = *static_cast<View*>(data);
    view.busy = false;
    if (reason != WEBKIT_WEB_PROCESS_TERMINATED_BY_API) view.engine.loadUri(webView, "about:blank");
  }
  // Only a view's page runs scripts: the check runs while a view exists.
  static gboolean CheckMemory(gpointer) {
    try {
      HoldChildrenWithin({"WebKitWebProcess", "WebKitNetworkProcess"}, kEngineMemoryLimit);
    } catch (...) {
      Application->HandleException(nullptr);
    }
    return G_SOURCE_CONTINUE;
  }
  static void Destroyed(GtkWidget*, gpointer data) {
    View& view = *static_cast<View*>(data);
    view.widget = nullptr;
    view.busy = false;
  }

  const WebEngine& engine;
  GtkWidget* widget;
  guint memoryCheck;
  bool busy = false;
};

TWebBrowser::TWebBrowser(rtl::TComponent* owner) : TControl(owner) {}

TWebBrowser::~TWebBrowser() = default;

void TWebBrowser::Navigate(const std::string& url) {
  url_ = url;
  if (ViewCreated())
    view_->Open(url_);
  else
    Update();
}

bool TWebBrowser::Busy() const { return ViewCreated() && view_->busy; }

bool TWebBrowser::ViewCreated() const { return view_ && view_->widget; }

bool TWebBrowser::Showing() const { return ViewCreated() && gtk_widget_get_visible(view_->widget); }

void TWebBrowser::VisibleChanged() { Update(); }

void TWebBrowser::BoundsChanged() { Update(); }

bool TWebBrowser::InClientArea() const {
  auto* form = dynamic_cast<TForm*>(Parent());
  return form && Width() > 0 && Height() > 0 && Left() < form->ClientWidth() && Top() < form->ClientHeight() &&
         Left() + Width() > 0 && Top() + Height() > 0;
}

GtkWidget* TWebBrowser::ShowingIn() const {
  auto* form = dynamic_cast<TForm*>(Parent());
  GtkWidget* clientArea = form ? form->ClientArea() : nullptr;
  return clientArea && Visible() && InClientArea() ? clientArea : nullptr;
}

void TWebBrowser::Update() {
  if (view_ && !view_->widget) view_.reset();
  if (!ShowingIn()) {
    // A hidden view is unloaded: the web engine's processes and threads
    // would otherwise keep waking while nobody sees the page.
    makeView_.Cancel();
    view_.reset();
  } else if (view_) {
    view_->Place(BoundsRect(), true);
  } else {
    makeView_.Post([this] { MakeView(); });
  }
}

void TWebBrowser::MakeView() {
  GtkWidget* clientArea = ShowingIn();
  const WebEngine* engine = clientArea ? Engine() : nullptr;
  if (view_ || !engine) return;
  view_ = std::make_unique<View>(*engine, clientArea);
  if (!url_.empty()) view_->Open(url_);
  view_->Place(BoundsRect(), true);
}

void RegisterWebClasses() { rtl::RegisterClasses<TWebBrowser>(); }

}  // namespace gui
