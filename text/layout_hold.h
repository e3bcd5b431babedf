// Holding back the views' editors while a file is read in, in pieces that
// nobody sees in between.
//
// The toolkit keeps an editor in step with its buffer after every change (line
// starts, scroll bars, the width of every visible line) and lays it out again
// after every scroll; on a line of many megabytes each of those scans the
// whole line, and a load of many pieces costs minutes. A hold stops both: a
// held editor's display hears of no change until the hold ends, when it hears
// of them all as one change and is laid out once. An editor is held only where
// that end is certain: neither scrolled sideways nor wrapping. The only scroll
// a load asks for is to the insert position, which pieces inserted at or after
// it never move. Holding changes nothing that any other listener of the text
// sees. The hold ends with its scope:
//   LayoutHold hold(textbuf);
//
// Uses the editors of view_state.h and the layout of long_lines.h.
#pragma once

#include <vector>

class Fl_Text_Buffer;
class ViewEditor;
struct HeldDisplay;

class LayoutHold {
public:
  // Holds every view editor on buffer that is neither scrolled sideways nor
  // wrapping, and not held already.
  explicit LayoutHold(Fl_Text_Buffer *buffer);

  // Ends the hold as release() does.
  ~LayoutHold();
  LayoutHold(const LayoutHold &) = delete;
  LayoutHold &operator=(const LayoutHold &) = delete;

  // Ends the hold early: every held editor hears of the changes as one, is
  // laid out again (at once when lay_out is set, otherwise by the buffer's next
  // notification) and drawn whole. Later calls do nothing.
  void release(bool lay_out = true);

private:
  std::vector<HeldDisplay *> held; // every editor this hold holds
};

// What a held editor's display does with a change of its buffer: notes it
// (called by view_editor_changed for an editor with a held_display).
void layout_hold_note(ViewEditor *editor, int pos, int inserted, int deleted, int restyled,
                      const char *deleted_text);
