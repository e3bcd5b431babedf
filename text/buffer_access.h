// Direct access to a text buffer's bytes, which the toolkit keeps on the two
// sides of a gap, and to that gap. Lets the search, the save, the loader and
// the style upkeep work on the text without copying it whole. The verbs, each
// named for what it does to the gap or the text:
//   read      buffer_pieces, each_run, buffer_copy, buffer_capacity
//   write     buffer_writable_pieces, buffer_overwrite, buffer_move_gap_unkept:
//             in place, heard by nobody (for the style letters, which no
//             modify callback watches)
//   grow      buffer_growth, buffer_set_growth, buffer_grow_gap(_mapped), map_pages
//   fill      buffer_open_gap then buffer_insert_from_gap, buffer_take_storage then
//             buffer_insert_from_gap, buffer_open_tail then
//             buffer_append_from_tail, buffer_replace_span: bytes written in
//             place that every callback hears of as of the toolkit's insert or
//             replace
//   notify    buffer_notify_empty_insertion
// Knows nothing of views or styles.
#pragma once

#include <FL/Fl_Text_Buffer.H>

#include <stddef.h>

#include <algorithm>

// The text as two contiguous runs: before the gap, then after it.
struct BufferPieces {
  const char *first;
  int first_length;
  const char *second;
  int second_length;
};
BufferPieces buffer_pieces(const Fl_Text_Buffer *buffer);

// Calls f(bytes, n, at) with each contiguous run of the bytes [from, to) of
// text: at most one before the gap and one after it, at the position at.
template <typename F> void each_run(const BufferPieces &text, int from, int to, F f) {
  if (from < text.first_length && from < to)
    f(text.first + from, std::min(to, text.first_length) - from, from);
  if (to > text.first_length) {
    int start = std::max(from, text.first_length);
    f(text.second + start - text.first_length, to - start, start);
  }
}

// The same two runs, writable: for the style letters, written in place with no
// notification, as buffer_overwrite does. Valid until the buffer next changes.
struct WritablePieces {
  char *first;
  int first_length;
  char *second;
  int second_length;
};
WritablePieces buffer_writable_pieces(Fl_Text_Buffer *buffer);

// What every growth of the gap adds beyond what the insertion that grows it
// needs (the toolkit's, or buffer_grow_gap's), so that a long
// series of insertions (a file read in pieces) copies the text only once.
int buffer_growth(const Fl_Text_Buffer *buffer);
void buffer_set_growth(Fl_Text_Buffer *buffer, int bytes);

// Makes the buffer's gap hold at least bytes, placed at pos, so that an
// insertion of that many there copies the text once. Changes no byte of the
// text. Throws std::bad_alloc, the buffer left as it was, when the memory for
// it cannot be had. buffer_grow_gap leaves its pages unmapped, for a caller
// that maps them itself, on threads of its own (map_pages);
// buffer_grow_gap_mapped then touches every page of the gap, on several threads
// when it is large, so that the insertions that fill it (a paste, a file read
// in) take no fault per page: those faults, taken one after another between
// the pieces, were a quarter of a big open.
void buffer_grow_gap(Fl_Text_Buffer *buffer, int pos, int bytes);
void buffer_grow_gap_mapped(Fl_Text_Buffer *buffer, int pos, int bytes);

// Maps the pages of [bytes, bytes + size), on this thread, as
// buffer_grow_gap_mapped maps a gap: memory whose bytes do not matter yet (a gap, room about to be
// written), since where the kernel cannot map a range at once a zero is
// written into each page. Touches nothing but that memory, so it may run on
// any thread while nothing else uses it.
void map_pages(char *bytes, size_t size);

// Maps [bytes, bytes + size) as map_pages does, on several threads when it is
// large; returns once all of it is mapped.
void map_pages_on_threads(char *bytes, size_t size);

// The most threads a large mapping is worth (worker_threads.h): faults on more
// than a few threads at once wait for each other in the kernel.
constexpr int MAPPING_THREADS_MOST = 8;

