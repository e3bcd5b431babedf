// Very long lines, beside the same amount of text in short lines in the same
// run: load_file into one shown, styled view until it is drawn, of a file that
// is one line of generated C (1 MiB, 5 MiB, 10 MB) and of 10 MB of generated C
// in short lines; and of a 10 MB line that is one string literal never closed
// (the whole line one style run). Then one keystroke in a shown, styled view:
// in the middle and at the end of a line of 5 MiB, in the middle of one of
// 1 MiB, and in the middle of a 5 MiB file of short lines. A click of the
// mouse in the middle of the 5 MiB line, and of the 5 MiB of short lines. A
// New View beside a shown one, on the 10 MB line and on 10 MB of short lines.
// And a keystroke in the middle of a line of 5 MiB and of 10 MiB of each kind
// of content: a line comment, a block comment, a string, a directive, code, of
// the system's headers flattened into one line and of generated C, and in the
// middle of a directive of 10 MiB continued with backslashes.
#include "app/document.h"
#include "app/editor_window.h"
#include "bench/support.h"

#include <FL/Fl.H>
#include <FL/Fl_Text_Buffer.H>
#include <FL/Fl_Text_Editor.H>
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <string.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <utility>
#include <vector>

namespace {

// A file of bytes copies of fill and nothing else, written once per run.
std::string fill_file(char fill, size_t bytes) {
  std::string path = "/tmp/ced-bench-fill-" + std::to_string(getpid()) + "-" +
                     std::to_string(static_cast<int>(fill)) + "-" + std::to_string(bytes);
  std::ofstream(path, std::ios::binary) << std::string(bytes, fill);
  return path;
}

void BM_Open(benchmark::State &state, std::string path, size_t bytes) {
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
}

// One byte typed at pos and drawn, again and again, each timed by hand so
// that taking it out again is not counted; then the document emptied and the
// view closed.
void time_keystrokes(benchmark::State &state, EditorWindow *view, int pos) {
  Fl_Text_Editor *editor = view->text_editor;
  editor->insert_position(pos);
  editor->show_insert_position();
  flush_display();
  for (auto _ : state) {
    auto begin = std::chrono::steady_clock::now();
    textbuf->insert(pos, "x");
    editor->insert_position(pos + 1);
    editor->show_insert_position();
    flush_display();
    auto end = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(end - begin).count());
    textbuf->remove(pos, pos + 1);
    flush_display();
  }
  editor->insert_position(0);
  editor->show_insert_position();
  set_document("");
  close_view(view);
}

// Where to type: the middle of the text, or the end of its first line.
enum Spot { MIDDLE, LINE_END };

// One byte typed at the spot and drawn.
void BM_Keystroke(benchmark::State &state, const char *kind, size_t bytes, Spot spot) {
  const std::string text = read_whole_file(bench_file(kind, bytes));
  set_document(text);
  EditorWindow *view = show_view();
  const int pos =
      spot == MIDDLE ? static_cast<int>(text.size() / 2) : static_cast<int>(text.find('\n'));
  time_keystrokes(state, view, pos);
}

// A click of the mouse in the middle of the view, which shows the middle of
// the text: the press and the release, and the drawing after them. The
// toolkit finds the place clicked from the start of its line.
void BM_Click(benchmark::State &state, const char *kind, size_t bytes) {
  const std::string text = read_whole_file(bench_file(kind, bytes));
  set_document(text);
  EditorWindow *view = show_view();
  Fl_Text_Editor *editor = view->text_editor;
  editor->insert_position(static_cast<int>(text.size() / 2));
  editor->show_insert_position();
  flush_display();
  Fl::e_x = editor->x() + editor->w() / 2;
  int x = 0, y = 0;
  editor->position_to_xy(editor->insert_position(), &x, &y);
  Fl::e_y = y + 2; // on the row of the middle of the text
  Fl::e_state = 0;
  Fl::e_keysym = FL_Button + FL_LEFT_MOUSE;
  for (auto _ : state) {
    Fl::e_is_click = 0;
    Fl::e_clicks = 0;
    editor->handle(FL_PUSH);
    editor->handle(FL_RELEASE);
    flush_display();
  }
  editor->insert_position(0);
  set_document("");
  close_view(view);
}

// A New View opened beside a shown view of the text, until it is drawn;
// closing it again is not counted.
void BM_NewView(benchmark::State &state, const char *kind, size_t bytes) {
  set_document(read_whole_file(bench_file(kind, bytes)));
  EditorWindow *view = show_view();
  for (auto _ : state) {
    auto begin = std::chrono::steady_clock::now();
    EditorWindow *added = show_view();
    auto end = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(end - begin).count());
    close_view(added);
  }
  set_document("");
  close_view(view);
}

// The system's headers, read until there are bytes of them, their newlines
// made blanks: one line of C nobody wrote for this editor.
std::string flattened_headers(size_t bytes) {
  std::string out;
  std::vector<std::string> names;
  if (DIR *dir = opendir("/usr/include")) {
    while (dirent *entry = readdir(dir)) {
      std::string name = entry->d_name;
      if (name.size() > 2 && name.compare(name.size() - 2, 2, ".h") == 0) names.push_back(name);
    }
    closedir(dir);
  }
  std::sort(names.begin(), names.end());
  while (out.size() < bytes && !names.empty())
    for (const std::string &name : names) {
      out += read_whole_file("/usr/include/" + name);
      if (out.size() >= bytes) break;
    }
  if (out.size() < bytes) out += generate_long_line(bytes - out.size());
  out.resize(bytes);
  std::replace(out.begin(), out.end(), '\n', ' ');
  return out;
}

