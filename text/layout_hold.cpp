#include "text/layout_hold.h"

#include "text/buffer_access.h"
#include "text/font_measure.h"
#include "text/line_search.h"
#include "text/long_lines.h"
#include "text/toolkit_members.h"

#include <FL/Fl.H>
#include <FL/Fl_Scrollbar.H>
#include <FL/Fl_Text_Buffer.H>
#include <FL/Fl_Window.H>
#include <FL/x.H>
#include <string.h>

#include <algorithm>
#include <string>

bool layouts_wait_for_show;

// A held editor and the changes its display has not heard of: together they
// turned the span [start, old_end) of the text into [start, end).
struct HeldDisplay {
  ViewEditor *editor;
  bool deaf;    // its display's modify callback is note_change
  bool changed; // a change is noted
  int start, end, old_end;
  int line_breaks;  // inserted by the noted changes, less those deleted
  int top;          // the line to show first in the end, or 0 for the toolkit's
  int offset;       // the sideways offset to end with, when top is set
  bool load;        // held for a load: a deletion before any change is heard
  int last_deleted; // bytes of the latest deletion and insertion noted
  int last_inserted;
  int deletions;  // deletions and insertions noted since the followed
  int insertions; // editor last scrolled
  // A view scrolled sideways and not followed: the toolkit clamps its offset
  // to its widest row after every change. Its rows stay the lines they are
  // (no line breaks come or go), so their starts and widths are kept here.
  bool clamps;
  int advance, width;          // of its characters and of its text area, in pixels
  std::vector<int> row_starts; // of the lines on its rows, the text's length + 1 past the end
  std::vector<int> row_widths; // in pixels
};

