// Undo and redo of a Replace All, beside the Replace All itself in the same
// iterations, with two shown views:
//   every_column: 10 MiB of tab-indented C with 100,000 occurrences over words
//     wherever they stand in their lines;
//   long_line: one line of 1 MB of C with tabs among 58,000 occurrences.
// Every iteration starts from the same text, runs Replace All, Ctrl+Z and
// Ctrl+Y from the first view, each timed with the drawing of its result. The
// first benchmark of an input runs the iterations; each reports one of the
// three figures of those same iterations, the undo and redo as a ratio to the
// Replace All.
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
#include <stdlib.h>
#include <string>
#include <vector>

namespace {

const char KEY[] = "probe"; // absent from the generated text, in any case
const char REPLACEMENT[] = "measure";

enum Phase { REPLACE, UNDO, REDO };
const char *const PHASE_NAMES[] = {"replace", "undo", "redo"}; // in the order of Phase

// One input and what its iterations measured.
struct Input {
  const char *name;
  const char *kind; // for bench_file
  size_t bytes;
  int occurrences;
  std::string source, replaced;    // the text before and after Replace All
  std::vector<double> measured[3]; // the seconds of each phase, one per iteration
};
Input inputs[] = {
    {"every_column", "c", 10 * MEBIBYTE, 100000, {}, {}, {}},
    {"long_line", "line", MEGABYTE, 58000, {}, {}, {}},
};

void ignore_message(const char *) {}

double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double mean(const std::vector<double> &values) {
  double sum = 0;
  for (double v : values)
    sum += v;
  return values.empty() ? 0 : sum / values.size();
}

bool text_is(const std::string &expected) {
  char *text = textbuf->text();
  bool same = expected == text;
  free(text);
  return same;
}

// Runs Replace All, undo and redo from the first of two shown views, each
// iteration on the same text, and notes the time of each phase.
void run_iterations(benchmark::State &state, Input &input) {
  if (input.source.empty())
    input.source =
        plant_key(read_whole_file(bench_file(input.kind, input.bytes)), KEY, input.occurrences);
  std::vector<EditorWindow *> views = {show_view(), show_view()};
  EditorWindow *view = views[0];
  view->repl_find_input->value(KEY);
  view->repl_with_input->value(REPLACEMENT);
  for (auto _ : state) {
    set_document_in_views(input.source, views, static_cast<int>(input.source.size() / 2));
    flush_display();
    auto start = std::chrono::steady_clock::now();
    int count = replace_all(view);
    flush_display();
    input.measured[REPLACE].push_back(seconds_since(start));
    if (input.replaced.empty()) {
      char *text = textbuf->text();
      input.replaced = text;
      free(text);
    }
    start = std::chrono::steady_clock::now();
    undo(view->text_editor);
    flush_display();
    input.measured[UNDO].push_back(seconds_since(start));
    bool undone = text_is(input.source);
    start = std::chrono::steady_clock::now();
    redo(view->text_editor);
    flush_display();
    input.measured[REDO].push_back(seconds_since(start));
    bool redone = text_is(input.replaced);
    if (count != input.occurrences || !undone || !redone) {
      state.SkipWithError("Replace All, undo or redo left the wrong text");
      break;
    }
    state.SetIterationTime(input.measured[REPLACE].back());
  }
  set_document_in_views("", views, 0);
  for (EditorWindow *v : views)
    close_view(v);
}

void BM_UndoReplaceAll(benchmark::State &state, Input *input, Phase phase) {
  if (phase == REPLACE) {
    run_iterations(state, *input);
  } else {
    size_t i = 0;
    for (auto _ : state)
      state.SetIterationTime(i < input->measured[phase].size() ? input->measured[phase][i++] : 0);
    if (input->measured[phase].empty())
      state.SkipWithError("the Replace All iterations did not run");
    double replace = mean(input->measured[REPLACE]);
    if (replace > 0) state.counters["times_replace"] = mean(input->measured[phase]) / replace;
  }
  state.counters["occurrences"] = input->occurrences;
}

} // namespace

int main(int argc, char **argv) {
  benchmark::Initialize(&argc, argv);
  editor_setup();
  dialog_hooks.message = ignore_message;
  for (Input &input : inputs)
    for (Phase phase : {REPLACE, UNDO, REDO})
      benchmark::RegisterBenchmark(
          (std::string("BM_UndoReplaceAll/") + input.name + "/" + PHASE_NAMES[phase]).c_str(),
          BM_UndoReplaceAll, &input, phase)
          ->UseManualTime()
          ->Unit(benchmark::kMillisecond)
          ->Iterations(3);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
