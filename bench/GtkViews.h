#pragma once
// GTK's own views as references for the toolkit's: a window of the views'
// size holding one view in a scrolled window, laid out and drawn into an
// image surface on demand. Needs a display: run under xvfb-run.
#include <gtk/gtk.h>

#include <functional>

namespace vgbench {

constexpr int kViewWidth = 500, kViewHeight = 400;

inline void StartGtk() {
  static const bool started = [] {
    gtk_init(nullptr, nullptr);
    return true;
  }();
  (void)started;
}

inline void DrainGtk() {
  while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
}

struct GtkView {
  GtkWidget* window;
  GtkWidget* view;
  cairo_surface_t* surface;

  // The view is made once GTK has started.
  explicit GtkView(const std::function<GtkWidget*()>& make) {
    StartGtk();
    GtkWidget* child = make();
    window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_default_size(GTK_WINDOW(window), kViewWidth, kViewHeight);
    GtkWidget* scrolled = gtk_scrolled_window_new(nullptr, nullptr);
    gtk_container_add(GTK_CONTAINER(scrolled), child);
    gtk_container_add(GTK_CONTAINER(window), scrolled);
    view = child;
    gtk_widget_show_all(window);
    surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kViewWidth, kViewHeight);
    Settle();
  }
  ~GtkView() {
    cairo_surface_destroy(surface);
    gtk_widget_destroy(window);
    DrainGtk();
  }
  GtkView(const GtkView&) = delete;
  GtkView& operator=(const GtkView&) = delete;

  // Pending work done, the window laid out (as its frame clock would) and
  // drawn.
  void Settle() {
    DrainGtk();
    gtk_container_check_resize(GTK_CONTAINER(window));
    DrainGtk();
    cairo_t* cr = cairo_create(surface);
    gtk_widget_draw(window, cr);
    cairo_destroy(cr);
  }
};

struct GtkText : GtkView {
  explicit GtkText(bool wrap) : GtkView(gtk_text_view_new) {
    gtk_text_view_set_wrap_mode(GTK_TEXT_VIEW(view), wrap ? GTK_WRAP_WORD_CHAR : GTK_WRAP_NONE);
    gtk_widget_grab_focus(view);
    Settle();
  }
  GtkTextBuffer* Buffer() { return gtk_text_view_get_buffer(GTK_TEXT_VIEW(view)); }
  int CursorOffset() {
    GtkTextIter at;
    gtk_text_buffer_get_iter_at_mark(Buffer(), &at, gtk_text_buffer_get_insert(Buffer()));
    return gtk_text_iter_get_offset(&at);
  }
  void Button(GdkEventType type, int x, int y) {
    GdkEvent* event = gdk_event_new(type);
    GdkWindow* textWindow = gtk_text_view_get_window(GTK_TEXT_VIEW(view), GTK_TEXT_WINDOW_TEXT);
    event->button.window = GDK_WINDOW(g_object_ref(textWindow));
    event->button.button = 1;
    event->button.x = x;
    event->button.y = y;
    // A second apart, so that no two clicks make a double click.
    static guint32 clock = 0;
    event->button.time = clock += type == GDK_BUTTON_PRESS ? 1000 : 10;
    event->button.state = type == GDK_BUTTON_RELEASE ? GDK_BUTTON1_MASK : 0;
    GdkSeat* seat = gdk_display_get_default_seat(gdk_window_get_display(textWindow));
    gdk_event_set_device(event, gdk_seat_get_pointer(seat));
    gtk_main_do_event(event);
    gdk_event_free(event);
  }
  void Click(int x, int y) {
    Button(GDK_BUTTON_PRESS, x, y);
    Button(GDK_BUTTON_RELEASE, x, y);
  }
};

}  // namespace vgbench
