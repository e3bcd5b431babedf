// ced: a small editor for C and C++ files.
//
// One document (textbuf, in app/document) is shown in any number of views
// (EditorWindow, app/views). Every view draws the text through the style buffer
// (styling/style_buffer), which a C/C++ styler (styling/style_parse) keeps in step
// with every edit. Commands are the *_cb functions named by the menu table
// (app/menu); each gets the view it was chosen in. Every change of the text
// goes into one history (app/undo) that Ctrl+Z walks back from any view.
// Below both folders, text/ alone reaches into the toolkit's text buffer and
// display: its protected members (text/toolkit_members.h), the gap
// (text/buffer_access), lines and columns found over it (text/line_search,
// text/line_columns), the fonts' advance (text/font_measure), the editor of
// every view (text/view_editor), which hands views showing a long row to
// text/long_lines and holds layouts back through text/layout_hold, the drawing
// driver (text/text_drawing), the byte-wise keys (text/byte_keys), CR LF line
// ends (text/line_ends), the window class (text/window_class), the
// toolkit's options (text/toolkit_options), the X
// selections (text/x_selection) and the display (text/x_display).
// Start reading here, then app/views.cpp and app/document.cpp.
#include "app/text_changes.h"
#include "app/command_line.h"
#include "app/dialogs.h"
#include "app/document.h"
#include "app/edit_commands.h"
#include "app/paste_arrival.h"
#include "app/editor_window.h"
#include "app/lines.h"
#include "app/undo.h"
#include "app/views.h"
#include "styling/style_buffer.h"
#include "text/view_editor.h"
#include "text/text_drawing.h"
#include "text/toolkit_options.h"
#include "text/window_class.h"
#include "text/x_display.h"
#include "text/x_selection.h"

#include <FL/Fl.H>
#include <FL/Fl_Text_Buffer.H>
#include <stdio.h>

#include <new>

int main(int argc, char **argv) {
  // --help, --version and a refused command line are answered without a display.
  const CommandLine line = command_line_read(argc, argv);
  const int status = command_line_answer(line, stdout, stderr);
  if (status >= 0) return status;
  // The toolkit's options at their defaults: it reads and rewrites its
  // settings files otherwise.
  toolkit_options_fix();
  textbuf = new Fl_Text_Buffer;
  undo_init();
  text_changes_start();
  style_init(textbuf);
  // The file comes in while the display opens; load_file below takes it.
  if (line.file) load_file_ahead(line.file);
  if (!x_display_open("ced")) return 1;
  window_class_install("ced");
  // Pastes and copies of any size, which the toolkit alone gets wrong.
  x_selection_install(paste_failed);
  paste_arrival_install();
  // Before any window draws: long lines must never reach the X server whole.
  text_drawing_install();
  // The window need not wait for the editor's first layout, which reads the
  // font configuration: the X server maps it meanwhile.
  layouts_wait_for_show = true;
  EditorWindow *view = new_view();
  layouts_wait_for_show = false;
  // A count of 1: the toolkit parses none of its own options.
  view->show(1, argv);
  layout_when_shown(static_cast<ViewEditor *>(view->text_editor));
  if (line.file) load_file(line.file, -1);
  if (line.line > 0) go_to_line(view->text_editor, line.line);
  // A command whose memory ran out after its check had passed ends here,
  // not the editor with the user's edits: an alert says so, and the editor
  // goes on with the text as it stands.
  for (;;) {
    try {
      return Fl::run();
    } catch (const std::bad_alloc &) {
      show_alert("Not enough memory to finish the command.");
    }
  }
}
