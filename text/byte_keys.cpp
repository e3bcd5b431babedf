#include "text/byte_keys.h"

#include "text/toolkit_members.h"

#include <FL/Enumerations.H>
#include <FL/Fl_Text_Buffer.H>
#include <FL/Fl_Text_Editor.H>
#include <FL/fl_utf8.h>

namespace {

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

// key  state  own function  toolkit's (filled in at install)
ByteKey byte_keys[] = {
    {FL_Left, 0, left, nullptr},           {FL_Left, FL_SHIFT, shift_left, nullptr},
    {FL_Right, 0, right, nullptr},         {FL_Right, FL_SHIFT, shift_right, nullptr},
    {FL_BackSpace, 0, backspace, nullptr}, {FL_BackSpace, FL_SHIFT, shift_backspace, nullptr},
    {FL_Delete, 0, delete_right, nullptr},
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

void byte_keys_install(Fl_Text_Editor *editor) {
  for (ByteKey &binding : byte_keys) {
    Fl_Text_Editor::Key_Func bound = editor->bound_key_function(binding.key, binding.state);
    if (!binding.toolkit && bound != binding.own) binding.toolkit = bound;
    editor->add_key_binding(binding.key, binding.state, binding.own);
  }
}

void erase_as_toolkit(Fl_Text_Editor *editor, int start, int end) {
  editor->buffer()->remove(start, end);
  editor->insert_position(start);
  editor->show_insert_position();
  editor->set_changed();
  if (editor->when() & FL_WHEN_CHANGED) editor->do_callback();
}
