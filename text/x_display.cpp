#include "text/x_display.h"

#include <FL/Fl.H>
#include <FL/x.H>
#include <locale.h>
#include <stdio.h>
#include <stdlib.h>

namespace {

// The atoms the toolkit (FLTK 1.3.8) interns one at a time as it takes the
// display: a round trip to the server each, two milliseconds of the start-up
// together. Asked for here in one request, they wait in the connection's
// cache of atoms, from which its requests are then answered. A name the
// toolkit no longer asks for costs nothing; one it asks for in addition
// takes its round trip, as before.
const char *const TOOLKIT_ATOMS[] = {
    "WM_DELETE_WINDOW",
    "WM_PROTOCOLS",
    "_MOTIF_WM_HINTS",
    "TARGETS",
    "CLIPBOARD",
    "TIMESTAMP",
    "PRIMARY_TIMESTAMP",
    "CLIPBOARD_TIMESTAMP",
    "XdndAware",
    "XdndSelection",
    "XdndEnter",
    "XdndTypeList",
    "XdndPosition",
    "XdndLeave",
    "XdndDrop",
    "XdndStatus",
    "XdndActionCopy",
    "XdndFinished",
    "text/uri-list",
    "text/plain;charset=UTF-8",
    "text/plain;charset=utf-8",
    "text/plain",
    "TEXT",
    "COMPOUND_TEXT",
    "UTF8_STRING",
    "image/bmp",
    "image/png",
    "INCR",
    "_NET_WM_PID",
    "_NET_WM_NAME",
    "_NET_WM_ICON_NAME",
    "_NET_SUPPORTING_WM_CHECK",
    "_NET_WM_STATE",
    "_NET_WM_STATE_FULLSCREEN",
    "_NET_WM_FULLSCREEN_MONITORS",
    "_NET_WORKAREA",
    "_NET_WM_ICON",
    "_NET_ACTIVE_WINDOW",
};
constexpr int TOOLKIT_ATOM_COUNT = sizeof TOOLKIT_ATOMS / sizeof TOOLKIT_ATOMS[0];

// An X error is reported as a warning naming the request, and the program
// goes on, as under the toolkit's own handler (Xlib's default ends the
// process).
int x_error(Display *display, XErrorEvent *error) {
  char number[32], request[128], what[128];
  snprintf(number, sizeof number, "XRequest.%d", error->request_code);
  XGetErrorDatabaseText(display, "", number, number, request, sizeof request);
  XGetErrorText(display, error->error_code, what, sizeof what);
  Fl::warning("%s: %s 0x%lx", request, what, error->resourceid);
  return 0;
}

// A connection lost is the end, through the toolkit's fatal error.
int x_io_error(Display *) {
  Fl::fatal("X I/O error");
  return 0;
}

} // namespace

bool x_display_open(const char *program) {
  if (fl_display) return true;
  // What the toolkit does before it opens a connection itself: the user's
  // character set, the input method the user's settings name, and errors
  // that do not end the program.
  setlocale(LC_CTYPE, "");
  XSetLocaleModifiers("");
  XSetIOErrorHandler(x_io_error);
  XSetErrorHandler(x_error);
  Display *display = XOpenDisplay(nullptr);
  if (display) {
    Atom atoms[TOOLKIT_ATOM_COUNT];
    XInternAtoms(display, const_cast<char **>(TOOLKIT_ATOMS), TOOLKIT_ATOM_COUNT, False, atoms);
    fl_open_display(display);
    return true;
  }
  const char *name = getenv("DISPLAY");
  if (!name)
    fprintf(stderr, "%s: cannot open a display: DISPLAY is not set\n", program);
  else if (!*name)
    fprintf(stderr, "%s: cannot open a display: DISPLAY is empty\n", program);
  else
    fprintf(stderr, "%s: cannot open display '%s'\n", program, name);
  return false;
}
