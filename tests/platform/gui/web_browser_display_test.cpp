// The web-browser control on a real X display (run under xvfb-run): a local
// page shows in the control's rectangle of its form, the web engine starts
// only when the control is first placed inside the window and stays there,
// moving the control out of the window unloads the page, which comes back
// when the control does, and a view whose page lost its process goes on.
// What a page asks of the engine on a user's click (a window, full screen,
// a file or colour chooser, a notification, the position) is refused and
// opens nothing beside the form, its context menu keeps to the view, and it
// cannot keep the view from the next page.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <csignal>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/gui/Forms.h"
#include "platform/gui/GuiInit.h"
#include "platform/gui/Shell.h"
#include "platform/gui/WebBrowser.h"
#include "platform/rtl/AtomicFile.h"
#include "platform/rtl/TextTemplate.h"
#include "tests/support/engine_processes.h"
#include "tests/support/engine_windows.h"
#include "tests/support/gui_events.h"
#include "tests/support/gui_pump.h"
#include "tests/support/loopback_http_server.h"
#include "tests/support/skip_or_fail.h"
#include "tests/support/window_shot.h"
#include "tests/ui/window/xtest_input.h"

namespace gui {
namespace {

namespace fs = std::filesystem;
using test_support::Pixel;
using test_support::PumpFor;
using test_support::PumpUntil;
using namespace std::chrono_literals;

constexpr std::uint32_t kPageColour = 0x20C040;

class WebBrowserDisplay : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!InitGui()) return test_support::SkipOrFail("no display");
    folder = fs::path(::testing::TempDir()) / "web_browser";
    fs::create_directories(folder);
    page = (folder / "page one.htm").string();
    rtl::WriteFileBytes(page, "<html><body style='margin:0;background:#20C040'><h1>Help page</h1></body></html>");
    form = new TForm(nullptr);
    form->SetClientWidth(320);
    form->SetClientHeight(200);
    form->SetBorderStyle(bsSingle);
    form->SetPosition(poScreenCenter);
    web = new TWebBrowser(form);
    web->SetParentComponent(form);
    web->SetBounds(900, 40, 150, 120);
  }
  void TearDown() override {
    if (form) form->Free();
    fs::remove_all(folder);
  }
  std::uint32_t At(int x, int y) { return Pixel(gtk_widget_get_window(form->Handle()), x, y); }
  // The screen point of a point of the form's client area.
  TPoint OnScreen(int x, int y) {
    GtkWidget* toplevel = form->Handle();
    int inWindowX = 0, inWindowY = 0, originX = 0, originY = 0;
    gtk_widget_translate_coordinates(form->ClientArea(), toplevel, x, y, &inWindowX, &inWindowY);
    gdk_window_get_origin(gtk_widget_get_window(toplevel), &originX, &originY);
    return {originX + inWindowX, originY + inWindowY};
  }
  bool PageShownAt(int x, int y) {
    return PumpUntil([&] { return !web->Busy() && At(x, y) == kPageColour; }, 10s);
  }

  fs::path folder;
  std::string page;
  TForm* form = nullptr;
  TWebBrowser* web = nullptr;
};

TEST_F(WebBrowserDisplay, ShowsALocalPageInItsRectangleOnceItIsPlacedInTheWindow) {
  if (!gui::WebEngineAvailable()) return test_support::SkipOrFail("no web engine");
  web->Navigate(FileUri(page));
  form->Show();
  ASSERT_TRUE(PumpUntil([&] { return gtk_widget_get_mapped(form->Handle()); }));
  PumpFor(50ms);
  EXPECT_FALSE(web->ViewCreated());  // outside the window: the web engine is not started
  web->SetLeft(100);
  web->SetLeft(900);
  PumpFor(50ms);
  EXPECT_FALSE(web->ViewCreated());  // in and out again in one go: still not started

  web->SetLeft(100);
  EXPECT_TRUE(PumpUntil([&] { return web->ViewCreated(); }));
  ASSERT_TRUE(PageShownAt(110, 50));
  EXPECT_TRUE(web->Showing());
  EXPECT_EQ(At(245, 155), kPageColour);  // the rectangle's far corner
  EXPECT_NE(At(95, 100), kPageColour);   // left of it: the form
  EXPECT_NE(At(110, 165), kPageColour);  // below it
  EXPECT_TRUE(test_support::SaveWindowShot(form->Handle(), "web_browser_page"));

  web->SetLeft(900);
  EXPECT_FALSE(web->Showing());
  EXPECT_FALSE(web->ViewCreated());  // unloaded while hidden
  EXPECT_TRUE(PumpUntil([&] { return At(110, 50) != kPageColour; }));
  web->SetLeft(100);
  EXPECT_TRUE(PageShownAt(110, 50));
  EXPECT_EQ(web->LocationURL(), FileUri(page));
}

