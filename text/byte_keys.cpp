#include "text/byte_keys.h"

#include "text/buffer_access.h"
#include "text/line_columns.h"
#include "text/line_search.h"
#include "text/long_lines.h"
#include "text/toolkit_members.h"
#include "text/view_editor.h"
#include "text/x_selection.h"

#include <FL/Enumerations.H>
#include <FL/Fl.H>
#include <FL/Fl_Text_Buffer.H>
#include <FL/Fl_Text_Editor.H>
#include <FL/fl_utf8.h>
#include <string.h>

#include <limits.h>
#include <stdint.h>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

// The toolkit's extension of a selection to pos, from where it was started,
// by characters, words or lines as the press that started it chose.
void fl_text_drag_me(int pos, Fl_Text_Display *display);

namespace {

using D = DisplayMembers;

// Moves the editor's cursor to pos as the toolkit's arrow keys do: with
// extend, the selection runs from its anchor to pos; otherwise it is dropped.
void move_cursor(Fl_Text_Editor *editor, int pos, bool extend) {
  Fl_Text_Buffer *buffer = editor->buffer();
  int from = editor->insert_position();
  if (!buffer->selected()) editor->*DisplayMembers::selection_anchor = from;
  editor->insert_position(pos);
  if (extend) {
    int anchor = editor->*DisplayMembers::selection_anchor;
    buffer->select(anchor < pos ? anchor : pos, anchor < pos ? pos : anchor);
  } else {
    buffer->unselect();
  }
  editor->show_insert_position();
}

// The editor's own function for one key and state, and the toolkit's, which
// serves whenever no stray byte is involved. Filled in by the first install.
struct ByteKey {
  int key;
  int state;
  Fl_Text_Editor::Key_Func own;
  Fl_Text_Editor::Key_Func toolkit;
};
ByteKey *find_key(int key, int state);

// Whether the toolkit, stepping either way, takes start to end as one
// character: then its own key functions do right.
bool toolkit_steps(const Fl_Text_Buffer *buffer, int start, int end) {
  return buffer->next_char(start) == end && buffer->prev_char(end) == start;
}

// Runs the toolkit's function for the key and state.
int toolkit_key(int key, int state, Fl_Text_Editor *editor) {
  ByteKey *binding = find_key(key, state);
  return binding && binding->toolkit ? binding->toolkit(key, editor) : 0;
}

// Left and Shift+Left: one character back.
int step_left(int key, Fl_Text_Editor *editor, int state) {
  int pos = editor->insert_position();
  if (pos == 0) return toolkit_key(key, state, editor);
  int before = character_before(editor->buffer(), pos);
  if (toolkit_steps(editor->buffer(), before, pos)) return toolkit_key(key, state, editor);
  move_cursor(editor, before, state != 0);
  return 1;
}

// Right and Shift+Right: one character on.
int step_right(int key, Fl_Text_Editor *editor, int state) {
  Fl_Text_Buffer *buffer = editor->buffer();
  int pos = editor->insert_position();
  if (pos >= buffer->length()) return toolkit_key(key, state, editor);
  int after = character_after(buffer, pos);
  if (toolkit_steps(buffer, pos, after)) return toolkit_key(key, state, editor);
  move_cursor(editor, after, state != 0);
  return 1;
}

int left(int key, Fl_Text_Editor *editor) { return step_left(key, editor, 0); }
int shift_left(int key, Fl_Text_Editor *editor) { return step_left(key, editor, FL_SHIFT); }
int right(int key, Fl_Text_Editor *editor) { return step_right(key, editor, 0); }
int shift_right(int key, Fl_Text_Editor *editor) { return step_right(key, editor, FL_SHIFT); }

// BackSpace, with or without Shift: the selection, or one character back.
int erase_left(int key, Fl_Text_Editor *editor, int state) {
  Fl_Text_Buffer *buffer = editor->buffer();
  int pos = editor->insert_position();
  if (pos == 0 || buffer->selected()) return toolkit_key(key, state, editor);
  int before = character_before(buffer, pos);
  if (toolkit_steps(buffer, before, pos)) return toolkit_key(key, state, editor);
  erase_as_toolkit(editor, before, pos);
  return 1;
}

int backspace(int key, Fl_Text_Editor *editor) { return erase_left(key, editor, 0); }
int shift_backspace(int key, Fl_Text_Editor *editor) { return erase_left(key, editor, FL_SHIFT); }

// Delete: the selection, or one character on.
int delete_right(int key, Fl_Text_Editor *editor) {
  Fl_Text_Buffer *buffer = editor->buffer();
  int pos = editor->insert_position();
  if (pos >= buffer->length() || buffer->selected()) return toolkit_key(key, 0, editor);
  int after = character_after(buffer, pos);
  if (toolkit_steps(buffer, pos, after)) return toolkit_key(key, 0, editor);
  erase_as_toolkit(editor, pos, after);
  return 1;
}

// What the toolkit's moving keys do before the move: the selection is
// dropped, its start kept for Shift to select from.
void begin_move(Fl_Text_Editor *editor) {
  Fl_Text_Buffer *buffer = editor->buffer();
  if (!buffer->selected()) editor->*D::selection_anchor = editor->insert_position();
  buffer->unselect();
  Fl::copy("", 0, 0);
}

// After a move with Shift: the selection made from where it was started to
// the insert position, as the toolkit makes it, and offered as the PRIMARY
// selection with every allocation checked; not offered when the memory for
// its copies is short.
void extend_selection(Fl_Text_Editor *editor) {
  fl_text_drag_me(editor->insert_position(), editor);
  Fl_Text_Buffer *buffer = editor->buffer();
  int start, end;
  if (!buffer->selection_position(&start, &end)) return;
  if (primary_check && !primary_check(end - start)) return;
  x_selection_copy_range(buffer, start, end, false);
}

// And after it: the insert position scrolled into view, and with extend the
// selection extended.
void end_move(Fl_Text_Editor *editor, bool extend) {
  editor->show_insert_position();
  if (extend) extend_selection(editor);
}

// The toolkit's move with Shift: its move without Shift, which keeps where
// the selection started, then the selection extended as above. The
// toolkit's own copies the selection unchecked. (Its moves with Ctrl and
// Shift select without offering.)
int shift_move(int key, Fl_Text_Editor *editor) {
  Fl_Text_Editor::kf_move(key, editor);
  extend_selection(editor);
  return 1;
}

// Binds every key of editor bound to the toolkit's move with Shift to
// shift_move.
void bind_shift_moves(Fl_Text_Editor *editor) {
  static const int keys[] = {FL_Home, FL_End,  FL_Left,    FL_Right,
                             FL_Up,   FL_Down, FL_Page_Up, FL_Page_Down};
  for (int key : keys)
    if (editor->bound_key_function(key, FL_SHIFT) == Fl_Text_Editor::kf_shift_move) {
      editor->remove_key_binding(key, FL_SHIFT);
      editor->add_key_binding(key, FL_SHIFT, shift_move);
    }
}

// Whether the toolkit, finding the end of the line that starts at start,
// reads on past its line break (leads_over_line_break).
bool line_misread(const Fl_Text_Buffer *buffer, int start) {
  int end = line_end_at(buffer, start);
  return end < buffer->length() && leads_over_line_break(buffer, std::max(start, end - 5), end);
}

// Whether the line that starts at start, in view (null: not a view), holds a
// byte that leads the toolkit over a tab, and the view knows its columns:
// then the place on it of an x is found by those.
bool by_columns(ViewEditor *view, const Fl_Text_Buffer *buffer, int start) {
  return view && long_place_at(view, 0, 0) >= 0 &&
         leads_over_tab(buffer, start, line_end_at(buffer, start));
}

// The start of the line the insert position is on, as the toolkit takes it:
// from the row shown, or else from the bytes.
int cursor_line_start(Fl_Text_Editor *editor) {
  int row, pos = editor->insert_position();
  return (editor->*D::position_row)(pos, &row) ? (editor->*D::line_starts)[row]
                                               : line_start_at(editor->buffer(), pos);
}

// The start of the line moved to from the line that starts at start, or -1
// where there is none (the toolkit's Up stops on the first line; its Down
// from the last goes to the text's end).
int line_moved_to(const Fl_Text_Buffer *buffer, int start, bool down) {
  if (down) return skip_lines(buffer, start, 1);
  return start == 0 ? -1 : line_start_at(buffer, start - 1);
}

// One line up or down, as the toolkit's move_up and move_down do, the line
// moved to measured up to its line break in the bytes; false where the
// toolkit would not move.
bool move_line(Fl_Text_Editor *editor, bool down) {
  Fl_Text_Buffer *buffer = editor->buffer();
  const int pos = editor->insert_position();
  if (down && pos == buffer->length()) return false;
  const int start = cursor_line_start(editor);
  const int to = line_moved_to(buffer, start, down);
  if (to < 0) return false;
  ViewEditor *view = dynamic_cast<ViewEditor *>(editor);
  if (!line_misread(buffer, to) && !by_columns(view, buffer, to))
    return down ? editor->move_down() : editor->move_up();
  int x = editor->*D::preferred_x;
  if (x < 0) x = (editor->*D::handle_row)(D::ROW_WIDTH, start, pos - start, 0, 0, 0, 0, 0, INT_MAX);
  const int end = line_end_at(buffer, to);
  // The toolkit places an x on the right half of a stray byte after it, by the
  // length the byte announces: within the line, that is the line's end. Its
  // columns, where they are known, place it right.
  int at = view ? long_place_at(view, to, x) : -1;
  if (at < 0) at = (editor->*D::handle_row)(D::ROW_INDEX, to, end - to, 0, 0, 0, 0, 0, x);
  editor->insert_position(std::min(at, end));
  editor->*D::preferred_x = x;
  return true;
}

// The toolkit finds the place of the x that Up, Down, Page Up and Page Down
// keep on the line moved to with its text area's left margin counted into
// the tabs' widths, one character short after a tab: from just after the tab
// of "x\tYz", Down onto the same line lands before it, and from a line's end
// onto a line as long with a tab, before its last character. Where every
// character the view draws advances alike, the place is the x's column in the
// line's bytes instead, the last place at or before it.
void land_by_column(Fl_Text_Editor *editor) {
  ViewEditor *view = dynamic_cast<ViewEditor *>(editor);
  const int x = editor->*D::preferred_x;
  if (!view || x < 0 || editor->*D::wrapping) return;
  Fl_Text_Buffer *buffer = editor->buffer();
  const int advance = view_metrics(view).advance, tab = buffer->tab_distance();
  if (advance <= 0 || editor->col_to_x(tab) != tab * advance) return;
  const int pos = editor->insert_position();
  const int at = line_position(buffer, line_start_at(buffer, pos), x / advance);
  if (at == pos) return;
  editor->insert_position(at);
  editor->*D::preferred_x = x;
  editor->show_insert_position();
}

// Up, Down, Page Up and Page Down, with or without Shift: the toolkit's own
// where it reads every line moved to right, placed by columns as above; else
// the same moves line by line.
int move_lines(int key, Fl_Text_Editor *editor, int state) {
  const bool down = key == FL_Down || key == FL_Page_Down;
  const int lines = key == FL_Up || key == FL_Down ? 1 : editor->*D::visible_rows - 1;
  Fl_Text_Buffer *buffer = editor->buffer();
  ViewEditor *view = dynamic_cast<ViewEditor *>(editor);
  bool misread = false;
  for (int i = 0, start = cursor_line_start(editor); i < lines && !misread && start >= 0; i++) {
    start = line_moved_to(buffer, start, down);
    misread = start >= 0 && (line_misread(buffer, start) || by_columns(view, buffer, start));
    if (start >= buffer->length()) break;
  }
  if (!misread && !state) {
    const int handled = toolkit_key(key, state, editor);
    land_by_column(editor);
    return handled;
  }
  if (!misread) {
    // The toolkit's move with Shift is its move, then the selection extended.
    Fl_Text_Editor::kf_move(key, editor);
    land_by_column(editor);
    extend_selection(editor);
    return 1;
  }
  begin_move(editor);
  for (int i = 0; i < lines && move_line(editor, down); i++) {
  }
  end_move(editor, state != 0);
  return 1;
}

int lines_key(int key, Fl_Text_Editor *editor) { return move_lines(key, editor, 0); }
int shift_lines_key(int key, Fl_Text_Editor *editor) { return move_lines(key, editor, FL_SHIFT); }

// key  state  own function  toolkit's (filled in at install)
ByteKey byte_keys[] = {
    {FL_Left, 0, left, nullptr},
    {FL_Left, FL_SHIFT, shift_left, nullptr},
    {FL_Right, 0, right, nullptr},
    {FL_Right, FL_SHIFT, shift_right, nullptr},
    {FL_BackSpace, 0, backspace, nullptr},
    {FL_BackSpace, FL_SHIFT, shift_backspace, nullptr},
    {FL_Delete, 0, delete_right, nullptr},
    {FL_Up, 0, lines_key, nullptr},
    {FL_Up, FL_SHIFT, shift_lines_key, nullptr},
    {FL_Down, 0, lines_key, nullptr},
    {FL_Down, FL_SHIFT, shift_lines_key, nullptr},
    {FL_Page_Up, 0, lines_key, nullptr},
    {FL_Page_Up, FL_SHIFT, shift_lines_key, nullptr},
    {FL_Page_Down, 0, lines_key, nullptr},
    {FL_Page_Down, FL_SHIFT, shift_lines_key, nullptr},
};

ByteKey *find_key(int key, int state) {
  for (ByteKey &binding : byte_keys)
    if (binding.key == key && binding.state == state) return &binding;
  return nullptr;
}

bool continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

} // namespace