// One line of bytes bytes (its newline included) of the kind named, made of
// body, which holds no newline.
std::string line_of(const std::string &kind, std::string body, size_t bytes) {
  std::string head, tail = "\n";
  if (kind == "line_comment") head = "// ";
  if (kind == "block_comment") {
    head = "/* ", tail = " */\n";
    for (size_t at = 0; (at = body.find("*/", at)) != std::string::npos;)
      body[at + 1] = '_';
  }
  if (kind == "string") {
    head = "s = \"", tail = "\";\n";
    for (char &c : body)
      if (c == '"' || c == '\\') c = '\'';
  }
  if (kind == "directive") head = "#define LONG ";
  body.resize(bytes - head.size() - tail.size());
  return head + body + tail;
}

// A directive of bytes bytes continued with a backslash every 80 bytes or so.
std::string continued_directive(std::string body, size_t bytes) {
  std::string out = "#define LONG \\\n";
  for (size_t at = 0; out.size() + 90 < bytes; at += 80)
    out += body.substr(at, 80) + " \\\n";
  out += body.substr(0, bytes - out.size() - 1) + "\n";
  return out;
}

// One byte typed in the middle of text, between short lines, and drawn.
void BM_KeystrokeIn(benchmark::State &state, const std::string &text) {
  set_document(text);
  EditorWindow *view = show_view();
  const int pos = static_cast<int>(text.size() / 2);
  time_keystrokes(state, view, pos);
}

} // namespace

int main(int argc, char **argv) {
  benchmark::Initialize(&argc, argv);
  editor_setup();
  struct Open {
    const char *name;
    std::string path;
    size_t bytes;
  };
  const std::string quote = fill_file('"', 10 * MEGABYTE);
  const Open opens[] = {
      {"OpenLines/10mb", bench_file("c", 10 * MEGABYTE), 10 * MEGABYTE},
      {"OpenLongLine/1mib", bench_file("line", MEBIBYTE), MEBIBYTE},
      {"OpenLongLine/5mib", bench_file("line", 5 * MEBIBYTE), 5 * MEBIBYTE},
      {"OpenLongLine/10mb", bench_file("line", 10 * MEGABYTE), 10 * MEGABYTE},
      {"OpenLongLine/10mb_one_string", quote, 10 * MEGABYTE},
  };
  for (const Open &open : opens)
    benchmark::RegisterBenchmark(open.name, BM_Open, open.path, open.bytes)
        ->Iterations(open.bytes < 2 * MEBIBYTE ? 5 : 3)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
  struct Keystroke {
    const char *name;
    const char *kind;
    size_t bytes;
    Spot spot;
  };
  const Keystroke keystrokes[] = {
      {"KeystrokeLines/5mib/middle", "c", 5 * MEBIBYTE, MIDDLE},
      {"KeystrokeLongLine/5mib/middle", "line", 5 * MEBIBYTE, MIDDLE},
      {"KeystrokeLongLine/5mib/end", "line", 5 * MEBIBYTE, LINE_END},
      {"KeystrokeLongLine/1mib/middle", "line", MEBIBYTE, MIDDLE},
  };
  for (const Keystroke &k : keystrokes)
    benchmark::RegisterBenchmark(k.name, BM_Keystroke, k.kind, k.bytes, k.spot)
        ->Iterations(10)
        ->UseManualTime()
        ->Unit(benchmark::kMicrosecond);
  static std::vector<std::pair<std::string, std::string>> kinds;
  for (size_t bytes : {5 * MEBIBYTE, 10 * MEBIBYTE}) {
    const std::string size = bytes == 5 * MEBIBYTE ? "5mib" : "10mib";
    const std::string bodies[] = {flattened_headers(bytes), generate_long_line(bytes)};
    for (const char *kind : {"line_comment", "block_comment", "string", "directive", "code"})
      for (int b = 0; b < 2; b++)
        kinds.push_back(
            {std::string("KeystrokeIn/") + kind + "/" + (b ? "generated/" : "headers/") + size,
             "int a;\n" + line_of(kind, bodies[b], bytes) + "int b;\n"});
    kinds.push_back({"KeystrokeIn/continued_directive/generated/" + size,
                     "int a;\n" + continued_directive(bodies[1], bytes) + "int b;\n"});
  }
  for (const auto &kind : kinds)
    benchmark::RegisterBenchmark(kind.first.c_str(), BM_KeystrokeIn, kind.second)
        ->Iterations(10)
        ->UseManualTime()
        ->Unit(benchmark::kMicrosecond);
  for (const Keystroke &k : keystrokes)
    if (k.spot == MIDDLE && k.bytes == 5 * MEBIBYTE)
      benchmark::RegisterBenchmark(strcmp(k.kind, "line") == 0 ? "ClickLongLine/5mib/middle"
                                                               : "ClickLines/5mib/middle",
                                   BM_Click, k.kind, k.bytes)
          ->Iterations(10)
          ->Unit(benchmark::kMicrosecond)
          ->UseRealTime();
  for (const char *kind : {"c", "line"})
    benchmark::RegisterBenchmark(strcmp(kind, "line") == 0 ? "NewViewLongLine/10mb"
                                                           : "NewViewLines/10mb",
                                 BM_NewView, kind, 10 * MEGABYTE)
        ->Iterations(5)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  unlink(quote.c_str());
  return 0;
}
