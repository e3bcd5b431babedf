#include "text/long_lines.h"

#include "text/buffer_access.h"
#include "text/byte_keys.h"
#include "text/line_columns.h"
#include "text/line_search.h"
#include "text/toolkit_members.h"
#include "text/view_state.h"

#include <FL/Fl.H>
#include <FL/Fl_Scrollbar.H>
#include <FL/Fl_Text_Buffer.H>
#include <FL/fl_utf8.h>
#include <limits.h>
#include <string.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using D = DisplayMembers;

// What a view laid out here keeps: whether the toolkit has laid it out once,
// the widest row it measured, and the copy it draws from.
struct LongView {
  bool laid_out = false; // by the toolkit once, which sets the margins
  unsigned changes = 0;  // of the text, heard, and layouts begun
  unsigned heard = 0;    // line_columns_changes when the display last heard a change,
  int heard_length = 0;  // and the text's length then
  // The widest row shown, and what it was measured over.
  struct Widest {
    unsigned changes = ~0u;
    const int *starts = nullptr;
    int rows = 0, first = 0, last = 0, advance = 0;
    int width = 0; // in pixels
    bool same_rows(const Widest &o) const {
      return changes == o.changes && starts == o.starts && rows == o.rows && first == o.first &&
             last == o.last && advance == o.advance;
    }
  } widest;
  std::vector<int> widest_starts;
  // While the toolkit handles a press or a drag of the mouse: the row under it
  // starts, for the toolkit, at a tab stop near the mouse, the offset moved to
  // match. What the row and the offset really are, put back by put_back.
  bool pressed = false;
  // While the toolkit handles a press or a drag on a row whose line ends with
  // a stray byte that leads it over the line break: the mouse's x where the
  // toolkit is handed another, the event, the row's start and end, how far
  // the byte reaches and the clicks (hear_row_press).
  int event_x = -1;
  int row_event = 0, row_start = 0, row_end = -1, row_reach = 0, row_clicks = 0;
  int pressed_row = 0, pressed_start = 0, pressed_offset = 0;
  Fl_Text_Buffer window, window_styles;
  std::vector<int> window_starts;
  std::vector<int> window_strays; // where the stray lead bytes spelled in the copy are in the text
  std::string text, style_text;
  // While the toolkit draws the copy: the view's own state, put back by
  // long_draw_end.
  struct Drawn {
    Fl_Text_Buffer *buffer = nullptr, *styles = nullptr;
    int *starts = nullptr;
    int first = 0, last = 0, offset = 0, cursor = 0, cursor_on = 0;
  } drawn;
};

namespace {

constexpr int NO_HINT = -1; // the toolkit's mark for no cursor hint

LongView &long_view(ViewEditor *editor) {
  if (!editor->long_view) editor->long_view = std::make_shared<LongView>();
  return *editor->long_view;
}

// Puts back the row and the offset that a press moved, before anything else
// reads them.
void put_back(ViewEditor *editor) {
  LongView *view = editor->long_view.get();
  if (!view || !view->pressed) return;
  view->pressed = false;
  (editor->*D::line_starts)[view->pressed_row] = view->pressed_start;
  editor->*D::horizontal_offset = view->pressed_offset;
}

constexpr long long PIXEL_REACH = INT_MAX / 4;

} // namespace

int columns_to_pixels(int columns, int advance) {
  return static_cast<int>(
      std::min<long long>(static_cast<long long>(columns) * advance, PIXEL_REACH));
}