int utf8_length_at(const Fl_Text_Buffer *buffer, int pos) {
  unsigned char first = buffer->byte_at(pos);
  if (first < 0x80) return 1;
  char bytes[4];
  int n = 0;
  for (; n < 4 && pos + n < buffer->length(); n++)
    bytes[n] = buffer->byte_at(pos + n);
  // The toolkit's own decoding, by which the views draw: a byte it cannot
  // decode comes back alone.
  int length = 1;
  fl_utf8decode(bytes, bytes + n, &length);
  return length > 1 ? length : 0;
}

int character_after(const Fl_Text_Buffer *buffer, int pos) {
  int length = utf8_length_at(buffer, pos);
  return pos + (length ? length : 1);
}

int character_before(const Fl_Text_Buffer *buffer, int pos) {
  // The nearest byte that is no continuation, within a sequence's reach, is
  // where the character starts when a whole sequence runs from it to pos.
  for (int start = pos - 1; start >= 0 && start >= pos - 4; start--) {
    if (continuation(buffer->byte_at(start))) continue;
    return utf8_length_at(buffer, start) == pos - start ? start : pos - 1;
  }
  return pos - 1;
}

namespace {

// Whether one of the 64 bytes at bytes is 0xC0 or more.
bool holds_lead_byte(const char *bytes) {
#ifdef __SSE2__
  const __m128i lead = _mm_set1_epi8(static_cast<char>(0xC0));
  __m128i found = _mm_setzero_si128();
  for (int k = 0; k < 64; k += 16) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i *>(bytes + k));
    found = _mm_or_si128(found, _mm_cmpeq_epi8(_mm_max_epu8(block, lead), block));
  }
  return _mm_movemask_epi8(found) != 0;
