#include "text/layout_hold.h"

#include "text/line_search.h"
#include "text/long_lines.h"
#include "text/toolkit_members.h"
#include "text/view_state.h"

#include <FL/Fl_Text_Buffer.H>

#include <algorithm>
#include <string>

// A held editor and the changes its display has not heard of: together they
// turned the span [start, old_end) of the text into [start, end).
struct HeldDisplay {
  ViewEditor *editor = nullptr;
  bool changed = false; // a change is noted
  int start = 0, end = 0, old_end = 0;
  int line_breaks = 0; // inserted by the noted changes, less those deleted
  // The bytes [run_start, run_end) of the text: inserted by the noted changes,
  // each at the end of the one before (a file read in), their line breaks not
  // yet in line_breaks: they are counted once, when a change breaks the run or
  // the hold ends, not once per piece.
  int run_start = 0, run_end = 0;
};

namespace {

using D = DisplayMembers;

// The line breaks that the bytes [from, to) of the text held before the
// change at pos (deleted bytes taken out, inserted put in) was made: those
// before the change and those after it as they lie now, those it deleted in
// deleted_text.
int breaks_before_change(const Fl_Text_Buffer *buffer, int from, int to, int pos, int inserted,
                         int deleted, const char *deleted_text) {
  int breaks = 0;
  if (std::min(to, pos) > from) breaks += count_line_breaks(buffer, from, std::min(to, pos));
  const int gone_from = std::max(from, pos), gone_to = std::min(to, pos + deleted);
  if (deleted_text && gone_to > gone_from)
    breaks += count_line_breaks(deleted_text + gone_from - pos, gone_to - gone_from);
  const int after = std::max(from, pos + deleted), shift = inserted - deleted;
  if (to > after) breaks += count_line_breaks(buffer, after + shift, to + shift);
  return breaks;
}

// Notes a change in held: the display would move its cursor as below.
void note(HeldDisplay *held, int pos, int inserted, int deleted, const char *deleted_text) {
  ViewEditor *editor = held->editor;
  int &cursor = editor->*D::cursor;
  if (cursor > pos) cursor = cursor < pos + deleted ? pos : cursor + inserted - deleted;
  int breaks = 0;
  if (deleted == 0 && pos == held->run_end && held->run_end > held->run_start) {
    held->run_end += inserted; // the run goes on: its breaks are counted later
  } else {
    if (held->run_end > held->run_start)
      held->line_breaks += breaks_before_change(editor->buffer(), held->run_start, held->run_end,
                                                pos, inserted, deleted, deleted_text);
    held->run_start = pos;
    held->run_end = pos + inserted;
    breaks = deleted_text ? -count_line_breaks(deleted_text, deleted) : 0;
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

// Lets held's display hear again and tells it of the noted changes as one,
// keeping the cursor where the changes left it. Ends held's hold on its
// editor but its layout's.
void catch_up(HeldDisplay *held) {
  ViewEditor *editor = held->editor;
  if (editor->held_display != held) return;
  editor->held_display = nullptr;
  if (!held->changed) return;
  Fl_Text_Buffer *buffer = editor->buffer();
  int cursor = editor->*D::cursor;
  int deleted = held->old_end - held->start;
  // The span's line breaks, counted once: the run's, when the run is the span.
  int run_breaks = 0;
  if (held->run_end > held->run_start)
    run_breaks = count_line_breaks(buffer, held->run_start, held->run_end);
  held->line_breaks += run_breaks;
  const int span_breaks = held->run_start == held->start && held->run_end == held->end
                              ? run_breaks
                              : count_line_breaks(buffer, held->start, held->end);
  held->run_start = held->run_end = 0;
  // The display counts the lines the deleted text held; its bytes are gone.
  const int gone_breaks = span_breaks - held->line_breaks;
  std::string gone;
  if (deleted > 0) {
    gone.assign(deleted, ' ');
    gone.replace(0, gone_breaks, gone_breaks, '\n');
  }
  long_modified_cb(editor, held->start, held->end - held->start, deleted, 0,
                   deleted > 0 ? gone.c_str() : nullptr, span_breaks,
                   deleted > 0 ? gone_breaks : 0);
  editor->*D::cursor = cursor;
  held->changed = false;
}

// Whether editor is neither scrolled sideways nor wrapping, the states in
// which a later layout ends where a layout per change would.
bool layout_can_wait(const Fl_Text_Display *editor) {
  return editor->*D::horizontal_offset == 0 && !(editor->*D::wrapping);
}

} // namespace

void layout_hold_note(ViewEditor *editor, int pos, int inserted, int deleted, int restyled,
                      const char *deleted_text) {
  HeldDisplay *held = editor->held_display;
  if (inserted == 0 && deleted == 0) return; // a selection: everything is drawn in the end
  if (!held->changed && inserted == 0) {
    // The first deletion of a load (the old text, on Open) reaches the display as usual.
    long_modified_cb(editor, pos, inserted, deleted, restyled, deleted_text);
    return;
  }
  note(held, pos, inserted, deleted, deleted_text);
}

LayoutHold::LayoutHold(Fl_Text_Buffer *buffer) {
  for (ViewEditor *editor : view_editors(buffer)) {
    if (editor->layout_held || !layout_can_wait(editor)) continue;
    HeldDisplay *record = new HeldDisplay;
    record->editor = editor;
    editor->layout_held = true;
    editor->held_display = record;
    held.push_back(record);
  }
}

LayoutHold::~LayoutHold() { release(); }

void LayoutHold::release(bool lay_out) {
  for (HeldDisplay *record : held) {
    ViewEditor *editor = record->editor;
    catch_up(record);
    delete record;
    if (!editor->layout_held) continue;
    editor->layout_held = false;
    if (lay_out) editor->size(editor->w(), editor->h()); // size() calls its resize
    editor->redraw();
  }
  held.clear();
}
