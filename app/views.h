// Opening, counting and closing views, and ending the program.
//
// Every view is an EditorWindow on the shared textbuf. A view is created by
// new_view, shown by main or view_cb, and closed by view_close, which close_cb
// calls; closing the last one, or Exit, ends the process with status 0 once
// check_save allows it. Only the two callbacks ask or end the process.
#pragma once

#include <vector>

class EditorWindow;
class Fl_Widget;

extern int num_windows;                       // views created by new_view and not yet closed
extern std::vector<EditorWindow *> view_list; // those views, oldest first; kept by the two below

// Creates a view on the shared document, lists it and counts it: from then on
// it hears the document's changes (app/text_changes). Returns it, not yet shown.
EditorWindow *new_view();

// Closes the view: hides it, takes it off the list, so that its title and
// styles follow the document no longer, and uncounts it; the toolkit deletes it once the event
// being dispatched has returned (Fl::do_widget_deletion). Asks nothing and never ends the process.
void view_close(EditorWindow *view);

// New View: opens and shows one more view on the document.
void view_cb(Fl_Widget *, void *);
// Close View, and the window callback of every view: closes the view given,
// asking first when it is the last; closing the last one ends the process.
void close_cb(Fl_Widget *, void *view);
// Exit: ends the process, asking first when there are unsaved changes.
void quit_cb(Fl_Widget *, void *);