#else
  for (int k = 0; k < 64; k++)
    if (static_cast<unsigned char>(bytes[k]) >= 0xC0) return true;
  return false;
#endif
}

// What a byte of 0xC0 or more may lead the toolkit over.
enum Over { OVER_LINE_BREAK = 1, OVER_TAB = 2 };

// Whether Over holds what c is. For both, one comparison: '\t' and '\n' are
// neighbours.
template <int Over> bool stepped_over(char c) {
  static_assert('\n' == '\t' + 1, "a tab and a line break are neighbours");
  if (Over == (OVER_LINE_BREAK | OVER_TAB)) return static_cast<unsigned char>(c - '\t') <= 1;
  return c == (Over == OVER_TAB ? '\t' : '\n');
}

// Whether a byte of bytes[0, n), which stand at at in a text of length bytes,
// leads over what over names; byte_after gives a byte of the text past them.
template <int Over, typename ByteAfter>
bool run_leads_over(const char *bytes, int n, long long at, long long length,
                    ByteAfter byte_after) {
  for (int i = 0; i < n;) {
    // Sixty-four bytes at a time, else eight, while none of them is 0xC0 or more.
    if (n - i >= 64 && !holds_lead_byte(bytes + i)) {
      i += 64;
      continue;
    }
    uint64_t word;
    if (n - i >= 8 && (memcpy(&word, bytes + i, 8), !(word & (word << 1) & 0x8080808080808080u))) {
      i += 8;
      continue;
    }
    const unsigned char byte = static_cast<unsigned char>(bytes[i]);
    if (byte >= 0xC0) {
      // The toolkit's step from such a byte (fl_utf8len1).
      const int step = byte >= 0xFC   ? 6
                       : byte >= 0xF8 ? 5
                       : byte >= 0xF0 ? 4
                       : byte >= 0xE0 ? 3
                                      : 2;
      for (int k = 1; k < step && at + i + k < length; k++)
        if (stepped_over<Over>(i + k < n ? bytes[i + k] : byte_after(at + i + k))) return true;
    }
    i++;
  }
  return false;
}

