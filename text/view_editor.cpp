#include "text/view_editor.h"

#include "text/buffer_access.h"
#include "text/layout_hold.h"
#include "text/line_columns.h"
#include "text/line_ends.h"
#include "text/line_search.h"
#include "text/long_lines.h"
#include "text/toolkit_members.h"

#include <FL/Fl.H>
#include <FL/Fl_Text_Buffer.H>
#include <FL/fl_draw.H>
#include <FL/x.H>

#include <algorithm>
#include <new>

using D = DisplayMembers;

namespace {

// The x of editor's insert position from its line's start, in pixels: by the
// column index on a long line of monospaced text, where the toolkit would
// step through the line; otherwise as the toolkit finds it, from what shows.
// -1 when the toolkit finds the position not shown.
int insert_pixels(ViewEditor *editor) {
  Fl_Text_Buffer *text = editor->buffer();
  const int pos = editor->insert_position(), start = line_start_at(text, pos);
  const int advance = view_metrics(editor).advance;
  if (pos - start >= LONG_ROW && advance)
    return columns_to_pixels(line_column(text, start, pos), advance);
  int x, y;
  if (!editor->position_to_xy(pos, &x, &y)) return -1;
  return x - (editor->*D::area).x + editor->*D::horizontal_offset;
}

// The toolkit scrolls left to the insert position only as far as it, and
// leaves it on the view's left edge with nothing of its line before it in
// sight: after Down from a long line's end onto a short line, that line does
// not show at all. Such a scroll goes on here to the line's start when the
// insert position then shows with room to spare, and otherwise far enough to
// put it in the middle. A view moved left for another reason (a shorter
// longest row) keeps its place.
void scroll_left_with_context(ViewEditor *editor) {
  const int pixels = insert_pixels(editor);
  if (pixels < 0 || pixels != editor->*D::horizontal_offset) return;
  const int width = (editor->*D::area).w;
  editor->scroll(editor->*D::top_line, pixels <= width - width / 4 ? 0 : pixels - width / 2);
}

} // namespace

void ViewEditor::resize(int x, int y, int w, int h) {
  if (layout_held) return;
  const bool to_insert = this->*D::insert_hint;
  const int offset = this->*D::horizontal_offset;
  if (!long_resize(this, x, y, w, h)) Fl_Text_Editor::resize(x, y, w, h);
  if (to_insert && this->*D::horizontal_offset < offset) scroll_left_with_context(this);
}

bool (*paste_check)(const char *text, int length);
void (*paste_no_memory)();
void (*before_view_draw)();
SelectionRemoval (*selection_removal)(int bytes);
bool (*primary_check)(int bytes);

namespace {

// The bytes selected in buffer; 0 when nothing is.
int bytes_selected(Fl_Text_Buffer *buffer) {
  int start, end;
  return buffer && buffer->selection_position(&start, &end) ? end - start : 0;
}

// Whether the key being handled puts text in or takes text out, so that it
// replaces the selection: the toolkit's editing keys and a printable letter.
bool key_edits() {
  switch (Fl::event_key()) {
  case FL_BackSpace:
  case FL_Delete:
  case FL_Enter:
  case FL_KP_Enter:
    return true;
  default:
    break;
  }
  if (Fl::event_state() & (FL_CTRL | FL_ALT | FL_META)) return false;
  const unsigned char first = static_cast<unsigned char>(Fl::event_text()[0]);
  return Fl::event_length() > 0 && first >= 0x20 && first != 0x7f;
}

} // namespace

int ViewEditor::handle(int event) {
  if (event == FL_PASTE && paste_check && Fl::event_text() &&
      !paste_check(Fl::event_text(), Fl::event_length()))
    return 1;
  if (event == FL_KEYBOARD && selection_removal && key_edits()) {
    const int bytes = bytes_selected(buffer());
    const SelectionRemoval removal = bytes > 0 ? selection_removal(bytes) : SELECTION_TOOLKITS;
    if (removal == SELECTION_KEPT) return 1;
    if (removal == SELECTION_REMOVED &&
        (Fl::event_key() == FL_BackSpace || Fl::event_key() == FL_Delete)) {
      show_insert_position(); // as the toolkit's BackSpace and Delete do
      return 1;
    }
  }
  // The toolkit offers a selection made with the mouse as the PRIMARY one
  // when the button is let go; one that the memory cannot copy is hidden
  // from it meanwhile.
  int hidden_start = 0, hidden_end = 0;
  if (event == FL_RELEASE && primary_check && buffer() &&
      buffer()->selection_position(&hidden_start, &hidden_end) &&
      !primary_check(hidden_end - hidden_start))
    buffer()->unselect();
  else
    hidden_end = 0;
  // A large paste finds its room made and mapped.
  if (event == FL_PASTE && buffer() && Fl::event_length() >= LONG_ROW) {
    try {
      buffer_grow_gap_mapped(buffer(), insert_position(), Fl::event_length());
    } catch (const std::bad_alloc &) {
      if (paste_no_memory) paste_no_memory();
      return 1;
    }
  }
  LineEndGuard line_ends(this, event);
  if (event == FL_KEYBOARD) long_key(this, Fl::event_key());
  long_mouse(this, event);
  int handled = Fl_Text_Editor::handle(event);
  if (hidden_end > 0) buffer()->select(hidden_start, hidden_end);
  if (event == FL_PUSH || event == FL_DRAG) long_mouse(this, FL_NO_EVENT);
  return handled;
}