TEST_F(WebBrowserDisplay, NavigatesAViewInPlaceAndOutlivesOrPrecedesItsForm) {
  if (!gui::WebEngineAvailable()) return test_support::SkipOrFail("no web engine");
  form->Show();
  ASSERT_TRUE(PumpUntil([&] { return gtk_widget_get_mapped(form->Handle()); }));
  web->SetLeft(20);
  ASSERT_TRUE(PumpUntil([&] { return web->ViewCreated(); }));
  ASSERT_TRUE(PumpUntil([&] { return !web->Busy(); }));
  web->Navigate(FileUri(page));
  EXPECT_TRUE(web->Busy());
  EXPECT_TRUE(PageShownAt(30, 50));
  // A missing page ends its load too.
  web->Navigate(FileUri((folder / "missing.htm").string()));
  EXPECT_TRUE(PumpUntil([&] { return !web->Busy(); }, 10s));

  web->Free();  // the control goes before its form's window
  web = nullptr;
  PumpFor(20ms);
  form->Free();  // and a form goes with its control's view in place
  form = nullptr;
  auto* other = new TForm(nullptr);
  auto* view = new TWebBrowser(other);
  view->SetParentComponent(other);
  view->SetBounds(0, 0, 50, 50);
  other->Show();
  view->SetWidth(60);
  EXPECT_TRUE(PumpUntil([&] { return view->ViewCreated(); }));
  other->Free();
}

// The web process running a script that keeps its main thread: one that has
// spent a second of processor time.
std::optional<pid_t> ProcessRunningAScript() {
  for (const test_support::EngineProcess& process : test_support::EngineProcesses())
    if (process.name.starts_with("WebKitWebProc") && process.cpuSeconds >= 1) return process.pid;
  return std::nullopt;
}

TEST_F(WebBrowserDisplay, AViewWhosePageLostItsProcessIsNoLongerBusyAndOpensTheNextPage) {
  if (!gui::WebEngineAvailable()) return test_support::SkipOrFail("no web engine");
  // Its script never returns, so the page never finishes loading.
  const std::string endless = (folder / "endless.htm").string();
  rtl::WriteFileBytes(endless, "<html><body><script>for (;;) {}</script></body></html>");
  web->Navigate(FileUri(endless));
  form->Show();
  ASSERT_TRUE(PumpUntil([&] { return gtk_widget_get_mapped(form->Handle()); }));
  web->SetLeft(20);
  std::optional<pid_t> running;
  ASSERT_TRUE(PumpUntil([&] { return (running = ProcessRunningAScript()).has_value(); }, 20s));
  EXPECT_TRUE(web->Busy());

  kill(*running, SIGKILL);
  EXPECT_TRUE(PumpUntil([&] { return !web->Busy(); }, 10s));
  web->Navigate(FileUri(page));
  EXPECT_TRUE(PageShownAt(30, 50));
}

// The entries of the pop-up menu on screen, if one is.
std::vector<std::string> MenuEntriesShown() {
  std::vector<std::string> entries;
  GList* windows = gtk_window_list_toplevels();
  for (GList* item = windows; item; item = item->next) {
    GtkWidget* child = gtk_bin_get_child(GTK_BIN(item->data));
    if (!gtk_widget_get_visible(GTK_WIDGET(item->data)) || !child || !GTK_IS_MENU(child)) continue;
    GList* menuItems = gtk_container_get_children(GTK_CONTAINER(child));
    for (GList* entry = menuItems; entry; entry = entry->next)
      if (GTK_IS_MENU_ITEM(entry->data) && !GTK_IS_SEPARATOR_MENU_ITEM(entry->data))
        entries.emplace_back(gtk_menu_item_get_label(GTK_MENU_ITEM(entry->data)));
    g_list_free(menuItems);
  }
  g_list_free(windows);
  return entries;
}