namespace {

void note_change(int pos, int inserted, int deleted, int restyled, const char *deleted_text,
                 void *arg);
void note(HeldDisplay *held, int pos, int inserted, int deleted, const char *deleted_text);
bool keep_clamping(HeldDisplay *held, int pos, int inserted, int deleted, const char *deleted_text);
void catch_up(HeldDisplay *held);

// Calls f with every view editor on buffer: the displays it notifies, heard or held.
template <typename F> void for_each_view_editor(Fl_Text_Buffer *buffer, F f) {
  int count = buffer->*BufferMembers::modify_count;
  Fl_Text_Modify_Cb *procs = buffer->*BufferMembers::modify_procs;
  void **args = buffer->*BufferMembers::modify_args;
  for (int i = 0; i < count; i++) {
    if (procs[i] != long_modified_cb && procs[i] != note_change) continue;
    Fl_Text_Display *display = static_cast<Fl_Text_Display *>(args[i]);
    if (ViewEditor *editor = dynamic_cast<ViewEditor *>(display)) f(editor);
  }
}

// Whether the bytes [from, to) of buffer are all printable ASCII.
bool printable(const Fl_Text_Buffer *buffer, int from, int to) {
  unsigned char outside = 0;
  each_run(buffer_pieces(buffer), from, to, [&](const char *run, int n, int) {
    for (int i = 0; i < n; i++)
      outside |= static_cast<unsigned char>(run[i] - 0x20) >= 0x5F;
  });
  return !outside;
}

// Reads the rows of held's view, as it shows them now; false when one holds
// other than printable ASCII, or the fonts advance unalike.
bool start_clamping(HeldDisplay *held) {
  ViewEditor *editor = held->editor;
  const Fl_Text_Buffer *buffer = editor->buffer();
  int rows = editor->*DisplayMembers::visible_rows, length = buffer->length();
  held->advance = uniform_advance(editor);
  held->width = (editor->*DisplayMembers::area).w;
  held->row_starts.assign(rows + 1, length + 1);
  held->row_widths.assign(rows, 0);
  int start = editor->*DisplayMembers::first_char;
  for (int row = 0; row < rows && start <= length; row++) {
    int end = line_end_at(buffer, start);
    if (!printable(buffer, start, end)) return false;
    held->row_starts[row] = start;
    held->row_widths[row] = (end - start) * held->advance;
    start = end + 1;
  }
  held->row_starts[rows] = start;
  held->clamps = held->advance > 0;
  return held->clamps;
}

// Follows a change through held's rows and clamps its offset as the toolkit
// does after it; false where that cannot be worked out.
bool keep_clamping(HeldDisplay *held, int pos, int inserted, int deleted,
                   const char *deleted_text) {
  int rows = static_cast<int>(held->row_widths.size());
  int row = -1;
  for (int i = 0; i <= rows; i++) {
    int &start = held->row_starts[i];
    if (start <= pos) {
      if (i < rows) row = i;
    } else if (start < pos + deleted) {
      return false; // a line break went
    } else {
      start += inserted - deleted;
    }
  }
  // The row holds the change when it ends on that row's line; a change past
  // the last row's line (its start then follows it) widens nothing.
  if (row >= 0 && pos < held->row_starts[row + 1]) {
    if (!printable(held->editor->buffer(), pos, pos + inserted)) return false;
    for (int i = 0; i < deleted; i++)
      if (static_cast<unsigned char>(deleted_text[i] - 0x20) >= 0x5F) return false;
    held->row_widths[row] += (inserted - deleted) * held->advance;
  }
  int widest = *std::max_element(held->row_widths.begin(), held->row_widths.end());
  held->offset = std::max(0, std::min(held->offset, widest - held->width));
  return true;
}

// The modify callback of a held editor's display: notes the change instead.
// The display would move its cursor as below; a deletion before anything else
// (the first of a load) reaches it as usual.
void note_change(int pos, int inserted, int deleted, int, const char *deleted_text, void *arg) {
  ViewEditor *editor = static_cast<ViewEditor *>(arg);
  HeldDisplay *held = editor->held_display;
  if (inserted == 0 && deleted == 0) return; // a selection: everything is drawn in the end
  if (held->load && !held->changed && inserted == 0) {
    long_modified_cb(pos, inserted, deleted, 0, deleted_text, editor);
    return;
  }
  if (held->clamps && !keep_clamping(held, pos, inserted, deleted, deleted_text)) {
    // Beyond what is kept here: the toolkit takes the view over again.
    note(held, pos, inserted, deleted, deleted_text);
    catch_up(held);
    editor->layout_held = false;
    return;
  }
  note(held, pos, inserted, deleted, deleted_text);
}

// Notes a change in held: the display would move its cursor as below.
void note(HeldDisplay *held, int pos, int inserted, int deleted, const char *deleted_text) {
  ViewEditor *editor = held->editor;
  int &cursor = editor->*DisplayMembers::cursor;
  if (cursor > pos) cursor = cursor < pos + deleted ? pos : cursor + inserted - deleted;
  int breaks = count_line_breaks(editor->buffer(), pos, pos + inserted) -
               (deleted_text ? count_line_breaks(deleted_text, deleted) : 0);
  if (inserted) {
    held->last_inserted = inserted;
    held->insertions++;
  }
  if (deleted) {
    held->last_deleted = deleted;
    held->deletions++;
  }
  if (!held->changed) {
    held->changed = true;
    held->start = pos;
    held->end = pos + inserted;
    held->old_end = pos + deleted;
    held->line_breaks = breaks;
    return;
  }
  // Past the span the text now lies old_end - end bytes off its old place.
  int change_end = pos + deleted;
  held->old_end = std::max(held->old_end, change_end + held->old_end - held->end);
  held->end = std::max(held->end, change_end) + inserted - deleted;
  held->start = std::min(held->start, pos);
  held->line_breaks += breaks;
}

// Gives held's display its callback back and tells it of the noted changes as
// one, keeping the cursor where the changes left it; then puts it at the line
// and offset set for it.
void catch_up(HeldDisplay *held) {
  ViewEditor *editor = held->editor;
  if (!held->deaf) return;
  Fl_Text_Buffer *buffer = editor->buffer();
  buffer_swap_callback(buffer, note_change, long_modified_cb, editor);
  held->deaf = false;
  if (held->changed) {
    int cursor = editor->*DisplayMembers::cursor;
    int deleted = held->old_end - held->start;
    // The display counts the lines the deleted text held; its bytes are gone.
    std::string gone;
    if (deleted > 0) {
      gone.assign(deleted, ' ');
      int breaks = count_line_breaks(buffer, held->start, held->end) - held->line_breaks;
      gone.replace(0, breaks, breaks, '\n');
    }
    long_modified_cb(held->start, held->end - held->start, deleted, 0,
                     deleted > 0 ? gone.c_str() : nullptr, editor);
    editor->*DisplayMembers::cursor = cursor;
    held->changed = false;
  }
  if (held->top > 0) {
    if (editor->*DisplayMembers::top_line != held->top)
      (editor->*DisplayMembers::show_top_line)(held->top);
    editor->*DisplayMembers::horizontal_offset = held->offset;
    editor->*DisplayMembers::top_line_hint = held->top;
    editor->*DisplayMembers::offset_hint = held->offset;
  }
}

// Holds editor: its layout and its display's hearing of changes.
HeldDisplay *hold_editor(ViewEditor *editor, int top) {
  HeldDisplay *held = new HeldDisplay{
      editor,   true, false, 0, 0, 0,     0, top, editor->*DisplayMembers::horizontal_offset,
      top == 0, 0,    0,     0, 0, false, 0, 0,   {},
      {}};
  editor->layout_held = true;
  editor->held_display = held;
  buffer_swap_callback(editor->buffer(), long_modified_cb, note_change, editor);
  return held;
}

// Whether editor is neither scrolled sideways nor wrapping, the states in
// which a later layout ends where a layout per change would.
bool layout_can_wait(const Fl_Text_Display *editor) {
  return editor->*DisplayMembers::horizontal_offset == 0 && !(editor->*DisplayMembers::wrapping);
}

// Whether laying editor out again after each replacement could change nothing
// but where it scrolls to: no wrapping, the number of lines the same (neither
// text holds a line break), so the vertical bar stays as it is, and the
// horizontal bar shown, as it stays while some row is wider than the view.
bool replacements_can_wait(const Fl_Text_Display *editor, bool lines_change) {
  return !lines_change && !(editor->*DisplayMembers::wrapping) &&
         (editor->*DisplayMembers::horizontal_bar)->visible();
}

// Whether editor's window is shown.
bool shown(Fl_Widget *editor) {
  Fl_Window *window = editor->window();
  return window && window->shown();
}

} // namespace

