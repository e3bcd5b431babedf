// Working by lines in a view: Go to Line; Return, which ends a line with the
// document's own line end and carries its indentation on; Tab and Shift+Tab,
// which indent and unindent the lines a selection covers. All act on the
// editor given and the shared document; none keeps any state.
#pragma once

class Fl_Text_Editor;

// Moves editor's cursor to the start of line n (counted from 1), or of the
// last line when the text has fewer, drops the selection and scrolls there: to
// about the middle of the view when the line lies outside it.
// The last line is the one the text's final line break ends, or the text after
// that break when there is any. n is at least 1.
void go_to_line(Fl_Text_Editor *editor, long n);

// Ctrl+L: asks "Go to line:" and goes there. An answer that is no positive
// whole number (blanks around it aside) is refused with an alert, and nothing
// moves; a cancelled question moves nothing. Returns 1: the key is taken.
int go_to_line_key(int, Fl_Text_Editor *editor);

// Return: in place of the selection, if any, inserts the document's line end
// (line_ends.h) followed by the blanks (spaces and tabs, as they are) that
// begin the cursor's line up to the cursor, as one insertion, and scrolls to
// the cursor after it. Pastes, Replace and Insert File go their own way and
// are never indented. Returns 1: the key is taken.
int return_key(int, Fl_Text_Editor *editor);

// Tab: with a selection that holds a line break, puts a tab before each line
// the selection covers (every line from the one it starts in, but not a line
// at whose very start it ends), as one change and one step of the history, and
// selects from the first of those lines' start to where the selection ended;
// the cursor stays at the end it was at. Otherwise inserts a tab in place of
// the selection, if any, as a typed tab. Returns 1: the key is taken.
int tab_key(int, Fl_Text_Editor *editor);

// Shift+Tab: takes one tab, or else up to a tab's width of spaces, from the
// start of each line tab_key would indent, or of the cursor's line when the
// selection holds no line break, as one change and one step; lines with
// neither keep what they have, and when no line has any nothing changes. The
// lines stay selected as after tab_key; with no such selection nothing is
// selected afterwards and the cursor keeps its place in the line's text.
// Returns 1: the key is taken.
int shift_tab_key(int, Fl_Text_Editor *editor);
