#include "text/far_keys.h"

#include "text/toolkit_members.h"

#include <FL/Fl.H>
#include <FL/Fl_Text_Buffer.H>
#include <FL/Fl_Text_Editor.H>

namespace {

using D = DisplayMembers;

// To the text's end, as the toolkit's Ctrl+End: the selection dropped (and
// with it the PRIMARY selection's text), the insert position at the end, the
// view scrolled to show the last lines from their start.
int text_end(int key, Fl_Text_Editor *editor) {
  Fl_Text_Buffer *buffer = editor->buffer();
  // A display that has not heard of the text yet has no count to go by.
  if (editor->*D::text_buffer != buffer) return Fl_Text_Editor::kf_ctrl_move(key, editor);
  if (!buffer->selected()) editor->*D::selection_anchor = editor->insert_position();
  buffer->unselect();
  Fl::copy("", 0, 0);
  editor->insert_position(buffer->length());
  editor->scroll(editor->*D::buffer_lines, 0);
  return 1;
}

// The same, selecting from where the selection was started, as the
// toolkit's Ctrl+Shift+End, which offers nothing as the PRIMARY selection.
int shift_text_end(int key, Fl_Text_Editor *editor) {
  if (editor->*D::text_buffer != editor->buffer()) return Fl_Text_Editor::kf_c_s_move(key, editor);
  text_end(key, editor);
  fl_text_drag_me(editor->insert_position(), editor);
  return 1;
}

} // namespace

void far_keys_install(Fl_Text_Editor *editor) {
  editor->add_key_binding(FL_End, FL_CTRL, text_end);
  editor->add_key_binding(FL_End, FL_CTRL | FL_SHIFT, shift_text_end);
}