namespace {

// The advance of every character editor draws, when its layout can be done
// here; 0 when it is the toolkit's alone.
int advance_of(ViewEditor *editor) {
  if (editor->toolkit_layout || editor->*D::wrapping || editor->*D::line_number_width != 0 ||
      !editor->buffer() || editor->scrollbar_align() != (FL_ALIGN_BOTTOM | FL_ALIGN_RIGHT))
    return 0;
  const ViewMetrics &metrics = view_metrics(editor);
  int tab = editor->buffer()->tab_distance();
  if (metrics.advance == 0 || metrics.row_height <= 0 ||
      editor->col_to_x(tab) != tab * metrics.advance)
    return 0;
  return metrics.advance;
}

// The position that ends the row whose line starts at start: its line break,
// or the end of the text.
int row_end(ViewEditor *editor, int start) { return start + line_length(editor->buffer(), start); }

// Whether a row shown holds a line of LONG_ROW bytes or more.
bool shows_long_row(ViewEditor *editor) {
  int rows = editor->*D::visible_rows;
  const int *starts = editor->*D::line_starts;
  if (!starts) return false;
  for (int row = 0; row < rows && starts[row] != -1; row++) {
    int end = row + 1 < rows && starts[row + 1] != -1 ? starts[row + 1] - 1 : editor->*D::last_char;
    if (end - starts[row] >= LONG_ROW) return true;
  }
  return false;
}

// Whether the scroll to editor's insert position walks many bytes in the
// toolkit's steps: the position is on a long line, or lies LONG_ROW bytes or
// more beyond what the view shows (after a long paste), whose lines the
// toolkit would count a byte at a time.
bool long_scroll(ViewEditor *editor) {
  Fl_Text_Buffer *buffer = editor->buffer();
  if (!buffer) return false;
  int cursor = editor->*D::cursor;
  if (cursor - editor->*D::last_char >= LONG_ROW || editor->*D::first_char - cursor >= LONG_ROW)
    return true;
  return line_length(buffer, line_start_at(buffer, cursor)) >= LONG_ROW;
}

// Whether the text of buffer may hold a byte that leads the toolkit over a
// line break or a tab (misleads_toolkit): its layout would then show two
// lines on one row, or the columns after such a tab shifted, so every view of
// such a text that can be laid out here is, and drawn from a copy (see
// long_draw_begin). Set by a change that puts such a byte in, or brings one
// before a line break or a tab, and cleared only when the text is emptied: a
// view laid out here where the toolkit would lay it out alike is no fault.
// Each view hears a change; the bytes around it are looked at once.
struct JoinedLines {
  const Fl_Text_Buffer *buffer = nullptr;
  bool may = false;
  unsigned change = 0; // the change last looked at
  int pos = 0, inserted = 0, deleted = 0;
};
std::vector<JoinedLines> joined_lines;

JoinedLines &joined_of(const Fl_Text_Buffer *buffer) {
  for (JoinedLines &joined : joined_lines)
    if (joined.buffer == buffer) return joined;
  joined_lines.push_back(JoinedLines{});
  joined_lines.back().buffer = buffer;
  return joined_lines.back();
}

bool may_mislead(const Fl_Text_Buffer *buffer) { return joined_of(buffer).may; }

// The position that a press xr pixels right of the start of the line that
// starts at start lands on, each column advance pixels wide: the character
// under it, as the toolkit places a press; the line's end past its last.
int place_at(Fl_Text_Buffer *buffer, int start, long long xr, int advance) {
  if (xr <= 0) return start;
  return line_position(buffer, start, static_cast<int>(std::min<long long>(xr / advance, INT_MAX)));
}

// Rewrites the bytes of out from at on, copied from the text from from on,
// with each stray lead byte among them (0xC0 or more, beginning no UTF-8
// sequence) spelled as the UTF-8 of its Latin-1 letter, the letter the
// drawing driver draws for it: the toolkit then steps over that letter alone,
// and spreads a tab after it to its tab stop. With styles, which hold the
// bytes' styles from the same at, the style of such a byte is doubled.
// Notes where each such byte is in the text in strays.
void spell_strays(Fl_Text_Buffer *buffer, std::string &out, std::string *styles, size_t at,
                  int from, std::vector<int> &strays) {
  auto stray = [&](size_t i) {
    return static_cast<unsigned char>(out[i]) >= 0xC0 &&
           utf8_length_at(buffer, from + static_cast<int>(i - at)) == 0;
  };
  size_t i = at;
  while (i < out.size() && !stray(i))
    i++;
  if (i == out.size()) return;
  const std::string bytes = out.substr(at), byte_styles = styles ? styles->substr(at) : "";
  out.resize(at);
  if (styles) styles->resize(at);
  for (size_t k = 0; k < bytes.size(); k++) {
    const unsigned char byte = static_cast<unsigned char>(bytes[k]);
    if (byte >= 0xC0 && utf8_length_at(buffer, from + static_cast<int>(k)) == 0) {
      strays.push_back(from + static_cast<int>(k));
      out += static_cast<char>(0xC0 | byte >> 6);
      out += static_cast<char>(0x80 | (byte & 0x3F));
      if (styles) *styles += byte_styles[k];
    } else {
      out += static_cast<char>(byte);
    }
    if (styles) *styles += byte_styles[k];
  }
}

// Hears a change of buffer, the change'th its column index heard: the bytes
// before the change that the toolkit steps from into it (at most five), and
// those it put in.
void hear_joins(const Fl_Text_Buffer *buffer, unsigned change, int pos, int inserted, int deleted) {
  JoinedLines &joined = joined_of(buffer);
  if (joined.change == change && joined.pos == pos && joined.inserted == inserted &&
      joined.deleted == deleted)
    return;
  joined.change = change;
  joined.pos = pos;
  joined.inserted = inserted;
  joined.deleted = deleted;
  const int length = buffer->length();
  if (length == 0) joined.may = false;
  if (joined.may || (inserted == 0 && deleted == 0)) return;
  const int from = std::max(0, std::min(pos, length) - 5);
  joined.may = misleads_toolkit(buffer, from, std::min(length, pos + inserted));
}

// The toolkit's steps that walk lines, done with memchr and the column index.

int rewind_lines(Fl_Text_Buffer *buffer, int pos, int lines) {
  if (pos - 1 <= 0) return 0;
  for (int count = -1;;) {
    int newline = line_start_at(buffer, pos) - 1;
    if (newline < 0) return 0;
    if (++count >= lines) return newline + 1;
    pos = newline;
  }
}

void calc_rows(ViewEditor *editor, int from, int to) {
  int rows = editor->*D::visible_rows;
  int *starts = editor->*D::line_starts;
  int length = editor->buffer()->length();
  to = std::max(0, std::min(to, rows - 1));
  from = std::max(0, std::min(from, rows - 1));
  if (from > to) return;
  if (from == 0) {
    starts[0] = editor->*D::first_char;
    from = 1;
  }
  int row = from;
  int start = starts[from - 1];
  if (start != -1) {
    for (; row <= to; row++) {
      int end = row_end(editor, start);
      int next = std::min(length, end + 1);
      start = next;
      if (start >= length) {
        if (row == 0 || (starts[row - 1] != length && end != next)) starts[row++] = length;
        break;
      }
      starts[row] = start;
    }
  }
  for (; row <= to; row++)
    starts[row] = -1;
}

void calc_last_char(ViewEditor *editor) {
  const int *starts = editor->*D::line_starts;
  int row = editor->*D::visible_rows - 1;
  while (row >= 0 && starts[row] == -1)
    row--;
  editor->*D::last_char = row < 0 ? 0 : row_end(editor, starts[row]);
}

// The width of the widest row shown, in pixels. A layout asks it several
// times over the same rows: it is kept until the rows change, the text
// changes or the next layout starts.
int longest_row(ViewEditor *editor, int advance) {
  LongView &view = long_view(editor);
  const int *starts = editor->*D::line_starts;
  const int rows = editor->*D::visible_rows;
  LongView::Widest key{view.changes,          starts,  rows, editor->*D::first_char,
                       editor->*D::last_char, advance, 0};
  if (view.widest.same_rows(key) &&
      std::equal(view.widest_starts.begin(), view.widest_starts.end(), starts) &&
      static_cast<int>(view.widest_starts.size()) == rows)
    return view.widest.width;
  for (int row = 0; row < rows; row++)
    if (starts[row] != -1)
      key.width = std::max(key.width,
                           columns_to_pixels(line_width(editor->buffer(), starts[row]), advance));
  view.widest = key;
  view.widest_starts.assign(starts, starts + rows);
  return key.width;
}

void update_horizontal_bar(ViewEditor *editor, int advance) {
  auto &area = editor->*D::area;
  int offset = editor->*D::horizontal_offset;
  int slider_max = std::max(longest_row(editor, advance), area.w + offset);
  (editor->*D::horizontal_bar)->value(offset, area.w, 0, slider_max);
}

void offset_rows(ViewEditor *editor, int top) {
  Fl_Text_Buffer *buffer = editor->buffer();
  int old_top = editor->*D::top_line;
  int delta = top - old_top;
  int rows = editor->*D::visible_rows;
  int *starts = editor->*D::line_starts;
  int &first = editor->*D::first_char;
  if (delta == 0) return;
  int last_line = old_top + rows - 1;
  if (top < old_top && top < -delta)
    first = skip_lines(buffer, 0, top - 1);
  else if (top < old_top)
    first = rewind_lines(buffer, first, -delta);
  else if (top < last_line)
    first = starts[top - old_top];
  else if (top - last_line < editor->*D::buffer_lines - top)
    first = skip_lines(buffer, starts[rows - 1], top - last_line);
  else
    first = rewind_lines(buffer, buffer->length(), editor->*D::buffer_lines - top + 1);
  if (delta < 0 && -delta < rows) {
    for (int i = rows - 1; i >= -delta; i--)
      starts[i] = starts[i + delta];
    calc_rows(editor, 0, -delta);
  } else if (delta > 0 && delta < rows) {
    for (int i = 0; i < rows - delta; i++)
      starts[i] = starts[i + delta];
    calc_rows(editor, rows - delta, rows - 1);
  } else {
    calc_rows(editor, 0, rows);
  }
  calc_last_char(editor);
  editor->*D::top_line = top;
}

int scroll_to(ViewEditor *editor, int advance, int top, int offset) {
  int rows = editor->*D::visible_rows;
  int lines = editor->*D::buffer_lines;
  if (top > lines + 3 - rows) top = lines + 3 - rows;
  if (top < 1) top = 1;
  int longest = longest_row(editor, advance);
  if (offset > longest - (editor->*D::area).w) offset = longest - (editor->*D::area).w;
  if (offset < 0) offset = 0;
  if (offset == editor->*D::horizontal_offset && top == editor->*D::top_line) return 0;
  offset_rows(editor, top);
  editor->*D::horizontal_offset = offset;
  editor->damage(FL_DAMAGE_EXPOSE);
  return 1;
}

bool position_xy(ViewEditor *editor, int advance, int pos, int *x, int *y) {
  if (pos < editor->*D::first_char || (pos > editor->*D::last_char && !(editor->*D::empty_rows)()))
    return false;
  int row;
  if (!(editor->*D::position_row)(pos, &row)) return false;
  if (row < 0 || row > editor->*D::visible_rows) return false;
  auto &area = editor->*D::area;
  *y = area.y + row * editor->*D::row_height;
  int start = (editor->*D::line_starts)[row];
  if (start == -1) {
    *x = area.x - editor->*D::horizontal_offset;
    return true;
  }
  *x = area.x + columns_to_pixels(line_column(editor->buffer(), start, pos), advance) -
       editor->*D::horizontal_offset;
  return true;
}

// The line breaks in [last, cursor), where last ends the line of the view's
// next to last row: counted from whichever end is nearer, since the number of
// line breaks before last (that row's line less one) and in the whole text
// (the display's count) are known. After a long paste the insert position
// is at its end, and the text's end is near.
int breaks_between(ViewEditor *editor, int last, int cursor) {
  Fl_Text_Buffer *buffer = editor->buffer();
  const int length = buffer->length();
  if (length - cursor >= cursor - last) return count_line_breaks(buffer, last, cursor);
  const int before_last = editor->*D::top_line + editor->*D::visible_rows - 3;
  return editor->*D::buffer_lines - count_line_breaks(buffer, cursor, length) - before_last;
}

void display_insert(ViewEditor *editor, int advance) {
  Fl_Text_Buffer *buffer = editor->buffer();
  int offset = editor->*D::horizontal_offset;
  int top = editor->*D::top_line;
  int cursor = editor->insert_position();
  int rows = editor->*D::visible_rows;
  const int *starts = editor->*D::line_starts;
  if (cursor < editor->*D::first_char) {
    top -= count_line_breaks(buffer, cursor, editor->*D::first_char);
  } else if (rows >= 2 && starts[rows - 2] != -1) {
    int last = row_end(editor, starts[rows - 2]);
    if (cursor >= last) top += breaks_between(editor, last, cursor);
  }
  int x, y;
  if (!position_xy(editor, advance, cursor, &x, &y)) {
    scroll_to(editor, advance, top, offset);
    if (!position_xy(editor, advance, cursor, &x, &y)) return;
  }
  auto &area = editor->*D::area;
  if (x > area.x + area.w)
    offset += x - (area.x + area.w);
  else if (x < area.x)
    offset += x - area.x;
  if (top != editor->*D::top_line || offset != editor->*D::horizontal_offset)
    scroll_to(editor, advance, top, offset);
}

void update_rows(ViewEditor *editor, int pos, int inserted, int deleted, int lines_inserted,
                 int lines_deleted, int *scrolled) {
  Fl_Text_Buffer *buffer = editor->buffer();
  int *starts = editor->*D::line_starts;
  int rows = editor->*D::visible_rows;
  int char_delta = inserted - deleted;
  int line_delta = lines_inserted - lines_deleted;
  int &first = editor->*D::first_char;
  *scrolled = 0;
  if (pos + deleted < first) {
    editor->*D::top_line += line_delta;
    for (int i = 0; i < rows && starts[i] != -1; i++)
      starts[i] += char_delta;
    first += char_delta;
    editor->*D::last_char += char_delta;
    return;
  }
  if (pos < first) {
    int end_row;
    if ((editor->*D::position_row)(pos + deleted, &end_row) && ++end_row < rows &&
        starts[end_row] != -1) {
      editor->*D::top_line = std::max(1, editor->*D::top_line + line_delta);
      first = rewind_lines(buffer, starts[end_row] + char_delta, end_row);
    } else if (editor->*D::top_line > editor->*D::buffer_lines + line_delta) {
      editor->*D::top_line = 1;
      first = 0;
    } else {
      first = skip_lines(buffer, 0, editor->*D::top_line - 1);
    }
    calc_rows(editor, 0, rows - 1);
    calc_last_char(editor);
    *scrolled = 1;
    return;
  }
  if (pos <= editor->*D::last_char) {
    int row;
    (editor->*D::position_row)(pos, &row);
    if (line_delta == 0) {
      for (int i = row + 1; i < rows && starts[i] != -1; i++)
        starts[i] += char_delta;
    } else if (line_delta > 0) {
      for (int i = rows - 1; i >= row + line_delta + 1; i--)
        starts[i] = starts[i - line_delta] + (starts[i - line_delta] == -1 ? 0 : char_delta);
    } else {
      for (int i = std::max(0, row + 1); i < rows + line_delta; i++)
        starts[i] = starts[i - line_delta] + (starts[i - line_delta] == -1 ? 0 : char_delta);
    }
    if (lines_inserted >= 0) calc_rows(editor, row + 1, row + lines_inserted);
    if (line_delta < 0) calc_rows(editor, rows + line_delta, rows);
    calc_last_char(editor);
    return;
  }
  if ((editor->*D::empty_rows)()) {
    int row;
    (editor->*D::position_row)(pos, &row);
    calc_rows(editor, row, row + lines_inserted);
    calc_last_char(editor);
  }
}

// The end of the line holding pos, found from the rows shown where they hold it.
int line_end_after(ViewEditor *editor, int pos) {
  const int *starts = editor->*D::line_starts;
  int rows = editor->*D::visible_rows, row;
  if (pos >= editor->*D::first_char && pos <= editor->*D::last_char &&
      (editor->*D::position_row)(pos, &row)) {
    if (row + 1 < rows && starts[row + 1] != -1 && starts[row + 1] > pos)
      return starts[row + 1] - 1;
    if (row + 1 >= rows || starts[row + 1] == -1) return editor->*D::last_char;
  }
  return line_end_at(editor->buffer(), pos);
}

} // namespace

