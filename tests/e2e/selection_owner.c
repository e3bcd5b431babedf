// A selection owner whose way of answering is set on its command line, for the
// transfers that xclip cannot make: an incremental (INCR) transfer whose INCR
// property gives no size, a wrong size or the exact one, pieces of any size, a
// transfer that stops sending halfway, and the whole text as one property.
//
// Usage: selection_owner [-s CLIPBOARD|PRIMARY] [-m single|incr] [-z none|N]
//                        [-c PIECE] [-t STOP] [-a ANSWERS] FILE
//   -s  the selection to own (default CLIPBOARD)
//   -m  one property holding everything, or an incremental transfer (default incr)
//   -z  what the INCR property holds: nothing, or the number N (default: the
//       exact size of FILE)
//   -c  bytes per piece of an incremental transfer (default 65536)
//   -t  stop sending after STOP bytes (the requestor then waits for ever)
//   -a  answer only the first ANSWERS requests, none with 0 (default: all);
//       the requestor then waits for ever for the next answer
// It owns the selection with the bytes of FILE, prints "ready" on stdout once it
// does, answers TARGETS, UTF8_STRING, STRING and TEXT, and serves until another
// client takes the selection or it is killed. Every request is logged on stderr.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static Display *display;
static Window window;
static Atom atom_incr, atom_targets, atom_utf8, atom_text;

static char *data; // the bytes of FILE
static long size;  // their number
static int incremental = 1;
static long incr_value = -1; // -1: the exact size; -2: no value at all
static long piece = 65536;
static long stop = -1;    // -1: never stop
static long answers = -1; // requests still to be answered; -1: all

// The one incremental transfer in progress: its requestor and property.
static Window transfer_window;
static Atom transfer_property, transfer_type;
static long transfer_sent;
static int transfer_done;

static void read_file(const char *path) {
  FILE *f = fopen(path, "rb");
  if (!f) {
    perror(path);
    exit(2);
  }
  fseek(f, 0, SEEK_END);
  size = ftell(f);
  fseek(f, 0, SEEK_SET);
  data = malloc(size ? size : 1);
  if (!data || fread(data, 1, size, f) != (size_t)size) {
    fprintf(stderr, "selection_owner: cannot read %s\n", path);
    exit(2);
  }
  fclose(f);
}

// Writes bytes as the whole property, in appended parts that each fit in one request.
static void put_whole(Window w, Atom property, Atom type) {
  long part = XMaxRequestSize(display) * 4 - 1024;
  long at = 0;
  XChangeProperty(display, w, property, type, 8, PropModeReplace, (unsigned char *)data,
                  (int)(size < part ? size : part));
  at = size < part ? size : part;
  while (at < size) {
    long n = size - at < part ? size - at : part;
    XChangeProperty(display, w, property, type, 8, PropModeAppend, (unsigned char *)data + at,
                    (int)n);
    at += n;
  }
}

static void answer(XSelectionRequestEvent *request) {
  XSelectionEvent reply = {0};
  reply.type = SelectionNotify;
  reply.requestor = request->requestor;
  reply.selection = request->selection;
  reply.target = request->target;
  reply.time = request->time;
  reply.property = request->property ? request->property : request->target;
  char *name = XGetAtomName(display, request->target);
  fprintf(stderr, "selection_owner: request for %s%s\n", name ? name : "?",
          answers == 0 ? ", left unanswered" : "");
  if (name) XFree(name);
  if (answers == 0) return;
  if (answers > 0) answers--;

  if (request->target == atom_targets) {
    Atom targets[] = {atom_targets, atom_utf8, XA_STRING, atom_text};
    XChangeProperty(display, request->requestor, reply.property, XA_ATOM, 32, PropModeReplace,
                    (unsigned char *)targets, 4);
  } else if (request->target == atom_utf8 || request->target == XA_STRING ||
             request->target == atom_text) {
    Atom type = request->target == atom_text ? atom_utf8 : request->target;
    if (!incremental) {
      put_whole(request->requestor, reply.property, type);
    } else {
      long value = incr_value == -1 ? size : incr_value;
      XSelectInput(display, request->requestor, PropertyChangeMask);
      XChangeProperty(display, request->requestor, reply.property, atom_incr, 32, PropModeReplace,
                      (unsigned char *)&value, incr_value == -2 ? 0 : 1);
      transfer_window = request->requestor;
      transfer_property = reply.property;
      transfer_type = type;
      transfer_sent = 0;
      transfer_done = 0;
    }
  } else {
    reply.property = None;
  }
  XSendEvent(display, request->requestor, False, NoEventMask, (XEvent *)&reply);
  XFlush(display);
}

