// Views laid out at the cost of what shows, lines too long for the toolkit's
// own layout among them.
//
// The toolkit finds, measures and draws a line by stepping through every
// character from the line's start, through calls per character: a view that
// shows a line of megabytes spent a second on each keystroke measuring it
// again, drawing every one of its characters outside the view and finding the
// x of the insert position from the line's start; and a Replace All that adds
// line breaks, laid out after each replacement, measured every row shown some
// six times per replacement. The three steps that call those are virtual or
// registered: the display's hearing of a change (which view_editor.h routes here),
// resize and draw. Here they are done in the toolkit's order, with each of its
// steps that walks a line done by memchr and by the column index of
// line_columns.h, and everything else (every clamp and quirk) as the toolkit
// does it, so that the view ends in the state and draws the pixels the
// toolkit would give it; the toolkit's cheap steps are called as they are.
//
// A view whose rows show a line of LONG_ROW bytes or more is drawn through the
// toolkit's own drawing on a copy of what shows: a small buffer holding, for
// each row, the characters from a tab stop just left of the view to a tab
// past its right edge, with their styles, the selection, the insert position
// and the damaged range moved onto it. The view's own state is put back
// before the draw returns. A view of a text that may hold a byte leading the
// toolkit over a tab (below) is drawn from such a copy too, with each stray
// lead byte in it spelled as the UTF-8 of its Latin-1 letter, the letter the
// toolkit draws for the byte: the toolkit then steps over that letter alone
// and spreads the tab after it to its tab stop, as blank, where it would take
// the tab for a part of the byte's character, draw it as a box in one cell
// and shift every column after it. Other views are drawn by the toolkit as
// they are.
//
// Ordinary text is the toolkit's alone: a view is laid out here only while a
// row it shows holds LONG_ROW bytes or more, or the step may show one (a
// change on or inserting a long line, a scroll to an insert position on one
// or LONG_ROW bytes or more beyond what shows, which the toolkit would count
// a byte at a time), and goes back to the toolkit's own steps as soon as none
// shows; or while its text may hold a byte that leads the toolkit over a
// line break or a tab (misleads_toolkit in byte_keys.h: a byte that begins no
// UTF-8 sequence, close before a '\n' or a '\t'), from the change that puts
// one in until the text is emptied. The toolkit finds a row's end by stepping
// through its characters, by the length each first byte announces, and from
// such a byte steps over the line break: it would show two lines as one row.
// Here each row ends at its line break, found by memchr, and its columns are
// those of line_columns.h. This applies only
// where every character the view draws advances alike and a tab is as wide as
// its columns: lines are not wrapped, the fonts are monospaced, no line
// numbers, scroll bars right and below; any other view, every view's first
// layout and any layout asked for before the display heard a change, is the
// toolkit's alone. The row height is the toolkit's own, measured once per
// view (view_state.h).
//
// Checked against FLTK 1.3.8, whose steps these repeat. On another version
// the gate is the tests that compare views laid out here with views the
// toolkit lays out alone (LongLines.*, Seeds/RandomUse.*,
// Loads/LayoutHoldTest.*, Cases/ShownViews.*), under every font family; the
// rows of texts that would join lines are checked against the lines of their
// bytes (LineRows.*, Cases/LineKeys.*), and the columns of lines whose tabs
// the toolkit would step over against the bytes and twins of those lines
// that it draws right (Leads/TabLeads.*). Any character but a tab takes one
// column, as a monospaced font draws it (each stray byte too, in the four
// families the tests use); a byte sequence that is no UTF-8 may be measured
// otherwise by the toolkit.
//
// Moving up or down starts from the x of the insert position, which the
// toolkit finds from the line's start: long_key works it out first, as the
// toolkit would, so that only the line moved to is searched, up to that x.
// A press or a drag of the mouse on a long row: the toolkit finds the place
// under it from the row's start. long_mouse makes that start, for the toolkit,
// a tab stop near the mouse, the offset moved to match, until the toolkit
// next lays the view out, draws it or hears a change, or the event is
// handled. On a row whose line ends with a byte that leads the toolkit over
// its line break, the toolkit would place a press or a drag on that byte's
// right half or past the row's end beyond the line break, and pick a word or
// a line on into the next: long_mouse brings what it did back onto the line.
// On a row with a byte that leads the toolkit over a tab, it would place a
// press or a drag by the columns it steps: long_mouse makes the row start, for
// the toolkit, at the place under the mouse by the row's columns, the offset
// moved to put that place under the mouse. Up and Down onto such a line find
// the place of their x by its columns too (long_place_at). The columns count
// a stray continuation byte (0x80 to 0xBF) as no column, though it is drawn
// in one cell: on a row that holds one, these places are off by as many.
// Not here: a move between two long lines far along them, the mouse held
// beyond the view's edges (which scrolls the view), and the line start and
// end that Home, End and a triple click find a character at a time.
#pragma once

class ViewEditor;

// Rows of at least this many bytes are drawn from a copy.
constexpr int LONG_ROW = 4096;

// The pixels of columns cells, each advance wide, held to a quarter of an
// int's reach: the toolkit keeps its x positions and offsets in int, which a
// row of hundreds of millions of columns would pass. Such a row scrolls as
// far as the reach.
int columns_to_pixels(int columns, int advance);

// What editor's display does with a change of its buffer, heard after the
// column index has heard it: the toolkit's steps, done here where a long row
// shows or the change may show one, by the toolkit itself otherwise. A caller
// that has counted the line breaks inserted and deleted gives them; with -1
// they are counted here.
void long_modified_cb(ViewEditor *editor, int pos, int inserted, int deleted, int restyled,
                      const char *deleted_text, int lines_inserted = -1, int lines_deleted = -1);

// Lays editor out as its resize(x, y, w, h) would where a long row shows or
// the insert position it scrolls to is on a long line or far from what shows;
// false, having laid out nothing, where the toolkit's own resize is to do it.
bool long_resize(ViewEditor *editor, int x, int y, int w, int h);

// Around the toolkit's handling of a press or a drag of the mouse in editor:
// before it with the event (as above), after it with FL_NO_EVENT. Other
// events do nothing. A view laid out by the toolkit alone is left alone too.
void long_mouse(ViewEditor *editor, int event);

// Before the toolkit handles a key in editor: for a move up or down, sets the
// x that the move keeps, where none is set, to that of the insert position.
void long_key(ViewEditor *editor, int key);

// The position that Up or Down to the line that starts at line_start, keeping
// x pixels from the line's start, lands on in editor, where it is laid out
// here as a text that may lead the toolkit over a tab (by the columns of
// line_columns.h, as a press there is placed); -1 where the toolkit's own
// measure serves.
int long_place_at(ViewEditor *editor, int line_start, int x);

// Around the toolkit's draw() of editor. Where it shows a long row,
// long_draw_begin puts a copy of what shows in the place of its text (as the
// header above says) and returns true, and long_draw_end, once the toolkit has
// drawn, puts the view back; false, having done nothing, where the toolkit's
// own drawing costs no more than what shows.
bool long_draw_begin(ViewEditor *editor);
void long_draw_end(ViewEditor *editor);
