// Typing: one keystroke (one byte inserted into textbuf at a view's position,
// then drawn) in the 100 MB generated file, at places that do and do not change
// what a line hands on to the next, with one and three styled views; beside
// the same keystroke into as many plain views, with no styling attached, on a
// buffer of the same text.
#include "app/document.h"
#include "app/editor_window.h"
#include "bench/support.h"
#include "styling/style_parse.h"

#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Text_Buffer.H>
#include <FL/Fl_Text_Editor.H>
#include <benchmark/benchmark.h>
#include <chrono>
#include <string.h>
#include <vector>

namespace {

constexpr size_t FILE_MB = 100;
constexpr int ITERATIONS = 40;

// A place to type, found in the text by its style letters.
struct Spot {
  const char *name;
  const char *keys; // typed one byte at a time, each drawn before the next
  int pos;
};
std::vector<Spot> spots;
Fl_Text_Buffer *plainbuf; // the same text, shown by plain views

// The first line at or after from whose letters all satisfy wanted, at least min_length long.
template <typename Wanted>
size_t find_line(const std::string &text, size_t from, size_t min_length, Wanted wanted) {
  size_t start = text.find('\n', from) + 1;
  for (;;) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) return std::string::npos;
    bool ok = end - start >= min_length;
    for (size_t i = start; ok && i < end; i++)
      ok = wanted(i);
    if (ok) return start;
    start = end + 1;
  }
}

void find_spots(const std::string &text) {
  std::string style(text.size() + 1, 'A');
  style_parse(text.c_str(), &style[0], static_cast<int>(text.size()));
  const size_t middle = text.size() / 2;
  auto plain = [&](size_t i) { return style[i] == 'A'; };
  size_t line = find_line(text, middle, 16, plain);
  spots.push_back({"plain_line", "x", static_cast<int>(line + 8)});
  // A line that is a // comment from its first non-blank byte to its end.
  line = find_line(text, middle, 8, [&](size_t i) {
    return style[i] == 'B' || (style[i] == 'A' && text[i] == ' ');
  });
  spots.push_back({"line_comment_end", "x", static_cast<int>(text.find('\n', line))});
  // A line wholly inside a block comment that goes on after it.
  line = find_line(text, middle, 8, [&](size_t i) { return style[i] == 'C'; });
  spots.push_back({"block_comment", "x", static_cast<int>(line + 4)});
  // The start of a plain line near the top: "/*" there comments out the rest
  // up to the next "*/".
  line = find_line(text, 2000, 16, plain);
  spots.push_back({"open_comment_top", "/*", static_cast<int>(line)});
}

// A window of a view's size holding only a text editor on plainbuf.
Fl_Double_Window *show_plain_view() {
  Fl_Double_Window *window = new Fl_Double_Window(660, 400, "plain");
  Fl_Text_Editor *editor = new Fl_Text_Editor(0, 30, 660, 370);
  editor->buffer(plainbuf);
  editor->textfont(FL_COURIER);
  window->end();
  window->show();
  return window;
}

// Types spot's keys into buffer through the editors, timing each iteration by
// hand so that taking the keys out again is not counted.
void type_at(benchmark::State &state, Fl_Text_Buffer *buffer,
             const std::vector<Fl_Text_Editor *> &editors, const Spot &spot) {
  for (Fl_Text_Editor *editor : editors) {
    editor->insert_position(spot.pos);
    editor->show_insert_position();
  }
  flush_display();
  const int n = static_cast<int>(strlen(spot.keys));
  for (auto _ : state) {
    auto begin = std::chrono::steady_clock::now();
    for (int i = 0; i < n; i++) {
      buffer->insert(spot.pos + i, std::string(1, spot.keys[i]).c_str());
      flush_display();
    }
    auto end = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(end - begin).count());
    buffer->remove(spot.pos, spot.pos + n);
    flush_display();
  }
}

void BM_Typing(benchmark::State &state, Spot spot, int view_count) {
  std::vector<EditorWindow *> views;
  std::vector<Fl_Text_Editor *> editors;
  for (int i = 0; i < view_count; i++) {
    views.push_back(show_view());
    editors.push_back(views.back()->text_editor);
  }
  type_at(state, textbuf, editors, spot);
  for (EditorWindow *view : views)
    close_view(view);
}

void BM_TypingBaseline(benchmark::State &state, Spot spot, int view_count) {
  std::vector<Fl_Double_Window *> windows;
  std::vector<Fl_Text_Editor *> editors;
  for (int i = 0; i < view_count; i++) {
    windows.push_back(show_plain_view());
    editors.push_back(static_cast<Fl_Text_Editor *>(windows.back()->child(0)));
  }
  type_at(state, plainbuf, editors, spot);
  for (Fl_Double_Window *window : windows)
    delete window;
  flush_display();
}

} // namespace

// The toolkit's own cost on a very long line: a keystroke in the middle of a
// line of 1 MB, the only line of its file, with one view.
void BM_TypingLongLine(benchmark::State &state, bool styled) {
  const std::string text = read_whole_file(bench_file("line", MEGABYTE));
  const Spot spot = {"long_line", "x", static_cast<int>(text.size() / 2)};
  if (styled) {
    set_document(text);
    EditorWindow *view = show_view();
    type_at(state, textbuf, {view->text_editor}, spot);
    close_view(view);
  } else {
    Fl_Text_Buffer *kept = plainbuf;
    plainbuf = new Fl_Text_Buffer;
    plainbuf->text(text.c_str());
    Fl_Double_Window *window = show_plain_view();
    type_at(state, plainbuf, {static_cast<Fl_Text_Editor *>(window->child(0))}, spot);
    delete window;
    delete plainbuf;
    plainbuf = kept;
  }
  flush_display();
}

int main(int argc, char **argv) {
  benchmark::Initialize(&argc, argv);
  editor_setup();
  const std::string text = read_whole_file(bench_file("c", FILE_MB * MEGABYTE));
  find_spots(text);
  set_document(text);
  plainbuf = new Fl_Text_Buffer;
  plainbuf->text(text.c_str());
  for (const Spot &spot : spots) {
    for (int views : {1, 3}) {
      std::string suffix = std::string("/") + spot.name + "/views:" + std::to_string(views);
      for (auto *bench :
           {benchmark::RegisterBenchmark(("Typing" + suffix).c_str(), BM_Typing, spot, views),
            benchmark::RegisterBenchmark(("TypingBaseline" + suffix).c_str(), BM_TypingBaseline,
                                         spot, views)})
        bench->Iterations(ITERATIONS)->UseManualTime()->Unit(benchmark::kMicrosecond);
    }
  }
  // Last, since it replaces the document.
  benchmark::RegisterBenchmark("Typing/long_line_1mb/views:1", BM_TypingLongLine, true)
      ->Iterations(10)
      ->UseManualTime()
      ->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("TypingBaseline/long_line_1mb/views:1", BM_TypingLongLine, false)
      ->Iterations(10)
      ->UseManualTime()
      ->Unit(benchmark::kMicrosecond);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
