#include "app/replace.h"

#include "app/dialogs.h"
#include "app/document.h"
#include "app/editor_window.h"
#include "app/memory_check.h"
#include "app/search.h"
#include "app/undo.h"
#include "app/views.h"
#include "styling/style_buffer.h"
#include "text/buffer_access.h"
#include "text/view_editor.h"

#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Return_Button.H>
#include <FL/Fl_Text_Buffer.H>
#include <FL/Fl_Text_Editor.H>
#include <FL/Fl_Window.H>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <new>
#include <utility>
#include <vector>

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

// The occurrences in the text, left to right from the start and without
// overlap, and what replacing them would make of the text. Each search starts
// where the occurrence before ends, which is where its replacement would end,
// so nothing a replacement puts in is searched again.
struct Occurrences {
  std::vector<int> at;    // where each begins, in the text as it is
  long long count = 0;    // how many there are
  long long result = 0;   // the text's length once they are replaced
  bool no_memory = false; // the memory for their positions could not be had
};

// Finds the occurrences. Their positions are gathered only while the result
// stays within the size the text may reach; past it they are only counted,
// for the alert. When the memory for the positions runs out they are dropped.
Occurrences occurrences(const Replacement &r) {
  Occurrences found;
  found.result = textbuf->length();
  const long long limit = text_size_limit();
  int p;
  try {
    for (int from = 0; search_forward_ascii(textbuf, from, r.find, r.n, &p); from = p + r.n) {
      found.count++;
      found.result += r.m - r.n;
      if (found.result <= limit && !found.no_memory) found.at.push_back(p);
    }
  } catch (const std::bad_alloc &) {
    found.no_memory = true;
    std::vector<int>().swap(found.at);
  }
  return found;
}

// Where the text at pos goes when the occurrences at are replaced one after
// another, as the toolkit moves an insert position through a deletion and an
// insertion: past an occurrence it moves with the text, and from within one,
// or from its very end, it goes to where that replacement begins.
int moved_by(int pos, const std::vector<int> &at, const Replacement &r) {
  const int before = static_cast<int>(std::lower_bound(at.begin(), at.end(), pos) - at.begin());
  if (before == 0) return pos;
  const int last = at[before - 1], shift = r.m - r.n;
  if (pos <= last + r.n) return last + (before - 1) * shift;
  return pos + before * shift;
}

// Replaces the occurrences found at the given positions all at once: the text
// from the first to the end of the last is built anew with the replacements in
// their places and put in place of the old in one change, so that every view,
// the style upkeep and the history hear of one change. The other views' insert
// positions end where the replacements one by one would have left them.
// Returns the position just after the last replacement.
int replace_found(const std::vector<int> &at, const Replacement &r, Fl_Text_Editor *editor) {
  // The caller has checked that the result fits the text's int positions.
  const int start = at.front(), end = at.back() + r.n;
  const int length =
      static_cast<int>(end - start + static_cast<long long>(at.size()) * (r.m - r.n));
  std::vector<std::pair<Fl_Text_Editor *, int>> others;
  for (EditorWindow *view : view_list)
    if (view->text_editor != editor)
      others.push_back({view->text_editor, moved_by(view->text_editor->insert_position(), at, r)});
  textbuf->unselect();
  UndoStep step;
  step.expect_replacements(at.data(), static_cast<int>(at.size()), r.n, r.m);
  // The letters' room first: following the change then asks for no memory.
  style_make_room(start, length - (end - start));
  buffer_replace_span(textbuf, start, end, length, [&](char *out, const char *old) {
    int from = start;
    for (int p : at) {
      memcpy(out, old + (from - start), p - from);
      out += p - from;
      memcpy(out, r.with, r.m);
      out += r.m;
      from = p + r.n;
    }
  });
  for (const auto &[other, pos] : others)
    other->insert_position(pos);
  return start + length;
}

// Whether the memory to replace the occurrences found at can be had: the
// span they lie in is taken out and put in anew, and the history holds each
// occurrence and perhaps the span's style letters.
bool memory_for_replacements(const std::vector<int> &at, const Replacement &r) {
  const long long count = static_cast<long long>(at.size());
  ChangeSize change;
  change.removed = at.back() + r.n - at.front();
  change.inserted = change.removed + count * (r.m - r.n);
  change.history = undo_replacements_memory(static_cast<int>(count), r.n, change.removed);
  return memory_for_change(change);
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
  if (!size_allowed(static_cast<long long>(textbuf->length()) + r.m - r.n)) return 0;
  UndoStep step;
  replace_at(p, r.n, r.with);
  textbuf->select(p, p + r.m);
  editor->insert_position(p + r.m);
  view_editor_show_in_middle(editor);
  return 1;
}

int replace_all(EditorWindow *view) {
  Replacement r;
  if (!read_fields(view, &r)) return 0;
  Fl_Text_Editor *editor = view->text_editor;
  editor->insert_position(0);
  Occurrences found = occurrences(r);
  if (found.count == 0) {
    show_alert("No occurrences of '%s' found!", r.find);
    return 0;
  }
  if (!size_allowed(found.result)) return 0;
  if (found.no_memory || !memory_for_replacements(found.at, r)) {
    std::vector<int>().swap(found.at);
    show_alert("Not enough memory to replace all.");
    return 0;
  }
  try {
    editor->insert_position(replace_found(found.at, r, editor));
  } catch (const std::bad_alloc &) {
    // The memory ran out after the check passed, before the text changed.
    std::vector<int>().swap(found.at);
    show_alert("Not enough memory to replace all.");
    return 0;
  }
  editor->show_insert_position();
  int count = static_cast<int>(found.count);
  show_message("Replaced %d occurrences.", count);
  return count;
}

void replace_show(EditorWindow *view) {
  int start, end;
  if (textbuf->selection_position(&start, &end) && end - start <= REPLACE_TAKES_AT_MOST) {
    char *selected = textbuf->text_range(start, end);
    const int n = end - start;
    if (!memchr(selected, '\n', n) && !memchr(selected, '\r', n)) {
      view->repl_find_input->value(selected, n);
      // Selected, so that what is typed there next replaces it.
      view->repl_find_input->position(n, 0);
    }
    free(selected);
  }
  view->repl_window->show();
}

void replace_cb(Fl_Widget *, void *view) { replace_show(static_cast<EditorWindow *>(view)); }

void replace2_cb(Fl_Widget *, void *view) { replace_next(static_cast<EditorWindow *>(view)); }

void replall_cb(Fl_Widget *, void *view) { replace_all(static_cast<EditorWindow *>(view)); }

void replcan_cb(Fl_Widget *, void *view) { static_cast<EditorWindow *>(view)->repl_window->hide(); }