void long_modified_cb(ViewEditor *editor, int pos, int inserted, int deleted, int restyled,
                      const char *deleted_text, int lines_inserted, int lines_deleted) {
  put_back(editor);
  LongView &view = long_view(editor);
  view.changes++;
  Fl_Text_Buffer *buffer = editor->buffer();
  view.heard = line_columns_changes(buffer);
  view.heard_length = buffer->length();
  // A change on a long line, or one that inserts a long line, may show one.
  const int advance = view.laid_out ? advance_of(editor) : 0;
  // A selection's notification may name a range it kept from before the
  // text shrank, past the text's end.
  const int at = std::min(pos, buffer->length());
  hear_joins(buffer, view.heard, pos, inserted, deleted);
  if (!advance || !(may_mislead(buffer) || shows_long_row(editor) || inserted >= LONG_ROW ||
                    line_length(buffer, line_start_at(buffer, at)) >= LONG_ROW)) {
    D::redraw_cb(pos, inserted, deleted, restyled, deleted_text, editor);
    return;
  }
  int cursor_before = editor->*D::cursor;
  if (inserted != 0 || deleted != 0) editor->*D::preferred_x = -1;
  // Every view hears the same change: its line breaks are counted once.
  static struct {
    const Fl_Text_Buffer *buffer = nullptr;
    unsigned change = 0;
    int pos = 0, inserted = 0, deleted = 0;
    int lines_inserted = 0, lines_deleted = 0;
  } counted;
  if (lines_inserted >= 0 && lines_deleted >= 0) {
    counted = {buffer, view.heard, pos, inserted, deleted, lines_inserted, lines_deleted};
  } else if (counted.buffer != buffer || counted.change != view.heard || counted.pos != pos ||
             counted.inserted != inserted || counted.deleted != deleted) {
    counted = {buffer,
               view.heard,
               pos,
               inserted,
               deleted,
               inserted == 0 ? 0 : count_line_breaks(buffer, pos, pos + inserted),
               deleted == 0 ? 0 : count_line_breaks(deleted_text, deleted)};
  }
  lines_inserted = counted.lines_inserted;
  lines_deleted = counted.lines_deleted;
  int scrolled = 0;
  if (inserted != 0 || deleted != 0)
    update_rows(editor, pos, inserted, deleted, lines_inserted, lines_deleted, &scrolled);
  editor->*D::buffer_lines += lines_inserted - lines_deleted;
  (editor->*D::update_vertical_bar)();
  update_horizontal_bar(editor, advance);
  int &cursor = editor->*D::cursor;
  if (editor->*D::cursor_hint != NO_HINT) {
    cursor = editor->*D::cursor_hint;
    editor->*D::cursor_hint = NO_HINT;
  } else if (cursor > pos) {
    cursor = cursor < pos + deleted ? pos : cursor + inserted - deleted;
  }
  editor->size(editor->w(), editor->h()); // lays the editor out: size() calls its resize
  if (!editor->visible_r()) return;
  if (scrolled) {
    editor->damage(FL_DAMAGE_EXPOSE);
    if (Fl_Text_Buffer *styles = editor->*D::style_buffer) styles->unselect();
    return;
  }
  int start = pos;
  if (cursor_before == start && cursor != start)
    start = std::min(start, buffer->prev_char_clipped(cursor_before));
  int end;
  if (lines_inserted == lines_deleted) {
    if (inserted == 0 && deleted == 0)
      end = pos + restyled;
    else
      end = buffer->next_char(line_end_after(editor, pos + inserted));
  } else {
    end = buffer->next_char(editor->*D::last_char + 1);
  }
  if (editor->*D::style_buffer) (editor->*D::extend_for_styles)(&start, &end);
  editor->redisplay_range(start, end);
}

