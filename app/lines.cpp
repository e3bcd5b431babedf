#include "app/lines.h"

#include "app/dialogs.h"
#include "app/memory_check.h"
#include "app/undo.h"
#include "styling/style_buffer.h"
#include "text/line_ends.h"
#include "text/line_search.h"
#include "text/view_editor.h"

#include <FL/Fl_Text_Buffer.H>
#include <FL/Fl_Text_Editor.H>

#include <stdlib.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr long LINE_MAX = 0x7fffffff; // beyond any text: the last line

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// The positive whole number that text holds, blanks around it aside, clamped
// to LINE_MAX; 0 when it holds anything else.
long parse_line_number(const char *text) {
  while (is_blank(*text))
    text++;
  long n = 0;
  bool digits = false;
  for (; *text >= '0' && *text <= '9'; text++) {
    digits = true;
    n = n * 10 + (*text - '0');
    if (n > LINE_MAX) n = LINE_MAX;
  }
  while (is_blank(*text))
    text++;
  return digits && *text == '\0' ? n : 0;
}

// The lines a selection covers, for Tab and Shift+Tab.
struct LineBlock {
  int start = 0;                // the first line's start
  int end = 0;                  // where the selection ends
  bool cursor_at_start = false; // the cursor was at the selection's start
  std::vector<int> lines;       // the starts of the lines covered, from start, all < end
};

// The lines the selection covers when it holds a line break; false otherwise.
bool selected_lines(Fl_Text_Editor *editor, LineBlock *block) {
  Fl_Text_Buffer *buffer = editor->buffer();
  int start, end;
  if (!buffer->selection_position(&start, &end) || line_end_at(buffer, start) >= end) return false;
  block->start = line_start_at(buffer, start);
  block->end = end;
  block->cursor_at_start = editor->insert_position() == start;
  for (int p = block->start; p < end; p = line_end_at(buffer, p) + 1)
    block->lines.push_back(p);
  return true;
}

// The blanks Shift+Tab takes from the line starting at line: one tab, or up
// to a tab's width of spaces.
int removable_blanks(Fl_Text_Buffer *buffer, int line) {
  const int length = buffer->length();
  if (line < length && buffer->byte_at(line) == '\t') return 1;
  int n = 0;
  while (n < buffer->tab_distance() && line + n < length && buffer->byte_at(line + n) == ' ')
    n++;
  return n;
}

// Replaces the text from start to end by what build makes of its bytes, as
// one change and one step, when the memory for it can be had; false when not.
template <typename F> bool rebuild(Fl_Text_Buffer *buffer, int start, int end, F build) {
  ChangeSize change;
  change.removed = end - start;
  change.inserted = 2LL * (end - start) + 1;
  change.history = end - start;
  if (!memory_for_change(change)) {
    show_alert("Not enough memory to indent.");
    return false;
  }
  char *old = buffer->text_range(start, end);
  std::string text;
  build(old, &text);
  free(old);
  if (!size_allowed(static_cast<long long>(buffer->length()) - (end - start) +
                    static_cast<long long>(text.size())))
    return false;
  UndoStep step;
  buffer->replace(start, end, text.c_str());
  return true;
}

// Selects the block's lines, from start to the selection's end moved to end,
// and puts the cursor at the end it was at.
void select_block(Fl_Text_Editor *editor, const LineBlock &block, int end) {
  editor->buffer()->select(block.start, end);
  editor->insert_position(block.cursor_at_start ? block.start : end);
  editor->show_insert_position();
}

// Puts a tab before each line of the block.
void indent(Fl_Text_Editor *editor, const LineBlock &block) {
  Fl_Text_Buffer *buffer = editor->buffer();
  const int start = block.start, end = block.end;
  const bool done = rebuild(buffer, start, end, [&](const char *old, std::string *text) {
    text->reserve(end - start + block.lines.size());
    int from = start;
    for (int line : block.lines) {
      text->append(old + (from - start), line - from);
      *text += '\t';
      from = line;
    }
    text->append(old + (from - start), end - from);
  });
  if (done) select_block(editor, block, end + static_cast<int>(block.lines.size()));
}

