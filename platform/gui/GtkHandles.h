#pragma once
// Owning handles of GTK widgets and other GObjects, declared without GTK's
// headers so that class headers can hold them, and the end of a container's
// children.
#include "platform/rtl/Handle.h"

typedef struct _GtkWidget GtkWidget;

namespace gui {

// Destroys the widget, which takes it out of its parent, and drops the
// reference its holder took by sinking the floating one.
void DestroyAndUnref(GtkWidget* widget);
void UnrefObject(void* object);

using GtkWidgetPtr = rtl::THandle<GtkWidget, DestroyAndUnref>;
template <class T>
using GObjectPtr = rtl::THandle<T, UnrefObject>;

// Holds a new widget: takes its floating reference, so that the widget lives
// until its holder goes, whatever container it is put in.
GtkWidgetPtr SinkWidget(GtkWidget* widget);

// Destroys every child of a container, before it is filled anew.
void DestroyChildren(GtkWidget* container);

}  // namespace gui
