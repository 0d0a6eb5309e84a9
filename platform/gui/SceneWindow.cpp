/*
 * Wraps a GTK drawing area, either inside a form or in its own popup window, and turns its GTK
 * signals into calls on an ISceneHost: size changes, painting of the dirty rectangles from a
 * buffer the host fills, mouse, wheel, keys with an input method, tooltips, drops from other
 * programs, and internal drags between scene windows of this process. All scene windows share
 * three globals: g_windows lists the live ones, g_drag holds the single internal drag, and
 * g_actionUpdate is posted after each input event. A host call may free its window, so handlers
 * that touch the window after calling the host first take a life watch and stop once the window is
 * gone. The constructor connects every signal, and the destructor disconnects them and clears the
 * window out of the shared state.
 */
#include "platform/gui/SceneWindow.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <cmath>

#include "platform/gui/GuiInit.h"
#include "platform/gui/Keys.h"
#include "platform/gui/PostedCall.h"
#include "platform/gui/XShape.h"
#include "platform/rtl/TextConvert.h"

namespace gui {
namespace {

// One wheel notch is 120 units. Scrolling up gives +120 and down -120, and a smooth scroll with
// delta_y 0.5 gives -60.
constexpr int kWheelNotch = 120;

// Uses floor rather than a plain cast, so negative coordinates (a pointer left of the window
// during a grab) land on the pixel to the left: -0.5 becomes -1, not 0.
int Pixel(double coordinate) { return static_cast<int>(std::floor(coordinate)); }

// Any button number other than 1, 2 and 3 gives no button. The press and release handlers then
// return FALSE and leave the event to GTK.
std::optional<TMouseButton> ButtonOf(guint button) {
  switch (button) {
    case 1: return mbLeft;
    case 2: return mbMiddle;
    case 3: return mbRight;
    default: return std::nullopt;
  }
}

// Anything that is neither left nor right counts as middle.
TShiftStateFlag FlagOf(TMouseButton button) {
  return button == mbLeft ? ssLeft : button == mbRight ? ssRight : ssMiddle;
}

// The desktop's double-click time in milliseconds, read from the GTK settings; 400 stands only if
// the read leaves the variable unwritten.
unsigned DoubleClickTime() {
  gint time = 400;
  g_object_get(gtk_settings_get_default(), "gtk-double-click-time", &time, nullptr);
  return static_cast<unsigned>(time);
}

// The desktop's double-click distance in pixels, read the same way, with 5 standing only if
// unwritten.
int DoubleClickDistance() {
  gint distance = 5;
  g_object_get(gtk_settings_get_default(), "gtk-double-click-distance", &distance, nullptr);
  return distance;
}

// The keysym the key gives without Shift and Caps Lock, so Shift+1 yields the "1" key rather than
// its shifted symbol. A zero hardware keycode or a failed translation falls back to the event's
// own keyval.
unsigned BaseKeyval(const GdkEventKey* event) {
  guint keyval = 0;
  GdkKeymap* keymap = gdk_keymap_get_for_display(gdk_window_get_display(event->window));
  const auto state = static_cast<GdkModifierType>(event->state & ~(GDK_SHIFT_MASK | GDK_LOCK_MASK));
  if (event->hardware_keycode &&
      gdk_keymap_translate_keyboard_state(keymap, event->hardware_keycode, state, event->group, &keyval, nullptr,
                                          nullptr, nullptr))
    return keyval;
  return event->keyval;
}

// Returns the redraw area as whole-pixel rectangles inside the window. Fractional edges widen
// outward (x 10.5 with width 2 gives Left 10, Right 13), and rectangles lying wholly outside are
// dropped. When cairo cannot express the clip as rectangles, the whole window counts as dirty.
std::vector<TRect> ClipRects(cairo_t* cr, int width, int height) {
  std::vector<TRect> rects;
  cairo_rectangle_list_t* list = cairo_copy_clip_rectangle_list(cr);
  if (list->status == CAIRO_STATUS_SUCCESS) {
    for (int i = 0; i < list->num_rectangles; ++i) {
      const cairo_rectangle_t& r = list->rectangles[i];
      TRect rect{Pixel(r.x), Pixel(r.y), static_cast<int>(std::ceil(r.x + r.width)),
                 static_cast<int>(std::ceil(r.y + r.height))};
      rect.Left = std::max(rect.Left, 0);
      rect.Top = std::max(rect.Top, 0);
      rect.Right = std::min(rect.Right, width);
      rect.Bottom = std::min(rect.Bottom, height);
      if (!rect.IsEmpty()) rects.push_back(rect);
    }
  } else {
    rects.push_back({0, 0, width, height});
  }
  // The list is freed in both branches, since cairo returns one even when its status is an error.
  cairo_rectangle_list_destroy(list);
  return rects;
}

// A URI list wins over text; a selection with neither gives empty drop data. The URI strings are
// copied before the array is freed.
TDropData DropDataOf(GtkSelectionData* selection) {
  if (gchar** uris = gtk_selection_data_get_uris(selection)) {
    std::vector<std::string> list;
    for (gchar** uri = uris; *uri; ++uri) list.emplace_back(*uri);
    g_strfreev(uris);
    return DropDataFromUris(list);
  }
  TDropData data;
  if (guchar* text = gtk_selection_data_get_text(selection)) {
    data.Text = rtl::Utf8ToUtf16(reinterpret_cast<const char*>(text));
    g_free(text);
  }
  return data;
}

bool IsComposited(GtkWidget* toplevel) { return gdk_screen_is_composited(gtk_widget_get_screen(toplevel)); }

// The scene windows alive, for finding the target of an internal drag.
std::vector<TSceneWindow*> g_windows;

// The internal drag under way (one per process).
struct TInternalDrag {
  // The window that began the drag; BeginInternalDrag takes the pointer capture for it.
  TSceneWindow* origin = nullptr;
  // Handed back to the hosts as TDropData::Source and to InternalDragEnded.
  rtl::TObject* source = nullptr;
  // The window currently offered the drag, or nullptr when the pointer is over none.
  TSceneWindow* over = nullptr;
  // The answer from that window's last DragOver. A release drops only on a window that accepted.
  bool accepted = false;
};
// Empty while no internal drag runs. BeginInternalDrag ends a running drag before starting a new
// one.
std::optional<TInternalDrag> g_drag;

// The one action update due after input (see ISceneHost::UpdateActions).
TPostedCall g_actionUpdate;

// The events that count as input for the action update; crossing, focus and draw events do not.
bool IsInput(GdkEventType type) {
  switch (type) {
    case GDK_BUTTON_PRESS:
    case GDK_BUTTON_RELEASE:
    case GDK_MOTION_NOTIFY:
    case GDK_SCROLL:
    case GDK_KEY_PRESS:
    case GDK_KEY_RELEASE: return true;
    default: return false;
  }
}

}  // namespace

// Skips empty lines and lines starting with '#', which are comments in a URI list. A URI that
// names a local file becomes its path, turned to UTF-8 through the filename encoding, with the raw
// bytes used if that fails. Any other URI, such as an http one, is kept as it stands.
TDropData DropDataFromUris(const std::vector<std::string>& uris) {
  TDropData data;
  for (const std::string& uri : uris) {
    if (uri.empty() || uri.front() == '#') continue;
    gchar* fileName = g_filename_from_uri(uri.c_str(), nullptr, nullptr);
    if (fileName) {
      gchar* utf8 = g_filename_to_utf8(fileName, -1, nullptr, nullptr, nullptr);
      data.Files.push_back(rtl::Utf8ToUtf16(utf8 ? utf8 : fileName));
      g_free(utf8);
      g_free(fileName);
    } else {
      data.Files.push_back(rtl::Utf8ToUtf16(uri));
    }
  }
  return data;
}

// Gives CSS cursor names for gdk_cursor_new_from_name. Several cursors share a name, and any
// cursor not listed here, crDefault among them, gets "default".
const char* CursorName(TCursor cursor) {
  switch (cursor) {
    case crNone: return "none";
    case crCross: return "crosshair";
    case crIBeam: return "text";
    case crSizeNESW: return "nesw-resize";
    case crSizeNS: return "ns-resize";
    case crSizeNWSE: return "nwse-resize";
    case crSizeWE: return "ew-resize";
    case crUpArrow: return "n-resize";
    case crHourGlass:
    case crSQLWait: return "wait";
    case crDrag:
    case crMultiDrag: return "copy";
    case crNoDrop:
    case crNo: return "not-allowed";
    case crHSplit: return "col-resize";
    case crVSplit: return "row-resize";
    case crAppStart: return "progress";
    case crHelp: return "help";
    case crHandPoint: return "pointer";
    case crSizeAll: return "move";
    default: return "default";
  }
}

// The GTK callbacks: each one runs its work guarded.
struct TSceneWindow::Signals {
  // `data` is the window registered in Connect. The destructor disconnects the handlers, so no
  // callback arrives after the window is freed.
  static TSceneWindow& Self(gpointer data) { return *static_cast<TSceneWindow*>(data); }