// Takes the removable blanks from each line of the block; returns how many
// of them lay before the block's end, or -1 when nothing changed.
int unindent(Fl_Text_Editor *editor, const LineBlock &block) {
  Fl_Text_Buffer *buffer = editor->buffer();
  std::vector<int> blanks;
  int before_end = 0;
  for (int line : block.lines) {
    blanks.push_back(removable_blanks(buffer, line));
    before_end += std::min(blanks.back(), std::max(0, block.end - line));
  }
  // The last line's blanks may reach past the selection's end.
  const int start = block.start;
  const int end = std::max(block.end, block.lines.back() + blanks.back());
  bool any = false;
  for (int n : blanks)
    any |= n > 0;
  if (!any) return -1;
  const bool done = rebuild(buffer, start, end, [&](const char *old, std::string *text) {
    text->reserve(end - start);
    int from = start;
    for (size_t i = 0; i < block.lines.size(); i++) {
      text->append(old + (from - start), block.lines[i] - from);
      from = block.lines[i] + blanks[i];
    }
    text->append(old + (from - start), end - from);
  });
  return done ? before_end : -1;
}

// The selection, if any, taken out, with the cursor where it began, as a key
// typed over it does.
void take_out_selection(Fl_Text_Editor *editor) {
  int start, end;
  if (editor->buffer()->selection_position(&start, &end)) {
    editor->buffer()->remove_selection();
    editor->insert_position(start);
  }
}

// Text typed at the cursor, brought into view and announced as a key's is.
void type_in(Fl_Text_Editor *editor, const char *text) {
  editor->insert(text);
  editor->show_insert_position();
  editor->set_changed();
  if (editor->when() & FL_WHEN_CHANGED) editor->do_callback();
}

} // namespace

void go_to_line(Fl_Text_Editor *editor, long n) {
  Fl_Text_Buffer *buffer = editor->buffer();
  const int length = buffer->length();
  // A line past the last that holds anything is that last one.
  int start = skip_lines(buffer, 0, static_cast<int>(std::min(n, LINE_MAX) - 1));
  if (start >= length) start = length > 0 ? line_start_at(buffer, length - 1) : 0;
  // The rest of a large text read in may wait for its letters: the line
  // scrolled to must be drawn with them (the line given on the command line).
  style_finish();
  buffer->unselect();
  editor->insert_position(start);
  view_editor_show_in_middle(editor);
}

int go_to_line_key(int, Fl_Text_Editor *editor) {
  const char *entry = ask_input("Go to line:", "");
  if (!entry) return 1;
  // The dialog's own text lasts only until the next dialog.
  const std::string answer = entry;
  long n = parse_line_number(answer.c_str());
  if (n == 0) {
    show_alert("'%s' is not a line number.\nLines are numbered from 1.", answer.c_str());
    return 1;
  }
  go_to_line(editor, n);
  return 1;
}

int return_key(int, Fl_Text_Editor *editor) {
  Fl_Text_Buffer *buffer = editor->buffer();
  take_out_selection(editor);
  const int pos = editor->insert_position();
  std::string text = document_line_end(buffer);
  for (int p = line_start_at(buffer, pos); p < pos && is_blank(buffer->byte_at(p)); p++)
    text += buffer->byte_at(p);
  type_in(editor, text.c_str());
  return 1;
}

int tab_key(int, Fl_Text_Editor *editor) {
  LineBlock block;
  if (selected_lines(editor, &block)) {
    indent(editor, block);
    return 1;
  }
  take_out_selection(editor);
  type_in(editor, "\t");
  return 1;
}

int shift_tab_key(int, Fl_Text_Editor *editor) {
  LineBlock block;
  if (selected_lines(editor, &block)) {
    const int removed = unindent(editor, block);
    if (removed >= 0) select_block(editor, block, block.end - removed);
    return 1;
  }
  // The cursor's line alone; the cursor keeps its place in the text after the blanks.
  const int cursor = editor->insert_position();
  block.start = line_start_at(editor->buffer(), cursor);
  block.end = cursor;
  block.lines = {block.start};
  const int removed = unindent(editor, block);
  if (removed < 0) return 1;
  editor->buffer()->unselect();
  editor->insert_position(cursor - removed);
  editor->show_insert_position();
  return 1;
}
