// Each view's Replace dialog: building it into a new view, and its commands.
// Replace Next and Replace All use the search rule shared with Find.
#pragma once

class EditorWindow;
class Fl_Widget;

// Builds the view's hidden, non-modal Replace dialog into its repl_* fields.
// Leaves no group open for new widgets.
void replace_dialog_build(EditorWindow *view);

void replace_cb(Fl_Widget *, void *view);
void replace2_cb(Fl_Widget *, void *view);
void replall_cb(Fl_Widget *, void *view);
void replcan_cb(Fl_Widget *, void *view);
