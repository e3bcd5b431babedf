#include "app/replace.h"

#include "app/editor_window.h"

#include <FL/Fl_Button.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Return_Button.H>
#include <FL/Fl_Window.H>

void replace_dialog_build(EditorWindow *view) {
  // The size-only constructor makes a top-level window, not a child of the view.
  view->repl_window = new Fl_Window(300, 105, "Replace");
  view->repl_find_input = new Fl_Input(80, 10, 210, 25, "Find:");
  view->repl_find_input->align(FL_ALIGN_LEFT);
  view->repl_with_input = new Fl_Input(80, 40, 210, 25, "Replace:");
  view->repl_with_input->align(FL_ALIGN_LEFT);
  view->repl_all_button = new Fl_Button(10, 70, 90, 25, "Replace All");
  view->repl_all_button->callback(replall_cb, view);
  view->repl_next_button = new Fl_Return_Button(105, 70, 120, 25, "Replace Next");
  view->repl_next_button->callback(replace2_cb, view);
  view->repl_cancel_button = new Fl_Button(230, 70, 60, 25, "Cancel");
  view->repl_cancel_button->callback(replcan_cb, view);
  view->repl_window->end();
  view->repl_window->set_non_modal();
}

void replace_cb(Fl_Widget *, void *view) { static_cast<EditorWindow *>(view)->repl_window->show(); }

void replace2_cb(Fl_Widget *, void *) {}

void replall_cb(Fl_Widget *, void *) {}

void replcan_cb(Fl_Widget *, void *view) { static_cast<EditorWindow *>(view)->repl_window->hide(); }