  static void SizeAllocate(GtkWidget*, GdkRectangle* allocation, gpointer data) {
    TSceneWindow& self = Self(data);
    // The host hears of a new allocation only when the size really changed, so a move at the same
    // size calls nothing.
    if (allocation->width == self.width_ && allocation->height == self.height_) return;
    self.width_ = allocation->width;
    self.height_ = allocation->height;
    Guarded(nullptr, [&] { self.host_.Resized(self.width_, self.height_); });
  }

  // The host paints the dirty rectangles into its own buffer. Only those rectangles are copied to
  // the screen, and a null buffer leaves the area as it was. Returning TRUE stops further draw
  // handlers.
  static gboolean Draw(GtkWidget*, cairo_t* cr, gpointer data) {
    TSceneWindow& self = Self(data);
    const std::vector<TRect> dirty = ClipRects(cr, self.width_, self.height_);
    if (dirty.empty()) return TRUE;
    cairo_surface_t* buffer = Guarded(nullptr, [&] { return self.host_.Paint(dirty); }, nullptr);
    if (!buffer) return TRUE;
    // Flushing makes any drawing done straight into the surface's memory visible to cairo before
    // it reads the surface.
    cairo_surface_flush(buffer);
    cairo_save(cr);
    // SOURCE replaces the pixels underneath, alpha included, instead of blending over them, which
    // a transparent window needs.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, buffer, 0, 0);
    for (const TRect& r : dirty) cairo_rectangle(cr, r.Left, r.Top, r.Width(), r.Height());
    cairo_fill(cr);
    cairo_restore(cr);
    if (self.transparent_) self.ApplyShape(buffer);
    return TRUE;
  }

