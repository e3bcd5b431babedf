// X selections (the CLIPBOARD and the PRIMARY selection) of any size.
//
// FLTK 1.3.8 on X11 receives incremental (INCR) transfers unreliably: one whose
// INCR property gives no size crashes the process or pastes nothing, and that
// is how xclip sends anything over about 1 MiB; even with its size, one sent in
// small pieces can paste nothing. It also answers every request with one
// property, which the X server refuses once the text is larger than one request
// (about 16 MiB). This module sits in the toolkit's system-event hook and takes
// over those two cases only:
//   - receiving: an answer to one of the toolkit's own requests that starts an
//     incremental transfer is held back from the toolkit; the pieces are
//     gathered here and, once the last one is in, the whole text is put in the
//     property and the held answer handed back, so the toolkit reads it as an
//     ordinary one-property transfer and pastes it to whichever widget asked.
//     A transfer that brings nothing new for PASTE_STALL_SECONDS, or whose
//     pieces are not 8-bit text, is dropped: nothing is pasted and the failure
//     is reported. A new paste asked for meanwhile drops the old one quietly.
//     A paste announced through x_selection_paste_asked whose owner does not
//     answer at all within PASTE_STALL_SECONDS is given up and reported the
//     same way, and its answer dropped should it come later;
//   - sending: a request for the text of a selection the toolkit owns, when the
//     text does not fit in one request, is answered here incrementally.
// Everything else (small transfers, other targets, the toolkit's own
// conversions and which widget gets the paste) stays the toolkit's. It knows
// nothing of documents, views or dialogs: failures go to the function given to
// x_selection_install.
#pragma once

#include <stddef.h>

class Fl_Text_Buffer;
class Fl_Widget;

// Seconds without a new piece after which an incoming transfer is dropped.
constexpr int PASTE_STALL_SECONDS = 5;

// Why a paste did not arrive.
enum PasteFailure {
  PASTE_STALLED,   // the owner stopped sending for PASTE_STALL_SECONDS
  PASTE_BAD_PIECE, // a piece that is not 8-bit text
  PASTE_NO_MEMORY, // the text does not fit in memory
};

// Called, outside any event handling, once for each paste that did not arrive;
// received is the number of bytes that had come in.
typedef void (*PasteFailureReport)(PasteFailure why, long received);

// A receiver of the text of an incremental paste, piece by piece as it comes,
// so that the pieces are written where they will stay and worked on while the
// rest arrives, instead of gathered here and handed over whole at the end.
// Only UTF-8 text of the CLIPBOARD or the PRIMARY selection asked for by a
// widget goes to it; carriage returns before newlines are dropped on the way,
// as the toolkit drops them. Every call comes from the event loop's thread.
struct PasteReceiver {
  // A transfer for requestor begins: whether the receiver takes its pieces.
  bool (*begin)(Fl_Widget *requestor);
  // Room for n more bytes, right after those written so far, or null when
  // the memory for it cannot be had (the transfer then fails as
  // PASTE_NO_MEMORY). Valid until the next call.
  char *(*room)(size_t n);
  // n bytes were written at the room last given.
  void (*arrived)(size_t n);
  // The last piece is in: the receiver pastes what came into requestor, the
  // widget the toolkit would now hand it to (null when that one is gone).
  void (*end)(Fl_Widget *requestor);
  // The transfer was given up or dropped: nothing of it is pasted.
  void (*dropped)();
};

// Has every paste that receiver begins go to it; null gathers them all here.
void x_selection_receive(const PasteReceiver *receiver);

// Puts the handling in place, on the toolkit's display (opened here when it is
// not yet). Call once, before the event loop; later calls only change report.
void x_selection_install(PasteFailureReport report);

// The toolkit has just been asked to paste the CLIPBOARD (clipboard) or the
// PRIMARY selection: unless the selection is ours or nobody's, its owner's
// answer is awaited for PASTE_STALL_SECONDS, and when none comes the paste is
// given up and reported as stalled after 0 bytes.
void x_selection_paste_asked(bool clipboard);

// Makes the length bytes of text the CLIPBOARD (clipboard) or the PRIMARY
// selection, owned by this program, as the toolkit's Fl::copy does; false,
// with no selection of this program's left, when the memory for the toolkit's
// copy of them cannot be had. (Fl::copy itself would keep the freed block.)
bool x_selection_copy(const char *text, int length, bool clipboard);

// Makes the bytes from start to end of buffer the CLIPBOARD (clipboard) or the
// PRIMARY selection, as x_selection_copy does, taking them out of the buffer
// into an allocation that is checked; false when the memory for either copy
// cannot be had.
bool x_selection_copy_range(const Fl_Text_Buffer *buffer, int start, int end, bool clipboard);

// Whether any program (this one too) owns the CLIPBOARD (clipboard) or the
// PRIMARY selection: when none does, a paste brings nothing.
bool x_selection_owned(bool clipboard);

// Whether an incoming incremental transfer is in progress (for tests).
bool x_selection_receiving();

// For tests: the wait of a paste that hangs ends now, as it would once
// PASTE_STALL_SECONDS had passed without an answer or a new piece.
void x_selection_stall_now();
