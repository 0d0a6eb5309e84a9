#pragma once
// The windows on screen that this program did not make itself: its forms
// are plain GTK windows, while the dialogs a library opens on its own (the
// web engine's print, file and colour dialogs) are of GTK's dialog types.
#include <gtk/gtk.h>

namespace test_support {

inline int LibraryWindowsShown() {
  int shown = 0;
  GList* windows = gtk_window_list_toplevels();
  for (GList* item = windows; item; item = item->next)
    if (G_OBJECT_TYPE(item->data) != GTK_TYPE_WINDOW && gtk_widget_get_visible(GTK_WIDGET(item->data))) ++shown;
  g_list_free(windows);
  return shown;
}

}  // namespace test_support