  static gboolean ButtonPress(GtkWidget* widget, GdkEventButton* event, gpointer data) {
    TSceneWindow& self = Self(data);
    // GDK also sends its own double and triple press events after the ordinary ones. These are
    // swallowed, because clicks_ works out double clicks from the desktop's time and distance.
    if (event->type != GDK_BUTTON_PRESS) return TRUE;  // GDK's own double/triple presses
    const auto button = ButtonOf(event->button);
    if (!button) return FALSE;
    // Focus follows a click, so the keys typed afterwards reach this scene.
    if (!gtk_widget_has_focus(widget)) gtk_widget_grab_focus(widget);
    TShiftState shift = ShiftFromGdk(event->state);
    // GDK's state holds the buttons that were down before this event, so the pressed button is
    // added here.
    shift.Include(FlagOf(*button));
    if (self.clicks_.Press(*button, event->time, Pixel(event->x), Pixel(event->y)) == TPressKind::DoubleClick)
      shift.Include(ssDouble);
    Guarded(nullptr, [&] { self.host_.MouseDown(*button, shift, Pixel(event->x), Pixel(event->y)); });
    return TRUE;
  }

  static gboolean ButtonRelease(GtkWidget*, GdkEventButton* event, gpointer data) {
    TSceneWindow& self = Self(data);
    const auto button = ButtonOf(event->button);
    if (!button) return FALSE;
    // During a drag begun here, the release first offers the final point and then drops. The host
    // calls in DragTo may already have ended the drag, hence the second check.
    if (g_drag && g_drag->origin == &self) {
      DragTo(Pixel(event->x_root), Pixel(event->y_root));
      if (g_drag) EndInternalDrag(true, Pixel(event->x_root), Pixel(event->y_root));
      return TRUE;
    }
    // The state still holds the released button, so it is taken out.
    TShiftState shift = ShiftFromGdk(event->state) - TShiftState{FlagOf(*button)};
    const int x = Pixel(event->x), y = Pixel(event->y);
    // MouseUp may free this window, and nothing of it is touched once the watch reports it gone.
    const rtl::TLifeToken::TWatch life = self.life_.Watch();
    Guarded(nullptr, [&] { self.host_.MouseUp(*button, shift, x, y); });
    if (!life.Alive()) return TRUE;
    // A release outside the window, with no capture and no button still held, delivers the leave
    // that Leave held back while the button was down.
    const bool outside = x < 0 || y < 0 || x >= self.width_ || y >= self.height_;
    if (outside && !self.captured_ && !(shift.Contains(ssLeft) || shift.Contains(ssRight) || shift.Contains(ssMiddle)))
      Guarded(nullptr, [&] { self.host_.MouseLeave(); });
    return TRUE;
  }

  static gboolean Motion(GtkWidget*, GdkEventMotion* event, gpointer data) {
    TSceneWindow& self = Self(data);
    // During an internal drag, motion goes to the drag in screen coordinates instead of to the
    // host, since the target may be another window.
    if (g_drag && g_drag->origin == &self) {
      DragTo(Pixel(event->x_root), Pixel(event->y_root));
      return TRUE;
    }
    Guarded(nullptr, [&] { self.host_.MouseMove(ShiftFromGdk(event->state), Pixel(event->x), Pixel(event->y)); });
    return TRUE;
  }

  static gboolean Leave(GtkWidget*, GdkEventCrossing* event, gpointer data) {
    TSceneWindow& self = Self(data);
    // Grab crossings, moves into a child window, and leaves while captured or while a button is
    // held are not reported. In the button case the pointer still belongs to the scene, and
    // ButtonRelease sends the leave instead.
    const bool buttonHeld = event->state & (GDK_BUTTON1_MASK | GDK_BUTTON2_MASK | GDK_BUTTON3_MASK);
    if (event->mode != GDK_CROSSING_NORMAL || event->detail == GDK_NOTIFY_INFERIOR || self.captured_ || buttonHeld)
      return FALSE;
    // Resetting the click counter keeps a click after re-entering from joining a click made before
    // leaving.
    self.clicks_.Reset();
    Guarded(nullptr, [&] { self.host_.MouseLeave(); });
    return FALSE;
  }

  static gboolean Scroll(GtkWidget*, GdkEventScroll* event, gpointer data) {
    TSceneWindow& self = Self(data);
    int delta = 0;
    if (event->direction == GDK_SCROLL_UP)
      delta = kWheelNotch;
    else if (event->direction == GDK_SCROLL_DOWN)
      delta = -kWheelNotch;
    else if (event->direction == GDK_SCROLL_SMOOTH)
      delta = static_cast<int>(std::nearbyint(-event->delta_y * kWheelNotch));
    // Left, right and purely horizontal smooth scrolls give 0 and go back to GTK unhandled.
    // Otherwise the host's answer decides whether GTK treats the event as handled.
    if (delta == 0) return FALSE;
    // The wheel point is passed in screen coordinates, not window coordinates.
    return Guarded(nullptr, [&] {
      return self.host_.MouseWheel(ShiftFromGdk(event->state), delta, Pixel(event->x_root), Pixel(event->y_root));
    }, false);
  }

  static gboolean GrabBroken(GtkWidget*, GdkEvent*, gpointer data) {
    TSceneWindow& self = Self(data);
    // The grab ended without ReleaseCapture, for example through another grab. The host is told
    // once and captured_ is cleared, so ReleaseCapture does not ungrab again.
    if (self.captured_) {
      self.captured_ = false;
      Guarded(nullptr, [&] { self.host_.CaptureLost(); });
    }
    return FALSE;
  }