void each_view_editor(Fl_Text_Buffer *buffer, void (*f)(ViewEditor *editor)) {
  for_each_view_editor(buffer, f);
}

ViewEditor::ViewEditor(int x, int y, int w, int h)
    : Fl_Text_Editor(x, y, w, h), layout_held(layouts_wait_for_show) {}

ViewEditor::~ViewEditor() { long_detach(this); }

void layout_when_shown(ViewEditor *editor) {
  XFlush(fl_display);
  if (!editor->layout_held) return;
  editor->layout_held = false;
  editor->resize(editor->x(), editor->y(), editor->w(), editor->h());
  editor->redraw();
}

void ViewEditor::resize(int x, int y, int w, int h) {
  if (!layout_held) long_resize(this, x, y, w, h);
}

int ViewEditor::handle(int event) {
  if (event == FL_KEYBOARD) long_key(this, Fl::event_key());
  long_mouse(this, event);
  int handled = Fl_Text_Editor::handle(event);
  if (event == FL_PUSH || event == FL_DRAG) long_mouse(this, FL_NO_EVENT);
  return handled;
}

void ViewEditor::draw() {
  if (!long_draw(this)) Fl_Text_Editor::draw();
}

LayoutHold::LayoutHold(Fl_Text_Buffer *buffer) : editor(nullptr), followed(nullptr), follow() {
  for_each_view_editor(buffer, [&](ViewEditor *view_editor) {
    if (view_editor->layout_held || !layout_can_wait(view_editor)) return;
    held.push_back(hold_editor(view_editor, 0));
  });
}

