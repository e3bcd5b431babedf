// Working by lines in a view: Go to Line, and Return, which ends a line with
// the document's own line end and carries its indentation on. Both act on the
// editor given and the shared document; neither keeps any state.
#pragma once

class Fl_Text_Editor;

// Moves editor's cursor to the start of line n (counted from 1), or of the
// last line when the text has fewer, drops the selection and scrolls there.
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