  static gboolean KeyPress(GtkWidget*, GdkEventKey* event, gpointer data) {
    TSceneWindow& self = Self(data);
    // Escape ends a drag begun here without dropping.
    if (g_drag && g_drag->origin == &self && event->keyval == GDK_KEY_Escape) {
      EndInternalDrag(false, 0, 0);
      return TRUE;
    }
    // While a composition runs, the input method gets the key first, and a key it takes never
    // reaches KeyDown.
    if (self.preediting_ && gtk_im_context_filter_keypress(self.im_.get(), event)) return TRUE;
    const TShiftState shift = ShiftFromGdk(event->state);
    const TKeyStroke stroke = TranslateKey(event->keyval, BaseKeyval(event), shift);
    const rtl::TLifeToken::TWatch life = self.life_.Watch();
    if (stroke.Key) Guarded(nullptr, [&] { self.host_.KeyDown(stroke.Key, shift); });
    if (!life.Alive()) return TRUE;
    // typing_ tells Commit that text committed during the next call belongs to this key, and
    // typingShift_ carries the key's modifiers to it.
    self.typing_ = true;
    self.typingShift_ = shift;
    const bool filtered = gtk_im_context_filter_keypress(self.im_.get(), event);
    // The input method's commit can run host code that frees the window.
    if (!life.Alive()) return TRUE;
    self.typing_ = false;
    // A key the input method did not take sends its translated character. A key it took has
    // already had its text sent through Commit.
    if (!filtered && stroke.Char) Guarded(nullptr, [&] { self.host_.Char(stroke.Char, shift); });
    return TRUE;
  }

  static gboolean KeyRelease(GtkWidget*, GdkEventKey* event, gpointer data) {
    TSceneWindow& self = Self(data);
    if (gtk_im_context_filter_keypress(self.im_.get(), event)) return TRUE;
    const TShiftState shift = ShiftFromGdk(event->state);
    const TKeyStroke stroke = TranslateKey(event->keyval, BaseKeyval(event), shift);
    if (stroke.Key) Guarded(nullptr, [&] { self.host_.KeyUp(stroke.Key, shift); });
    return TRUE;
  }

  // The one character a key press commits is that key's character, with its
  // modifiers. A longer text, committed during a key press or at the end of
  // a composition, is an input method's result, of which the focused node
  // takes what it will (a single-line box stops at a line break).
  static void Commit(GtkIMContext*, gchar* text, gpointer data) {
    TSceneWindow& self = Self(data);
    // Exactly one character from a key press outside a composition becomes Char with the key's
    // modifiers. Anything else, such as a two-character result or a composition's end, goes whole
    // to ImeResult.
    if (self.typing_ && !self.preediting_ && g_utf8_strlen(text, -1) == 1) {
      const char32_t c = g_utf8_get_char(text);
      Guarded(nullptr, [&] { self.host_.Char(c, self.typingShift_); });
      return;
    }
    Guarded(nullptr, [&] { self.host_.ImeResult(rtl::Utf8ToUtf16(text)); });
  }

  static void PreeditStart(GtkIMContext*, gpointer data) {
    TSceneWindow& self = Self(data);
    // Setting preediting_ makes KeyPress hand keys to the input method first.
    self.preediting_ = true;
    PlaceCandidates(self);
  }
  static void PreeditChanged(GtkIMContext*, gpointer data) { PlaceCandidates(Self(data)); }
  static void PreeditEnd(GtkIMContext*, gpointer data) { Self(data).preediting_ = false; }

  static void PlaceCandidates(TSceneWindow& self) {
    // With no caret from the host, the candidate window stays where it was.
    const auto caret = Guarded(nullptr, [&] { return self.host_.ImeCaret(); }, std::optional<TRect>());
    if (!caret) return;
    // The height is at least 1, so a zero-height caret still gives the input method a rectangle.
    const GdkRectangle area{caret->Left, caret->Top, caret->Width(), std::max(caret->Height(), 1)};
    gtk_im_context_set_cursor_location(self.im_.get(), &area);
  }

  static gboolean FocusIn(GtkWidget*, GdkEvent*, gpointer data) {
    gtk_im_context_focus_in(Self(data).im_.get());
    return FALSE;
  }
  static gboolean FocusOut(GtkWidget*, GdkEvent*, gpointer data) {
    TSceneWindow& self = Self(data);
    gtk_im_context_focus_out(self.im_.get());
    // A composition cut off by losing focus stops routing keys to the input method.
    self.preediting_ = false;
    return FALSE;
  }

  static void Realize(GtkWidget* widget, gpointer data) {
    // The input method needs the widget's GdkWindow to place its windows. Unrealize clears it, so
    // the input method never keeps a destroyed window.
    gtk_im_context_set_client_window(Self(data).im_.get(), gtk_widget_get_window(widget));
  }
  static void Unrealize(GtkWidget*, gpointer data) { gtk_im_context_set_client_window(Self(data).im_.get(), nullptr); }