bool long_resize(ViewEditor *editor, int x, int y, int w, int h) {
  put_back(editor);
  LongView &view = long_view(editor);
  // The text may have changed unheard (a modify callback that runs before the
  // display's lays it out): the rows are measured afresh.
  view.changes++;
  // A scroll to an insert position on a long line may show one. A layout
  // asked for before the display heard of a change (by a modify callback
  // that runs before it) finds rows that are no longer the text's lines:
  // only the toolkit's own steps are sure to handle them as it does. Such a
  // change was counted by the column index, if it heard it already, and
  // changed the text's length, unless it replaced bytes by as many.
  int advance = view.laid_out ? advance_of(editor) : 0;
  if (advance && (line_columns_changes(editor->buffer()) != view.heard ||
                  editor->buffer()->length() != view.heard_length))
    advance = 0;
  if (advance && !may_mislead(editor->buffer()) && !shows_long_row(editor) &&
      !(editor->*D::insert_hint && long_scroll(editor)))
    advance = 0;
  if (!advance) {
    // The first layout is the toolkit's: it sets the margins kept below.
    view.laid_out = true;
    return false;
  }
  // The toolkit's row height, which its own layout measures again each time.
  editor->*D::row_height = view_metrics(editor).row_height;
  auto &area = editor->*D::area;
  int row_height = editor->*D::row_height;
  Fl_Scrollbar *vertical = editor->*D::vertical_bar;
  Fl_Scrollbar *horizontal = editor->*D::horizontal_bar;
  // The margins around the text area, as the last layout left them.
  Fl_Boxtype box = editor->box();
  int inner_x = editor->x() + Fl::box_dx(box), inner_y = editor->y() + Fl::box_dy(box);
  int inner_w = editor->w() - Fl::box_dw(box), inner_h = editor->h() - Fl::box_dh(box);
  int bar = editor->scrollbar_width();
  int left = area.x - inner_x, top_margin = area.y - inner_y;
  int right = inner_w - left - area.w - (vertical->visible() ? bar : 0);
  int bottom = inner_h - top_margin - area.h - (horizontal->visible() ? bar : 0);

  editor->set_box(x, y, w, h);
  inner_x = x + Fl::box_dx(box), inner_y = y + Fl::box_dy(box);
  inner_w = w - Fl::box_dw(box), inner_h = h - Fl::box_dh(box);
  area.x = inner_x + left;
  area.y = inner_y + top_margin;
  area.w = inner_w - left - right;
  area.h = inner_h - top_margin - bottom;
  bool vertical_was = vertical->visible(), horizontal_was = horizontal->visible();
  vertical->clear_visible();
  horizontal->clear_visible();
  int &rows = editor->*D::visible_rows;
  for (bool again = true; again;) {
    again = false;
    int need = std::max(1, (area.h + row_height - 1) / row_height);
    if (rows != need) {
      rows = need;
      delete[](editor->*D::line_starts);
      editor->*D::line_starts = new int[need];
    }
    calc_rows(editor, 0, rows);
    calc_last_char(editor);
    if (bar) {
      if (editor->*D::buffer_lines >= rows - 1) {
        vertical->set_visible();
        area.x = inner_x + left;
        area.w = inner_w - bar - left - right;
        vertical->position(inner_x + inner_w - bar, area.y - top_margin);
        vertical->size(bar, area.h + top_margin + bottom);
      }
      if (vertical->visible() || longest_row(editor, advance) > area.w) {
        if (!horizontal->visible()) {
          horizontal->set_visible();
          again = true;
        }
        area.h = inner_h - top_margin - bottom - bar;
        horizontal->position(area.x - left, inner_y + inner_h - bar);
        horizontal->size(area.w + left + right, bar);
      }
    }
  }
  int &top_hint = editor->*D::top_line_hint;
  int &offset_hint = editor->*D::offset_hint;
  if (top_hint != editor->*D::top_line || offset_hint != editor->*D::horizontal_offset)
    scroll_to(editor, advance, top_hint, offset_hint);
  if (editor->*D::buffer_lines < rows || editor->buffer()->length() == 0)
    scroll_to(editor, advance, 1, editor->*D::horizontal_offset);
  else
    while (rows >= 2 && (editor->*D::line_starts)[rows - 2] == -1 &&
           scroll_to(editor, advance, editor->*D::top_line - 1, editor->*D::horizontal_offset)) {
    }
  if (editor->*D::insert_hint) display_insert(editor, advance);
  int max_offset = std::max(0, longest_row(editor, advance) - area.w);
  if (editor->*D::horizontal_offset > max_offset) scroll_to(editor, advance, top_hint, max_offset);
  top_hint = editor->*D::top_line;
  offset_hint = editor->*D::horizontal_offset;
  editor->*D::insert_hint = 0;
  if (horizontal_was != !!horizontal->visible() || vertical_was != !!vertical->visible())
    editor->redraw();
  (editor->*D::update_vertical_bar)();
  update_horizontal_bar(editor, advance);
  return true;
}

