// The toolkit's protected members, named once for the whole program and its
// tests. The toolkit keeps a text buffer's gap and callback list and a
// display's layout, scroll state and damage protected; a class derived from
// it may name them, and a pointer to such a member works on any object of the
// base class: (buffer->*BufferMembers::gap_start) reads any buffer's gap.
//
// Nothing here changes the toolkit's behaviour: these are names, not code.
// Only the text/ layer and the tests use them; the editor's commands go
// through the plain functions of text/.
#pragma once

#include <FL/Fl_Text_Buffer.H>
#include <FL/Fl_Text_Display.H>

class Fl_Scrollbar;

struct BufferMembers : Fl_Text_Buffer {
  // The text sits in text on both sides of the gap [gap_start, gap_end).
  static constexpr char *Fl_Text_Buffer::*text = &BufferMembers::mBuf;
  static constexpr int Fl_Text_Buffer::*gap_start = &BufferMembers::mGapStart;
  static constexpr int Fl_Text_Buffer::*gap_end = &BufferMembers::mGapEnd;
  // The room the next growth of the gap leaves, at the least.
  static constexpr int Fl_Text_Buffer::*preferred_gap = &BufferMembers::mPreferredGapSize;
  // How many modify and predelete callbacks are registered: for tests.
  static constexpr int Fl_Text_Buffer::*modify_count = &BufferMembers::mNModifyProcs;
  static constexpr int Fl_Text_Buffer::*predelete_count = &BufferMembers::mNPredeleteProcs;
  // The notification with explicit arguments: pos, deleted, inserted, restyled, deleted text.
  static constexpr void (Fl_Text_Buffer::*notify)(int, int, int, int, const char *) const =
      &BufferMembers::call_modify_callbacks;
  // The notification before a deletion: pos, deleted.
  static constexpr void (Fl_Text_Buffer::*notify_predelete)(int, int) const =
      &BufferMembers::call_predelete_callbacks;
  // The text's length, and where an undo of the toolkit's own would put the cursor.
  static constexpr int Fl_Text_Buffer::*text_length = &BufferMembers::mLength;
  static constexpr int Fl_Text_Buffer::*cursor_hint = &BufferMembers::mCursorPosHint;
  // Gap moves, and the selections kept in step with a change.
  static constexpr void (Fl_Text_Buffer::*shift_gap)(int) = &BufferMembers::move_gap;
  static constexpr void (Fl_Text_Buffer::*follow_selections)(int, int, int) =
      &BufferMembers::update_selections;
};

