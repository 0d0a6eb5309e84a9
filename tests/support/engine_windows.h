#pragma once
// The windows on screen that this program did not make itself: its forms
// are plain GTK windows, while the dialogs a library opens on its own (the
// web engine's print, file and colour dialogs) are of GTK's dialog types.
#include <gtk/gtk.h>

namespace test_support {

inline bool LibraryWindow(GtkWidget* window) {
  return G_OBJECT_TYPE(window) != GTK_TYPE_WINDOW && gtk_widget_get_visible(window);
}

inline int LibraryWindowsShown() {
  int shown = 0;
  GList* windows = gtk_window_list_toplevels();
  for (GList* item = windows; item; item = item->next) shown += LibraryWindow(GTK_WIDGET(item->data)) ? 1 : 0;
  g_list_free(windows);
  return shown;
}

// Closes them, as a user would, so that a modal one lets its caller go on.
inline void CloseLibraryWindows() {
  GList* windows = gtk_window_list_toplevels();
  for (GList* item = windows; item; item = item->next) g_object_ref(item->data);  // one may take others with it
  for (GList* item = windows; item; item = item->next)
    if (LibraryWindow(GTK_WIDGET(item->data))) gtk_widget_destroy(GTK_WIDGET(item->data));
  g_list_free_full(windows, g_object_unref);
}

}  // namespace test_support
