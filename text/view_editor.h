// The text editor of every view: the toolkit's own editor, with two narrow
// jobs taken over where the toolkit's would cost more than what shows.
//
// A LayoutHold (layout_hold.h) can hold back its layout and its display's
// hearing of changes while a load goes on; a view that shows a row of
// LONG_ROW bytes or more is laid out and drawn by long_lines.h. Everything
// else, ordinary text above all, is the toolkit's. Here the toolkit's entry
// points of the editor of view_state.h (the display's hearing of a change,
// resize, draw and events) are routed to those two; it knows nothing of
// documents, styles or commands.
#pragma once

#include "text/view_state.h"

class Fl_Text_Buffer;

// Shows buffer in editor, which shows no buffer yet. The display registers
// nothing on the buffer: it hears of the buffer's changes from views_changed
// and views_predelete, which the buffer's owner calls. The first layout costs
// what shows: the toolkit lays the editor out on an empty text, and the
// buffer's text then reaches it as one insertion. The editor lets go of the
// buffer when deleted.
void view_editor_attach(ViewEditor *editor, Fl_Text_Buffer *buffer);

// What every editor attached to buffer does with a change of it, newest editor
// first, as the toolkit's callbacks would hear it: views_predelete before a
// deletion (the toolkit's own step), views_changed once the change is made,
// after the column index of line_columns.h has been told of it.
void views_predelete(Fl_Text_Buffer *buffer, int pos, int deleted);
void views_changed(Fl_Text_Buffer *buffer, int pos, int inserted, int deleted, int restyled,
                   const char *deleted_text);

// Asked when a paste reaches a view's editor, with its bytes: false drops the
// paste, the hook having told the user why. Null lets every paste in.
extern bool (*paste_check)(const char *text, int length);

// Called before a view's editor draws anything: for what must be ready before
// it shows (the letters of what is about to be drawn). Null does nothing.
extern void (*before_view_draw)();

// Told when the memory for a paste that was let in ran out before it went in:
// the hook tells the user, and nothing is pasted.
extern void (*paste_no_memory)();

// Asked before a key that would take a selection of bytes bytes out of the
// text (a letter typed over it, BackSpace, Delete, Return) reaches the
// editor, with the hook's word for what becomes of it: SELECTION_KEPT drops
// the key, the hook having told the user why; SELECTION_REMOVED has the hook
// take the selection out itself, in place (BackSpace and Delete have then done
// their work, another key goes on to the toolkit); SELECTION_TOOLKITS leaves
// it all to the toolkit. Null leaves every one to the toolkit.
enum SelectionRemoval { SELECTION_TOOLKITS, SELECTION_REMOVED, SELECTION_KEPT };
extern SelectionRemoval (*selection_removal)(int bytes);

// Asked before the toolkit offers a selection of bytes bytes, just made with
// the mouse or a Shift key (text/byte_keys), to other programs as the PRIMARY
// selection, which copies it twice: false leaves the selection unoffered.
// Null offers every one.
extern bool (*primary_check)(int bytes);

// What one editor's display does with a change of its buffer: noted by the
// LayoutHold that holds the editor, if any (layout_hold_note); otherwise the
// toolkit's own steps, or long_lines' where the view shows a long row.
void view_editor_changed(ViewEditor *editor, int pos, int inserted, int deleted, int restyled,
                         const char *deleted_text);

// Has editor's next layout scroll to its insert position, as its
// show_insert_position would, without laying it out now: for a modify callback
// that runs before the display has heard the change.
void view_editor_show_insert_position_later(ViewEditor *editor);

// Scrolls editor to its insert position, as show_insert_position does, but a
// line outside what the editor shows is brought to about the middle of its
// rows, as far as the text allows, so that the lines around it show too: for
// a place the user asked to go to (a line number, a find). A line in view
// stays where it is. The editor's lines are not wrapped.
void view_editor_show_in_middle(Fl_Text_Editor *editor);

// The last position editor's display shows, as its layout last found it: for
// work that must be done before what shows is drawn.
int view_editor_last_shown(const Fl_Text_Display *editor);

// Start-up. An editor's first layout opens its fonts, and the first font makes
// the toolkit's font library read the system's whole font configuration: a
// third of the time to the first view. The window need not wait for that,
// only its first draw does. While layouts_wait_for_show is set, every editor
// made starts with its layout held (view_state.h); layout_when_shown, called
// once the editor's window is shown, sends the request that maps it to the X
// server at once and then lays the editor out, while the server maps the
// window.
void layout_when_shown(ViewEditor *editor);
