#include "platform/gui/GtkHandles.h"

#include <gtk/gtk.h>

namespace gui {

void DestroyAndUnref(GtkWidget* widget) {
  gtk_widget_destroy(widget);
  g_object_unref(widget);
}

void UnrefObject(void* object) { g_object_unref(object); }

GtkWidgetPtr SinkWidget(GtkWidget* widget) { return GtkWidgetPtr(GTK_WIDGET(g_object_ref_sink(widget))); }

}  // namespace gui
