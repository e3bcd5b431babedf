// The Edit menu (Cut, Copy, Paste, Delete), the editing keys of every view
// (undo, redo, cut, paste) and Find / Find Again. Each command acts on the view
// given as data: its text editor and its search_text. The clipboard commands
// are the text editor's own, but for the memory: Cut, Copy, Delete and a
// paste first ask for what they need (app/memory_check) and are refused with
// an alert when it cannot be had. Each change is one step of the history (app/undo.h);
// finding is the search rule of app/search.h. Nothing here keeps state beyond
// each view's search_text.
#pragma once

#include "text/view_editor.h"
#include "text/x_selection.h"

class EditorWindow;
class Fl_Text_Editor;
class Fl_Widget;

// Binds the view editor's keys: Ctrl+Z undoes, Ctrl+Shift+Z and Ctrl+Y redo,
// the toolkit's cut and paste keys do what Cut and Paste do, Return ends the
// line and keeps its indentation, Ctrl+L goes to a line, and Tab and Shift+Tab
// indent and unindent the lines selected (app/lines.h).
void edit_keys_bind(Fl_Text_Editor *editor);

// The key functions behind those keys: Cut, Paste, Undo and Redo on editor.
// Each returns non-zero: the key is taken.
int cut_key(int, Fl_Text_Editor *editor);
int copy_key(int, Fl_Text_Editor *editor);
int paste_key(int, Fl_Text_Editor *editor);
int select_all_key(int, Fl_Text_Editor *editor);
int undo_key(int, Fl_Text_Editor *editor);
int redo_key(int, Fl_Text_Editor *editor);

// Asks for a search string until a non-empty one fits in search_text, and
// stores it; returns 1 when one was stored, 0 when the user cancelled.
int ask_search_text(EditorWindow *view);

// Searches forward from the view's insert position for its search_text (asking
// for one first when it is empty). A hit is selected in the document, the view's
// insert position put after it and shown (in about the middle of the view when
// it lay outside it); no hit is reported by an alert.
// Returns 1 on a hit, 0 otherwise.
int find_again(EditorWindow *view);

// Asks for a search string, then does find_again; returns 1 on a hit.
int find_text(EditorWindow *view);

// Tells the user that a paste did not arrive and nothing was pasted; the
// failure report that main gives text/x_selection.
void paste_failed(PasteFailure why, long received);

// Whether a paste of the length bytes of text may go into the document: not
// when it holds a NUL byte, which the text cannot keep (as a file holding one
// is refused), nor when the memory it needs cannot be had (app/memory_check).
// Either is told in an alert, and nothing is pasted. The paste check of every
// view's editor (text/view_editor.h).
bool paste_allowed(const char *text, int length);

// The two halves of paste_allowed, for a paste whose bytes arrived in pieces:
// the alert about NUL bytes, and whether a paste of length bytes fits (its
// size and the memory it needs, the user told when not).
void paste_holds_nul();
bool paste_fits(long long length);

// Whether the memory to take bytes selected out of the text can be had: when
// not, an alert says so and nothing changes. Delete's check.
bool removal_allowed(int bytes);

// The selection removal of every view's editor (text/view_editor.h): a key
// over a selection takes it out here, in place and with the room for its
// history taken first, or is refused with an alert when the memory cannot be
// had (never for a selection of less than a few megabytes).
SelectionRemoval key_removes_selection(int bytes);

// Whether a selection of bytes bytes may be offered as the PRIMARY selection,
// which copies it twice: not when the memory cannot be had (no alert). The
// primary check of every view's editor.
bool primary_allowed(int bytes);

// Tells the user that the memory for a paste ran out once it had come.
void paste_without_memory();

void cut_cb(Fl_Widget *, void *view);
void copy_cb(Fl_Widget *, void *view);
void paste_cb(Fl_Widget *, void *view);
void delete_cb(Fl_Widget *, void *);
void find_cb(Fl_Widget *, void *view);
void find2_cb(Fl_Widget *, void *view);