// A press or a drag on a row whose line ends with a stray byte that leads the
// toolkit over its line break (leads_over_line_break). The toolkit finds the
// place under the mouse by the length that byte announces: from its right
// half, or past the row's end, it gives a place beyond the line break, in the
// next line; and a double or triple press anywhere on the row picks a word
// or a line on into the next, stepping over the line break from that byte.
// Heard before the toolkit handles the event: the row, and for a double or
// triple press at that byte or past it, the mouse's x moved to the byte's
// left edge (the word or line picked is the same). After it: a place the
// toolkit gave beyond the line break, up to the farthest that byte reaches,
// is the line's end; a word picked ends at the line break, a line after it.
void hear_row_press(ViewEditor *editor, LongView &view, int event, int x, int start, int end,
                    int advance) {
  Fl_Text_Buffer *buffer = editor->buffer();
  if (end >= buffer->length() || !leads_over_line_break(buffer, std::max(start, end - 5), end))
    return;
  int lead = std::max(start, end - 5);
  while (lead < end && !leads_over_line_break(buffer, lead, lead + 1))
    lead++;
  view.row_start = start;
  view.row_end = end;
  view.row_reach = lead + fl_utf8len1(buffer->byte_at(lead));
  view.row_clicks = event == FL_PUSH ? Fl::event_clicks() : 0;
  if (view.row_clicks == 0) return;
  // On a long row the x of a position comes from its column, with advance.
  const int width =
      advance ? columns_to_pixels(line_column(buffer, start, lead), advance)
              : (editor->*D::handle_row)(D::ROW_WIDTH, start, lead - start, 0, 0, 0, 0, 0, INT_MAX);
  const int left = (editor->*D::area).x - editor->*D::horizontal_offset + width;
  if (x >= left && left >= (editor->*D::area).x) {
    view.event_x = x;
    Fl::e_x = left;
  }
}

