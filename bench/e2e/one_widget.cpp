// The end-to-end baseline: a window of the toolkit the size of a view, holding
// one text field that has the keyboard focus. Its start-up is the least a
// program of this toolkit takes to show a window, and a key typed into it is
// the least time from a key to a redraw that the measuring method can see.
// Double-buffered, as the views are, so that no half-drawn frame shows.
#include <FL/Fl.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Double_Window.H>

int main(int, char **argv) {
  Fl_Double_Window window(660, 400, "one widget");
  Fl_Input input(10, 10, 640, 30);
  window.end();
  window.show(1, argv);
  input.take_focus();
  return Fl::run();
}
