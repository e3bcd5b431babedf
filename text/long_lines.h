// Views of lines too long for the toolkit's own layout.
//
// The toolkit finds, measures and draws a line by stepping through every
// character from the line's start, through calls per character: a view that
// shows a line of megabytes spends a second on each keystroke measuring it
// again, drawing every one of its characters outside the view and finding the
// x of the insert position from the line's start. For a view that shows a
// line of LONG_ROW bytes or more, the steps that walk a line are done here
// instead, at the cost of what shows: its line starts by memchr, the widths
// and the columns of its lines through the column index of line_columns.h.
// Everything else (the order of the steps, every clamp and quirk) is the
// toolkit's, so that the view ends in the state and draws the pixels the
// toolkit would give it. The toolkit's cheap steps are called as they are.
//
// Drawing goes through the toolkit's own drawing, on a copy of what shows: a
// small buffer holding, for each row, the characters from a tab stop just left
// of the view to just past its right edge, with their styles, the selection,
// the insert position and the damaged range moved onto it. The view's own
// state is put back before the draw returns.
//
// This applies only where every character the view draws advances alike and a
// tab is as wide as its columns: lines are not wrapped, the fonts are
// monospaced, no line numbers, scroll bars right and below. Any character but
// a tab takes one column (as a monospaced font draws it); other views are the
// toolkit's alone. Not here: the mouse (a click on a long line costs what the
// toolkit's own search from the line's start costs) and moving up and down.
#pragma once

class ViewEditor;

// Lines of at least this many bytes are laid out here.
constexpr int LONG_ROW = 4096;

// Makes editor's display hear the changes of its buffer through
// long_modified_cb in place of the toolkit's callback, after the column index
// has heard them; long_detach gives the
// toolkit's back and frees what was kept for editor (before the editor goes or
// changes buffer).
void long_attach(ViewEditor *editor);
void long_detach(ViewEditor *editor);

// The modify callback of every view editor's display, with the editor as arg:
// the toolkit's own unless the view shows a long line (or the change brings
// one), then its steps done here.
void long_modified_cb(int pos, int inserted, int deleted, int restyled, const char *deleted_text,
                      void *arg);

// Lays editor out as its resize(x, y, w, h) would; false, having done nothing,
// where the toolkit's own layout costs no more than what shows.
bool long_resize(ViewEditor *editor, int x, int y, int w, int h);

// Draws editor as its draw() would; false, having done nothing, where the
// toolkit's own drawing costs no more than what shows.
bool long_draw(ViewEditor *editor);