  static gboolean QueryTooltip(GtkWidget*, gint x, gint y, gboolean keyboard, GtkTooltip* tooltip, gpointer data) {
    // Tooltips shown for keyboard focus are not offered.
    if (keyboard) return FALSE;
    TSceneWindow& self = Self(data);
    rtl::WideString text;
    TRect area;
    if (!Guarded(nullptr, [&] { return self.host_.QueryHint(x, y, text, area); }, false) || text.empty())
      return FALSE;
    gtk_tooltip_set_text(tooltip, rtl::Utf16ToUtf8(text).c_str());
    const GdkRectangle tip{area.Left, area.Top, area.Width(), area.Height()};
    // A non-empty area limits the tooltip to that part of the scene, and GTK asks again once the
    // pointer leaves it.
    if (!area.IsEmpty()) gtk_tooltip_set_tip_area(tooltip, &tip);
    return TRUE;
  }

  // Drag from outside. GTK reports a leave before every drop; the leave is
  // delayed to the next loop turn so that a drop still finds its target.
  static gboolean DragMotion(GtkWidget* widget, GdkDragContext* context, gint x, gint y, guint time, gpointer data) {
    TSceneWindow& self = Self(data);
    // A leave queued by DragLeave is dropped because the drag is back over the window.
    CancelLeave(self);
    self.dragX_ = x;
    self.dragY_ = y;
    // Data is fetched once per drag context. A new context, or one whose data has not come yet,
    // requests it, and DataReceived gives the answer for this motion later.
    if (self.dragContext_ != context || !self.dragData_) {
      const GdkAtom target = gtk_drag_dest_find_target(widget, context, nullptr);
      if (target == GDK_NONE) {
        // An action of 0 refuses the drag when none of the window's targets is offered.
        gdk_drag_status(context, static_cast<GdkDragAction>(0), time);
        return FALSE;
      }
      self.dragContext_ = context;
      self.dragData_.reset();
      gtk_drag_get_data(widget, context, target, time);
      return TRUE;
    }
    AnswerMotion(self, context, time);
    return TRUE;
  }

  // Requires dragData_ to be set. The host's refusal gives no action; an accepted drag takes LINK
  // when the source offers it, and otherwise the source's suggested action.
  static void AnswerMotion(TSceneWindow& self, GdkDragContext* context, guint time) {
    const bool accept =
        Guarded(nullptr, [&] { return self.host_.DragOver(*self.dragData_, self.dragX_, self.dragY_); }, false);
    const GdkDragAction offered = gdk_drag_context_get_actions(context);
    const GdkDragAction action = !accept                       ? static_cast<GdkDragAction>(0)
                                 : (offered & GDK_ACTION_LINK) ? GDK_ACTION_LINK
                                                               : gdk_drag_context_get_suggested_action(context);
    gdk_drag_status(context, action, time);
  }

  static void DataReceived(GtkWidget*, GdkDragContext* context, gint x, gint y, GtkSelectionData* selection, guint,
                           guint time, gpointer data) {
    TSceneWindow& self = Self(data);
    // Data that arrives for an earlier drag context is ignored.
    if (context != self.dragContext_) return;
    self.dragData_ = DropDataOf(selection);
    // If a drop is waiting for this data, it is finished now; otherwise the data answers the
    // motion that asked for it.
    if (self.dropping_) {
      FinishDrop(self, context, x, y, time);
      return;
    }
    AnswerMotion(self, context, time);
  }

  static gboolean DragDrop(GtkWidget* widget, GdkDragContext* context, gint x, gint y, guint time, gpointer data) {
    TSceneWindow& self = Self(data);
    CancelLeave(self);
    // dropping_ is set before the data request, so DataReceived finishes the drop and the leave
    // GTK sends beforehand is ignored.
    self.dropping_ = true;
    if (self.dragContext_ == context && self.dragData_) {
      FinishDrop(self, context, x, y, time);
    } else {
      const GdkAtom target = gtk_drag_dest_find_target(widget, context, nullptr);
      if (target == GDK_NONE) {
        // With no usable target, FALSE refuses the drop.
        self.dropping_ = false;
        return FALSE;
      }
      self.dragContext_ = context;
      gtk_drag_get_data(widget, context, target, time);
    }
    return TRUE;
  }

  // The drop point is offered once more; only an accepted drop is delivered.
  static void FinishDrop(TSceneWindow& self, GdkDragContext* context, int x, int y, guint time) {
    // The data is copied and the drag state cleared before any host call, so the host sees no drag
    // under way and no state outlives a freed window.
    const TDropData dropped = *self.dragData_;
    self.dropping_ = false;
    self.dragData_.reset();
    self.dragContext_ = nullptr;
    const rtl::TLifeToken::TWatch life = self.life_.Watch();
    const bool accept = Guarded(nullptr, [&] { return self.host_.DragOver(dropped, x, y); }, false);
    if (life.Alive()) {
      if (accept)
        Guarded(nullptr, [&] { self.host_.Drop(dropped, x, y); });
      else
        Guarded(nullptr, [&] { self.host_.DragLeave(); });
    }
    // The drag is always finished, even if the window was freed, since the source waits for this
    // answer.
    gtk_drag_finish(context, accept, FALSE, time);
  }

  static void DragLeave(GtkWidget*, GdkDragContext*, guint, gpointer data) {
    TSceneWindow& self = Self(data);
    CancelLeave(self);
    // The leave is sent on the next idle turn, so a drop that follows at once still finds its data
    // and can cancel it.
    self.pendingLeave_ = g_idle_add(DeliverLeave, &self);
  }