LayoutHold::LayoutHold(Fl_Text_Editor *editor, bool lines_change, bool follows)
    : editor(editor), followed(nullptr), follow() {
  ViewEditor *own = follows ? dynamic_cast<ViewEditor *>(editor) : nullptr;
  for_each_view_editor(editor->buffer(), [&](ViewEditor *view_editor) {
    if (view_editor->layout_held || !shown(view_editor)) return;
    if (!replacements_can_wait(view_editor, lines_change)) return;
    if (view_editor == own && uniform_advance(view_editor) == 0) return;
    HeldDisplay *record = hold_editor(view_editor, view_editor->*DisplayMembers::top_line);
    // The views not followed stay where they are; scrolled sideways, every
    // change may clamp them.
    if (view_editor != own && record->offset != 0 && !start_clamping(record)) {
      catch_up(record);
      view_editor->layout_held = false;
      view_editor->held_display = nullptr;
      delete record;
      return;
    }
    held.push_back(record);
    if (view_editor == own) followed = record;
  });
  if (followed) start_following();
}

LayoutHold::~LayoutHold() { release(); }

void LayoutHold::release(bool lay_out) {
  for (HeldDisplay *record : held) {
    ViewEditor *view_editor = record->editor;
    catch_up(record);
    // The followed editor is laid out by the show_insert_position its caller
    // makes after the replacements; a layout here would measure its rows twice.
    bool was_followed = record == followed;
    view_editor->held_display = nullptr;
    delete record;
    if (!view_editor->layout_held) continue;
    view_editor->layout_held = false;
    if (lay_out && !was_followed)
      view_editor->resize(view_editor->x(), view_editor->y(), view_editor->w(), view_editor->h());
    view_editor->redraw();
  }
  held.clear();
  followed = nullptr;
}

void LayoutHold::start_following() {
  ViewEditor *own = followed->editor;
  Follow &f = follow;
  f.top = own->*DisplayMembers::top_line;
  f.offset = own->*DisplayMembers::horizontal_offset;
  f.rows = own->*DisplayMembers::visible_rows;
  f.width = (own->*DisplayMembers::area).w;
  f.advance = uniform_advance(own);
  f.pos = own->insert_position();
  f.start = line_start_at(own->buffer(), f.pos);
  f.line = f.top + count_line_breaks(own->buffer(), own->*DisplayMembers::first_char, f.start);
  if (f.start < own->*DisplayMembers::first_char)
    f.line = 1 + count_line_breaks(own->buffer(), 0, f.start);
  f.plain = printable(own->buffer(), f.start, f.pos);
  f.widths_top = 0;
  followed->top = f.top;
  followed->offset = f.offset;
  followed->deletions = followed->insertions = 0;
}

void LayoutHold::show_insert_position() {
  if (followed && follow_to(editor->insert_position())) return;
  if (!followed) {
    editor->show_insert_position();
    return;
  }
  // Beyond what is worked out here: the toolkit scrolls it, from where it stands.
  HeldDisplay *record = followed;
  catch_up(record);
  record->editor->layout_held = false;
  editor->show_insert_position();
  record->top = 0;
  if (record->editor->*DisplayMembers::wrapping || uniform_advance(editor) == 0) {
    followed = nullptr;
    return;
  }
  record->editor->layout_held = true;
  record->deaf = true;
  buffer_swap_callback(editor->buffer(), long_modified_cb, note_change, record->editor);
  start_following();
}

// The longest of the rows shown from line top on, in pixels, measured from
// the followed line up or down; false when one holds other than printable ASCII.
bool LayoutHold::longest_shown(int top, int *longest) {
  Follow &f = follow;
  if (f.widths_top != top) {
    const Fl_Text_Buffer *buffer = editor->buffer();
    int length = buffer->length();
    int start = f.start;
    for (int line = f.line; line > top; line--)
      start = line_start_at(buffer, start - 1);
    for (int line = f.line; line < top && start <= length; line++) {
      int end = line_end_at(buffer, start);
      start = end < length ? end + 1 : length + 1;
    }
    f.widths.assign(f.rows, 0);
    for (int row = 0; row < f.rows && start <= length; row++) {
      int end = line_end_at(buffer, start);
      if (!printable(buffer, start, end)) return false;
      f.widths[row] = (end - start) * f.advance;
      start = end + 1;
    }
    f.widths_top = top;
  }
  *longest = *std::max_element(f.widths.begin(), f.widths.end());
  return true;
}