// Whether a byte of [from, to) of the text leads over what Over names.
template <int Over> bool leads_over(const Fl_Text_Buffer *buffer, int from, int to) {
  const int length = buffer->length();
  bool leads = false;
  each_run(buffer_pieces(buffer), from, to, [&](const char *bytes, int n, int at) {
    leads = leads || run_leads_over<Over>(bytes, n, at, length, [&](long long pos) {
              return buffer->byte_at(static_cast<int>(pos));
            });
  });
  return leads;
}

} // namespace

bool leads_over_line_break(const Fl_Text_Buffer *buffer, int from, int to) {
  return leads_over<OVER_LINE_BREAK>(buffer, from, to);
}

bool leads_over_tab(const Fl_Text_Buffer *buffer, int from, int to) {
  return leads_over<OVER_TAB>(buffer, from, to);
}

bool misleads_toolkit(const Fl_Text_Buffer *buffer, int from, int to) {
  if (const LineScan *scan = line_scan_of(buffer, from, to)) return scan->misleads;
  return leads_over<OVER_LINE_BREAK | OVER_TAB>(buffer, from, to);
}

bool bytes_mislead_toolkit(const char *bytes, int n) {
  return run_leads_over<OVER_LINE_BREAK | OVER_TAB>(bytes, n, 0, n, [](long long) { return '\0'; });
}

void byte_keys_install(Fl_Text_Editor *editor) {
  bind_shift_moves(editor);
  for (ByteKey &binding : byte_keys) {
    Fl_Text_Editor::Key_Func bound = editor->bound_key_function(binding.key, binding.state);
    if (!binding.toolkit && bound != binding.own) binding.toolkit = bound;
    editor->add_key_binding(binding.key, binding.state, binding.own);
  }
}

void move_as_toolkit(Fl_Text_Editor *editor, int pos, bool extend) {
  begin_move(editor);
  editor->insert_position(pos);
  end_move(editor, extend);
}

void erase_as_toolkit(Fl_Text_Editor *editor, int start, int end) {
  editor->buffer()->remove(start, end);
  editor->insert_position(start);
  editor->show_insert_position();
  editor->set_changed();
  if (editor->when() & FL_WHEN_CHANGED) editor->do_callback();
}
