#include "text/layout_hold.h"

#include "text/font_measure.h"
#include "text/toolkit_members.h"

#include <FL/Fl_Scrollbar.H>
#include <FL/Fl_Text_Buffer.H>
#include <FL/Fl_Window.H>
#include <FL/x.H>

bool layouts_wait_for_show;

namespace {

// Calls f with every view editor on buffer: the displays it notifies.
template <typename F> void for_each_view_editor(Fl_Text_Buffer *buffer, F f) {
  int count = buffer->*BufferMembers::modify_count;
  Fl_Text_Modify_Cb *procs = buffer->*BufferMembers::modify_procs;
  void **args = buffer->*BufferMembers::modify_args;
  for (int i = 0; i < count; i++) {
    if (procs[i] != DisplayMembers::redraw_cb) continue;
    Fl_Text_Display *display = static_cast<Fl_Text_Display *>(args[i]);
    if (ViewEditor *editor = dynamic_cast<ViewEditor *>(display)) f(editor);
  }
}

// Whether editor is neither scrolled sideways nor wrapping, the states in
// which a later layout ends where a layout per change would.
bool layout_can_wait(const Fl_Text_Display *editor) {
  return editor->*DisplayMembers::horizontal_offset == 0 && !(editor->*DisplayMembers::wrapping);
}

// Whether laying editor out again after each replacement could change nothing
// but its scroll bars' values: both bars shown and staying so (the number of
// lines stays when neither text holds a line break), no sideways scrolling for
// the widths of lines to clamp, no wrapping.
bool replacements_can_wait(const Fl_Text_Display *editor, bool lines_change) {
  return !lines_change && layout_can_wait(editor) &&
         (editor->*DisplayMembers::vertical_bar)->visible() &&
         (editor->*DisplayMembers::horizontal_bar)->visible();
}

// Whether editor's window is shown.
bool shown(Fl_Widget *editor) {
  Fl_Window *window = editor->window();
  return window && window->shown();
}

// Whether the text from pos's line start up to pos surely fits editor's text
// area unscrolled: printable ASCII only, few enough bytes at advance pixels
// each. Looks no further back than that many bytes.
bool fits_unscrolled(const Fl_Text_Display *editor, int pos, int advance) {
  const Fl_Text_Buffer *buffer = editor->buffer();
  int room = (editor->*DisplayMembers::area).w / advance;
  int bytes = 0;
  for (int q = pos - 1; q >= 0; q--) {
    unsigned char c = buffer->byte_at(q);
    if (c == '\n') break;
    if (c < ' ' || c > '~' || ++bytes > room) return false;
  }
  return true;
}

} // namespace

void each_view_editor(Fl_Text_Buffer *buffer, void (*f)(ViewEditor *editor)) {
  for_each_view_editor(buffer, f);
}

ViewEditor::ViewEditor(int x, int y, int w, int h)
    : Fl_Text_Editor(x, y, w, h), layout_held(layouts_wait_for_show) {}

void layout_when_shown(ViewEditor *editor) {
  XFlush(fl_display);
  if (!editor->layout_held) return;
  editor->layout_held = false;
  editor->resize(editor->x(), editor->y(), editor->w(), editor->h());
  editor->redraw();
}

void ViewEditor::resize(int x, int y, int w, int h) {
  if (!layout_held) Fl_Text_Editor::resize(x, y, w, h);
}

LayoutHold::LayoutHold(Fl_Text_Buffer *buffer) : editor(nullptr), followed(nullptr), advance(0) {
  for_each_view_editor(buffer, [&](ViewEditor *view_editor) {
    if (view_editor->layout_held || !layout_can_wait(view_editor)) return;
    view_editor->layout_held = true;
    held.push_back(view_editor);
  });
}

LayoutHold::LayoutHold(Fl_Text_Editor *editor, bool lines_change)
    : editor(editor), followed(nullptr), advance(0) {
  for_each_view_editor(editor->buffer(), [&](ViewEditor *view_editor) {
    if (view_editor->layout_held || !shown(view_editor)) return;
    if (!replacements_can_wait(view_editor, lines_change)) return;
    view_editor->layout_held = true;
    held.push_back(view_editor);
  });
  ViewEditor *view_editor = dynamic_cast<ViewEditor *>(editor);
  if (view_editor && view_editor->layout_held) {
    followed = view_editor;
    advance = widest_advance(editor);
  }
}

LayoutHold::~LayoutHold() { release(); }

void LayoutHold::release(bool lay_out) {
  for (ViewEditor *view_editor : held) {
    if (!view_editor->layout_held) continue;
    view_editor->layout_held = false;
    if (lay_out)
      view_editor->resize(view_editor->x(), view_editor->y(), view_editor->w(), view_editor->h());
    view_editor->redraw();
  }
  held.clear();
  followed = nullptr;
}

void LayoutHold::show_insert_position(bool first) {
  if (followed && !first && fits_unscrolled(editor, editor->insert_position(), advance)) return;
  // The toolkit scrolls in its layout, so this one is laid out for real.
  if (followed) followed->layout_held = false;
  editor->show_insert_position();
  if (!followed) return;
  if (replacements_can_wait(editor, false)) {
    followed->layout_held = true;
    return;
  }
  followed->redraw();
  followed = nullptr;
}
