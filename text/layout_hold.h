// Holding back the views' editors while a long series of changes that nobody
// sees in between goes on: a file read in pieces, Replace All.
//
// The toolkit keeps an editor in step with its buffer after every change (line
// starts, scroll bars, the width of every visible line) and lays it out again
// after every scroll; on a line of many megabytes each of those scans the
// whole line, and a series of them costs minutes. A hold stops both: a held
// editor's display hears of no change until the hold ends, when it hears of
// them all as one change, is put where the series would have left it and is
// laid out once. An editor is held only in the states where that end is
// certain (no wrapping; for replacements both scroll bars shown and the number
// of lines unchanged). The editor that Replace All moves from replacement to
// replacement is followed: where each scroll would take it is worked out here
// from the widths of the lines while they are printable ASCII in fonts whose
// characters all advance alike, and asked of the toolkit otherwise. Holding
// changes nothing that any other modify callback sees.
//
// A command says what it holds in one line, and the hold ends with its scope:
//   LayoutHold hold(textbuf);                  // a load
//   LayoutHold hold(editor, lines_change);     // replacements made from editor
#pragma once

#include <FL/Fl_Text_Editor.H>

#include <vector>

class Fl_Text_Buffer;
struct HeldDisplay;
struct LongView;

// The text editor of every view: the toolkit's own, except that a LayoutHold
// can hold its layout back, and a view showing a long line is laid out and
// drawn at the cost of what shows (long_lines.h).
class ViewEditor : public Fl_Text_Editor {
public:
  ViewEditor(int x, int y, int w, int h);
  ~ViewEditor();
  void resize(int x, int y, int w, int h) override;
  int handle(int event) override;
  void draw() override;
  void toolkit_draw() { Fl_Text_Editor::draw(); } // the toolkit's own drawing, for long_lines
  bool layout_held;                    // set and cleared by LayoutHold and the start-up below only
  HeldDisplay *held_display = nullptr; // a LayoutHold's record while its display hears nothing
  LongView *long_view = nullptr;       // kept by long_lines
  bool toolkit_layout = false;         // laid out and drawn by the toolkit alone, as tests compare
};

// Calls f with the editor of every view on buffer: every ViewEditor that
// displays it.
void each_view_editor(Fl_Text_Buffer *buffer, void (*f)(ViewEditor *editor));

// Start-up. An editor's first layout opens its fonts, and the first font makes
// the toolkit's font library read the system's whole font configuration: a
// third of the time to the first view. The window need not wait for that,
// only its first draw does. While layouts_wait_for_show is set, every editor
// made starts with its layout held; layout_when_shown, called once the
// editor's window is shown, sends the request that maps it to the X server at
// once and then lays the editor out, while the server maps the window.
extern bool layouts_wait_for_show;
void layout_when_shown(ViewEditor *editor);

class LayoutHold {
public:
  // For a load into buffer: holds every view editor on buffer that is neither
  // scrolled sideways nor wrapping. The only scroll a load asks for is to the
  // insert position, which pieces inserted at or after it never move.
  explicit LayoutHold(Fl_Text_Buffer *buffer);

  // For changes made from editor (replacements, an undo): holds every shown
  // view editor on editor's buffer whose layout can wait, and none when
  // lines_change (either text holds a line break). With follows, the caller
  // has editor show its insert position after each replacement through
  // show_insert_position below, and editor is held also when scrolled sideways.
  LayoutHold(Fl_Text_Editor *editor, bool lines_change, bool follows = false);

  // Ends the hold as release() does.
  ~LayoutHold();
  LayoutHold(const LayoutHold &) = delete;
  LayoutHold &operator=(const LayoutHold &) = delete;

  // Ends the hold early: every held editor hears of the changes as one, is
  // laid out again (at once when lay_out is set, otherwise by the buffer's next
  // notification) and drawn whole; a followed editor is laid out by the
  // show_insert_position its caller makes next. Later calls do nothing.
  void release(bool lay_out = true);

  // Scrolls the replacements' editor to its insert position, just after a
  // replacement, as its show_insert_position would: worked out here while it
  // is followed, done by the toolkit otherwise.
  void show_insert_position();

private:
  // Where the followed editor's scroll stands, and what it depends on.
  struct Follow {
    int top, offset;         // the first line shown; the sideways offset, in pixels
    int rows, width;         // rows of the text area, its width in pixels
    int advance;             // of every character it draws, in pixels
    int pos, line, start;    // the insert position last seen, its line, the line's start
    bool plain;              // whether the bytes from start to pos are printable ASCII
    int widths_top;          // the first line of widths, or 0 when unknown
    std::vector<int> widths; // of the rows shown from widths_top on
  };
  void start_following();
  bool follow_to(int pos);
  bool longest_shown(int top, int *longest);
  bool clamped(int top, int offset, int *result);

  std::vector<HeldDisplay *> held; // every editor this hold holds
  Fl_Text_Editor *editor;          // the replacements' editor, or null for a load
  HeldDisplay *followed;           // its record while its scroll is worked out here
  Follow follow;
};
