// ced: a small editor for C and C++ files.
//
// One document (textbuf, in app/document) is shown in any number of views
// (EditorWindow, app/views). Every view draws the text through the style buffer
// (styling/style_buffer), which a C/C++ styler (styling/style_parse) keeps in step
// with every edit. Commands are the *_cb functions named by the menu table
// (app/menu); each gets the view it was chosen in. Every change of the text
// goes into one history (app/undo) that Ctrl+Z walks back from any view.
// Below both folders, text/ alone reaches into the toolkit's text buffer and
// display: the gap, the protected members, the layout hold, the drawing driver
// and the X selections.
// Start reading here, then app/views.cpp and app/document.cpp.
#include "app/document.h"
#include "app/edit_commands.h"
#include "app/editor_window.h"
#include "app/undo.h"
#include "app/views.h"
#include "styling/style_buffer.h"
#include "text/layout_hold.h"
#include "text/text_drawing.h"
#include "text/x_display.h"
#include "text/x_selection.h"

#include <FL/Fl.H>
#include <FL/Fl_Text_Buffer.H>

int main(int argc, char **argv) {
  if (!x_display_open("ced")) return 1;
  // Pastes and copies of any size, which the toolkit alone gets wrong.
  x_selection_install(paste_failed);
  // Before any window draws: long lines must never reach the X server whole.
  text_drawing_install();
  textbuf = new Fl_Text_Buffer;
  undo_init();
  style_init(textbuf);
  // The window need not wait for the editor's first layout, which reads the
  // font configuration: the X server maps it meanwhile.
  layouts_wait_for_show = true;
  EditorWindow *view = new_view();
  layouts_wait_for_show = false;
  // A count of 1: the toolkit parses none of its own options.
  view->show(1, argv);
  layout_when_shown(static_cast<ViewEditor *>(view->text_editor));
  if (argc > 1) load_file(argv[1], -1);
  return Fl::run();
}
