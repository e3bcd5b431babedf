// Columns along a line of a text buffer, at the cost of a few KiB of it rather
// than the whole line: what a view needs to draw and scroll a line of
// megabytes at the cost of what shows.
//
// A line is the bytes from a line start up to the next '\n' or the end of the
// text. Walking it from column 0, a UTF-8 continuation byte (0x80..0xBF) takes
// no column, a '\t' takes the columns up to the next multiple of the buffer's
// tab distance (at least one), and every other byte takes one column.
//
// Lines up to 16 KiB are scanned at each call. A longer line is indexed on its
// first call: checkpoints about every 4 KiB (offset and column, each at a byte
// that begins a character), whether each segment between them holds a tab,
// and its end. A call then costs a binary search and a scan of one segment;
// a run of stray continuation bytes, which holds no place for a checkpoint,
// makes its segment longer. The last few dozen lines queried keep their
// indexes, the least recently used going first.
//
// The indexes follow a buffer's changes only while this module is told of
// each of them: between line_columns_follow and line_columns_forget, the
// buffer's owner calls line_columns_changed for every change, before anything
// that may ask for the columns of the changed lines. The lines of a buffer not
// followed are scanned at each call, whatever their length. A change inside an
// indexed line, with no '\n' in what it inserts or deletes, rescans the
// segments it touched and at most one more, and shifts the checkpoints after
// it: nothing per byte of the line; a line changed more than a few times with
// no query between is dropped instead. A change that inserts or deletes a '\n'
// drops the indexes of the lines it touches; a change of tab distance drops
// them all; the next call on such a line indexes it again. Restyling changes
// nothing.
//
// Bytes changed with no notification (buffer_overwrite) are not seen.
// Positions are byte offsets in the buffer's text. Knows nothing of views,
// fonts or styles; changes no byte.
#pragma once

class Fl_Text_Buffer;

// The columns of the line that starts at line_start (0, or just after a '\n')
// up to pos, which lies in [line_start, end of that line].
int line_column(Fl_Text_Buffer *buffer, int line_start, int pos);

// The last position p in [line_start, end of line] that is a byte other than
// a continuation byte, or the line end, with line_column(p) <= column; a
// column below 0 gives line_start, a column past the line gives its end.
int line_position(Fl_Text_Buffer *buffer, int line_start, int column);

// The columns of the whole line, and its length in bytes without the '\n'.
int line_width(Fl_Text_Buffer *buffer, int line_start);
int line_length(Fl_Text_Buffer *buffer, int line_start);

// Starts and ends following buffer. Forget a buffer before it is deleted: one
// made where it was is another.
void line_columns_follow(Fl_Text_Buffer *buffer);
void line_columns_forget(Fl_Text_Buffer *buffer);

// Tells this module of a change of buffer, just made, as the toolkit's modify
// callbacks hear of it: at pos, inserted bytes in place of deleted ones, which
// deleted_text holds (null when not known).
void line_columns_changed(Fl_Text_Buffer *buffer, int pos, int inserted, int deleted,
                          const char *deleted_text);

// How many changes of buffer (insertions and deletions) this module has been
// told of: whatever has heard fewer has not yet heard the latest. Keeps
// counting for a buffer made where a deleted one was.
unsigned line_columns_changes(const Fl_Text_Buffer *buffer);
