// Asks a window to close the way a window manager does when its frame's close
// button is pressed: a WM_PROTOCOLS client message carrying WM_DELETE_WINDOW.
// The toolkit answers by calling the window's callback; the window itself is
// left alone, unlike `xdotool windowclose`, which destroys it.
//
// Usage: wm_close WINDOW   (decimal or 0x-prefixed hexadecimal id, on $DISPLAY)
#include <X11/Xlib.h>
#include <stdio.h>
#include <stdlib.h>

int main(int argc, char **argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: %s WINDOW\n", argv[0]);
    return 2;
  }
  char *end;
  Window window = strtoul(argv[1], &end, 0);
  if (*argv[1] == '\0' || *end != '\0') {
    fprintf(stderr, "%s: not a window id: %s\n", argv[0], argv[1]);
    return 2;
  }
  Display *display = XOpenDisplay(NULL);
  if (!display) {
    fprintf(stderr, "%s: cannot open display\n", argv[0]);
    return 1;
  }
  XEvent event = {0};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = (long)XInternAtom(display, "WM_DELETE_WINDOW", False);
  event.xclient.data.l[1] = CurrentTime;
  Status sent = XSendEvent(display, window, False, NoEventMask, &event);
  XSync(display, False);
  XCloseDisplay(display);
  if (!sent) {
    fprintf(stderr, "%s: could not send to window %s\n", argv[0], argv[1]);
    return 1;
  }
  return 0;
}
