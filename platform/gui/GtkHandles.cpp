/*
 * Gives GTK objects owned lifetimes: a new widget's floating reference is sunk into a handle whose
 * release destroys the widget and drops that reference, while other GObjects are only
 * unreferenced; a container can also be emptied of its children.
 */
#include "platform/gui/GtkHandles.h"

#include <gtk/gtk.h>

namespace gui {

void DestroyAndUnref(GtkWidget* widget) {
  gtk_widget_destroy(widget);
  g_object_unref(widget);
}

void UnrefObject(void* object) { g_object_unref(object); }

GtkWidgetPtr SinkWidget(GtkWidget* widget) { return GtkWidgetPtr(GTK_WIDGET(g_object_ref_sink(widget))); }

void DestroyChildren(GtkWidget* container) {
  GList* children = gtk_container_get_children(GTK_CONTAINER(container));
  for (GList* child = children; child; child = child->next) gtk_widget_destroy(GTK_WIDGET(child->data));
  g_list_free(children);
}

}  // namespace gui
