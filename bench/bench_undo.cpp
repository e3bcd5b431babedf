// Undo and redo of a Replace All of 100,000 occurrences in a 10 MB generated C
// file, with two shown views, beside the Replace All itself in the same
// iterations. The occurrences take the place of words wherever they fall, so
// they sit at every column. Every iteration starts from the same text, runs
// Replace All, Ctrl+Z and Ctrl+Y from the first view, each timed with the
// drawing of its result. The first benchmark runs the iterations; each reports
// one of the three figures of those same iterations.
#include "app/dialogs.h"
#include "app/document.h"
#include "app/editor_window.h"
#include "app/replace.h"
#include "app/undo.h"
#include "bench/support.h"

#include <FL/Fl_Input.H>
#include <FL/Fl_Text_Buffer.H>
#include <FL/Fl_Text_Editor.H>
#include <benchmark/benchmark.h>
#include <chrono>
#include <ctype.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <algorithm>
#include <vector>

namespace {

constexpr size_t FILE_BYTES = 10 * MEGABYTE;
constexpr int OCCURRENCES = 100000;
const char KEY[] = "probe"; // absent from the generated text, in any case
const char REPLACEMENT[] = "measure";

enum Phase { REPLACE, UNDO, REDO };

std::string source;              // the generated text with the planted occurrences
std::string replaced;            // the text after Replace All
std::vector<double> measured[3]; // the seconds of each phase, one per iteration

void ignore_message(const char *) {}

// The generated text with OCCURRENCES copies of KEY, one in ten in capitals,
// each over the first five letters of the first word at or after an even spacing.
std::string planted_source() {
  std::string text = read_whole_file(bench_file("c", FILE_BYTES));
  if (strcasestr(text.c_str(), KEY)) {
    fprintf(stderr, "the generated text already holds '%s'\n", KEY);
    exit(2);
  }
  const size_t spacing = text.size() / OCCURRENCES;
  auto word_start = [&](size_t q) {
    if (q > 0 && isalnum(static_cast<unsigned char>(text[q - 1]))) return false;
    for (size_t k = q; k < q + 5; k++)
      if (!islower(static_cast<unsigned char>(text[k]))) return false;
    return true;
  };
  size_t p = 0;
  for (int i = 0; i < OCCURRENCES; i++) {
    p = std::max(p, i * spacing);
    while (p + 5 < text.size() && !word_start(p))
      p++;
    if (p + 5 >= text.size()) {
      fprintf(stderr, "no room to plant '%s' %d times\n", KEY, OCCURRENCES);
      exit(2);
    }
    memcpy(&text[p], i % 10 == 9 ? "PROBE" : KEY, 5);
    p += 5;
  }
  return text;
}

double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Runs Replace All, undo and redo from the first of two shown views, each
// iteration on the same text, and notes the time of each phase.
void run_iterations(benchmark::State &state) {
  if (source.empty()) {
    editor_setup();
    dialog_hooks.message = ignore_message;
    source = planted_source();
  }
  std::vector<EditorWindow *> views = {show_view(), show_view()};
  EditorWindow *view = views[0];
  view->repl_find_input->value(KEY);
  view->repl_with_input->value(REPLACEMENT);
  for (auto _ : state) {
    set_document_in_views(source, views, static_cast<int>(source.size() / 2));
    flush_display();
    auto start = std::chrono::steady_clock::now();
    int count = replace_all(view);
    flush_display();
    measured[REPLACE].push_back(seconds_since(start));
    if (replaced.empty()) {
      char *text = textbuf->text();
      replaced = text;
      free(text);
    }
    start = std::chrono::steady_clock::now();
    undo(view->text_editor);
    flush_display();
    measured[UNDO].push_back(seconds_since(start));
    char *text = textbuf->text();
    bool undone = source == text;
    free(text);
    start = std::chrono::steady_clock::now();
    redo(view->text_editor);
    flush_display();
    measured[REDO].push_back(seconds_since(start));
    text = textbuf->text();
    bool redone = replaced == text;
    free(text);
    if (count != OCCURRENCES || !undone || !redone) {
      state.SkipWithError("Replace All, undo or redo left the wrong text");
      break;
    }
    state.SetIterationTime(measured[REPLACE].back());
  }
  for (EditorWindow *v : views)
    close_view(v);
}

void BM_UndoReplaceAll(benchmark::State &state, Phase phase) {
  if (phase == REPLACE) {
    run_iterations(state);
  } else {
    size_t i = 0;
    for (auto _ : state)
      state.SetIterationTime(i < measured[phase].size() ? measured[phase][i++] : 0);
    if (measured[phase].empty()) state.SkipWithError("the Replace All iterations did not run");
  }
  state.counters["occurrences"] = OCCURRENCES;
}

} // namespace

BENCHMARK_CAPTURE(BM_UndoReplaceAll, replace, REPLACE)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_UndoReplaceAll, undo, UNDO)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_UndoReplaceAll, redo, REDO)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

BENCHMARK_MAIN();
