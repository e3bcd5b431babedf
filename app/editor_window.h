// One view window: a menu bar and a text editor on the shared document, and the
// view's own Replace dialog. The class only holds widgets; new_view fills the
// window and the command callbacks do the work.
#pragma once

#include <FL/Fl_Double_Window.H>

class Fl_Window;
class Fl_Input;
class Fl_Button;
class Fl_Return_Button;
class Fl_Text_Editor;

constexpr int SEARCH_SIZE = 256;

class EditorWindow : public Fl_Double_Window {
public:
  EditorWindow(int w, int h, const char *label);
  virtual ~EditorWindow();

  Fl_Window *repl_window;             // the Replace dialog, a top-level window of its own
  Fl_Input *repl_find_input;          // its "Find:" field
  Fl_Input *repl_with_input;          // its "Replace:" field
  Fl_Button *repl_all_button;         // "Replace All"
  Fl_Return_Button *repl_next_button; // "Replace Next", pressed by Enter
  Fl_Button *repl_cancel_button;      // "Cancel"
  Fl_Text_Editor *text_editor;        // the view's editor on textbuf; set by new_view
  char search_text[SEARCH_SIZE];      // last string entered in this view's Find; empty at first
};
