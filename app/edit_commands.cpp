#include "app/edit_commands.h"

#include "app/dialogs.h"
#include "app/document.h"
#include "app/editor_window.h"
#include "app/lines.h"
#include "app/memory_check.h"
#include "app/paste_arrival.h"
#include "app/search.h"
#include "app/undo.h"
#include "text/buffer_access.h"
#include "text/view_editor.h"

#include <FL/Fl.H>
#include <FL/Fl_Text_Buffer.H>
#include <FL/Fl_Text_Editor.H>
#include <string.h>

#include <new>
#include <string>

namespace {

// Searches for search_text, which is not empty, and shows the outcome.
int search_and_show(EditorWindow *view) {
  Fl_Text_Editor *editor = view->text_editor;
  int n = static_cast<int>(strlen(view->search_text));
  int p;
  if (!search_forward_ascii(textbuf, editor->insert_position(), view->search_text, n, &p)) {
    show_alert("No occurrences of '%s' found!", view->search_text);
    return 0;
  }
  textbuf->select(p, p + n);
  editor->insert_position(p + n);
  view_editor_show_in_middle(editor);
  return 1;
}

// What the user is told when a paste does not arrive, one row per PasteFailure
// in the enum's order; %ld is the number of bytes that had come in.
const char *const paste_failure_texts[] = {
    "The paste did not arrive: the program holding the text stopped sending it\n"
    "after %ld bytes. Nothing was pasted.",
    "The paste did not arrive: the program holding the text sent something that\n"
    "is not text (after %ld bytes). Nothing was pasted.",
    "The paste did not arrive: it does not fit in memory (after %ld bytes).\n"
    "Nothing was pasted.",
};

// The bytes selected in the document; 0 when nothing is.
int selected_bytes() {
  int start, end;
  return textbuf->selection_position(&start, &end) ? end - start : 0;
}

// Whether the memory to take the n bytes selected out of the text can be
// had, with besides bytes more held meanwhile (a copy on the clipboard).
bool memory_for_removal(long long n, long long besides) {
  ChangeSize change;
  change.removed = n;
  change.in_place = true; // remove_selected
  change.history = n + 1;
  change.besides = besides;
  return memory_for_change(change);
}

// Whether the memory for a copy of the n bytes selected, which the toolkit
// makes twice (once to read them, once for the selection it offers), can be had.
bool memory_for_copy(long long n) {
  ChangeSize change;
  change.besides = 2 * n + 1;
  return memory_for_change(change);
}

// Takes the selected bytes out of the text in one change, as the toolkit's
// remove_selection does, but in place: the toolkit would copy them first for
// its callbacks, with an allocation it never checks.
void remove_selected() {
  int start, end;
  if (textbuf->selection_position(&start, &end))
    buffer_replace_span(textbuf, start, end, 0, [](char *, const char *) {});
}

// Copies the selection to the clipboard (clipboard) or offers it as the
// PRIMARY selection, as the toolkit's Copy does, but with every allocation
// checked; false when the memory for it could not be had after all.
bool copy_selection(Fl_Text_Editor *editor, bool clipboard) {
  int start, end;
  if (!textbuf->selection_position(&start, &end)) return true;
  const bool copied = x_selection_copy_range(textbuf, start, end, clipboard);
  if (clipboard) editor->show_insert_position();
  return copied;
}

} // namespace

void paste_failed(PasteFailure why, long received) {
  show_alert(paste_failure_texts[why], received);
}

void paste_holds_nul() {
  show_alert("The paste holds NUL bytes, which the editor cannot keep.\n"
             "Nothing was pasted.");
}

bool paste_allowed(const char *text, int length) {
  if (memchr(text, '\0', length)) {
    paste_holds_nul();
    return false;
  }
  return paste_fits(length);
}

bool paste_fits(long long length) {
  // The paste goes in place of the selection.
  ChangeSize change;
  change.inserted = length;
  if (textbuf->selected()) {
    int start = 0, end = 0;
    textbuf->selection_position(&start, &end);
    change.removed = end - start;
  }
  change.history = change.inserted + change.removed;
  if (!size_allowed(textbuf->length() - change.removed + change.inserted)) return false;
  if (memory_for_change(change)) return true;
  show_alert("Not enough memory to paste.");
  return false;
}

bool removal_allowed(int bytes) {
  if (bytes == 0 || memory_for_removal(bytes, 0)) return true;
  show_alert("Not enough memory to delete.");
  return false;
}

SelectionRemoval key_removes_selection(int bytes) {
  // Every size: the toolkit's own removal would copy the bytes first, with an
  // allocation it never checks. A small one asks no memory check and costs
  // no more than the toolkit's.
  if (!removal_allowed(bytes)) return SELECTION_KEPT;
  try {
    undo_reserve_removal(bytes);
  } catch (const std::bad_alloc &) {
    show_alert("Not enough memory to delete.");
    return SELECTION_KEPT;
  }
  remove_selected();
  undo_drop_reserved();
  return SELECTION_REMOVED;
}

bool primary_allowed(int bytes) { return memory_for_copy(bytes); }

void paste_without_memory() { show_alert("Not enough memory to paste."); }