// The requestor deleted the property: the next piece, or the empty one that ends it.
static void next_piece(XPropertyEvent *event) {
  if (event->window != transfer_window || event->atom != transfer_property ||
      event->state != PropertyDelete || transfer_done)
    return;
  if (stop >= 0 && transfer_sent >= stop) {
    fprintf(stderr, "selection_owner: stopped after %ld bytes\n", transfer_sent);
    transfer_done = 1;
    return;
  }
  long n = size - transfer_sent < piece ? size - transfer_sent : piece;
  if (stop >= 0 && transfer_sent + n > stop) n = stop - transfer_sent;
  XChangeProperty(display, transfer_window, transfer_property, transfer_type, 8, PropModeReplace,
                  (unsigned char *)data + transfer_sent, (int)n);
  transfer_sent += n;
  if (n == 0) {
    transfer_done = 1;
    fprintf(stderr, "selection_owner: sent %ld bytes\n", transfer_sent);
  }
  XFlush(display);
}

int main(int argc, char **argv) {
  const char *selection_name = "CLIPBOARD";
  int i;
  for (i = 1; i + 1 < argc && argv[i][0] == '-'; i += 2) {
    const char *value = argv[i + 1];
    switch (argv[i][1]) {
    case 's':
      selection_name = value;
      break;
    case 'm':
      incremental = strcmp(value, "single") != 0;
      break;
    case 'z':
      incr_value = strcmp(value, "none") == 0 ? -2 : atol(value);
      break;
    case 'c':
      piece = atol(value);
      break;
    case 't':
      stop = atol(value);
      break;
    case 'a':
      answers = atol(value);
      break;
    default:
      fprintf(stderr, "selection_owner: unknown option %s\n", argv[i]);
      return 2;
    }
  }
  if (i + 1 != argc) {
    fprintf(stderr,
            "usage: %s [-s SELECTION] [-m single|incr] [-z none|N] [-c PIECE] "
            "[-t STOP] [-a ANSWERS] FILE\n",
            argv[0]);
    return 2;
  }
  read_file(argv[i]);
  display = XOpenDisplay(NULL);
  if (!display) {
    fprintf(stderr, "selection_owner: cannot open display\n");
    return 1;
  }
  atom_incr = XInternAtom(display, "INCR", False);
  atom_targets = XInternAtom(display, "TARGETS", False);
  atom_utf8 = XInternAtom(display, "UTF8_STRING", False);
  atom_text = XInternAtom(display, "TEXT", False);
  Atom selection = XInternAtom(display, selection_name, False);
  window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
  XSetSelectionOwner(display, selection, window, CurrentTime);
  if (XGetSelectionOwner(display, selection) != window) {
    fprintf(stderr, "selection_owner: could not own %s\n", selection_name);
    return 1;
  }
  printf("ready\n");
  fflush(stdout);
  for (;;) {
    XEvent event;
    XNextEvent(display, &event);
    if (event.type == SelectionRequest)
      answer(&event.xselectionrequest);
    else if (event.type == PropertyNotify)
      next_piece(&event.xproperty);
    else if (event.type == SelectionClear)
      return 0;
  }
}