void mend_row_press(ViewEditor *editor, LongView &view, int event) {
  Fl_Text_Buffer *buffer = editor->buffer();
  const int end = view.row_end;
  view.row_end = -1;
  const int cursor = editor->insert_position();
  // A drag back takes the character after the place: one more step.
  int to = cursor > end && cursor <= buffer->next_char(view.row_reach) ? end : cursor;
  int start, stop;
  if (buffer->selection_position(&start, &stop)) {
    // A word picked ends at the line break, a line picked after it.
    const int limit = view.row_clicks >= 2 ? end + 1 : end;
    if (view.row_clicks > 0 && start > end) {
      // Picked wholly in the next line, from past the row's end: the line
      // break is the word there, as on any line.
      start = view.row_clicks >= 2                          ? view.row_start
              : end > 0 && buffer->byte_at(end - 1) == '\r' ? end - 1
                                                            : end;
      stop = end + 1;
      to = stop;
    } else if (view.row_clicks > 0 && start <= end && stop > limit) {
      if (cursor == stop) to = limit;
      stop = limit;
    }
    if (stop == cursor) stop = std::min(stop, to);
    if (start == cursor) start = std::min(start, to);
    if (start < stop)
      buffer->select(start, stop);
    else
      buffer->unselect();
  }
  if (to == cursor) return;
  int &anchor = editor->*D::selection_anchor;
  if (event == FL_PUSH && anchor == cursor) anchor = to;
  editor->insert_position(to);
}

