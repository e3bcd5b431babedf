/*
 * Suspends an editor's layout by making its resize do nothing, and reads layout state through
 * member pointers. layout_hold sets a flag that resize checks and layout_release clears. The flag
 * is no count: after two holds the first release ends both.
 */
#include "app/view_editor.h"

#include <FL/Fl_Scrollbar.H>

namespace {

// The toolkit keeps a display's scroll state and layout protected; a derived
// class may name them, and the pointers work on any Fl_Text_Display.
struct Layout : Fl_Text_Display {
  static constexpr int Fl_Text_Display::*horizontal_offset = &Layout::mHorizOffset;
  static constexpr int Fl_Text_Display::*wrapping = &Layout::mContinuousWrap;
  static constexpr Fl_Scrollbar *Fl_Text_Display::*vertical_bar = &Layout::mVScrollBar;
  static constexpr Fl_Scrollbar *Fl_Text_Display::*horizontal_bar = &Layout::mHScrollBar;
  static constexpr decltype(Layout::text_area) Fl_Text_Display::*area = &Layout::text_area;
};

} // namespace

void ViewEditor::resize(int x, int y, int w, int h) {
  // A size given during a hold is dropped, not remembered; x(), y(), w() and h() keep their old
  // values.
  if (!layout_held) Fl_Text_Editor::resize(x, y, w, h);
}

bool layout_can_wait(const Fl_Text_Display *editor) {
  return editor->*Layout::horizontal_offset == 0 && !(editor->*Layout::wrapping);
}

bool scroll_bars_shown(const Fl_Text_Display *editor) {
  return (editor->*Layout::vertical_bar)->visible() && (editor->*Layout::horizontal_bar)->visible();
}

int text_area_width(const Fl_Text_Display *editor) { return (editor->*Layout::area).w; }

ViewEditor *layout_hold(Fl_Text_Editor *text_editor) {
  // A plain Fl_Text_Editor, or null, gives null here and is never held.
  ViewEditor *editor = dynamic_cast<ViewEditor *>(text_editor);
  if (!editor || !layout_can_wait(editor)) return nullptr;
  editor->layout_held = true;
  return editor;
}

void layout_release(ViewEditor *editor, bool lay_out) {
  if (!editor->layout_held) return;
  // Cleared before the resize below, which would otherwise be ignored.
  editor->layout_held = false;
  if (lay_out) editor->resize(editor->x(), editor->y(), editor->w(), editor->h());
  editor->redraw();
}
