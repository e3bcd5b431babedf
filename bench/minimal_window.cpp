// The start-up baseline: the least a program of the same toolkit does to show
// one empty window of a view's size.
#include <FL/Fl.H>
#include <FL/Fl_Double_Window.H>

int main(int, char **argv) {
  Fl_Double_Window window(660, 400, "minimal");
  window.end();
  window.show(1, argv);
  return Fl::run();
}
