// Each view's Replace dialog: building it into a new view, and its commands.
// Replace Next and Replace All use the search rule shared with Find and act on
// the shared textbuf from the view's insert position; the dialog's two fields
// are read afresh by every command, and written by the program only when the
// dialog is shown over a selection (replace_show).
#pragma once

class EditorWindow;
class Fl_Widget;

// Builds the view's hidden, non-modal Replace dialog into its repl_* fields.
// Leaves no group open for new widgets.
void replace_dialog_build(EditorWindow *view);

// Replaces the first occurrence of the "Find:" text at or after the view's
// insert position by the "Replace:" text, leaving the replacement selected and
// the insert position after it. Returns 1 when it replaced one, else 0 (having
// shown the dialog for an empty "Find:" field, or alerted that nothing matched).
int replace_next(EditorWindow *view);

// Replaces every occurrence in the document, left to right from the start, and
// reports the count in a message, or alerts that nothing matched. Returns the
// count (0 also for an empty "Find:" field, which only shows the dialog).
int replace_all(EditorWindow *view);

// The longest selection replace_show puts in "Find:": a name or a phrase, not
// a long line's megabytes.
constexpr int REPLACE_TAKES_AT_MOST = 255;

// Shows the view's dialog, brought to the front. A selection within one line
// (holding no CR or LF) of at most REPLACE_TAKES_AT_MOST bytes becomes the
// "Find:" text, selected; otherwise "Find:" keeps what it held.
void replace_show(EditorWindow *view);

// Replace...: replace_show.
void replace_cb(Fl_Widget *, void *view);
void replace2_cb(Fl_Widget *, void *view);
void replall_cb(Fl_Widget *, void *view);
void replcan_cb(Fl_Widget *, void *view);
