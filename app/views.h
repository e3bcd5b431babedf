// Opening, counting and closing views, and ending the program.
//
// Every view is an EditorWindow on the shared textbuf. A view is created by
// new_view, shown by main or view_cb, and closed by close_cb; closing the last
// one, or Exit, ends the process with status 0 once check_save allows it.
#pragma once

class EditorWindow;
class Fl_Widget;

extern int num_windows; // views created by new_view and not yet closed

// Creates a view on the shared document, registers its modify callbacks and
// counts it; returns it, not yet shown.
EditorWindow *new_view();

void view_cb(Fl_Widget *, void *);
void close_cb(Fl_Widget *, void *view);
void quit_cb(Fl_Widget *, void *);
