/*
 * Gives each view its own Replace dialog, which is deleted with it, and no editor yet.
 */
#include "app/editor_window.h"

#include "app/replace.h"

#include <FL/Fl_Window.H>

EditorWindow::EditorWindow(int w, int h, const char *label) : Fl_Double_Window(w, h, label) {
  replace_dialog_build(this);
  text_editor = nullptr;
  search_text[0] = '\0';
}

EditorWindow::~EditorWindow() {
  if (repl_window) delete repl_window;
}