// Asks one thing of the engine at each click on its button, in turn, and
// reports each outcome; above the button, a colour field and a link. It
// would rather not be left.
constexpr const char* kAskingPage = R"(<!DOCTYPE html>
<html><body style="margin:0;background:#4060C0">
<a href="page one.htm" style="display:block;height:40vh">a link to page one</a>
<input type="color" style="display:block;width:100%;height:20vh">
<button style="display:block;width:100%;height:40vh">ask</button><script>
function report(name, value) { fetch('{report}?' + name + '=' + value, {mode: 'no-cors'}); }
document.querySelector('input').onclick = function () { report('colour', 'asked'); };
var asks = [
  function () { report('window', window.open('page one.htm') ? 'opened' : 'none'); },
  function () {
    var page = document.documentElement;
    if (!page.requestFullscreen) return report('fullscreen', 'none');
    page.requestFullscreen().then(function () { report('fullscreen', 'entered'); },
                                  function () { report('fullscreen', 'refused'); });
  },
  function () {
    var field = document.createElement('input');
    field.type = 'file';
    field.oncancel = function () { report('file', 'cancelled'); };
    field.onchange = function () { report('file', 'chosen'); };
    document.body.appendChild(field);
    field.click();
  },
  function () { Notification.requestPermission().then(function (answer) { report('notification', answer); }); },
  function () {
    navigator.geolocation.getCurrentPosition(function () { report('position', 'given'); },
                                             function (error) { report('position', 'refused' + error.code); });
  },
];
var next = 0;
document.querySelector('button').onclick = function () { asks[next++](); };
onbeforeunload = function (event) { event.preventDefault(); return 'Stay?'; };
</script></body></html>
)";
constexpr std::uint32_t kAskingColour = 0x4060C0;

TEST_F(WebBrowserDisplay, WhatAPageAsksOnAClickStaysInsideTheView) {
  if (!gui::WebEngineAvailable()) return test_support::SkipOrFail("no web engine");
  std::mutex mutex;
  std::map<std::string, std::string> reported;
  test_support::LoopbackHttpServer server([&](httplib::Server& routes) {
    routes.Get("/report", [&](const httplib::Request& request, httplib::Response&) {
      const std::lock_guard lock(mutex);
      for (const auto& [name, value] : request.params) reported[name] = value;
    });
  });
  const auto reportOf = [&](const std::string& name) {
    const std::lock_guard lock(mutex);
    const auto found = reported.find(name);
    return found == reported.end() ? std::string() : found->second;
  };
  const std::string asking = (folder / "asking.htm").string();
  rtl::WriteFileBytes(asking, rtl::FillPlaces(kAskingPage, {{"report", server.Url("/report")}}));
  form->SetClientWidth(400);
  form->SetClientHeight(300);
  web->SetBounds(900, 0, 400, 300);
  web->Navigate(FileUri(asking));
  form->Show();
  ASSERT_TRUE(PumpUntil([&] { return gtk_widget_get_mapped(form->Handle()); }));
  web->SetLeft(0);
  ASSERT_TRUE(PumpUntil([&] { return !web->Busy() && At(350, 100) == kAskingColour; }, 10s));

  int libraryWindows = 0;
  bool fullScreen = false;
  const auto watched = [&](auto done) {
    return [&, done] {
      libraryWindows = std::max(libraryWindows, test_support::LibraryWindowsShown());
      const GdkWindowState state = gdk_window_get_state(gtk_widget_get_window(form->Handle()));
      fullScreen = fullScreen || (state & GDK_WINDOW_STATE_FULLSCREEN);
      return done();
    };
  };
  const TPoint button = OnScreen(200, 240), colourField = OnScreen(200, 150);
  for (const char* ask : {"window", "fullscreen", "file", "colour", "notification", "position"}) {
    SCOPED_TRACE(ask);
    const TPoint at = std::string(ask) == "colour" ? colourField : button;
    test_support::ClickAt(at.X, at.Y);
    EXPECT_TRUE(PumpUntil(watched([&] { return !reportOf(ask).empty(); }), 10s));
  }
  EXPECT_EQ(reportOf("window"), "none");
  EXPECT_NE(reportOf("fullscreen"), "entered");
  EXPECT_EQ(reportOf("file"), "cancelled");
  EXPECT_EQ(reportOf("notification"), "denied");
  EXPECT_EQ(reportOf("position"), "refused1");

  // On a link the engine offers to open it, open it in a new window,
  // download it and copy its address: two of them stay in the view.
  const TPoint link = OnScreen(200, 60);
  test_support::ClickAt(link.X, link.Y, 3);
  std::vector<std::string> entries;
  EXPECT_TRUE(PumpUntil(watched([&] { return !(entries = MenuEntriesShown()).empty(); })));
  EXPECT_EQ(entries.size(), 2u) << testing::PrintToString(entries);
  test_support::TypeKey(GDK_KEY_Escape);
  EXPECT_TRUE(PumpUntil(watched([&] { return MenuEntriesShown().empty(); })));

  web->Navigate(FileUri(page));  // left, though the page asked the user to stay
  EXPECT_TRUE(PumpUntil(watched([&] { return !web->Busy() && At(350, 100) == kPageColour; }), 10s));
  EXPECT_EQ(libraryWindows, 0);
  EXPECT_FALSE(fullScreen);
}

}  // namespace
}  // namespace gui
