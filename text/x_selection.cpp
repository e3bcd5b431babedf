#include "text/x_selection.h"

#include <FL/Fl.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Widget.H>
#include <FL/x.H>
#include <limits.h>
#include <new>
#include <string>
#include <vector>

namespace {

// Seconds a requestor may take to ask for the next piece of what we send.
constexpr double SEND_STALL_SECONDS = 10;
// Bytes per piece of what we send.
constexpr long PIECE = 256 * 1024;

PasteFailureReport failure_report; // set by x_selection_install

Atom atom_incr, atom_targets, atom_utf8, atom_clipboard;

// The one incoming transfer: the toolkit's held-back answer and the text so far.
struct Incoming {
  bool active = false;
  XSelectionEvent answer; // the owner's answer to the toolkit, sent on once whole
  Atom type = None;       // the type of the pieces
  long event_mask = 0;    // the requestor window's mask before PropertyChangeMask
  std::string text;
};
Incoming incoming;

// One selection we are sending in pieces to another program.
struct Outgoing {
  Window requestor;
  Atom property;
  Atom type;
  std::string text;
  size_t sent;
  bool finished; // the empty piece that ends it has been written
};
std::vector<Outgoing *> outgoing;

// Holds back X errors while it lives: the other program's window may be gone
// by the time a piece is written to it, which is no error of ours.
class XErrorsIgnored {
public:
  XErrorsIgnored() {
    XSync(fl_display, False);
    previous = XSetErrorHandler(ignore);
  }
  ~XErrorsIgnored() {
    XSync(fl_display, False);
    XSetErrorHandler(previous);
  }

private:
  static int ignore(Display *, XErrorEvent *) { return 0; }
  int (*previous)(Display *, XErrorEvent *);
};

// The pending failure, reported from a timeout so that a dialog never opens
// inside event handling.
PasteFailure pending_failure;
long pending_received;

void report_cb(void *) {
  if (failure_report) failure_report(pending_failure, pending_received);
}

// Gives the incoming transfer up: nothing reaches the toolkit, the failure is reported.
void incoming_fail(PasteFailure why);

// Forgets the incoming transfer: its timer, its text, the watch on its window.
void incoming_forget();

void incoming_stall_cb(void *) { incoming_fail(PASTE_STALLED); }

void incoming_forget() {
  Fl::remove_timeout(incoming_stall_cb);
  XSelectInput(fl_display, incoming.answer.requestor, incoming.event_mask);
  incoming.active = false;
  std::string().swap(incoming.text);
}

void incoming_fail(PasteFailure why) {
  XDeleteProperty(fl_display, incoming.answer.requestor, incoming.answer.property);
  pending_failure = why;
  pending_received = static_cast<long>(incoming.text.size());
  Fl::add_timeout(0, report_cb);
  incoming_forget();
}

// The largest property one request can carry, in bytes, less room for the header.
long request_bytes() {
  long words = XExtendedMaxRequestSize(fl_display);
  if (words == 0) words = XMaxRequestSize(fl_display);
  return words * 4 - 4096;
}

// Writes text as the whole of window's property, in appended parts.
void put_property(Window window, Atom property, Atom type, const std::string &text) {
  // As few parts as requests allow: the server copies the whole property at each append.
  size_t part = static_cast<size_t>(request_bytes());
  size_t at = 0;
  int mode = PropModeReplace;
  do {
    size_t n = text.size() - at < part ? text.size() - at : part;
    XChangeProperty(fl_display, window, property, type, 8, mode,
                    reinterpret_cast<const unsigned char *>(text.data() + at), static_cast<int>(n));
    mode = PropModeAppend;
    at += n;
  } while (at < text.size());
}

// The last piece is in: the whole text goes into the property and the held
// answer is sent to ourselves, for the toolkit to read as one property.
void incoming_deliver() {
  XSelectionEvent answer = incoming.answer;
  Atom type = incoming.type != None ? incoming.type : atom_utf8;
  std::string text;
  text.swap(incoming.text);
  incoming_forget();
  put_property(answer.requestor, answer.property, type, text);
  XSendEvent(fl_display, answer.requestor, False, NoEventMask, reinterpret_cast<XEvent *>(&answer));
  XFlush(fl_display);
}

// An answer to the toolkit's request: held back when it starts an incremental transfer.
int on_selection_notify(XSelectionEvent &answer) {
  // An answer to a newer request: the user asked again, the old paste is dropped.
  if (incoming.active) incoming_forget();
  if (answer.property == None) return 0;
  Atom type;
  int format;
  unsigned long items, after;
  unsigned char *data = nullptr;
  if (XGetWindowProperty(fl_display, answer.requestor, answer.property, 0, 0, False,
                         AnyPropertyType, &type, &format, &items, &after, &data) != Success)
    return 0;
  if (data) XFree(data);
  if (type != atom_incr) return 0;
  XWindowAttributes attributes;
  incoming.event_mask = XGetWindowAttributes(fl_display, answer.requestor, &attributes)
                            ? attributes.your_event_mask
                            : NoEventMask;
  XSelectInput(fl_display, answer.requestor, incoming.event_mask | PropertyChangeMask);
  incoming.active = true;
  incoming.answer = answer;
  incoming.type = None;
  incoming.text.clear();
  // Deleting the INCR property asks the owner for the first piece.
  XDeleteProperty(fl_display, answer.requestor, answer.property);
  XFlush(fl_display);
  Fl::add_timeout(PASTE_STALL_SECONDS, incoming_stall_cb);
  return 1;
}

// A new piece of the incoming transfer; the empty piece ends it.
int on_incoming_piece(const XPropertyEvent &event) {
  if (!incoming.active || event.window != incoming.answer.requestor ||
      event.atom != incoming.answer.property)
    return 0;
  if (event.state != PropertyNewValue) return 1;
  Atom type;
  int format;
  unsigned long items, after;
  unsigned char *data = nullptr;
  // Looked at first without taking it: the toolkit writes its requests'
  // answers to the same property, and each request it makes starts by asking
  // for the TARGETS, answered as atoms. Such a value means that the user has
  // asked again: the old paste is dropped and the value left to the toolkit.
  if (XGetWindowProperty(fl_display, event.window, event.atom, 0, 0, False, AnyPropertyType, &type,
                         &format, &items, &after, &data) != Success)
    type = None;
  if (data) XFree(data);
  data = nullptr;
  if (type == atom_incr) return 1; // the INCR property itself, written again: not a piece
  bool piece = incoming.type == None ? type != XA_ATOM && type != atom_targets && type != None
                                     : type == incoming.type;
  if (!piece) {
    incoming_forget();
    return 0;
  }
  if (XGetWindowProperty(fl_display, event.window, event.atom, 0, LONG_MAX / 4, True,
                         AnyPropertyType, &type, &format, &items, &after, &data) != Success) {
    incoming_fail(PASTE_BAD_PIECE);
    return 1;
  }
  if (items > 0 && format != 8) {
    if (data) XFree(data);
    incoming_fail(PASTE_BAD_PIECE);
    return 1;
  }
  if (items == 0) {
    if (data) XFree(data);
    incoming_deliver();
    return 1;
  }
  if (incoming.type == None) incoming.type = type;
  bool stored = true;
  try {
    incoming.text.append(reinterpret_cast<const char *>(data), items);
  } catch (const std::bad_alloc &) {
    stored = false;
  }
  XFree(data);
  if (!stored) {
    incoming_fail(PASTE_NO_MEMORY);
    return 1;
  }
  Fl::remove_timeout(incoming_stall_cb);
  Fl::add_timeout(PASTE_STALL_SECONDS, incoming_stall_cb);
  return 1;
}

// A widget that only receives the toolkit's own paste of a selection it owns,
// which the toolkit delivers at once, without the X server.
class Catcher : public Fl_Widget {
public:
  Catcher() : Fl_Widget(0, 0, 0, 0) {}
  void draw() override {}
  int handle(int event) override {
    if (event != FL_PASTE) return 0;
    caught = true;
    text.assign(Fl::event_text(), Fl::event_length());
    return 1;
  }
  bool caught = false;
  std::string text;
};
Catcher *catcher;

// Forgets a transfer we were sending; the requestor's window is no longer
// watched once no other transfer goes to it.
void outgoing_remove(Outgoing *transfer) {
  for (size_t i = 0; i < outgoing.size(); i++)
    if (outgoing[i] == transfer) outgoing.erase(outgoing.begin() + i);
  bool watched = false;
  for (Outgoing *other : outgoing)
    watched = watched || other->requestor == transfer->requestor;
  if (!watched) {
    XErrorsIgnored guard;
    XSelectInput(fl_display, transfer->requestor, NoEventMask);
  }
  delete transfer;
}

void outgoing_stall_cb(void *transfer) { outgoing_remove(static_cast<Outgoing *>(transfer)); }

bool is_text_target(Atom target) {
  static const char *const names[] = {"UTF8_STRING",   "STRING",     "TEXT",
                                      "COMPOUND_TEXT", "text/plain", "text/plain;charset=utf-8"};
  for (const char *name : names)
    if (target == XInternAtom(fl_display, name, False)) return true;
  return false;
}

// Another program asks for a selection's text: answered here, incrementally,
// when the text does not fit in one request.
int on_selection_request(const XSelectionRequestEvent &request) {
  if (request.target == atom_targets || !is_text_target(request.target)) return 0;
  if (XGetSelectionOwner(fl_display, request.selection) != request.owner) return 0;
  if (!catcher) {
    Fl_Group *current = Fl_Group::current();
    Fl_Group::current(nullptr);
    catcher = new Catcher;
    Fl_Group::current(current);
  }
  catcher->caught = false;
  Fl::paste(*catcher, request.selection == atom_clipboard ? 1 : 0);
  if (!catcher->caught) return 0;
  if (static_cast<long>(catcher->text.size()) <= request_bytes()) {
    std::string().swap(catcher->text);
    return 0;
  }
  Outgoing *transfer = new Outgoing;
  transfer->requestor = request.requestor;
  transfer->property = request.property != None ? request.property : request.target;
  transfer->type =
      request.target == XInternAtom(fl_display, "TEXT", False) ? atom_utf8 : request.target;
  transfer->text.swap(catcher->text);
  transfer->sent = 0;
  transfer->finished = false;
  outgoing.push_back(transfer);

  long size = static_cast<long>(transfer->text.size());
  XErrorsIgnored guard;
  XSelectInput(fl_display, transfer->requestor, PropertyChangeMask);
  XChangeProperty(fl_display, transfer->requestor, transfer->property, atom_incr, 32,
                  PropModeReplace, reinterpret_cast<unsigned char *>(&size), 1);
  XSelectionEvent answer = {};
  answer.type = SelectionNotify;
  answer.display = fl_display;
  answer.requestor = request.requestor;
  answer.selection = request.selection;
  answer.target = request.target;
  answer.property = transfer->property;
  answer.time = request.time;
  XSendEvent(fl_display, request.requestor, False, NoEventMask,
             reinterpret_cast<XEvent *>(&answer));
  XFlush(fl_display);
  Fl::add_timeout(SEND_STALL_SECONDS, outgoing_stall_cb, transfer);
  return 1;
}

// The requestor took the last piece: the next one, or the empty one that ends it.
int on_outgoing_delete(const XPropertyEvent &event) {
  if (event.state != PropertyDelete) return 0;
  for (Outgoing *transfer : outgoing) {
    if (transfer->requestor != event.window || transfer->property != event.atom) continue;
    Fl::remove_timeout(outgoing_stall_cb, transfer);
    if (transfer->finished) {
      outgoing_remove(transfer);
      return 1;
    }
    XErrorsIgnored guard;
    size_t left = transfer->text.size() - transfer->sent;
    size_t n = left < static_cast<size_t>(PIECE) ? left : PIECE;
    XChangeProperty(fl_display, transfer->requestor, transfer->property, transfer->type, 8,
                    PropModeReplace,
                    reinterpret_cast<const unsigned char *>(transfer->text.data() + transfer->sent),
                    static_cast<int>(n));
    transfer->sent += n;
    transfer->finished = n == 0;
    Fl::add_timeout(SEND_STALL_SECONDS, outgoing_stall_cb, transfer);
    return 1;
  }
  return 0;
}

int system_handler(void *event, void *) {
  XEvent &x = *static_cast<XEvent *>(event);
  switch (x.type) {
  case SelectionNotify:
    return on_selection_notify(x.xselection);
  case SelectionRequest:
    return on_selection_request(x.xselectionrequest);
  case PropertyNotify:
    return on_incoming_piece(x.xproperty) || on_outgoing_delete(x.xproperty);
  default:
    return 0;
  }
}

} // namespace

void x_selection_install(PasteFailureReport report) {
  failure_report = report;
  static bool installed = false;
  if (installed) return;
  installed = true;
  fl_open_display();
  atom_incr = XInternAtom(fl_display, "INCR", False);
  atom_targets = XInternAtom(fl_display, "TARGETS", False);
  atom_utf8 = XInternAtom(fl_display, "UTF8_STRING", False);
  atom_clipboard = XInternAtom(fl_display, "CLIPBOARD", False);
  Fl::add_system_handler(system_handler, nullptr);
}

bool x_selection_receiving() { return incoming.active; }
