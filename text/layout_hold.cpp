#include "text/layout_hold.h"

#include "text/buffer_access.h"
#include "text/line_search.h"
#include "text/view_editor.h"
#include "text/toolkit_members.h"

#include <FL/Fl_Scrollbar.H>
#include <FL/Fl_Text_Buffer.H>
#include <FL/Fl_Window.H>

#include <algorithm>
#include <string>

// A held editor and the changes its display has not heard of: together they
// turned the span [start, old_end) of the text into [start, end).
struct HeldDisplay {
  ViewEditor *editor = nullptr;
  bool changed = false; // a change is noted
  int start = 0, end = 0, old_end = 0;
  int line_breaks = 0; // inserted by the noted changes, less those deleted
  int top = 0;         // the line to show first in the end, or 0 for the toolkit's
  int offset = 0;      // the sideways offset to end with, when top is set
  bool load = false;   // held for a load: a deletion before any change is heard
  // A view scrolled sideways: the toolkit clamps its offset to its widest row
  // after every change. Its rows stay the lines they are (no line breaks come
  // or go), so their starts and widths are kept here.
  bool clamps = false;
  int advance = 0, width = 0;  // of its characters and of its text area, in pixels
  std::vector<int> row_starts; // of the lines on its rows, the text's length + 1 past the end
  std::vector<int> row_widths; // in pixels
};

namespace {

using D = DisplayMembers;

void note(HeldDisplay *held, int pos, int inserted, int deleted, const char *deleted_text);
bool keep_clamping(HeldDisplay *held, int pos, int inserted, int deleted, const char *deleted_text);
void catch_up(HeldDisplay *held);

// Whether the bytes [from, to) of buffer are all printable ASCII.
bool printable(const Fl_Text_Buffer *buffer, int from, int to) {
  int outside = 0; // int, not a narrow type: see run_columns in line_columns.cpp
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
  int rows = editor->*D::visible_rows, length = buffer->length();
  held->advance = view_metrics(editor).advance;
  if (held->advance == 0) return false;
  held->width = (editor->*D::area).w;
  held->row_starts.assign(rows + 1, length + 1);
  held->row_widths.assign(rows, 0);
  int start = editor->*D::first_char;
  for (int row = 0; row < rows && start <= length; row++) {
    int end = line_end_at(buffer, start);
    if (!printable(buffer, start, end)) return false;
    held->row_starts[row] = start;
    held->row_widths[row] = (end - start) * held->advance;
    start = end + 1;
  }
  held->row_starts[rows] = start;
  held->clamps = true;
  return true;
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

// Notes a change in held: the display would move its cursor as below.
void note(HeldDisplay *held, int pos, int inserted, int deleted, const char *deleted_text) {
  ViewEditor *editor = held->editor;
  int &cursor = editor->*D::cursor;
  if (cursor > pos) cursor = cursor < pos + deleted ? pos : cursor + inserted - deleted;
  int breaks = count_line_breaks(editor->buffer(), pos, pos + inserted) -
               (deleted_text ? count_line_breaks(deleted_text, deleted) : 0);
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

// Lets held's display hear again and tells it of the noted changes as one,
// keeping the cursor where the changes left it; then puts it at the line and
// offset set for it. Ends held's hold on its editor but its layout's.
void catch_up(HeldDisplay *held) {
  ViewEditor *editor = held->editor;
  if (editor->held_display != held) return;
  editor->held_display = nullptr;
  if (held->changed) {
    Fl_Text_Buffer *buffer = editor->buffer();
    int cursor = editor->*D::cursor;
    int deleted = held->old_end - held->start;
    // The display counts the lines the deleted text held; its bytes are gone.
    std::string gone;
    if (deleted > 0) {
      gone.assign(deleted, ' ');
      int breaks = count_line_breaks(buffer, held->start, held->end) - held->line_breaks;
      gone.replace(0, breaks, breaks, '\n');
    }
    view_editor_changed(editor, held->start, held->end - held->start, deleted, 0,
                        deleted > 0 ? gone.c_str() : nullptr);
    editor->*D::cursor = cursor;
    held->changed = false;
  }
  if (held->top > 0) {
    if (editor->*D::top_line != held->top) (editor->*D::show_top_line)(held->top);
    editor->*D::horizontal_offset = held->offset;
    editor->*D::top_line_hint = held->top;
    editor->*D::offset_hint = held->offset;
  }
}

// Holds editor: its layout and its display's hearing of changes.
HeldDisplay *hold_editor(ViewEditor *editor, int top) {
  HeldDisplay *held = new HeldDisplay;
  held->editor = editor;
  held->top = top;
  held->offset = editor->*D::horizontal_offset;
  held->load = top == 0;
  editor->layout_held = true;
  editor->held_display = held;
  return held;
}

// Whether editor is neither scrolled sideways nor wrapping, the states in
// which a later layout ends where a layout per change would.
bool layout_can_wait(const Fl_Text_Display *editor) {
  return editor->*D::horizontal_offset == 0 && !(editor->*D::wrapping);
}

// Whether laying editor out again after each change could change nothing
// but where it scrolls to: no wrapping, the number of lines the same (neither
// text holds a line break), so the vertical bar stays as it is, and the
// horizontal bar shown, as it stays while some row is wider than the view.
bool changes_can_wait(const Fl_Text_Display *editor, bool lines_change) {
  return !lines_change && !(editor->*D::wrapping) && (editor->*D::horizontal_bar)->visible();
}

// Whether editor's window is shown.
bool shown(Fl_Widget *editor) {
  Fl_Window *window = editor->window();
  return window && window->shown();
}

} // namespace

void layout_hold_note(ViewEditor *editor, int pos, int inserted, int deleted, int restyled,
                      const char *deleted_text) {
  HeldDisplay *held = editor->held_display;
  if (inserted == 0 && deleted == 0) return; // a selection: everything is drawn in the end
  if (held->load && !held->changed && inserted == 0) {
    // The first deletion of a load reaches the display as usual.
    editor->held_display = nullptr;
    view_editor_changed(editor, pos, inserted, deleted, restyled, deleted_text);
    editor->held_display = held;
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

LayoutHold::LayoutHold(Fl_Text_Buffer *buffer) {
  for (ViewEditor *view_editor : view_editors(buffer)) {
    if (view_editor->layout_held || !layout_can_wait(view_editor)) continue;
    held.push_back(hold_editor(view_editor, 0));
  }
}

LayoutHold::LayoutHold(Fl_Text_Editor *editor, bool lines_change) {
  for (ViewEditor *view_editor : view_editors(editor->buffer())) {
    if (view_editor->layout_held || !shown(view_editor)) continue;
    if (!changes_can_wait(view_editor, lines_change)) continue;
    HeldDisplay *record = hold_editor(view_editor, view_editor->*D::top_line);
    // Scrolled sideways, every change may clamp the view.
    if (record->offset != 0 && !start_clamping(record)) {
      catch_up(record);
      view_editor->layout_held = false;
      delete record;
      continue;
    }
    held.push_back(record);
  }
}

LayoutHold::~LayoutHold() { release(); }

void LayoutHold::release(bool lay_out) {
  for (HeldDisplay *record : held) {
    ViewEditor *view_editor = record->editor;
    catch_up(record);
    delete record;
    if (!view_editor->layout_held) continue;
    view_editor->layout_held = false;
    if (lay_out)
      view_editor->resize(view_editor->x(), view_editor->y(), view_editor->w(), view_editor->h());
    view_editor->redraw();
  }
  held.clear();
}