  static gboolean DeliverLeave(gpointer data) {
    TSceneWindow& self = Self(data);
    self.pendingLeave_ = 0;
    // A drop has begun, so this was the leave GTK sends before every drop and is dropped.
    if (self.dropping_) return G_SOURCE_REMOVE;
    self.dragData_.reset();
    self.dragContext_ = nullptr;
    Guarded(nullptr, [&] { self.host_.DragLeave(); });
    return G_SOURCE_REMOVE;
  }

  // Internal drag: offers the drag to the window under the screen point.
  static void DragTo(int screenX, int screenY) {
    // The origin window is checked first, so it wins where windows overlap. After it, the first
    // window in g_windows that contains the point is taken.
    TSceneWindow* target = g_drag->origin->ContainsScreenPoint(screenX, screenY) ? g_drag->origin : nullptr;
    for (TSceneWindow* window : g_windows)
      if (!target && window->ContainsScreenPoint(screenX, screenY)) target = window;
    // A window the pointer moved off hears DragLeave before the new one is offered the drag.
    if (g_drag->over && g_drag->over != target) LeaveInternalTarget();
    g_drag->over = target;
    if (!target) return;
    const TPoint origin = target->ClientToScreen({0, 0});
    TDropData data;
    data.Source = g_drag->source;
    const rtl::TLifeToken::TWatch life = target->life_.Watch();
    const bool accepted = Guarded(nullptr, [&] {
      return target->host_.DragOver(data, screenX - origin.X, screenY - origin.Y);
    }, false);
    // The host's DragOver may have freed the target or ended the drag.
    if (!life.Alive() || !g_drag) return;
    g_drag->accepted = accepted;
    target->SetCursor(accepted ? crDrag : crNoDrop);
  }

  // Requires g_drag->over to be set. The target is cleared before DragLeave, so host code running
  // inside it sees no target.
  static void LeaveInternalTarget() {
    TSceneWindow* target = g_drag->over;
    g_drag->over = nullptr;
    g_drag->accepted = false;
    target->SetCursor(crDefault);
    Guarded(nullptr, [&] { target->host_.DragLeave(); });
  }

  static void EndInternalDrag(bool drop, int screenX, int screenY) {
    // The drag is copied because g_drag is reset below while the copy is still needed.
    TInternalDrag drag = *g_drag;
    const bool dropped = drop && drag.over && drag.accepted;
    const rtl::TLifeToken::TWatch originLife = drag.origin->life_.Watch();
    if (dropped) {
      // over is cleared before Drop, so a host that ends the drag from Drop does not send a leave
      // to the same window.
      g_drag->over = nullptr;
      drag.over->SetCursor(crDefault);
      const TPoint origin = drag.over->ClientToScreen({0, 0});
      TDropData data;
      data.Source = drag.source;
      Guarded(nullptr, [&] { drag.over->host_.Drop(data, screenX - origin.X, screenY - origin.Y); });
    } else if (g_drag->over) {
      LeaveInternalTarget();
    }
    // The drag is reset before InternalDragEnded, so the host sees no drag running when it is
    // told.
    g_drag.reset();
    if (!originLife.Alive()) return;
    drag.origin->ReleaseCapture();
    Guarded(nullptr, [&] { drag.origin->host_.InternalDragEnded(drag.source, dropped); });
  }

  // Runs after the handlers of every event the window receives.
  static void EventAfter(GtkWidget*, GdkEvent* event, gpointer) {
    // Any input to any scene window posts the shared update, and that update then asks every
    // window.
    if (IsInput(event->type)) g_actionUpdate.Post(UpdateActions);
  }

  // An update may close windows: each is asked only while it still lives.
  static void UpdateActions() {
    // The host's update may close windows, so the loop walks a copy and skips windows no longer
    // listed. Unmapped windows are not asked.
    const std::vector<TSceneWindow*> windows = g_windows;
    for (TSceneWindow* window : windows)
      if (std::ranges::find(g_windows, window) != g_windows.end() && gtk_widget_get_mapped(window->area_.get()))
        window->host_.UpdateActions();
  }

