#include "text/x_display.h"

#include <FL/x.H>
#include <stdio.h>
#include <stdlib.h>

bool x_display_open(const char *program) {
  // Tried on a connection of our own first: the toolkit ends the process when
  // it cannot open one. It then opens its own, which also puts its error
  // handler in place (handing it a connection would not). Ours stays open
  // until then: a server that resets when its last client leaves (as
  // xvfb-run starts one) would otherwise be resetting just as the toolkit
  // connects, and refuse it.
  Display *display = XOpenDisplay(nullptr);
  if (display) {
    fl_open_display();
    XCloseDisplay(display);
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
