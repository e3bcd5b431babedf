// The text editor of every view: the toolkit's own, except that its layout can
// be held back while nothing is drawn.
//
// The toolkit lays an editor out again (line starts, scroll bars, the width of
// every visible line) after every change of the text. A long series of changes
// that nobody sees in between (a file read in pieces, Replace All) holds that
// work and lays the editor out once at the end, where it cannot come out
// differently. Holding changes nothing that any modify callback sees.
#pragma once

#include <FL/Fl_Text_Editor.H>

class ViewEditor : public Fl_Text_Editor {
public:
  ViewEditor(int x, int y, int w, int h) : Fl_Text_Editor(x, y, w, h) {}
  void resize(int x, int y, int w, int h) override;
  bool layout_held = false; // set by layout_hold, cleared by layout_release
};

// Whether editor is a view's editor with no sideways scroll and no wrapping,
// the states in which a later layout ends where a layout per change would.
bool layout_can_wait(const Fl_Text_Display *editor);

// Whether both of editor's scroll bars are shown.
bool scroll_bars_shown(const Fl_Text_Display *editor);

// The width of editor's text area, in pixels.
int text_area_width(const Fl_Text_Display *editor);

// Holds editor's layout when it can wait; returns the held editor, or null.
ViewEditor *layout_hold(Fl_Text_Editor *editor);

// Ends a hold: the editor is laid out again (at once when lay_out is set,
// otherwise by the next notification) and drawn whole.
void layout_release(ViewEditor *editor, bool lay_out);
