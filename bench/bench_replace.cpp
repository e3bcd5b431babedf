// Replace All on generated files a user could have, beside sed making the same
// replacement of the same file in the same run (caseless, in the C locale):
//   every_column: 10 MiB of tab-indented C with 100,000 occurrences over words
//     wherever they stand in their lines, so some end past a view's right edge;
//   long_line: one line of 1 MB of C with tabs among 58,000 occurrences;
//   line_breaks: the file of every_column, each occurrence replaced by two
//     lines, so that the number of lines grows with every replacement;
//   shorter: the file of every_column, each occurrence replaced by a shorter
//     word, so that the text shrinks.
// With one and with two shown views. Each iteration starts from the same
// text; the time is the command itself and the drawing of its result.
#include "app/dialogs.h"
#include "app/document.h"
#include "app/editor_window.h"
#include "app/replace.h"
#include "bench/support.h"

#include <FL/Fl_Input.H>
#include <FL/Fl_Text_Buffer.H>
#include <FL/Fl_Text_Editor.H>
#include <benchmark/benchmark.h>
#include <chrono>
#include <fcntl.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

const char KEY[] = "probe"; // absent from the generated text, in any case
const char REPLACEMENT[] = "measure";
const char BROKEN_REPLACEMENT[] = "mea\nsure"; // sed's script writes it "mea\\nsure"
const char SHORTER_REPLACEMENT[] = "pb";

// One input file and what sed makes of it.
struct Input {
  const char *name;
  const char *kind; // for bench_file
  size_t bytes;
  int occurrences;
  const char *with, *sed_with; // the replacement, as the dialog and as sed's script holds it
  std::string source, expected;
  std::string source_path, sed_path;
};
Input inputs[] = {
    {"every_column", "c", 10 * MEBIBYTE, 100000, REPLACEMENT, REPLACEMENT, {}, {}, {}, {}},
    {"long_line", "line", MEGABYTE, 58000, REPLACEMENT, REPLACEMENT, {}, {}, {}, {}},
    {"line_breaks", "c", 10 * MEBIBYTE, 100000, BROKEN_REPLACEMENT, "mea\\nsure", {}, {}, {}, {}},
    {"shorter",
     "c",
     10 * MEBIBYTE,
     100000,
     SHORTER_REPLACEMENT,
     SHORTER_REPLACEMENT,
     {},
     {},
     {},
     {}},
};

int messages; // "Replaced ..." messages seen

void count_message(const char *) { messages++; }

void write_file(const std::string &path, const std::string &bytes) {
  FILE *file = fopen(path.c_str(), "wb");
  if (!file || fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size() || fclose(file) != 0) {
    fprintf(stderr, "cannot write %s\n", path.c_str());
    exit(2);
  }
}

// Runs sed on the input's file with its output in the input's sed file,
// without a shell; returns the seconds from the start of sed to its exit.
double run_sed(const Input &input) {
  const std::string script = std::string("s/") + KEY + "/" + input.sed_with + "/gI";
  char *argv[] = {const_cast<char *>("sed"), const_cast<char *>("-e"),
                  const_cast<char *>(script.c_str()), const_cast<char *>(input.source_path.c_str()),
                  nullptr};
  // sed's I flag folds by the locale; the C locale folds ASCII letters only, as ced does.
  char *envp[] = {const_cast<char *>("LC_ALL=C"), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, input.sed_path.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  auto start = std::chrono::steady_clock::now();
  pid_t pid;
  int status = 0;
  if (posix_spawnp(&pid, "sed", &actions, nullptr, argv, envp) != 0 ||
      waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    fprintf(stderr, "sed failed\n");
    exit(2);
  }
  auto end = std::chrono::steady_clock::now();
  posix_spawn_file_actions_destroy(&actions);
  return std::chrono::duration<double>(end - start).count();
}

Input &prepared(int index) {
  Input &input = inputs[index];
  if (!input.source.empty()) return input;
  input.source =
      plant_key(read_whole_file(bench_file(input.kind, input.bytes)), KEY, input.occurrences);
  char folder[] = "/tmp/ced-bench-replace-XXXXXX";
  if (!mkdtemp(folder)) exit(2);
  input.source_path = std::string(folder) + "/source.c";
  input.sed_path = std::string(folder) + "/sed.c";
  write_file(input.source_path, input.source);
  run_sed(input);
  input.expected = read_whole_file(input.sed_path);
  return input;
}

void BM_sed(benchmark::State &state, int index) {
  const Input &input = prepared(index);
  for (auto _ : state)
    state.SetIterationTime(run_sed(input));
  state.counters["occurrences"] = input.occurrences;
}

// Replace All in the first of views views, each shown and scrolled to the middle.
void BM_replace_all(benchmark::State &state, int index, int view_count) {
  const Input &input = prepared(index);
  std::vector<EditorWindow *> views;
  for (int i = 0; i < view_count; i++)
    views.push_back(show_view());
  EditorWindow *view = views[0];
  double total = 0;
  view->repl_find_input->value(KEY);
  view->repl_with_input->value(input.with);
  for (auto _ : state) {
    set_document_in_views(input.source, views, static_cast<int>(input.source.size() / 2));
    flush_display();
    messages = 0;
    auto start = std::chrono::steady_clock::now();
    int count = replace_all(view);
    flush_display();
    auto end = std::chrono::steady_clock::now();
    double seconds = std::chrono::duration<double>(end - start).count();
    state.SetIterationTime(seconds);
    total += seconds;
    if (count != input.occurrences || messages != 1) {
      state.SkipWithError("wrong count of replacements");
      break;
    }
    char *text = textbuf->text();
    bool same = input.expected == text;
    free(text);
    if (!same) {
      state.SkipWithError("the text differs from sed's");
      break;
    }
  }
  set_document_in_views("", views, 0);
  for (EditorWindow *v : views)
    close_view(v);
  state.counters["occurrences"] = input.occurrences;
  // sed again, now, so that the ratio compares like with like on a busy machine.
  double sed = 0;
  for (int i = 0; i < 3; i++)
    sed += run_sed(input) / 3;
  state.counters["sed_ms"] = sed * 1000;
  state.counters["times_sed"] = total / state.iterations() / sed;
}

} // namespace

int main(int argc, char **argv) {
  benchmark::Initialize(&argc, argv);
  editor_setup();
  dialog_hooks.message = count_message;
  for (int i = 0; i < static_cast<int>(sizeof inputs / sizeof inputs[0]); i++) {
    std::string name = inputs[i].name;
    benchmark::RegisterBenchmark(("BM_sed/" + name).c_str(), BM_sed, i)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(5);
    for (int views : {1, 2})
      benchmark::RegisterBenchmark(
          ("BM_replace_all/" + name + "/views:" + std::to_string(views)).c_str(), BM_replace_all, i,
          views)
          ->UseManualTime()
          ->Unit(benchmark::kMillisecond)
          ->Iterations(3);
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
