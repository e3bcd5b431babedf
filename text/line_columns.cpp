#include "text/line_columns.h"

#include "text/buffer_access.h"
#include "text/line_search.h"

#include <FL/Fl_Text_Buffer.H>
#include <string.h>

#include <algorithm>
#include <vector>

namespace {

constexpr int scanned_bytes = 16 * 1024; // lines up to this long are scanned, never indexed
constexpr int segment_bytes = 4 * 1024;  // the distance between checkpoints, about
constexpr int kept_lines = 64;           // indexed lines kept, more than a tall view shows

struct Checkpoint {
  int offset; // from the line start: 0, a byte that begins a character, or the line end
  int column; // line_column there
};

struct LineIndex {
  Fl_Text_Buffer *buffer;
  int start;                           // the line start, kept in step by line_columns_changed
  int tab;                             // the tab distance the columns were counted with
  unsigned long used;                  // the query clock when last used
  std::vector<Checkpoint> checkpoints; // {0, 0} first, {length, width} last
  std::vector<char> tabs;              // per segment between two checkpoints: holds a '\t'
  int unqueried;                       // changes kept in step with since the last query
};

// A line changed this many times with no query between is dropped rather than
// kept in step: a long series of changes nobody looks at (Replace All on the
// line) then costs one index of the line at the next query, not a segment per
// change.
constexpr int kept_unqueried = 8;

std::vector<LineIndex> indexes; // at most kept_lines, in no order
unsigned long query_clock;      // counts the queries that use an index

// The columns a tab takes, at least one.
int tab_width(const Fl_Text_Buffer *buffer) { return std::max(1, buffer->tab_distance()); }

bool continuation(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

char byte_in(const BufferPieces &text, int pos) {
  return pos < text.first_length ? text.first[pos] : text.second[pos - text.first_length];
}

// The column after one byte of a line at column.
int column_after(char byte, int column, int tab) {
  if (byte == '\t') return (column / tab + 1) * tab;
  return column + (static_cast<signed char>(byte) > -65); // all but continuation bytes
}

// The column after bytes[0, n) of a line, started at column; sets *has_tab
// when they hold a tab. Blocks of fixed length with no tab are counted with no
// branch, which the compiler makes vector code; a block with a tab goes a byte
// at a time. The counts are int on purpose: with unsigned char counts, GCC 12.2
// at -O3 (its SLP vectorizer) miscompiles this loop, giving 1445 columns for
// 101 ASCII bytes; LineColumnsTest.EveryLengthCountsItsCharacters holds it.
int run_columns(const char *bytes, int n, int column, int tab, bool *has_tab) {
  int i = 0;
  for (; i + 16 <= n; i += 16) {
    int starts = 0, tabs = 0;
    for (int j = 0; j < 16; j++) {
      starts += static_cast<signed char>(bytes[i + j]) > -65;
      tabs |= bytes[i + j] == '\t';
    }
    if (!tabs) {
      column += starts;
      continue;
    }
    *has_tab = true;
    for (int j = 0; j < 16; j++)
      column = column_after(bytes[i + j], column, tab);
  }
  for (; i < n; i++) {
    *has_tab = *has_tab || bytes[i] == '\t';
    column = column_after(bytes[i], column, tab);
  }
  return column;
}

// The column at to, walking the line's bytes [from, to) from column.
int columns_between(const BufferPieces &text, int from, int to, int column, int tab,
                    bool *has_tab) {
  each_run(text, from, to, [&](const char *bytes, int n, int) {
    column = run_columns(bytes, n, column, tab, has_tab);
  });
  return column;
}

// The last position in [from, to] that begins a character, or is to, whose
// column is at most column, walking the line's bytes from from at column
// start_column; from when none is.
int position_between(const BufferPieces &text, int from, int to, int start_column, int column,
                     int tab) {
  int at = start_column; // the column at the byte being looked at
  int best = from;
  bool over = false;
  each_run(text, from, to, [&](const char *bytes, int n, int first) {
    for (int i = 0; i < n && !over; i++) {
      if (continuation(bytes[i])) continue;
      if (at > column) {
        over = true;
        break;
      }
      best = first + i;
      at = bytes[i] == '\t' ? (at / tab + 1) * tab : at + 1;
    }
  });
  return over || at > column ? best : to;
}

// The end of the line from start when it is at most scanned_bytes long, else -1.
int short_line_end(const BufferPieces &text, int start) {
  int length = text.first_length + text.second_length;
  int limit = std::min(length, start + scanned_bytes);
  int end = -1;
  each_run(text, start, limit, [&](const char *bytes, int n, int first) {
    if (end >= 0) return;
    if (const void *found = memchr(bytes, '\n', n))
      end = first + static_cast<int>(static_cast<const char *>(found) - bytes);
  });
  if (end < 0 && limit == length) end = length;
  return end;
}

bool holds_newline(const BufferPieces &text, int from, int to) {
  bool found = false;
  each_run(text, from, to,
           [&](const char *bytes, int n, int) { found = found || memchr(bytes, '\n', n); });
  return found;
}

// Counts the line from start over the offsets [from, to), from column, in
// segments: while at least two segments' worth remain, a checkpoint goes at the
// first character start from segment_bytes on. Appends the inner checkpoints
// to points and each segment's tab flag to tabs; returns the column at to.
int scan_segments(const BufferPieces &text, int start, int from, int to, int column, int tab,
                  std::vector<Checkpoint> &points, std::vector<char> &tabs) {
  for (;;) {
    int cut = to;
    if (to - from >= 2 * segment_bytes) {
      cut = from + segment_bytes;
      while (cut < to && continuation(byte_in(text, start + cut)))
        cut++;
    }
    bool has_tab = false;
    column = columns_between(text, start + from, start + cut, column, tab, &has_tab);
    tabs.push_back(has_tab);
    if (cut == to) return column;
    points.push_back({cut, column});
    from = cut;
  }
}

// The changes told of each buffer, followed or not.
struct Heard {
  const Fl_Text_Buffer *buffer;
  unsigned changes;
};
std::vector<Heard> heard;

void count_change(const Fl_Text_Buffer *buffer) {
  for (Heard &h : heard)
    if (h.buffer == buffer) {
      h.changes++;
      return;
    }
  heard.push_back({buffer, 1});
}

// The buffers whose changes this module is told of, between line_columns_follow
// and line_columns_forget: only their lines are indexed.
std::vector<const Fl_Text_Buffer *> followed;

bool is_followed(const Fl_Text_Buffer *buffer) {
  return std::find(followed.begin(), followed.end(), buffer) != followed.end();
}

void drop_buffer(Fl_Text_Buffer *buffer) {
  indexes.erase(std::remove_if(indexes.begin(), indexes.end(),
                               [&](const LineIndex &line) { return line.buffer == buffer; }),
                indexes.end());
}

// The index of the line from start, counted now.
LineIndex build(Fl_Text_Buffer *buffer, const BufferPieces &text, int start) {
  LineIndex line{buffer, start, tab_width(buffer), 0, {{0, 0}}, {}, 0};
  int length = line_end_at(buffer, start) - start;
  int width = scan_segments(text, start, 0, length, 0, line.tab, line.checkpoints, line.tabs);
  line.checkpoints.push_back({length, width});
  return line;
}

// The index of the line from start if it is long, made if need be; null for
// a short line, whose end then goes in *end.
LineIndex *find_index(Fl_Text_Buffer *buffer, const BufferPieces &text, int start, int *end) {
  for (LineIndex &line : indexes)
    if (line.buffer == buffer && line.start == start) {
      if (line.tab != tab_width(buffer)) {
        drop_buffer(buffer);
        break;
      }
      line.used = ++query_clock;
      line.unqueried = 0;
      return &line;
    }
  *end = short_line_end(text, start);
  if (*end >= 0) return nullptr;
  if (!is_followed(buffer)) {
    // Nothing would keep an index in step: the line is scanned whole.
    *end = line_end_at(buffer, start);
    return nullptr;
  }
  if (indexes.size() >= static_cast<size_t>(kept_lines))
    indexes.erase(
        std::min_element(indexes.begin(), indexes.end(),
                         [](const LineIndex &a, const LineIndex &b) { return a.used < b.used; }));
  indexes.push_back(build(buffer, text, start));
  indexes.back().used = ++query_clock;
  return &indexes.back();
}

// Keeps line in step with a change at offset off of it that inserted inserted
// bytes and deleted deleted, none of them a '\n'.
void update_line(LineIndex &line, const BufferPieces &text, int off, int inserted, int deleted) {
  static std::vector<Checkpoint> points; // the rescan's checkpoints, reused
  static std::vector<char> tabs;
  std::vector<Checkpoint> &checkpoints = line.checkpoints;
  auto by_offset = [](const Checkpoint &c, int offset) { return c.offset < offset; };
  // The rescan runs from the last checkpoint before the change, whose byte is
  // left, to the first one after the deleted bytes.
  int a = std::max(
      0, static_cast<int>(std::lower_bound(checkpoints.begin(), checkpoints.end(), off, by_offset) -
                          checkpoints.begin()) -
             1);
  int b = static_cast<int>(
      std::lower_bound(checkpoints.begin() + a + 1, checkpoints.end(), off + deleted, by_offset) -
      checkpoints.begin());
  int shift = inserted - deleted;
  int last = static_cast<int>(checkpoints.size()) - 1;
  if (checkpoints[b].offset + shift - checkpoints[a].offset < segment_bytes / 4 && b < last) b++;
  Checkpoint old_end = checkpoints[b];
  points.clear();
  tabs.clear();
  int column = scan_segments(text, line.start, checkpoints[a].offset, old_end.offset + shift,
                             checkpoints[a].column, line.tab, points, tabs);
  checkpoints.erase(checkpoints.begin() + a + 1, checkpoints.begin() + b);
  checkpoints.insert(checkpoints.begin() + a + 1, points.begin(), points.end());
  line.tabs.erase(line.tabs.begin() + a, line.tabs.begin() + b);
  line.tabs.insert(line.tabs.begin() + a, tabs.begin(), tabs.end());
  int k = a + 1 + static_cast<int>(points.size());
  checkpoints[k] = {old_end.offset + shift, column};
  // Later columns move by the same delta up to the first tab, whose segment is
  // counted again. A tab ends at the next multiple t of the tab distance, so
  // the delta after it is a multiple of t; and from c + n*t a tab ends at
  // next(c) + n*t, so a multiple of t carries unchanged to the line's end.
  int delta = column - old_end.column;
  last = static_cast<int>(checkpoints.size()) - 1;
  for (; k < last; k++) {
    Checkpoint &next = checkpoints[k + 1];
    next.offset += shift;
    if (delta % line.tab != 0 && line.tabs[k]) {
      bool has_tab = false;
      int counted =
          columns_between(text, line.start + checkpoints[k].offset, line.start + next.offset,
                          checkpoints[k].column, line.tab, &has_tab);
      delta = counted - next.column;
    }
    next.column += delta;
  }
}

} // namespace

void line_columns_changed(Fl_Text_Buffer *buffer, int pos, int inserted, int deleted,
                          const char *deleted_text) {
  if (inserted == 0 && deleted == 0) return;
  count_change(buffer);
  if (std::none_of(indexes.begin(), indexes.end(),
                   [&](const LineIndex &line) { return line.buffer == buffer; }))
    return;
  BufferPieces text = buffer_pieces(buffer);
  int tab = tab_width(buffer);
  bool newline = (deleted > 0 && (!deleted_text || memchr(deleted_text, '\n', deleted))) ||
                 holds_newline(text, pos, pos + inserted);
  int shift = inserted - deleted;
  for (size_t i = 0; i < indexes.size();) {
    LineIndex &line = indexes[i];
    int end = line.buffer == buffer ? line.start + line.checkpoints.back().offset : 0;
    if (line.buffer != buffer || pos > end) {
      i++;
    } else if (line.tab != tab || (newline && pos + deleted >= line.start)) {
      indexes.erase(indexes.begin() + i);
    } else if (pos + deleted < line.start) {
      line.start += shift;
      i++;
    } else if (++line.unqueried > kept_unqueried) {
      indexes.erase(indexes.begin() + i);
    } else {
      update_line(line, text, pos - line.start, inserted, deleted);
      i++;
    }
  }
}

int line_column(Fl_Text_Buffer *buffer, int line_start, int pos) {
  BufferPieces text = buffer_pieces(buffer);
  bool has_tab = false;
  int end;
  LineIndex *line = find_index(buffer, text, line_start, &end);
  if (!line) return columns_between(text, line_start, pos, 0, tab_width(buffer), &has_tab);
  const std::vector<Checkpoint> &checkpoints = line->checkpoints;
  int off = std::clamp(pos - line_start, 0, checkpoints.back().offset);
  const Checkpoint &from =
      *(std::upper_bound(checkpoints.begin(), checkpoints.end(), off,
                         [](int offset, const Checkpoint &c) { return offset < c.offset; }) -
        1);
  return columns_between(text, line_start + from.offset, line_start + off, from.column, line->tab,
                         &has_tab);
}

int line_position(Fl_Text_Buffer *buffer, int line_start, int column) {
  if (column < 0) return line_start;
  BufferPieces text = buffer_pieces(buffer);
  int end;
  LineIndex *line = find_index(buffer, text, line_start, &end);
  if (!line) return position_between(text, line_start, end, 0, column, tab_width(buffer));
  const std::vector<Checkpoint> &checkpoints = line->checkpoints;
  if (column >= checkpoints.back().column) return line_start + checkpoints.back().offset;
  auto after = std::upper_bound(checkpoints.begin(), checkpoints.end(), column,
                                [](int wanted, const Checkpoint &c) { return wanted < c.column; });
  return position_between(text, line_start + after[-1].offset, line_start + after->offset,
                          after[-1].column, column, line->tab);
}

int line_width(Fl_Text_Buffer *buffer, int line_start) {
  BufferPieces text = buffer_pieces(buffer);
  bool has_tab = false;
  int end;
  LineIndex *line = find_index(buffer, text, line_start, &end);
  if (!line) return columns_between(text, line_start, end, 0, tab_width(buffer), &has_tab);
  return line->checkpoints.back().column;
}

int line_length(Fl_Text_Buffer *buffer, int line_start) {
  BufferPieces text = buffer_pieces(buffer);
  int end;
  LineIndex *line = find_index(buffer, text, line_start, &end);
  return line ? line->checkpoints.back().offset : end - line_start;
}

unsigned line_columns_changes(const Fl_Text_Buffer *buffer) {
  for (const Heard &h : heard)
    if (h.buffer == buffer) return h.changes;
  return 0;
}

void line_columns_follow(Fl_Text_Buffer *buffer) {
  if (!is_followed(buffer)) followed.push_back(buffer);
}

void line_columns_forget(Fl_Text_Buffer *buffer) {
  drop_buffer(buffer);
  followed.erase(std::remove(followed.begin(), followed.end(), buffer), followed.end());
}