void ViewEditor::draw() {
  if (before_view_draw) before_view_draw();
  const bool copy = long_draw_begin(this);
  Fl_Text_Editor::draw();
  if (copy) long_draw_end(this);
}

void view_editor_attach(ViewEditor *editor, Fl_Text_Buffer *buffer) {
  // The toolkit's buffer() measures every row it shows whole, from the
  // line's start: here it lays the editor out on an empty text instead (its
  // margins, rows and bars), and the text reaches it as a change.
  static Fl_Text_Buffer *empty = new Fl_Text_Buffer(0, 0);
  // The display registers its two callbacks on the buffer it is given; the
  // editor's hear of the changes through views_changed instead.
  editor->buffer(empty);
  empty->remove_modify_callback(D::redraw_cb, editor);
  empty->remove_predelete_callback(D::predelete_cb, editor);
  editor->*D::text_buffer = buffer;
  view_editor_changed(editor, 0, buffer->length(), 0, 0, nullptr);
  editor->resize(editor->x(), editor->y(), editor->w(), editor->h());
}

void view_editor_changed(ViewEditor *editor, int pos, int inserted, int deleted, int restyled,
                         const char *deleted_text) {
  // Where a selection made with Shift or the mouse was started moves with the
  // text, as the cursor does: the toolkit leaves it where it was, and a Shift
  // key over a selection a command made would extend it from there, past the
  // text's end once the text has shrunk.
  int &anchor = editor->*D::selection_anchor;
  if (anchor > pos) anchor = anchor >= pos + deleted ? anchor + inserted - deleted : pos;
  if (editor->held_display)
    layout_hold_note(editor, pos, inserted, deleted, restyled, deleted_text);
  else
    long_modified_cb(editor, pos, inserted, deleted, restyled, deleted_text);
}

void views_changed(Fl_Text_Buffer *buffer, int pos, int inserted, int deleted, int restyled,
                   const char *deleted_text) {
  for (ViewEditor *editor : every_view_editor())
    if (editor->*D::text_buffer == buffer)
      view_editor_changed(editor, pos, inserted, deleted, restyled, deleted_text);
}

void views_predelete(Fl_Text_Buffer *buffer, int pos, int deleted) {
  for (ViewEditor *editor : every_view_editor())
    if (editor->*D::text_buffer == buffer) D::predelete_cb(pos, deleted, editor);
}

void view_editor_show_insert_position_later(ViewEditor *editor) { editor->*D::insert_hint = 1; }

void view_editor_show_in_middle(Fl_Text_Editor *editor) {
  ViewEditor *view_editor = dynamic_cast<ViewEditor *>(editor);
  Fl_Text_Buffer *buffer = editor->buffer();
  const int rows = editor->*D::visible_rows;
  // A layout held or not made yet has no rows to count in, and a display
  // held from hearing changes no first character to count from.
  if (!buffer || rows < 2 ||
      (view_editor && (view_editor->layout_held || view_editor->held_display))) {
    editor->show_insert_position();
    return;
  }
  // The insert position's line, counted as the display counts its top line
  // (from 1), from the first character shown, over only the lines between.
  const int pos = editor->insert_position(), first = editor->*D::first_char;
  const int top = editor->*D::top_line;
  const int line = pos >= first
                       ? top + count_line_breaks(buffer, first, pos)
                       : top - count_line_breaks(buffer, line_start_at(buffer, pos), first);
  // The last row may be cut: a line there is not yet in view.
  if (line < top || line > top + rows - 2)
    editor->scroll(std::max(1, line - (rows - 1) / 2), editor->*D::horizontal_offset);
  editor->show_insert_position();
}

void layout_when_shown(ViewEditor *editor) {
  XFlush(fl_display);
  if (!editor->layout_held) return;
  editor->layout_held = false;
  // The toolkit measures each style's font as the current one and then makes
  // the one before current again: before any is set, that is its default
  // face at size 0, which would be looked up and opened for nothing.
  fl_font(editor->textfont(), editor->textsize());
  editor->resize(editor->x(), editor->y(), editor->w(), editor->h());
  editor->redraw();
}

int view_editor_last_shown(const Fl_Text_Display *editor) { return editor->*D::last_char; }