// The offset a scroll to top leaves of offset: no further than the longest row
// shown allows.
bool LayoutHold::clamped(int top, int offset, int *result) {
  int longest = 0;
  if (offset > 0 && !longest_shown(top, &longest)) return false;
  *result = offset > 0 ? std::max(0, std::min(offset, longest - follow.width)) : offset;
  return true;
}

// Works out where the followed editor's show_insert_position takes it with
// the insert position at pos, just after a replacement (one deletion and one
// insertion since the last call), as the toolkit would: a line below the
// last full row but one scrolls up to that row, one above the top becomes the
// top; a cursor left of the text area or right of it scrolls sideways just
// far enough; the toolkit clamps the offset to the longest row shown after
// every change and every scroll. Returns false where that cannot be worked
// out: the toolkit must scroll it.
bool LayoutHold::follow_to(int pos) {
  Follow &f = follow;
  const Fl_Text_Buffer *buffer = editor->buffer();
  bool one_replacement = followed->deletions == 1 && followed->insertions <= 1;
  int deleted = followed->last_deleted;
  int inserted = followed->insertions ? followed->last_inserted : 0;
  followed->deletions = followed->insertions = 0;
  if (pos < f.pos || !one_replacement) return false;
  int breaks = 0, last_break = -1;
  each_run(buffer_pieces(buffer), f.pos, pos, [&](const char *run, int n, int at) {
    breaks += count_line_breaks(run, n);
    if (const void *found = memrchr(run, '\n', n))
      last_break = at + static_cast<int>(static_cast<const char *>(found) - run);
  });
  if (breaks > 0) {
    f.line += breaks;
    f.start = last_break + 1;
    f.plain = printable(buffer, f.start, pos);
  } else {
    f.plain = f.plain && printable(buffer, f.pos, pos);
  }
  f.pos = pos;
  if (!f.plain) return false;
  // The replacement just made on the cursor's line changed its width.
  int row = f.line - f.widths_top;
  if (f.widths_top > 0 && row >= 0 && row < f.rows)
    f.widths[row] += (inserted - deleted) * f.advance;
  int top = f.top, offset = f.offset;
  // Each change clamped the offset; after the deletion the line was shortest.
  if (offset > 0) {
    int longest = 0;
    if (!longest_shown(top, &longest)) return false;
    if (row >= 0 && row < f.rows) {
      int kept = f.widths[row];
      f.widths[row] -= inserted * f.advance;
      longest = *std::max_element(f.widths.begin(), f.widths.end());
      f.widths[row] = kept;
    }
    offset = std::max(0, std::min(offset, longest - f.width));
  }
  // The vertical scroll.
  int r = f.line - top;
  int new_top = top;
  if (r < 0) {
    new_top = f.line;
  } else if (r >= f.rows - 2) {
    if (f.rows < 3) return false;
    // The end of the last full row but one, and whether that row is empty.
    int start = f.start;
    for (int line = f.line; line > top + f.rows - 2; line--)
      start = line_start_at(buffer, start - 1);
    int end = line_end_at(buffer, start);
    if (pos >= end) new_top = top + (f.line - (top + f.rows - 2)) + (start == end ? 1 : 0);
  }
  bool visible = r >= 0 && r < f.rows;
  // The sideways scroll; the toolkit scrolls down first when the line is not shown.
  int x = (pos - f.start) * f.advance;
  int before = offset;
  if (!visible && !clamped(new_top, offset, &before)) return false;
  int after = x - before > f.width ? x - f.width : x < before ? x : before;
  if (new_top != top || after != offset) {
    // Which rows a scroll measures when the line was shown is not known:
    // those before it and after it must agree.
    int low = after, high = after;
    if (after != x - f.width) {
      if (!clamped(new_top, after, &low)) return false;
      if (visible && new_top != top && !clamped(top, after, &high)) return false;
      if (!visible || new_top == top) high = low;
    }
    if (low != high) return false;
    after = low;
  }
  f.top = new_top;
  f.offset = after;
  followed->top = f.top;
  followed->offset = f.offset;
  return true;
}
