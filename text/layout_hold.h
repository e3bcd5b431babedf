// Holding back the views' editors while a long series of changes that nobody
// sees in between goes on: a file read in pieces, an undo of many changes.
//
// The toolkit keeps an editor in step with its buffer after every change (line
// starts, scroll bars, the width of every visible line) and lays it out again
// after every scroll; on a line of many megabytes each of those scans the
// whole line, and a series of them costs minutes. A hold stops both: a held
// editor's display hears of no change until the hold ends, when it hears of
// them all as one change, is put back at the line and offset it showed and is
// laid out once. An editor is held only in the states where that end is
// certain (no wrapping; for a series of changes made from an editor, both
// scroll bars shown and the number of lines unchanged). A view scrolled
// sideways is clamped after each change as the toolkit would, while its rows
// hold printable ASCII in fonts whose characters all advance alike; beyond
// that the toolkit takes it over again. Holding changes nothing that any
// other modify callback sees.
//
// A command says what it holds in one line, and the hold ends with its scope:
//   LayoutHold hold(textbuf);                  // a load
//   LayoutHold hold(editor, lines_change);     // changes made from editor
//
// Uses the editors of view_editor.h; knows nothing of long_lines.h.
#pragma once

#include <vector>

class Fl_Text_Buffer;
class Fl_Text_Editor;
class ViewEditor;
struct HeldDisplay;

class LayoutHold {
public:
  // For a load into buffer: holds every view editor on buffer that is neither
  // scrolled sideways nor wrapping. The only scroll a load asks for is to the
  // insert position, which pieces inserted at or after it never move.
  explicit LayoutHold(Fl_Text_Buffer *buffer);

  // For changes made from editor (an undo of many): holds every shown view
  // editor on editor's buffer whose layout can wait, and none when
  // lines_change (either text holds a line break). The caller shows the
  // insert position once the hold ends.
  LayoutHold(Fl_Text_Editor *editor, bool lines_change);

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