struct DisplayMembers : Fl_Text_Display {
  // Scrolling: the first line shown, the sideways offset in pixels, the bars.
  static constexpr int Fl_Text_Display::*top_line = &DisplayMembers::mTopLineNum;
  // Where the next layout scrolls to; every scroll sets them.
  static constexpr int Fl_Text_Display::*top_line_hint = &DisplayMembers::mTopLineNumHint;
  static constexpr int Fl_Text_Display::*offset_hint = &DisplayMembers::mHorizOffsetHint;
  // Shows newTopLineNum first, keeping the line starts in step; no layout.
  static constexpr void (Fl_Text_Display::*show_top_line)(int) =
      &DisplayMembers::offset_line_starts;
  // The position of the first byte shown.
  static constexpr int Fl_Text_Display::*first_char = &DisplayMembers::mFirstChar;
  // The rows the text area has room for, the last one perhaps cut.
  static constexpr int Fl_Text_Display::*visible_rows = &DisplayMembers::mNVisibleLines;
  // The insert position, as the display keeps it.
  static constexpr int Fl_Text_Display::*cursor = &DisplayMembers::mCursorPos;
  static constexpr int Fl_Text_Display::*horizontal_offset = &DisplayMembers::mHorizOffset;
  static constexpr Fl_Scrollbar *Fl_Text_Display::*vertical_bar = &DisplayMembers::mVScrollBar;
  static constexpr Fl_Scrollbar *Fl_Text_Display::*horizontal_bar = &DisplayMembers::mHScrollBar;
  // Non-zero while long lines wrap.
  static constexpr int Fl_Text_Display::*wrapping = &DisplayMembers::mContinuousWrap;
  // The rectangle the text is drawn in.
  static constexpr decltype(DisplayMembers::text_area) Fl_Text_Display::*area =
      &DisplayMembers::text_area;
  // The styles the display draws in, and how many.
  static constexpr const Style_Table_Entry *Fl_Text_Display::*style_table =
      &DisplayMembers::mStyleTable;
  static constexpr int Fl_Text_Display::*style_count = &DisplayMembers::mNStyles;
  // The range of text waiting to be redrawn; -1 when none.
  static constexpr int Fl_Text_Display::*damage_start = &DisplayMembers::damage_range1_start;
  static constexpr int Fl_Text_Display::*damage_end = &DisplayMembers::damage_range1_end;
  // Where a selection made with the keyboard started: the end that Shift and
  // an arrow key leave where it is.
  static constexpr int Fl_Text_Display::*selection_anchor = &DisplayMembers::dragPos;
  // Draws the display where drawing goes now, as far as its damage asks.
  static constexpr void (Fl_Text_Display::*draw_damaged)() = &DisplayMembers::draw;
  // The line starts of the rows shown (-1 past the text), the position
  // ending the last row shown, and the number of line breaks in the text.
  static constexpr int *Fl_Text_Display::*line_starts = &DisplayMembers::mLineStarts;
  static constexpr int Fl_Text_Display::*last_char = &DisplayMembers::mLastChar;
  static constexpr int Fl_Text_Display::*buffer_lines = &DisplayMembers::mNBufferLines;
  // The text and style buffers the display draws from.
  static constexpr Fl_Text_Buffer *Fl_Text_Display::*text_buffer = &DisplayMembers::mBuffer;
  static constexpr Fl_Text_Buffer *Fl_Text_Display::*style_buffer = &DisplayMembers::mStyleBuffer;
  // Whether the cursor is drawn; where an insertion moves it (-1: nowhere);
  // the x that moving up and down keeps (-1: none).
  static constexpr int Fl_Text_Display::*cursor_on = &DisplayMembers::mCursorOn;
  static constexpr int Fl_Text_Display::*cursor_hint = &DisplayMembers::mCursorToHint;
  static constexpr int Fl_Text_Display::*preferred_x = &DisplayMembers::mCursorPreferredXPos;
  // Set by show_insert_position: the next layout scrolls to the insert position.
  static constexpr int Fl_Text_Display::*insert_hint =
      &DisplayMembers::display_insert_position_hint;
  // The height of a row, in pixels.
  static constexpr int Fl_Text_Display::*row_height = &DisplayMembers::mMaxsize;
  static constexpr int Fl_Text_Display::*line_number_width = &DisplayMembers::mLineNumWidth;
  // The second range of text waiting to be redrawn.
  static constexpr int Fl_Text_Display::*damage2_start = &DisplayMembers::damage_range2_start;
  static constexpr int Fl_Text_Display::*damage2_end = &DisplayMembers::damage_range2_end;
  // Cheap steps of the toolkit's layout, none of which walks a line.
  static constexpr int (Fl_Text_Display::*position_row)(int, int *) const =
      &DisplayMembers::position_to_line;
  static constexpr int (Fl_Text_Display::*empty_rows)() const = &DisplayMembers::empty_vlines;
  // Along the row of the n bytes from a line start: with ROW_WIDTH, the
  // width of those bytes (x the last argument, INT_MAX); with ROW_INDEX, the
  // position at the x given last, counted from the row's left end.
  static constexpr int (Fl_Text_Display::*handle_row)(int mode, int start, int n, int, int, int,
                                                      int, int,
                                                      int x) const = &DisplayMembers::handle_vline;
  static constexpr int ROW_WIDTH = GET_WIDTH;
  static constexpr int ROW_INDEX = FIND_INDEX_FROM_ZERO;
  static constexpr void (Fl_Text_Display::*update_vertical_bar)() =
      &DisplayMembers::update_v_scrollbar;
  static constexpr void (Fl_Text_Display::*extend_for_styles)(int *, int *) =
      &DisplayMembers::extend_range_for_styles;
  // The modify callback every display registers on the buffer it is given,
  // with itself as argument; a view's display is called by views_changed.
  static constexpr Fl_Text_Modify_Cb redraw_cb = &DisplayMembers::buffer_modified_cb;
  // The predelete callback every display registers likewise; views_predelete.
  static constexpr Fl_Text_Predelete_Cb predelete_cb = &DisplayMembers::buffer_predelete_cb;
};