  static void CancelLeave(TSceneWindow& self) {
    // Removing the source when none is pending is avoided, and the id is cleared in both cases.
    if (self.pendingLeave_) g_source_remove(self.pendingLeave_);
    self.pendingLeave_ = 0;
  }
};

TSceneWindow::TSceneWindow(ISceneHost& host)
    : host_(host),
      area_(SinkWidget(gtk_drawing_area_new())),
      im_(gtk_im_multicontext_new()),
      clicks_(DoubleClickTime(), DoubleClickDistance()) {
  gtk_widget_set_can_focus(area_.get(), TRUE);
  gtk_widget_set_has_tooltip(area_.get(), TRUE);
  // A drawing area gets none of these events unless they are requested.
  gtk_widget_add_events(area_.get(), GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK | GDK_POINTER_MOTION_MASK |
                                   GDK_SCROLL_MASK | GDK_LEAVE_NOTIFY_MASK | GDK_ENTER_NOTIFY_MASK |
                                   GDK_KEY_PRESS_MASK | GDK_KEY_RELEASE_MASK | GDK_FOCUS_CHANGE_MASK);
  gtk_im_context_set_use_preedit(im_.get(), FALSE);  // the input method shows the composition beside the caret
  // Info 0 marks a URI list and 1 text. The URI list comes first, so gtk_drag_dest_find_target
  // prefers it whenever the source offers it.
  static const GtkTargetEntry targets[] = {
      {const_cast<gchar*>("text/uri-list"), 0, 0},
      {const_cast<gchar*>("UTF8_STRING"), 0, 1},
      {const_cast<gchar*>("text/plain;charset=utf-8"), 0, 1},
      {const_cast<gchar*>("text/plain"), 0, 1},
  };
  // With no GTK defaults, the handlers above answer motion, drops and data themselves.
  gtk_drag_dest_set(area_.get(), static_cast<GtkDestDefaults>(0), targets, G_N_ELEMENTS(targets),
                    static_cast<GdkDragAction>(GDK_ACTION_COPY | GDK_ACTION_MOVE | GDK_ACTION_LINK));
  Connect();
  // Listed so that internal drags from other scene windows can find this one.
  g_windows.push_back(this);
}

std::unique_ptr<TSceneWindow> TSceneWindow::CreatePopup(ISceneHost& host, TRect screenBounds, bool transparent) {
  auto window = std::make_unique<TSceneWindow>(host);
  // The area gets its own popup window, and bounds and transparency are set before ShowPopup,
  // while the RGBA visual can still be chosen.
  window->popup_ = SinkWidget(gtk_window_new(GTK_WINDOW_POPUP));
  gtk_container_add(GTK_CONTAINER(window->popup_.get()), window->area_.get());
  window->SetPopupBounds(screenBounds);
  window->SetTransparent(transparent);
  return window;
}

void TSceneWindow::Connect() {
  g_signal_connect(area_.get(), "size-allocate", G_CALLBACK(Signals::SizeAllocate), this);
  g_signal_connect(area_.get(), "draw", G_CALLBACK(Signals::Draw), this);
  g_signal_connect(area_.get(), "button-press-event", G_CALLBACK(Signals::ButtonPress), this);
  g_signal_connect(area_.get(), "button-release-event", G_CALLBACK(Signals::ButtonRelease), this);
  g_signal_connect(area_.get(), "motion-notify-event", G_CALLBACK(Signals::Motion), this);
  g_signal_connect(area_.get(), "leave-notify-event", G_CALLBACK(Signals::Leave), this);
  g_signal_connect(area_.get(), "scroll-event", G_CALLBACK(Signals::Scroll), this);
  g_signal_connect(area_.get(), "grab-broken-event", G_CALLBACK(Signals::GrabBroken), this);
  g_signal_connect(area_.get(), "key-press-event", G_CALLBACK(Signals::KeyPress), this);
  g_signal_connect(area_.get(), "key-release-event", G_CALLBACK(Signals::KeyRelease), this);
  g_signal_connect(area_.get(), "focus-in-event", G_CALLBACK(Signals::FocusIn), this);
  g_signal_connect(area_.get(), "focus-out-event", G_CALLBACK(Signals::FocusOut), this);
  g_signal_connect(area_.get(), "realize", G_CALLBACK(Signals::Realize), this);
  g_signal_connect(area_.get(), "unrealize", G_CALLBACK(Signals::Unrealize), this);
  g_signal_connect(area_.get(), "query-tooltip", G_CALLBACK(Signals::QueryTooltip), this);
  g_signal_connect(area_.get(), "drag-motion", G_CALLBACK(Signals::DragMotion), this);
  g_signal_connect(area_.get(), "drag-leave", G_CALLBACK(Signals::DragLeave), this);
  g_signal_connect(area_.get(), "drag-drop", G_CALLBACK(Signals::DragDrop), this);
  g_signal_connect(area_.get(), "drag-data-received", G_CALLBACK(Signals::DataReceived), this);
  g_signal_connect(area_.get(), "event-after", G_CALLBACK(Signals::EventAfter), this);
  g_signal_connect(im_.get(), "commit", G_CALLBACK(Signals::Commit), this);
  g_signal_connect(im_.get(), "preedit-start", G_CALLBACK(Signals::PreeditStart), this);
  g_signal_connect(im_.get(), "preedit-changed", G_CALLBACK(Signals::PreeditChanged), this);
  g_signal_connect(im_.get(), "preedit-end", G_CALLBACK(Signals::PreeditEnd), this);
}

TSceneWindow::~TSceneWindow() {
  std::erase(g_windows, this);
  // A drag begun here ends without a drop and without InternalDragEnded; a drag merely over this
  // window loses its target.
  if (g_drag && g_drag->origin == this) g_drag.reset();
  if (g_drag && g_drag->over == this) g_drag->over = nullptr;
  Signals::CancelLeave(*this);
  if (captured_) ReleaseCapture();
  // Disconnecting keeps GTK and the input method from calling into the freed window.
  g_signal_handlers_disconnect_by_data(area_.get(), this);
  g_signal_handlers_disconnect_by_data(im_.get(), this);
  gtk_im_context_set_client_window(im_.get(), nullptr);
}

void TSceneWindow::Invalidate(const TRect& rect) {
  if (!rect.IsEmpty()) gtk_widget_queue_draw_area(area_.get(), rect.Left, rect.Top, rect.Width(), rect.Height());
}

void TSceneWindow::InvalidateAll() { gtk_widget_queue_draw(area_.get()); }

int TSceneWindow::ClientWidth() const { return width_; }
int TSceneWindow::ClientHeight() const { return height_; }

TPoint TSceneWindow::ClientToScreen(TPoint point) const {
  GdkWindow* window = gtk_widget_get_window(area_.get());
  // Before the widget is realized, the point comes back unchanged.
  if (!window) return point;
  gint x = 0, y = 0;
  gdk_window_get_origin(window, &x, &y);
  return {point.X + x, point.Y + y};
}

void TSceneWindow::SetCapture() {
  GdkWindow* window = gtk_widget_get_window(area_.get());
  if (!window || captured_) return;
  GdkSeat* seat = gdk_display_get_default_seat(gdk_window_get_display(window));
  // Pointer events go only to this window while grabbed. A failed grab leaves captured_ false.
  captured_ = gdk_seat_grab(seat, window, GDK_SEAT_CAPABILITY_ALL_POINTING, FALSE, nullptr, nullptr, nullptr,
                            nullptr) == GDK_GRAB_SUCCESS;
}

void TSceneWindow::ReleaseCapture() {
  if (!captured_) return;
  // captured_ is cleared even when the widget has no window left to ungrab.
  captured_ = false;
  if (GdkWindow* window = gtk_widget_get_window(area_.get()))
    gdk_seat_ungrab(gdk_display_get_default_seat(gdk_window_get_display(window)));
}

void TSceneWindow::SetCursor(TCursor cursor) {
  GdkWindow* window = gtk_widget_get_window(area_.get());
  // The cursor is cached per GdkWindow, since a re-realized widget has a new window that needs its
  // cursor set again.
  if (!window || (window == cursorWindow_ && cursor == cursor_)) return;  // every motion asks again
  cursorWindow_ = window;
  cursor_ = cursor;
  GdkCursor* shape = gdk_cursor_new_from_name(gdk_window_get_display(window), CursorName(cursor));
  gdk_window_set_cursor(window, shape);
  // An unknown name gives no cursor, and the window then shows its parent's cursor.
  if (shape) g_object_unref(shape);
}

void TSceneWindow::BeginInternalDrag(rtl::TObject* source) {
  // Only one internal drag runs per process, so one that is still running is cancelled first.
  if (g_drag) Signals::EndInternalDrag(false, 0, 0);
  g_drag = TInternalDrag{this, source, nullptr, false};
  SetCapture();
}

bool TSceneWindow::InternalDragging() const { return g_drag && g_drag->origin == this; }

bool TSceneWindow::ContainsScreenPoint(int x, int y) const {
  // An unmapped window never contains a point.
  if (!gtk_widget_get_mapped(area_.get())) return false;
  const TPoint origin = ClientToScreen({0, 0});
  return x >= origin.X && y >= origin.Y && x < origin.X + width_ && y < origin.Y + height_;
}

void TSceneWindow::SetFocus() { gtk_widget_grab_focus(area_.get()); }
bool TSceneWindow::Focused() const { return gtk_widget_has_focus(area_.get()); }

void TSceneWindow::SetTransparent(bool transparent) {
  transparent_ = transparent;
  GtkWidget* toplevel = popup_ ? popup_.get() : gtk_widget_get_toplevel(area_.get());
  // Turning transparency off keeps the toplevel's current paint settings and visual.
  if (!transparent || !GTK_IS_WINDOW(toplevel)) return;
  // App-paintable stops GTK from painting the window background under the scene.
  gtk_widget_set_app_paintable(toplevel, TRUE);
  if (GdkVisual* visual = gdk_screen_get_rgba_visual(gtk_widget_get_screen(toplevel));
      visual && !gtk_widget_get_realized(toplevel))
    gtk_widget_set_visual(toplevel, visual);
}

// Without a compositor, alpha cannot show: the window is cut to the pixels
// the scene covers (the menu bar of a form above the scene stays).
void TSceneWindow::ApplyShape(cairo_surface_t* buffer) {
  GtkWidget* toplevel = popup_ ? popup_.get() : gtk_widget_get_toplevel(area_.get());
  GdkWindow* window = GTK_IS_WINDOW(toplevel) ? gtk_widget_get_window(toplevel) : nullptr;
  if (!window || IsComposited(toplevel)) return;
  int areaX = 0, areaY = 0;
  gtk_widget_translate_coordinates(area_.get(), toplevel, 0, 0, &areaX, &areaY);
  // The region covers the pixels the buffer's alpha does not leave fully transparent, moved to the
  // area's place in the toplevel.
  cairo_region_t* region = gdk_cairo_region_create_from_surface(buffer);
  cairo_region_translate(region, areaX, areaY);
  // The strip above the area, such as a form's menu bar, stays part of the shape.
  if (areaY > 0) {
    const cairo_rectangle_int_t strip{0, 0, gdk_window_get_width(window), areaY};
    cairo_region_union_rectangle(region, &strip);
  }
  SetX11WindowShape(window, region);
  cairo_region_destroy(region);
}

void TSceneWindow::SetPopupBounds(TRect screenBounds) {
  if (!popup_) return;
  gtk_window_move(GTK_WINDOW(popup_.get()), screenBounds.Left, screenBounds.Top);
  // The size request makes the area match the bounds, and the window is never resized below 1 by
  // 1.
  gtk_widget_set_size_request(area_.get(), screenBounds.Width(), screenBounds.Height());
  gtk_window_resize(GTK_WINDOW(popup_.get()), std::max(screenBounds.Width(), 1), std::max(screenBounds.Height(), 1));
}

void TSceneWindow::ShowPopup() {
  if (popup_) gtk_widget_show_all(popup_.get());
}

void TSceneWindow::HidePopup() {
  if (popup_) gtk_widget_hide(popup_.get());
}

}  // namespace gui
