// Replace All on a 10 MB generated C file holding 100,000 occurrences, with one
// and with two shown views, beside sed making the same replacement of the same
// file in the same run. Each iteration starts from the same text; the time is
// the command itself and the drawing of its result.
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

constexpr size_t FILE_BYTES = 10 * MEGABYTE;
constexpr int OCCURRENCES = 100000;
const char KEY[] = "probe"; // absent from the generated text, in any case
const char KEY_UPPER[] = "PROBE";
const char REPLACEMENT[] = "measure";
// Words of the generated text as long as KEY, overwritten by it.
const char *const HOSTS[] = {"chunk", "limit", "total", "width",
                             "entry", "index", "count", "depth"};

std::string source;   // the generated text with the planted occurrences
std::string expected; // what sed makes of it
std::string source_path, sed_path;
int messages; // "Replaced ..." messages seen

void count_message(const char *) { messages++; }

// Every position in text where one of HOSTS starts.
std::vector<size_t> host_positions(const std::string &text) {
  std::vector<size_t> at;
  for (size_t p = 0; p + 5 <= text.size(); p++)
    for (const char *host : HOSTS)
      if (memcmp(&text[p], host, 5) == 0) {
        at.push_back(p);
        p += 4;
        break;
      }
  return at;
}

// The generated file with exactly OCCURRENCES copies of KEY spread evenly over
// it, one in ten in capitals, and the same length as the generated text.
std::string planted_source() {
  std::string text = read_whole_file(bench_file("c", FILE_BYTES));
  if (strcasestr(text.c_str(), KEY)) {
    fprintf(stderr, "the generated text already holds '%s'\n", KEY);
    exit(2);
  }
  std::vector<size_t> at = host_positions(text);
  if (at.size() < static_cast<size_t>(OCCURRENCES)) {
    fprintf(stderr, "only %zu places to plant '%s'\n", at.size(), KEY);
    exit(2);
  }
  for (int i = 0; i < OCCURRENCES; i++) {
    size_t p = at[static_cast<size_t>(i) * at.size() / OCCURRENCES];
    memcpy(&text[p], i % 10 == 9 ? KEY_UPPER : KEY, 5);
  }
  return text;
}

void write_file(const std::string &path, const std::string &bytes) {
  FILE *file = fopen(path.c_str(), "wb");
  if (!file || fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size() || fclose(file) != 0) {
    fprintf(stderr, "cannot write %s\n", path.c_str());
    exit(2);
  }
}

// Runs sed on source_path with its output in sed_path, without a shell;
// returns the seconds from the start of sed to its exit.
double run_sed() {
  static const std::string script = std::string("s/") + KEY + "/" + REPLACEMENT + "/gI";
  char *argv[] = {const_cast<char *>("sed"), const_cast<char *>("-e"),
                  const_cast<char *>(script.c_str()), const_cast<char *>(source_path.c_str()),
                  nullptr};
  // sed's I flag folds by the locale; the C locale folds ASCII letters only, as ced does.
  char *envp[] = {const_cast<char *>("LC_ALL=C"), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, sed_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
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

void setup_once() {
  if (!source.empty()) return;
  editor_setup();
  dialog_hooks.message = count_message;
  source = planted_source();
  char folder[] = "/tmp/ced-bench-replace-XXXXXX";
  if (!mkdtemp(folder)) exit(2);
  source_path = std::string(folder) + "/source.c";
  sed_path = std::string(folder) + "/sed.c";
  write_file(source_path, source);
  run_sed();
  expected = read_whole_file(sed_path);
}

void BM_sed(benchmark::State &state) {
  setup_once();
  for (auto _ : state)
    state.SetIterationTime(run_sed());
  state.counters["occurrences"] = OCCURRENCES;
}

// Replace All in the first of views views, each shown and scrolled to the middle.
void BM_replace_all(benchmark::State &state) {
  setup_once();
  std::vector<EditorWindow *> views;
  for (int i = 0; i < state.range(0); i++)
    views.push_back(show_view());
  EditorWindow *view = views[0];
  double total = 0;
  view->repl_find_input->value(KEY);
  view->repl_with_input->value(REPLACEMENT);
  for (auto _ : state) {
    // Views scrolled past the end of a shorter new text can crash the
    // toolkit when the whole text is set at once: start each from the top.
    for (EditorWindow *v : views) {
      v->text_editor->insert_position(0);
      v->text_editor->show_insert_position();
    }
    set_document(source);
    for (EditorWindow *v : views) {
      v->text_editor->insert_position(static_cast<int>(source.size() / 2));
      v->text_editor->show_insert_position();
    }
    flush_display();
    messages = 0;
    auto start = std::chrono::steady_clock::now();
    int count = replace_all(view);
    flush_display();
    auto end = std::chrono::steady_clock::now();
    double seconds = std::chrono::duration<double>(end - start).count();
    state.SetIterationTime(seconds);
    total += seconds;
    if (count != OCCURRENCES || messages != 1) {
      state.SkipWithError("wrong count of replacements");
      break;
    }
    char *text = textbuf->text();
    bool same = expected == text;
    free(text);
    if (!same) {
      state.SkipWithError("the text differs from sed's");
      break;
    }
  }
  for (EditorWindow *v : views)
    close_view(v);
  state.counters["occurrences"] = OCCURRENCES;
  // sed again, now, so that the ratio compares like with like on a busy machine.
  double sed = 0;
  for (int i = 0; i < 3; i++)
    sed += run_sed() / 3;
  state.counters["sed_ms"] = sed * 1000;
  state.counters["times_sed"] = total / state.iterations() / sed;
}

BENCHMARK(BM_sed)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_replace_all)
    ->ArgName("views")
    ->Arg(1)
    ->Arg(2)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace

BENCHMARK_MAIN();
