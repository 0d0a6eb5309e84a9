/* A GTK input-method module for window tests: an input method that commits
 * a whole text at once on a key press, without composing, as input methods
 * that commit a phrase on a key do (ibus in its synchronous mode, XIM).
 * GTK's own simple input method commits one character per key, so nothing
 * else reaches the commit a window receives while a key is down.
 *
 * A press of F8 commits the UTF-8 text of the environment variable
 * ESCTOOL_FAKE_IM_COMMIT; every other key, and F8 while the variable is
 * unset, goes to GTK's simple input method (composing with Ctrl+Shift+U
 * works as without this module). A test process selects it with
 * GTK_IM_MODULE=esctool-fake and GTK_IM_MODULE_FILE naming the module list
 * the build writes beside it (fake_input_method.cache). */
#include <gtk/gtk.h>
#include <gtk/gtkimmodule.h>
#include <string.h>

typedef struct {
  GtkIMContextSimple parent;
} FakeInputMethod;

typedef struct {
  GtkIMContextSimpleClass parent_class;
} FakeInputMethodClass;

G_DEFINE_DYNAMIC_TYPE(FakeInputMethod, fake_input_method, GTK_TYPE_IM_CONTEXT_SIMPLE)

static gboolean fake_input_method_filter_keypress(GtkIMContext* context, GdkEventKey* event) {
  const char* text = g_getenv("ESCTOOL_FAKE_IM_COMMIT");
  if (event->type == GDK_KEY_PRESS && event->keyval == GDK_KEY_F8 && text) {
    g_signal_emit_by_name(context, "commit", text);
    return TRUE;
  }
  return GTK_IM_CONTEXT_CLASS(fake_input_method_parent_class)->filter_keypress(context, event);
}

static void fake_input_method_class_init(FakeInputMethodClass* klass) {
  GTK_IM_CONTEXT_CLASS(klass)->filter_keypress = fake_input_method_filter_keypress;
}

static void fake_input_method_class_finalize(FakeInputMethodClass* klass) { (void)klass; }

static void fake_input_method_init(FakeInputMethod* self) { (void)self; }

static const GtkIMContextInfo kFakeInfo = {"esctool-fake", "esctool test input method", "", "", ""};
static const GtkIMContextInfo* kFakeInfos[] = {&kFakeInfo};

/* The entry points GTK looks up in an input-method module. */
G_MODULE_EXPORT void im_module_init(GTypeModule* module) { fake_input_method_register_type(module); }

G_MODULE_EXPORT void im_module_exit(void) {}

G_MODULE_EXPORT void im_module_list(const GtkIMContextInfo*** contexts, guint* count) {
  *contexts = kFakeInfos;
  *count = G_N_ELEMENTS(kFakeInfos);
}

G_MODULE_EXPORT GtkIMContext* im_module_create(const gchar* id) {
  return strcmp(id, kFakeInfo.context_id) == 0 ? GTK_IM_CONTEXT(g_object_new(fake_input_method_get_type(), NULL))
                                               : NULL;
}