int ask_search_text(EditorWindow *view) {
  // A refused entry comes back as the preset, so that the user can shorten it;
  // it is copied because the dialog's own text lasts only until the next one.
  std::string preset = view->search_text;
  while (true) {
    const char *entry = ask_input("Search String:", preset.c_str());
    if (!entry) return 0;
    size_t length = strlen(entry);
    if (length >= sizeof view->search_text) {
      preset = entry;
      show_alert("The search string is too long: at most %d characters.",
                 static_cast<int>(sizeof view->search_text) - 1);
      continue;
    }
    memcpy(view->search_text, entry, length + 1);
    if (length > 0) return 1;
    preset.clear();
  }
}

int find_again(EditorWindow *view) {
  if (view->search_text[0] == '\0' && !ask_search_text(view)) return 0;
  return search_and_show(view);
}

int find_text(EditorWindow *view) {
  if (!ask_search_text(view)) return 0;
  return search_and_show(view);
}

int cut_key(int, Fl_Text_Editor *editor) {
  const int n = selected_bytes();
  if (n == 0) return 1;
  // The clipboard keeps a copy while the bytes go.
  if (!memory_for_copy(n) || !memory_for_removal(n, n)) {
    show_alert("Not enough memory to cut.");
    return 1;
  }
  UndoStep step;
  try {
    step.reserve_removal(n);
  } catch (const std::bad_alloc &) {
    show_alert("Not enough memory to cut.");
    return 1;
  }
  if (!copy_selection(editor, true)) {
    show_alert("Not enough memory to cut.");
    return 1;
  }
  remove_selected();
  editor->show_insert_position();
  return 1;
}

int paste_key(int, Fl_Text_Editor *editor) {
  UndoStep step;
  // The toolkit's own paste takes the selection out at once, before the
  // clipboard's text has come; here the selection gives way to that text
  // only when it comes, so that a paste that fails or is refused leaves it.
  // A paste from an empty clipboard stays the toolkit's.
  if (!x_selection_owned(true)) return Fl_Text_Editor::kf_paste(0, editor);
  paste_arrival_asked();
  Fl::paste(*editor, 1);
  editor->show_insert_position();
  x_selection_paste_asked(true);
  // The clipboard's text may come only after this returns.
  step.expect_insertion_at(editor->insert_position());
  return 1;
}

int copy_key(int, Fl_Text_Editor *editor) {
  const int n = selected_bytes();
  if (n == 0) return 1;
  if (!memory_for_copy(n)) {
    show_alert("Not enough memory to copy.");
    return 1;
  }
  if (!copy_selection(editor, true)) show_alert("Not enough memory to copy.");
  return 1;
}

int select_all_key(int, Fl_Text_Editor *editor) {
  textbuf->select(0, textbuf->length());
  // Offered as the PRIMARY selection, as the toolkit does, when a copy of it
  // can be had; else it is only selected.
  if (primary_allowed(textbuf->length())) copy_selection(editor, false);
  return 1;
}

int undo_key(int, Fl_Text_Editor *editor) {
  undo(editor);
  return 1;
}

int redo_key(int, Fl_Text_Editor *editor) {
  redo(editor);
  return 1;
}

void edit_keys_bind(Fl_Text_Editor *editor) {
  // The toolkit's own keys for cut, paste and undo, the usual ones for redo,
  // Return, which indents, Go to Line, and Tab and Shift+Tab, which indent
  // and unindent the lines selected.
  static const struct {
    int key;
    int state;
    Fl_Text_Editor::Key_Func function;
  } keys[] = {
      // key      state               function
      {'x', FL_CTRL, cut_key},
      {FL_Delete, FL_SHIFT, cut_key},
      {'c', FL_CTRL, copy_key},
      {FL_Insert, FL_CTRL, copy_key},
      {'a', FL_CTRL, select_all_key},
      {'v', FL_CTRL, paste_key},
      {FL_Insert, FL_SHIFT, paste_key},
      {'z', FL_CTRL, undo_key},
      {'/', FL_CTRL, undo_key},
      {'z', FL_CTRL | FL_SHIFT, redo_key},
      {'y', FL_CTRL, redo_key},
      {FL_Enter, FL_TEXT_EDITOR_ANY_STATE, return_key},
      {FL_KP_Enter, FL_TEXT_EDITOR_ANY_STATE, return_key},
      {'l', FL_CTRL, go_to_line_key},
      {FL_Tab, 0, tab_key},
      {FL_Tab, FL_SHIFT, shift_tab_key},
  };
  for (const auto &k : keys) {
    editor->remove_key_binding(k.key, k.state);
    editor->add_key_binding(k.key, k.state, k.function);
  }
}

void cut_cb(Fl_Widget *, void *view) { cut_key(0, static_cast<EditorWindow *>(view)->text_editor); }

void copy_cb(Fl_Widget *, void *view) {
  copy_key(0, static_cast<EditorWindow *>(view)->text_editor);
}

void paste_cb(Fl_Widget *, void *view) {
  paste_key(0, static_cast<EditorWindow *>(view)->text_editor);
}

void delete_cb(Fl_Widget *, void *) {
  const int n = selected_bytes();
  if (!removal_allowed(n)) return;
  UndoStep step;
  try {
    step.reserve_removal(n);
  } catch (const std::bad_alloc &) {
    show_alert("Not enough memory to delete.");
    return;
  }
  remove_selected();
}

void find_cb(Fl_Widget *, void *view) { find_text(static_cast<EditorWindow *>(view)); }

void find2_cb(Fl_Widget *, void *view) { find_again(static_cast<EditorWindow *>(view)); }
