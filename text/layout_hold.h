// Holding back the layout of the views' editors while a long series of changes
// that nobody sees in between goes on: a file read in pieces, Replace All.
//
// The toolkit lays an editor out again (line starts, scroll bars, the width of
// every visible line) after every change of the text; on a line of many
// megabytes that costs minutes over a series. A hold stops it and lays each
// held editor out once at the end, where it cannot come out differently: an
// editor is held only in the states where that is so (no sideways scroll, no
// wrapping, and for replacements both scroll bars shown and the number of
// lines unchanged). Holding changes nothing that any modify callback sees.
//
// A command says what it holds in one line, and the hold ends with its scope:
//   LayoutHold hold(textbuf);                  // a load
//   LayoutHold hold(editor, lines_change);     // replacements made from editor
#pragma once

#include <FL/Fl_Text_Editor.H>

#include <vector>

class Fl_Text_Buffer;

// The text editor of every view: the toolkit's own, except that a LayoutHold
// can hold its layout back.
class ViewEditor : public Fl_Text_Editor {
public:
  ViewEditor(int x, int y, int w, int h);
  void resize(int x, int y, int w, int h) override;
  bool layout_held; // set and cleared by LayoutHold and the start-up below only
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

  // For replacements made from editor, each followed by show_insert_position:
  // holds every shown view editor on editor's buffer whose layout can wait, and
  // none when lines_change (either text holds a line break).
  LayoutHold(Fl_Text_Editor *editor, bool lines_change);

  // Ends the hold as release() does.
  ~LayoutHold();
  LayoutHold(const LayoutHold &) = delete;
  LayoutHold &operator=(const LayoutHold &) = delete;

  // Ends the hold early: every held editor is laid out again (at once when
  // lay_out is set, otherwise by the buffer's next notification) and drawn
  // whole. Later calls do nothing.
  void release(bool lay_out = true);

  // Scrolls the replacements' editor to its insert position, just after a
  // replacement, unless its layout is held and the scroll cannot matter: one
  // that a later replacement scrolls past shows nothing, so the first, the
  // last (scrolled to by the caller after the hold) and any that would scroll
  // sideways are enough to end where scrolling to every one would.
  void show_insert_position(bool first);

private:
  std::vector<ViewEditor *> held; // every editor this hold has held
  Fl_Text_Editor *editor;         // the replacements' editor, or null for a load
  ViewEditor *followed;           // that editor while its layout stays held
  int advance;                    // its widest character, measured once held
};
