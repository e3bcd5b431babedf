#include "text/line_ends.h"

#include "text/byte_keys.h"
#include "text/line_search.h"
#include "text/toolkit_members.h"

#include <FL/Enumerations.H>
#include <FL/Fl_Text_Buffer.H>
#include <FL/Fl_Text_Editor.H>

#include <algorithm>

namespace {

// A key bound here, and the function it was bound to before, which serves
// every case but a line end of CR LF. Filled in by the first install.
struct LineEndKey {
  int key;
  int state;
  Fl_Text_Editor::Key_Func own;
  Fl_Text_Editor::Key_Func before;
};
int call_before(int key, int state, Fl_Text_Editor *editor);

// BackSpace, with or without Shift: CR LF before the cursor, with nothing selected.
int erase_back(int key, Fl_Text_Editor *editor, int state) {
  Fl_Text_Buffer *buffer = editor->buffer();
  int pos = editor->insert_position();
  if (buffer->selected() || pos < 2 || buffer->byte_at(pos - 1) != '\n' ||
      buffer->byte_at(pos - 2) != '\r')
    return call_before(key, state, editor);
  erase_as_toolkit(editor, pos - 2, pos);
  return 1;
}

int backspace(int key, Fl_Text_Editor *editor) { return erase_back(key, editor, 0); }
int shift_backspace(int key, Fl_Text_Editor *editor) { return erase_back(key, editor, FL_SHIFT); }

// Delete: CR LF after the cursor, with nothing selected.
int delete_on(int key, Fl_Text_Editor *editor) {
  Fl_Text_Buffer *buffer = editor->buffer();
  int pos = editor->insert_position();
  if (buffer->selected() || pos + 2 > buffer->length() || buffer->byte_at(pos) != '\r' ||
      buffer->byte_at(pos + 1) != '\n')
    return call_before(key, 0, editor);
  erase_as_toolkit(editor, pos, pos + 2);
  return 1;
}

// End, with or without Shift: the end of the line in the bytes, before the CR
// of a CR LF, however often pressed. The toolkit's End steps through the
// line's characters to its LF, where the cursor may not rest, and from a
// stray byte close before the LF past it (leads_over_line_break); it serves
// every other line.
int end_of_line(int key, Fl_Text_Editor *editor, int state) {
  Fl_Text_Buffer *buffer = editor->buffer();
  const int pos = editor->insert_position();
  int end = line_end_at(buffer, pos);
  const bool crlf = end < buffer->length() && end > pos && buffer->byte_at(end - 1) == '\r';
  if (!crlf && !leads_over_line_break(buffer, std::max(pos, end - 5), end))
    return call_before(key, state, editor);
  move_as_toolkit(editor, crlf ? end - 1 : end, state != 0);
  return 1;
}

int end(int key, Fl_Text_Editor *editor) { return end_of_line(key, editor, 0); }
int shift_end(int key, Fl_Text_Editor *editor) { return end_of_line(key, editor, FL_SHIFT); }

// key  state  own function  the one before (filled in at install)
LineEndKey line_end_keys[] = {
    {FL_BackSpace, 0, backspace, nullptr},  {FL_BackSpace, FL_SHIFT, shift_backspace, nullptr},
    {FL_Delete, 0, delete_on, nullptr},     {FL_End, 0, end, nullptr},
    {FL_End, FL_SHIFT, shift_end, nullptr},
};

int call_before(int key, int state, Fl_Text_Editor *editor) {
  for (const LineEndKey &binding : line_end_keys)
    if (binding.key == key && binding.state == state && binding.before)
      return binding.before(key, editor);
  return 0;
}

// Whether the event may leave the cursor somewhere new by itself.
bool moves_cursor(int event) {
  return event == FL_KEYBOARD || event == FL_PUSH || event == FL_DRAG || event == FL_RELEASE;
}

} // namespace

const char *document_line_end(const Fl_Text_Buffer *buffer) {
  int end = line_end_at(buffer, 0);
  return end < buffer->length() && end > 0 && buffer->byte_at(end - 1) == '\r' ? "\r\n" : "\n";
}

bool inside_line_end(const Fl_Text_Buffer *buffer, int pos) {
  return pos > 0 && pos < buffer->length() && buffer->byte_at(pos) == '\n' &&
         buffer->byte_at(pos - 1) == '\r';
}

int line_end_ink(const char *str, int n) { return n > 0 && str[n - 1] == '\r' ? n - 1 : n; }

void line_ends_install(Fl_Text_Editor *editor) {
  for (LineEndKey &binding : line_end_keys) {
    Fl_Text_Editor::Key_Func bound = editor->bound_key_function(binding.key, binding.state);
    if (!binding.before && bound != binding.own) binding.before = bound;
    editor->add_key_binding(binding.key, binding.state, binding.own);
  }
}

LineEndGuard::LineEndGuard(Fl_Text_Editor *editor, int event)
    : editor(moves_cursor(event) && editor->buffer() ? editor : nullptr),
      before(editor->insert_position()), key(event == FL_KEYBOARD) {}

LineEndGuard::~LineEndGuard() {
  if (!editor) return;
  Fl_Text_Buffer *buffer = editor->buffer();
  if (!buffer) return;
  int &anchor = editor->*DisplayMembers::selection_anchor;
  if (inside_line_end(buffer, anchor)) anchor--;
  const int pos = editor->insert_position();
  if (!inside_line_end(buffer, pos)) return;
  // A press past the line's end lands on the LF, wherever the cursor was.
  const int to = key && before == pos - 1 ? pos + 1 : pos - 1;
  int start, end;
  if (buffer->selection_position(&start, &end)) {
    if (end == pos)
      end = to;
    else if (start == pos)
      start = to;
    if (start < end)
      buffer->select(start, end);
    else
      buffer->unselect();
  }
  // Setting the insert position forgets the x that Up and Down keep.
  const int preferred_x = editor->*DisplayMembers::preferred_x;
  editor->insert_position(to);
  editor->*DisplayMembers::preferred_x = preferred_x;
}