// A press or a drag on a row: as hear_row_press and mend_row_press have it,
// and on a long row the row's start, for the toolkit, a tab stop near the
// mouse.
void long_mouse(ViewEditor *editor, int event) {
  LongView *view = editor->long_view.get();
  if (event == FL_PUSH || event == FL_DRAG) {
    if (!view || !view->laid_out || view->pressed || !editor->buffer() || editor->toolkit_layout)
      return;
    view->row_event = event;
    auto &area = editor->*D::area;
    int x = Fl::event_x(), y = Fl::event_y();
    if (x < area.x || x >= area.x + area.w || y < area.y || y >= area.y + area.h) return;
    int row = (y - area.y) / editor->*D::row_height;
    int rows = editor->*D::visible_rows;
    if (row >= rows) row = rows - 1;
    int *starts = editor->*D::line_starts;
    int start = starts[row];
    int end = row + 1 < rows && starts[row + 1] != -1 ? starts[row + 1] - 1 : editor->*D::last_char;
    if (start < 0) return;
    Fl_Text_Buffer *buffer = editor->buffer();
    const bool long_row = end - start >= LONG_ROW;
    const int advance = long_row || may_mislead(buffer) ? advance_of(editor) : 0;
    if (!advance) {
      if (!long_row) hear_row_press(editor, *view, event, x, start, end, 0);
      return;
    }
    const int offset = editor->*D::horizontal_offset;
    const int tab = buffer->tab_distance();
    // The toolkit finds the place under the mouse from the row's start, on a
    // long row from a tab stop two tabs or more left of the mouse, stepping
    // through the characters by the lengths their first bytes announce: over
    // a tab, it would miss the place. Then the row starts, for it, at the
    // place under the mouse by the row's columns.
    auto tab_stop_left = [&](int at_x) {
      const int column = std::max(0, (at_x - area.x + offset) / advance - 2 * tab);
      return line_position(buffer, start, column - column % tab);
    };
    const int from = long_row ? tab_stop_left(x) : start;
    const int near = place_at(buffer, start, static_cast<long long>(x) - area.x + offset, advance);
    const bool exact = may_mislead(buffer) && leads_over_tab(buffer, from, std::min(end, near + 1));
    if (!long_row && !exact) {
      hear_row_press(editor, *view, event, x, start, end, 0);
      return;
    }
    hear_row_press(editor, *view, event, x, start, end, advance);
    x = Fl::event_x();
    view->pressed = true;
    view->pressed_row = row;
    view->pressed_start = start;
    view->pressed_offset = offset;
    if (exact) {
      starts[row] = place_at(buffer, start, static_cast<long long>(x) - area.x + offset, advance);
      editor->*D::horizontal_offset = area.x - x;
    } else {
      starts[row] = tab_stop_left(x);
      editor->*D::horizontal_offset =
          offset - columns_to_pixels(line_column(buffer, start, starts[row]), advance);
    }
  } else if (event == FL_NO_EVENT) {
    put_back(editor);
    if (!view) return;
    if (view->event_x >= 0) Fl::e_x = view->event_x;
    view->event_x = -1;
    if (view->row_end >= 0) mend_row_press(editor, *view, view->row_event);
  }
}

void long_key(ViewEditor *editor, int key) {
  if (key != FL_Up && key != FL_Down && key != FL_Page_Up && key != FL_Page_Down) return;
  LongView *view = editor->long_view.get();
  if (!view || !view->laid_out || editor->*D::preferred_x >= 0) return;
  int advance = advance_of(editor);
  if (!advance) return;
  Fl_Text_Buffer *buffer = editor->buffer();
  int cursor = editor->insert_position(), row;
  int start = (editor->*D::position_row)(cursor, &row) ? (editor->*D::line_starts)[row]
                                                       : line_start_at(buffer, cursor);
  if (start < 0) return;
  editor->*D::preferred_x = columns_to_pixels(line_column(buffer, start, cursor), advance);
}

int long_place_at(ViewEditor *editor, int line_start, int x) {
  const LongView *view = editor->long_view.get();
  if (!view || !view->laid_out || !editor->buffer() || !may_mislead(editor->buffer())) return -1;
  const int advance = advance_of(editor);
  return advance ? place_at(editor->buffer(), line_start, x, advance) : -1;
}

