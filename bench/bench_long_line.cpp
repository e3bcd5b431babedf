// Very long lines: load_file of a file that is one line (all 'x', or all '"',
// one string literal that never ends) into one shown, styled view until it is
// drawn; and one keystroke in the middle of such a line, in a styled view and
// in a plain view with no styling attached.
#include "app/document.h"
#include "app/editor_window.h"
#include "bench/support.h"

#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Text_Buffer.H>
#include <FL/Fl_Text_Editor.H>
#include <benchmark/benchmark.h>
#include <chrono>
#include <fstream>
#include <string.h>
#include <unistd.h>

namespace {

// A file of bytes copies of fill and nothing else, written once per run.
std::string line_file(char fill, size_t bytes) {
  std::string path = "/tmp/ced-bench-line-" + std::to_string(getpid()) + "-" +
                     std::to_string(static_cast<int>(fill)) + "-" + std::to_string(bytes);
  std::ofstream(path, std::ios::binary) << std::string(bytes, fill);
  return path;
}

void BM_OpenLongLine(benchmark::State &state, char fill, size_t bytes) {
  const std::string path = line_file(fill, bytes);
  EditorWindow *view = show_view();
  for (auto _ : state) {
    load_file(path.c_str(), -1);
    flush_display();
  }
  if (strcmp(filename, path.c_str()) != 0 || textbuf->length() != static_cast<int>(bytes))
    state.SkipWithError("the file was not opened whole");
  state.SetBytesProcessed(state.iterations() * bytes);
  set_document("");
  close_view(view);
  unlink(path.c_str());
}

// One byte typed in the middle of the line and drawn, timed by hand so that
// taking it out again is not counted.
void type_in_middle(benchmark::State &state, Fl_Text_Buffer *buffer, Fl_Text_Editor *editor) {
  const int pos = buffer->length() / 2;
  editor->insert_position(pos);
  editor->show_insert_position();
  flush_display();
  for (auto _ : state) {
    auto begin = std::chrono::steady_clock::now();
    buffer->insert(pos, "x");
    flush_display();
    auto end = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(end - begin).count());
    buffer->remove(pos, pos + 1);
    flush_display();
  }
}

void BM_KeystrokeLongLine(benchmark::State &state, size_t bytes, bool styled) {
  const std::string text(bytes, 'x');
  if (styled) {
    set_document(text);
    EditorWindow *view = show_view();
    type_in_middle(state, textbuf, view->text_editor);
    close_view(view);
    set_document("");
    return;
  }
  Fl_Text_Buffer buffer;
  buffer.text(text.c_str());
  Fl_Double_Window window(660, 400, "plain");
  Fl_Text_Editor *editor = new Fl_Text_Editor(0, 30, 660, 370);
  editor->buffer(&buffer);
  editor->textfont(FL_COURIER);
  window.end();
  window.show();
  type_in_middle(state, &buffer, editor);
  window.hide();
  editor->buffer(nullptr);
  flush_display();
}

} // namespace

int main(int argc, char **argv) {
  benchmark::Initialize(&argc, argv);
  editor_setup();
  for (size_t mb : {1, 10})
    for (char fill : {'x', '"'}) {
      std::string name =
          "OpenLongLine/" + std::to_string(mb) + "mb/" + (fill == 'x' ? "x" : "quote");
      benchmark::RegisterBenchmark(name.c_str(), BM_OpenLongLine, fill, mb * MEGABYTE)
          ->Iterations(mb == 1 ? 3 : 1)
          ->Unit(benchmark::kMillisecond)
          ->UseRealTime();
    }
  for (size_t bytes : {200 * 1000, 1000 * 1000})
    for (bool styled : {true, false}) {
      std::string name = std::string(styled ? "Keystroke" : "KeystrokeBaseline") + "LongLine/" +
                         std::to_string(bytes / 1000) + "kb";
      benchmark::RegisterBenchmark(name.c_str(), BM_KeystrokeLongLine, bytes, styled)
          ->Iterations(10)
          ->UseManualTime()
          ->Unit(benchmark::kMicrosecond);
    }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
