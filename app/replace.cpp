#include "app/replace.h"

#include "app/dialogs.h"
#include "app/document.h"
#include "app/editor_window.h"
#include "app/search.h"
#include "app/undo.h"
#include "styling/style_buffer.h"
#include "text/buffer_access.h"
#include "text/layout_hold.h"

#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Return_Button.H>
#include <FL/Fl_Text_Buffer.H>
#include <FL/Fl_Text_Editor.H>
#include <FL/Fl_Window.H>
#include <string.h>

namespace {

// Replaces the n bytes at p by the text with: the occurrence is selected and
// the selection deleted, then with is inserted (reported even when empty).
void replace_at(int p, int n, const char *with) {
  textbuf->select(p, p + n);
  textbuf->remove_selection();
  if (*with)
    textbuf->insert(p, with);
  else
    buffer_notify_empty_insertion(textbuf, p);
}

// What the dialog's two fields ask for: find n bytes, put m bytes in their place.
struct Replacement {
  const char *find;
  const char *with;
  int n;
  int m;
};

// Reads the view's two fields afresh. With an empty "Find:" field it shows the
// dialog and returns false; otherwise it hides the dialog, before any search.
bool read_fields(EditorWindow *view, Replacement *r) {
  r->find = view->repl_find_input->value();
  r->with = view->repl_with_input->value();
  r->n = static_cast<int>(strlen(r->find));
  r->m = static_cast<int>(strlen(r->with));
  if (r->n == 0) {
    view->repl_window->show();
    return false;
  }
  view->repl_window->hide();
  return true;
}

// Replaces every occurrence left to right from the start, moving editor's
// insert position past each replacement; returns the count. The views are laid
// out again once, at the end.
int replace_every(Fl_Text_Editor *editor, const Replacement &r) {
  editor->insert_position(0);
  LayoutHold hold(editor, strchr(r.find, '\n') || strchr(r.with, '\n'), true);
  StyleHold style_hold; // the changed lines are parsed once, at the end
  // A growing text would otherwise be copied whole every few hundred replacements.
  int growth = buffer_reserve_growth(textbuf, r.m > r.n ? textbuf->length() / 8 : 0);
  int count = 0;
  int p;
  while (search_forward_ascii(textbuf, editor->insert_position(), r.find, r.n, &p)) {
    replace_at(p, r.n, r.with);
    editor->insert_position(p + r.m);
    hold.show_insert_position();
    count++;
  }
  buffer_restore_growth(textbuf, growth);
  return count;
}

} // namespace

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

int replace_next(EditorWindow *view) {
  Replacement r;
  if (!read_fields(view, &r)) return 0;
  Fl_Text_Editor *editor = view->text_editor;
  int p;
  if (!search_forward_ascii(textbuf, editor->insert_position(), r.find, r.n, &p)) {
    show_alert("No occurrences of '%s' found!", r.find);
    return 0;
  }
  UndoStep step;
  replace_at(p, r.n, r.with);
  textbuf->select(p, p + r.m);
  editor->insert_position(p + r.m);
  editor->show_insert_position();
  return 1;
}

int replace_all(EditorWindow *view) {
  Replacement r;
  if (!read_fields(view, &r)) return 0;
  Fl_Text_Editor *editor = view->text_editor;
  UndoStep step;
  int count = replace_every(editor, r);
  if (count > 0) {
    editor->show_insert_position();
    show_message("Replaced %d occurrences.", count);
  } else {
    show_alert("No occurrences of '%s' found!", r.find);
  }
  return count;
}

void replace_cb(Fl_Widget *, void *view) { static_cast<EditorWindow *>(view)->repl_window->show(); }

void replace2_cb(Fl_Widget *, void *view) { replace_next(static_cast<EditorWindow *>(view)); }

void replall_cb(Fl_Widget *, void *view) { replace_all(static_cast<EditorWindow *>(view)); }

void replcan_cb(Fl_Widget *, void *view) { static_cast<EditorWindow *>(view)->repl_window->hide(); }
