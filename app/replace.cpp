#include "app/replace.h"

#include "app/buffer_access.h"
#include "app/dialogs.h"
#include "app/document.h"
#include "app/editor_window.h"
#include "app/search.h"
#include "app/view_editor.h"
#include "styling/style_buffer.h"

#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Return_Button.H>
#include <FL/Fl_Text_Buffer.H>
#include <FL/Fl_Text_Editor.H>
#include <FL/Fl_Window.H>
#include <FL/fl_draw.H>
#include <math.h>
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

// Whether laying editor out again after each replacement could change nothing
// but its scroll bars' values: both bars shown and staying so (the number of
// lines stays when neither text holds a line break), no sideways scrolling for
// the widths of lines to clamp, no wrapping.
bool replacements_can_wait(const Fl_Text_Display *editor, bool lines_change) {
  return !lines_change && layout_can_wait(editor) && scroll_bars_shown(editor);
}

// Calls f with the editor of every shown view.
template <typename F> void for_each_shown_editor(F f) {
  for (Fl_Window *w = Fl::first_window(); w; w = Fl::next_window(w)) {
    EditorWindow *view = dynamic_cast<EditorWindow *>(w);
    ViewEditor *editor = view ? dynamic_cast<ViewEditor *>(view->text_editor) : nullptr;
    if (editor) f(editor);
  }
}

// Holds the layout of every shown view whose layout can wait. Views not shown
// are left alone: there are none in normal use.
void hold_layouts(bool lines_change) {
  for_each_shown_editor([&](ViewEditor *editor) {
    if (replacements_can_wait(editor, lines_change)) layout_hold(editor);
  });
}

void release_layouts() {
  for_each_shown_editor([](ViewEditor *editor) { layout_release(editor, true); });
}

// The widest printable ASCII character of any font the editor draws in, in pixels.
int widest_advance(Fl_Text_Editor *editor) {
  double widest = 1;
  auto measure = [&](Fl_Font font, Fl_Fontsize size) {
    fl_font(font, size);
    for (char c = ' '; c <= '~'; c++)
      if (fl_width(&c, 1) > widest) widest = fl_width(&c, 1);
  };
  measure(editor->textfont(), editor->textsize());
  for (const Fl_Text_Display::Style_Table_Entry &style : styletable)
    measure(style.font, style.size);
  return static_cast<int>(ceil(widest));
}

// Whether the text from pos's line start up to pos surely fits the editor's
// text area unscrolled: printable ASCII only, few enough bytes at advance
// pixels each. Looks no further back than that many bytes.
bool fits_unscrolled(const Fl_Text_Display *editor, int pos, int advance) {
  int room = text_area_width(editor) / advance;
  int bytes = 0;
  for (int q = pos - 1; q >= 0; q--) {
    unsigned char c = textbuf->byte_at(q);
    if (c == '\n') break;
    if (c < ' ' || c > '~' || ++bytes > room) return false;
  }
  return true;
}

// Scrolls editor to its insert position, just after a replacement, unless its
// layout is held and the scroll cannot matter: a replacement that a later one
// scrolls past shows nothing, so the first, the last (scrolled to by the
// caller) and any that would scroll sideways are enough to end where
// scrolling to every one would. Returns held, or null once editor is laid out
// after every change again.
ViewEditor *scroll_to_replacement(Fl_Text_Editor *editor, ViewEditor *held, bool first,
                                  int advance) {
  if (held && !first && fits_unscrolled(editor, editor->insert_position(), advance)) return held;
  // The toolkit scrolls in its layout, so this one is laid out for real.
  if (held) held->layout_held = false;
  editor->show_insert_position();
  if (!held) return nullptr;
  if (replacements_can_wait(editor, false)) return layout_hold(editor);
  held->redraw();
  return nullptr;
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
  editor->insert_position(0);
  hold_layouts(strchr(r.find, '\n') || strchr(r.with, '\n'));
  ViewEditor *held = dynamic_cast<ViewEditor *>(editor);
  if (held && !held->layout_held) held = nullptr;
  int advance = held ? widest_advance(editor) : 0;
  // A growing text would otherwise be copied whole every few hundred replacements.
  int growth = buffer_reserve_growth(textbuf, r.m > r.n ? textbuf->length() / 8 : 0);
  int count = 0;
  int p;
  while (search_forward_ascii(textbuf, editor->insert_position(), r.find, r.n, &p)) {
    replace_at(p, r.n, r.with);
    editor->insert_position(p + r.m);
    held = scroll_to_replacement(editor, held, count == 0, advance);
    count++;
  }
  buffer_restore_growth(textbuf, growth);
  release_layouts();
  if (count > 0) editor->show_insert_position();
  if (count > 0)
    show_message("Replaced %d occurrences.", count);
  else
    show_alert("No occurrences of '%s' found!", r.find);
  return count;
}

void replace_cb(Fl_Widget *, void *view) { static_cast<EditorWindow *>(view)->repl_window->show(); }

void replace2_cb(Fl_Widget *, void *view) { replace_next(static_cast<EditorWindow *>(view)); }

void replall_cb(Fl_Widget *, void *view) { replace_all(static_cast<EditorWindow *>(view)); }

void replcan_cb(Fl_Widget *, void *view) { static_cast<EditorWindow *>(view)->repl_window->hide(); }
