#include "text/x_selection.h"

#include "text/buffer_access.h"

#include <FL/Fl.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Widget.H>
#include <FL/x.H>
#include <initializer_list>
#include <limits.h>
#include <new>
#include <algorithm>
#include <stdlib.h>
#include <string.h>
#include <string>
#include <vector>

// The toolkit's hidden window, which owns the selections it copies; x.H
// declares it for the toolkit's own sources only.
extern FL_EXPORT Window fl_message_window;
// The widget the toolkit's latest request for a selection pastes into.
extern Fl_Widget *fl_selection_requestor;
// The toolkit's copies of the selections it owns (0: PRIMARY, 1: CLIPBOARD).
extern char *fl_selection_buffer[2];
extern int fl_selection_length[2];
extern int fl_selection_buffer_length[2];
extern char fl_i_own_selection[2];

namespace {

// Seconds a requestor may take to ask for the next piece of what we send.
constexpr double SEND_STALL_SECONDS = 10;
// Bytes per piece of what we send.
constexpr long PIECE = 256 * 1024;

PasteFailureReport failure_report;   // set by x_selection_install
const PasteReceiver *paste_receiver; // set by x_selection_receive

Atom atom_incr, atom_targets, atom_utf8, atom_clipboard;

// Bytes gathered piece by piece, in one block of memory that grows by
// doubling through realloc: a block that large is moved by remapping its
// pages, not by copying them, so the text is written once as it comes in.
// Its bytes are always followed by a NUL. The interface is std::string's.
class Gathered {
public:
  Gathered() = default;
  Gathered(const Gathered &) = delete;
  Gathered &operator=(const Gathered &) = delete;
  ~Gathered() { free(bytes); }
  size_t size() const { return length; }
  char *data() { return bytes ? bytes : empty; }
  void clear() {
    length = 0;
    if (bytes) bytes[0] = '\0';
  }
  void resize(size_t n) { // shrinks only
    if (n < length) {
      length = n;
      bytes[n] = '\0';
    }
  }
  // Throws std::bad_alloc when the room cannot be had.
  void reserve(size_t n) {
    if (n + 1 <= room) return;
    char *grown = static_cast<char *>(realloc(bytes, n + 1));
    if (!grown) throw std::bad_alloc();
    bytes = grown;
    room = n + 1;
    bytes[length] = '\0';
  }
  void append(const char *piece, size_t n) {
    if (length + n + 1 > room) reserve(std::max(length + n, 2 * room));
    memcpy(bytes + length, piece, n);
    length += n;
    bytes[length] = '\0';
  }
  void swap(Gathered &other) {
    std::swap(bytes, other.bytes);
    std::swap(length, other.length);
    std::swap(room, other.room);
  }

private:
  char *bytes = nullptr;
  size_t length = 0, room = 0;
  char empty[1] = {'\0'};
};

// The one incoming transfer: the toolkit's held-back answer and the text so far.
struct Incoming {
  bool active = false;
  XSelectionEvent answer;   // the owner's answer to the toolkit, sent on once whole
  Atom type = None;         // the type of the pieces
  long event_mask = 0;      // the requestor window's mask before PropertyChangeMask
  Gathered text;            // the pieces so far, unless a receiver takes them
  bool to_receiver = false; // the receiver takes them
  long bytes = 0;           // bytes that came in
  bool return_held = false; // a carriage return ended the last piece, not yet written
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
  Gathered().swap(incoming.text);
  if (incoming.to_receiver) {
    incoming.to_receiver = false;
    paste_receiver->dropped();
  }
}

void incoming_fail(PasteFailure why) {
  XDeleteProperty(fl_display, incoming.answer.requestor, incoming.answer.property);
  pending_failure = why;
  pending_received = incoming.bytes;
  Fl::add_timeout(0, report_cb);
  incoming_forget();
}

// A paste asked of another program, until its owner's first answer: a request
// that no answer ever follows would leave the paste waiting for ever. Once
// given up, the late answer to it is dropped, so that nothing is pasted after
// the user was told that nothing was.
struct Awaited {
  bool active = false;    // a request is out and unanswered
  bool abandoned = false; // it was given up; its answer, should it come, is dropped
  Atom selection = None;
};
Awaited awaited;

void awaited_stall_cb(void *) {
  awaited.active = false;
  awaited.abandoned = true;
  pending_failure = PASTE_STALLED;
  pending_received = 0;
  Fl::add_timeout(0, report_cb);
}

// An answer has come to the request awaited: when it is the list of targets
// the toolkit asks again, for the text, and that answer is awaited anew.
void awaited_answered(Atom type) {
  Fl::remove_timeout(awaited_stall_cb);
  awaited.active = type == XA_ATOM || type == atom_targets;
  if (awaited.active) Fl::add_timeout(PASTE_STALL_SECONDS, awaited_stall_cb);
}

// The largest property one request can carry, in bytes, less room for the header.
long request_bytes() {
  long words = XExtendedMaxRequestSize(fl_display);
  if (words == 0) words = XMaxRequestSize(fl_display);
  return words * 4 - 4096;
}

// Writes text as the whole of window's property, in appended parts.
void put_property(Window window, Atom property, Atom type, Gathered &text) {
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

// Takes out every carriage return that comes just before a newline, as the
// toolkit does to the text of a paste; in place, one pass.
void drop_returns_before_newlines(Gathered &text) {
  char *const begin = text.data();
  char *const end = begin + text.size();
  char *from = static_cast<char *>(memchr(begin, '\r', text.size()));
  if (!from) return;
  char *to = from;
  while (from < end) {
    char *next = static_cast<char *>(memchr(from + 1, '\r', end - from - 1));
    char *stop = next ? next : end;
    if (!(from + 1 < end && from[1] == '\n')) *to++ = *from; // a return kept
    size_t run = stop - (from + 1);
    memmove(to, from + 1, run);
    to += run;
    from = stop;
  }
  text.resize(to - begin);
}

// Hands UTF-8 text of the clipboard or the primary selection straight to the
// widget that asked for it, as the toolkit hands a one-property answer on:
// sending tens of megabytes to the server and reading them back would double
// the paste's time. Anything else (other types, which the toolkit converts,
// drag and drop, which it answers) is left to the toolkit; returns whether
// the text went.
bool deliver_to_requestor(const XSelectionEvent &answer, Atom type, Gathered &text) {
  if (type != atom_utf8 || !fl_selection_requestor) return false;
  if (answer.selection != atom_clipboard && answer.selection != XA_PRIMARY) return false;
  drop_returns_before_newlines(text);
  char *const event_text = Fl::e_text;
  const int event_length = Fl::e_length;
  Fl::e_text = text.data(); // NUL-terminated, as the toolkit's own answer text is
  Fl::e_length = static_cast<int>(text.size());
  Fl::e_clipboard_type = Fl::clipboard_plain_text;
  Fl::e_clipboard_data = nullptr;
  const int event = Fl::e_number;
  fl_selection_requestor->handle(Fl::e_number = FL_PASTE);
  Fl::e_number = event;
  Fl::e_text = event_text;
  Fl::e_length = event_length;
  return true;
}

// The last piece is in: the whole text goes to the widget that asked, or
// into the property with the held answer sent to ourselves, for the toolkit
// to read as one property.
void incoming_deliver() {
  if (incoming.to_receiver) {
    incoming.to_receiver = false;
    incoming_forget();
    paste_receiver->end(fl_selection_requestor);
    return;
  }
  XSelectionEvent answer = incoming.answer;
  Atom type = incoming.type != None ? incoming.type : atom_utf8;
  Gathered text;
  text.swap(incoming.text);
  incoming_forget();
  if (deliver_to_requestor(answer, type, text)) return;
  put_property(answer.requestor, answer.property, type, text);
  XSendEvent(fl_display, answer.requestor, False, NoEventMask, reinterpret_cast<XEvent *>(&answer));
  XFlush(fl_display);
}

// Room for the whole incoming text, taken once from the size its owner
// announced, so that gathering the pieces never copies what came before. The
// size is only a hint: a false one costs a copy or some unused room, and one
// too large to reserve is ignored.
void reserve_announced(long announced) {
  if (announced <= 0 || announced > INT_MAX) return;
  try {
    incoming.text.reserve(static_cast<size_t>(announced) + 1);
  } catch (const std::bad_alloc &) {
  }
}

// Whether the transfer of type just begun goes to the receiver, as a text
// for the widget that asked would go to it whole.
bool for_receiver(Atom type) {
  const Atom selection = incoming.answer.selection;
  return paste_receiver && type == atom_utf8 && fl_selection_requestor &&
         (selection == atom_clipboard || selection == XA_PRIMARY) &&
         paste_receiver->begin(fl_selection_requestor);
}

// Writes a piece into the receiver's room, less every carriage return that
// comes just before a newline; one that ends the piece waits for the next
// one. False when the room cannot be had.
bool receive_piece(const char *piece, size_t n) {
  char *room = paste_receiver->room(n + 1);
  if (!room) return false;
  size_t out = 0;
  const char *at = piece, *const end = piece + n;
  if (incoming.return_held) {
    incoming.return_held = false;
    if (n == 0 || piece[0] != '\n') room[out++] = '\r';
  }
  while (at < end) {
    const char *found = static_cast<const char *>(memchr(at, '\r', end - at));
    const char *stop = found ? found : end;
    memcpy(room + out, at, stop - at);
    out += stop - at;
    if (!found) break;
    if (found + 1 == end)
      incoming.return_held = true;
    else if (found[1] != '\n')
      room[out++] = '\r';
    at = found + 1;
  }
  paste_receiver->arrived(out);
  return true;
}

// An answer to the toolkit's request: held back when it starts an incremental transfer.
int on_selection_notify(XSelectionEvent &answer) {
  // An answer to a newer request: the user asked again, the old paste is dropped.
  if (incoming.active) incoming_forget();
  if (awaited.abandoned && answer.selection == awaited.selection) {
    awaited.abandoned = false;
    if (answer.property != None) XDeleteProperty(fl_display, answer.requestor, answer.property);
    return 1;
  }
  Atom type = None;
  int format;
  unsigned long items, after;
  unsigned char *data = nullptr;
  long announced = 0; // the size, at the least, of what an INCR transfer will bring
  if (answer.property == None ||
      XGetWindowProperty(fl_display, answer.requestor, answer.property, 0, 1, False,
                         AnyPropertyType, &type, &format, &items, &after, &data) != Success)
    type = None;
  else if (type == atom_incr && format == 32 && items == 1 && data)
    announced = *reinterpret_cast<const long *>(data);
  if (data) XFree(data);
  if (awaited.active && answer.selection == awaited.selection) awaited_answered(type);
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
  incoming.to_receiver = false;
  incoming.bytes = 0;
  incoming.return_held = false;
  reserve_announced(announced);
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
    if (incoming.to_receiver && incoming.return_held && !receive_piece("", 0)) {
      incoming_fail(PASTE_NO_MEMORY);
      return 1;
    }
    incoming_deliver();
    return 1;
  }
  if (incoming.type == None) {
    incoming.type = type;
    incoming.to_receiver = for_receiver(type);
  }
  bool stored = true;
  if (incoming.to_receiver) {
    stored = receive_piece(reinterpret_cast<const char *>(data), items);
  } else {
    try {
      incoming.text.append(reinterpret_cast<const char *>(data), items);
    } catch (const std::bad_alloc &) {
      stored = false;
    }
  }
  XFree(data);
  if (!stored) {
    incoming_fail(PASTE_NO_MEMORY);
    return 1;
  }
  incoming.bytes += static_cast<long>(items);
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

void x_selection_paste_asked(bool clipboard) {
  Atom selection = clipboard ? atom_clipboard : XA_PRIMARY;
  Fl::remove_timeout(awaited_stall_cb);
  awaited = Awaited();
  Window owner = XGetSelectionOwner(fl_display, selection);
  // No owner: the server answers at once. Ours: the toolkit pastes at once.
  if (owner == None || owner == fl_message_window || fl_find(owner)) return;
  awaited.active = true;
  awaited.selection = selection;
  Fl::add_timeout(PASTE_STALL_SECONDS, awaited_stall_cb);
}

bool x_selection_copy(const char *text, int length, bool clipboard) {
  const int which = clipboard ? 1 : 0;
  try {
    Fl::copy(text, length, which);
    return true;
  } catch (const std::bad_alloc &) {
    // The toolkit freed its old copy before it asked for the new one.
    fl_selection_buffer[which] = nullptr;
    fl_selection_buffer_length[which] = 0;
    fl_selection_length[which] = 0;
    fl_i_own_selection[which] = 0;
    return false;
  }
}

bool x_selection_copy_range(const Fl_Text_Buffer *buffer, int start, int end, bool clipboard) {
  char *copy = static_cast<char *>(malloc(static_cast<size_t>(end - start) + 1));
  if (!copy) return false;
  buffer_copy(buffer, start, end, copy);
  const bool copied = x_selection_copy(copy, end - start, clipboard);
  free(copy);
  return copied;
}

bool x_selection_owned(bool clipboard) {
  fl_open_display();
  Atom selection = clipboard ? XInternAtom(fl_display, "CLIPBOARD", False) : XA_PRIMARY;
  return XGetSelectionOwner(fl_display, selection) != None;
}

bool x_selection_receiving() { return incoming.active; }

void x_selection_receive(const PasteReceiver *receiver) {
  if (incoming.active) incoming_forget();
  paste_receiver = receiver;
}

void x_selection_stall_now() {
  for (Fl_Timeout_Handler stall : {incoming_stall_cb, awaited_stall_cb})
    if (Fl::has_timeout(stall)) {
      Fl::remove_timeout(stall);
      stall(nullptr);
    }
}
