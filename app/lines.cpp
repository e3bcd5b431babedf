#include "app/lines.h"

#include "app/dialogs.h"
#include "styling/style_buffer.h"
#include "text/line_ends.h"
#include "text/line_search.h"

#include <FL/Fl_Text_Buffer.H>
#include <FL/Fl_Text_Editor.H>

#include <string>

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

} // namespace

void go_to_line(Fl_Text_Editor *editor, long n) {
  Fl_Text_Buffer *buffer = editor->buffer();
  const int length = buffer->length();
  int start = 0;
  for (long line = 1; line < n; line++) {
    int end = line_end_at(buffer, start);
    if (end + 1 >= length) break; // no line after this one holds anything
    start = end + 1;
  }
  // The rest of a large text read in may wait for its letters: the line
  // scrolled to must be drawn with them (the line given on the command line).
  style_finish();
  buffer->unselect();
  editor->insert_position(start);
  editor->show_insert_position();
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
  int start, end;
  if (buffer->selection_position(&start, &end)) {
    buffer->remove_selection();
    editor->insert_position(start);
  }
  const int pos = editor->insert_position();
  std::string text = document_line_end(buffer);
  for (int p = line_start_at(buffer, pos); p < pos && is_blank(buffer->byte_at(p)); p++)
    text += buffer->byte_at(p);
  editor->insert(text.c_str());
  editor->show_insert_position();
  editor->set_changed();
  if (editor->when() & FL_WHEN_CHANGED) editor->do_callback();
  return 1;
}