// The gap filled in place. buffer_open_gap moves it to pos and gives it,
// writable: bytes written there are no part of the text until
// buffer_insert_from_gap makes them so, and what is written there stays
// while the buffer does not change. For a file read straight into the buffer.
struct GapRoom {
  char *bytes;
  int size;
};
GapRoom buffer_open_gap(Fl_Text_Buffer *buffer, int pos);

// Makes the first count bytes of the gap (count at most its size), written
// there by the caller, part of the text where the gap starts: the selections,
// the cursor and every callback hear of it as of the toolkit's insert of those
// bytes there. For a buffer whose own undo is off.
void buffer_insert_from_gap(Fl_Text_Buffer *buffer, int count);

// A block of storage made aside, from malloc, becomes the buffer's: capacity
// bytes (more than the text's length) of which those from pos on were written
// beforehand (a paste written into its room as it arrived). The text's bytes
// before pos are copied to the block's start and those after it to its end;
// the old storage is freed, and the gap then starts at pos with the bytes
// written there, where buffer_insert_from_gap finds them. The text does not
// change and nobody hears of it.
void buffer_take_storage(Fl_Text_Buffer *buffer, char *block, int capacity, int pos);

// Room for a text read in whole after the gap rather than before it, so that
// the first edits at its start (where the cursor of a file just opened
// stands) move none of it. For an empty buffer whose gap holds at least
// bytes: the gap stays at 0 and the last bytes bytes of it become room past
// the text's end, where the text's bytes go (returned); buffer_append_from_tail
// makes them part of the text. The buffer may not change otherwise until the room
// is filled, or given up.
char *buffer_open_tail(Fl_Text_Buffer *buffer, int bytes);

// Makes the first count bytes of the room past the text's end (made by
// buffer_open_tail, count at most what is left of it), written there by the
// caller, part of the text at its end: the selections, the cursor and every
// callback hear of it as of the toolkit's insert of those bytes there. For a
// buffer whose own undo is off.
void buffer_append_from_tail(Fl_Text_Buffer *buffer, int count);

// Moves the gap to pos without moving the bytes: what the text holds
// afterwards is unspecified. For a buffer whose every byte is written afresh
// next (the style letters of a text read in whole), so that the gap stands
// where the first edit will be at no cost.
void buffer_move_gap_unkept(Fl_Text_Buffer *buffer, int pos);

// The bytes the buffer holds room for: its text plus its gap.
int buffer_capacity(const Fl_Text_Buffer *buffer);

// Copies the bytes from start to end (end > start, both within the text) into
// out, followed by a NUL; out holds end - start + 1 bytes.
void buffer_copy(const Fl_Text_Buffer *buffer, int start, int end, char *out);

// Writes count bytes over the text from pos on (within the text), in place:
// no notification, no undo record, no movement of the gap or the selections.
void buffer_overwrite(Fl_Text_Buffer *buffer, int pos, const char *bytes, int count);

// Replaces the bytes [start, end) of buffer by length new ones, written in
// place by fill(out, old): out has room for the length bytes, old holds the
// bytes [start, end) as they were, contiguous, until fill returns. The
// callbacks hear of it as of the toolkit's replace(start, end, ...), the
// selections move as it moves them; but neither the old nor the new span is
// copied aside, so a replacement of megabytes (Replace All, its undo) costs one
// writing of them. For a buffer whose own undo is off.
struct SpanRoom {
  char *out;
  const char *old;
};
SpanRoom buffer_span_begin(Fl_Text_Buffer *buffer, int start, int end, int length);
void buffer_span_end(Fl_Text_Buffer *buffer, int start, int end, int length);
template <typename F>
void buffer_replace_span(Fl_Text_Buffer *buffer, int start, int end, int length, F fill) {
  SpanRoom room = buffer_span_begin(buffer, start, end, length);
  fill(room.out, room.old);
  buffer_span_end(buffer, start, end, length);
}

// Notifies every modify callback of an insertion of nothing at pos. The toolkit
// reports nothing for an empty insertion, yet a replacement owes its callbacks
// one insertion after each deletion.
void buffer_notify_empty_insertion(Fl_Text_Buffer *buffer, int pos);
