#include "app/replace.h"

#include "app/dialogs.h"
#include "app/document.h"
#include "app/editor_window.h"
#include "app/search.h"

#include <FL/Fl_Button.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Return_Button.H>
#include <FL/Fl_Text_Buffer.H>
#include <FL/Fl_Text_Editor.H>
#include <FL/Fl_Window.H>
#include <string.h>

namespace {

// The toolkit keeps the notification with explicit arguments protected; a
// derived class may name it, and the pointer works on any Fl_Text_Buffer.
struct Notify : Fl_Text_Buffer {
  static constexpr void (Fl_Text_Buffer::*modified)(int, int, int, int, const char *) const =
      &Notify::call_modify_callbacks;
};

// Replaces the n bytes at p by the text with: the occurrence is selected and
// the selection deleted, then with is inserted (reported even when empty).
void replace_at(int p, int n, const char *with) {
  textbuf->select(p, p + n);
  textbuf->remove_selection();
  // The toolkit reports nothing for an empty insertion, yet every modify
  // callback is owed one insertion after each deletion.
  if (*with)
    textbuf->insert(p, with);
  else
    (textbuf->*Notify::modified)(p, 0, 0, 0, nullptr);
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
  const char *find = view->repl_find_input->value();
  const char *with = view->repl_with_input->value();
  int n = static_cast<int>(strlen(find));
  int m = static_cast<int>(strlen(with));
  if (n == 0) {
    view->repl_window->show();
    return 0;
  }
  view->repl_window->hide();
  Fl_Text_Editor *editor = view->text_editor;
  int p;
  if (!search_forward_ascii(textbuf, editor->insert_position(), find, n, &p)) {
    show_alert("No occurrences of '%s' found!", find);
    return 0;
  }
  replace_at(p, n, with);
  textbuf->select(p, p + m);
  editor->insert_position(p + m);
  editor->show_insert_position();
  return 1;
}

int replace_all(EditorWindow *view) {
  const char *find = view->repl_find_input->value();
  const char *with = view->repl_with_input->value();
  int n = static_cast<int>(strlen(find));
  int m = static_cast<int>(strlen(with));
  if (n == 0) {
    view->repl_window->show();
    return 0;
  }
  view->repl_window->hide();
  Fl_Text_Editor *editor = view->text_editor;
  editor->insert_position(0);
  int count = 0;
  int p;
  while (search_forward_ascii(textbuf, editor->insert_position(), find, n, &p)) {
    replace_at(p, n, with);
    editor->insert_position(p + m);
    editor->show_insert_position();
    count++;
  }
  if (count > 0)
    show_message("Replaced %d occurrences.", count);
  else
    show_alert("No occurrences of '%s' found!", find);
  return count;
}

void replace_cb(Fl_Widget *, void *view) { static_cast<EditorWindow *>(view)->repl_window->show(); }

void replace2_cb(Fl_Widget *, void *view) { replace_next(static_cast<EditorWindow *>(view)); }

void replall_cb(Fl_Widget *, void *view) { replace_all(static_cast<EditorWindow *>(view)); }

void replcan_cb(Fl_Widget *, void *view) { static_cast<EditorWindow *>(view)->repl_window->hide(); }
