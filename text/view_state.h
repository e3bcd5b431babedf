// What ced keeps on the text editor of every view, for the parts that lay it
// out (long_lines.h, layout_hold.h): the editor class with that state, the
// metrics both read, and the editors on each buffer. The toolkit's entry
// points that the class takes over (the hearing of a change, resize, draw,
// events) are routed in view_editor.cpp, which alone knows those parts.
#pragma once

#include <FL/Fl_Text_Editor.H>

#include <memory>
#include <vector>

class Fl_Text_Buffer;
struct HeldDisplay;
struct LongView;

// What the toolkit measures of an editor's fonts, as it measures it, kept
// until the editor's font, size or style table changes.
struct ViewMetrics {
  const void *styles = nullptr; // the style table measured, with its length
  int style_count = -1;
  int font = -1, size = -1; // the editor's own text font and size measured
  int row_height = 0;       // the toolkit's: the tallest font over every style's
  int advance = 0; // of every printable ASCII character in every font, or 0 when they differ
};

class ViewEditor : public Fl_Text_Editor {
public:
  ViewEditor(int x, int y, int w, int h);
  ~ViewEditor();
  // Routed in view_editor.cpp.
  void resize(int x, int y, int w, int h) override;
  int handle(int event) override;
  void draw() override;
  // Moves the widget's box alone, as the toolkit's Fl_Widget::resize does,
  // laying nothing out: for long_lines.
  void set_box(int X, int Y, int W, int H) {
    x(X);
    y(Y);
    w(W);
    h(H);
  }

  bool layout_held;                    // set and cleared by LayoutHold and the start-up only
  HeldDisplay *held_display = nullptr; // a LayoutHold's record while its display hears nothing
  std::shared_ptr<LongView> long_view; // kept by long_lines for a view that showed a long row
  bool toolkit_layout = false;         // laid out and drawn by the toolkit alone, as tests compare
  ViewMetrics metrics;                 // read through view_metrics only
};

// Editor's metrics, measured again only when its fonts or style table changed.
const ViewMetrics &view_metrics(ViewEditor *editor);

// Every ViewEditor made and not yet deleted, newest first.
const std::vector<ViewEditor *> &every_view_editor();

// Calls f with the editor of every view on buffer: every ViewEditor that
// shows it, newest first. view_editors gives them as a list.
void each_view_editor(Fl_Text_Buffer *buffer, void (*f)(ViewEditor *editor));
std::vector<ViewEditor *> view_editors(Fl_Text_Buffer *buffer);

// While set, every editor made starts with its layout held, until
// layout_when_shown (view_editor.h).
extern bool layouts_wait_for_show;

// While set, every editor made is laid out and drawn by the toolkit alone
// (toolkit_layout): the twin that the layout tests compare a view with.
extern bool editors_toolkit_only;
