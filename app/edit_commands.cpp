#include "app/edit_commands.h"

#include "app/dialogs.h"
#include "app/document.h"
#include "app/editor_window.h"
#include "app/lines.h"
#include "app/memory_check.h"
#include "app/search.h"
#include "app/undo.h"

#include <FL/Fl_Text_Buffer.H>
#include <FL/Fl_Text_Editor.H>
#include <string.h>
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
  editor->show_insert_position();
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

} // namespace

void paste_failed(PasteFailure why, long received) {
  show_alert(paste_failure_texts[why], received);
}

bool paste_allowed(const char *text, int length) {
  if (memchr(text, '\0', length)) {
    show_alert("The paste holds NUL bytes, which the editor cannot keep.\n"
               "Nothing was pasted.");
    return false;
  }
  // The toolkit puts the paste in place of the selection.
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
  UndoStep step;
  return Fl_Text_Editor::kf_cut(0, editor);
}

int paste_key(int, Fl_Text_Editor *editor) {
  UndoStep step;
  int used = Fl_Text_Editor::kf_paste(0, editor);
  x_selection_paste_asked(true);
  // The clipboard's text may come only after this returns.
  step.expect_insertion_at(editor->insert_position());
  return used;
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
  // Return, which indents, and Go to Line.
  static const struct {
    int key;
    int state;
    Fl_Text_Editor::Key_Func function;
  } keys[] = {
      // key      state               function
      {'x', FL_CTRL, cut_key},
      {FL_Delete, FL_SHIFT, cut_key},
      {'v', FL_CTRL, paste_key},
      {FL_Insert, FL_SHIFT, paste_key},
      {'z', FL_CTRL, undo_key},
      {'/', FL_CTRL, undo_key},
      {'z', FL_CTRL | FL_SHIFT, redo_key},
      {'y', FL_CTRL, redo_key},
      {FL_Enter, FL_TEXT_EDITOR_ANY_STATE, return_key},
      {FL_KP_Enter, FL_TEXT_EDITOR_ANY_STATE, return_key},
      {'l', FL_CTRL, go_to_line_key},
  };
  for (const auto &k : keys) {
    editor->remove_key_binding(k.key, k.state);
    editor->add_key_binding(k.key, k.state, k.function);
  }
}

void cut_cb(Fl_Widget *, void *view) { cut_key(0, static_cast<EditorWindow *>(view)->text_editor); }

void copy_cb(Fl_Widget *, void *view) {
  Fl_Text_Editor::kf_copy(0, static_cast<EditorWindow *>(view)->text_editor);
}

void paste_cb(Fl_Widget *, void *view) {
  paste_key(0, static_cast<EditorWindow *>(view)->text_editor);
}

void delete_cb(Fl_Widget *, void *) {
  UndoStep step;
  textbuf->remove_selection();
}

void find_cb(Fl_Widget *, void *view) { find_text(static_cast<EditorWindow *>(view)); }

void find2_cb(Fl_Widget *, void *view) { find_again(static_cast<EditorWindow *>(view)); }