bool long_draw_begin(ViewEditor *editor) {
  put_back(editor);
  // The rows first: the advance, measured once per font, is not needed to
  // draw short rows (a start-up with no long line never measures it).
  Fl_Text_Buffer *buffer = editor->buffer();
  const bool misled =
      buffer && may_mislead(buffer) && editor->long_view && editor->long_view->laid_out;
  if (!misled && !shows_long_row(editor)) return false;
  int advance = advance_of(editor);
  if (!advance) return false;
  LongView &view = long_view(editor);
  Fl_Text_Buffer *styles = editor->*D::style_buffer;
  const int rows = editor->*D::visible_rows;
  const int *starts = editor->*D::line_starts;
  const int offset = editor->*D::horizontal_offset;
  const int tab = buffer->tab_distance();
  auto &area = editor->*D::area;
  // Every row from the same tab stop on, so that the toolkit finds the tabs
  // where they are, two columns or more left of the view; up to two columns
  // past its right edge or more, the copy ending before the first character
  // that reaches past a column a tab beyond. A glyph next to an edge may
  // reach over it.
  int left_column = std::max(0, offset / advance - 2);
  int from_column = left_column - left_column % tab;
  int to_column = (offset + area.w) / advance + 2 + tab;

  struct Slice {
    int from, to, end, at; // the bytes copied, the row's end, where they went
  };
  std::vector<Slice> slices;
  slices.reserve(rows);
  view.text.clear();
  view.style_text.clear();
  view.window_starts.assign(rows, -1);
  view.window_strays.clear();
  BufferPieces text = buffer_pieces(buffer);
  BufferPieces style_text = styles ? buffer_pieces(styles) : BufferPieces{};
  auto append = [](std::string &out, const BufferPieces &from, int start, int end) {
    each_run(from, start, end, [&](const char *bytes, int n, int) { out.append(bytes, n); });
  };
  int window_last = 0;
  for (int row = 0; row < rows && starts[row] != -1; row++) {
    int start = starts[row];
    int end = row + 1 < rows && starts[row + 1] != -1 ? starts[row + 1] - 1 : editor->*D::last_char;
    // From column 0, the row's first byte: line_position passes the stray
    // continuation bytes that begin a row, which take no column there.
    const int from = from_column == 0 ? start : line_position(buffer, start, from_column);
    Slice slice{from, line_position(buffer, start, to_column), end,
                static_cast<int>(view.text.size())};
    view.window_starts[row] = slice.at;
    append(view.text, text, slice.from, slice.to);
    if (styles) append(view.style_text, style_text, slice.from, slice.to);
    if (misled)
      spell_strays(buffer, view.text, styles ? &view.style_text : nullptr, slice.at, slice.from,
                   view.window_strays);
    window_last = static_cast<int>(view.text.size());
    // Each row ends with a line break, even the last line of the text: a
    // selection may reach past the text's end (the toolkit selects a last
    // line with no line break so), and the row is then filled as selected.
    view.text += '\n';
    if (styles) {
      char style = 'A';
      if (slice.to == end && end < styles->length()) style = styles->byte_at(end);
      view.style_text += style;
    }
    slices.push_back(slice);
  }
  // Where a position of the text lies in the copy.
  auto place = [&](int pos) {
    if (slices.empty() || pos < starts[0]) return 0;
    int row = static_cast<int>(slices.size()) - 1;
    while (row > 0 && starts[row] > pos)
      row--;
    const Slice &slice = slices[row];
    if (pos > slice.end && row == static_cast<int>(slices.size()) - 1)
      return static_cast<int>(view.text.size());
    const int at = std::min(std::max(pos, slice.from), slice.to);
    const std::vector<int> &strays = view.window_strays;
    const auto first = std::lower_bound(strays.begin(), strays.end(), slice.from);
    const int spelled = static_cast<int>(std::lower_bound(first, strays.end(), at) - first);
    return slice.at + at - slice.from + spelled;
  };
  for (char &c : view.text)
    if (c == '\0') c = ' ';
  view.window.tab_distance(tab);
  view.window.text(view.text.c_str());
  if (styles) view.window_styles.text(view.style_text.c_str());
  auto carry_selection = [&](const Fl_Text_Selection *from,
                             void (Fl_Text_Buffer::*select)(int, int),
                             void (Fl_Text_Buffer::*unselect)()) {
    if (from->selected())
      (view.window.*select)(place(from->start()), place(from->end()));
    else
      (view.window.*unselect)();
  };
  carry_selection(buffer->primary_selection(), &Fl_Text_Buffer::select, &Fl_Text_Buffer::unselect);
  carry_selection(buffer->secondary_selection(), &Fl_Text_Buffer::secondary_select,
                  &Fl_Text_Buffer::secondary_unselect);
  carry_selection(buffer->highlight_selection(), &Fl_Text_Buffer::highlight,
                  &Fl_Text_Buffer::unhighlight);

  // The view's state, put back after the toolkit has drawn the copy.
  const int cursor = editor->*D::cursor;
  view.drawn = {
      buffer, styles, editor->*D::line_starts, editor->*D::first_char, editor->*D::last_char,
      offset, cursor, editor->*D::cursor_on};
  int window_cursor = -1;
  for (size_t row = 0; row < slices.size(); row++)
    if (cursor >= starts[row] && cursor <= slices[row].end && cursor >= slices[row].from &&
        cursor <= slices[row].to)
      window_cursor = place(cursor);
  auto place_range = [&](int Fl_Text_Display::*start, int Fl_Text_Display::*end) {
    if (editor->*start < 0 || editor->*end < 0) return;
    editor->*start = place(editor->*start);
    editor->*end = place(editor->*end);
  };
  place_range(D::damage_start, D::damage_end);
  place_range(D::damage2_start, D::damage2_end);
  editor->*D::text_buffer = &view.window;
  editor->*D::style_buffer = styles ? &view.window_styles : nullptr;
  editor->*D::line_starts = view.window_starts.data();
  editor->*D::first_char = 0;
  editor->*D::last_char = window_last;
  editor->*D::horizontal_offset = offset - columns_to_pixels(from_column, advance);
  editor->*D::cursor = window_cursor < 0 ? 0 : window_cursor;
  if (window_cursor < 0) editor->*D::cursor_on = 0;
  return true;
}

void long_draw_end(ViewEditor *editor) {
  const LongView::Drawn &drawn = editor->long_view->drawn;
  editor->*D::text_buffer = drawn.buffer;
  editor->*D::style_buffer = drawn.styles;
  editor->*D::line_starts = drawn.starts;
  editor->*D::first_char = drawn.first;
  editor->*D::last_char = drawn.last;
  editor->*D::horizontal_offset = drawn.offset;
  editor->*D::cursor = drawn.cursor;
  editor->*D::cursor_on = drawn.cursor_on;
  editor->*D::damage_start = editor->*D::damage_end = -1;
  editor->*D::damage2_start = editor->*D::damage2_end = -1;
}
