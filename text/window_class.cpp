#include "text/window_class.h"

#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <FL/x.H>
#include <X11/Xutil.h>
#include <string.h>

namespace {

const char *class_name; // set once by window_class_install

// Whether the window's WM_CLASS already holds class_name in both halves.
bool has_class(Window xid) {
  XClassHint hint = {nullptr, nullptr};
  if (!XGetClassHint(fl_display, xid, &hint)) return false;
  bool same = hint.res_name && hint.res_class && strcmp(hint.res_name, class_name) == 0 &&
              strcmp(hint.res_class, class_name) == 0;
  if (hint.res_name) XFree(hint.res_name);
  if (hint.res_class) XFree(hint.res_class);
  return same;
}

// Before the toolkit hears of an X event: a top-level window of the program
// that is mapped gets the class, unless it has it already. The toolkit has
// written its own form of the class just before it mapped the window.
int class_handler(void *event, void *) {
  const XEvent *x = static_cast<const XEvent *>(event);
  if (x->type != MapNotify) return 0;
  Fl_Window *window = fl_find(x->xmap.window);
  if (!window || window->parent() || has_class(x->xmap.window)) return 0;
  XClassHint hint;
  hint.res_name = const_cast<char *>(class_name);
  hint.res_class = const_cast<char *>(class_name);
  XSetClassHint(fl_display, x->xmap.window, &hint);
  return 0;
}

} // namespace

void window_class_install(const char *name) {
  if (class_name) return;
  class_name = name;
  Fl_Window::default_xclass(name);
  Fl::add_system_handler(class_handler, nullptr);
}
