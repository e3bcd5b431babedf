// Paste: 20 MB of generated C put on the clipboard by xclip, pasted with
// Ctrl+V's key function into one shown, styled view until the text is in and
// drawn, and received alone by a widget that only keeps it; beside `xclip -o`
// copying the same clipboard into a file. All read from the same xclip, which
// sends anything over about 1 MiB incrementally.
#include "app/document.h"
#include "app/edit_commands.h"
#include "app/editor_window.h"
#include "app/paste_arrival.h"
#include "bench/support.h"
#include "text/x_selection.h"

#include <FL/Fl.H>
#include <FL/Fl_Text_Buffer.H>
#include <FL/Fl_Text_Editor.H>
#include <FL/x.H>
#include <benchmark/benchmark.h>
#include <chrono>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

constexpr size_t PASTE_BYTES = 20 * MEGABYTE;
// How long one paste may take before the benchmark gives up.
constexpr double PASTE_LIMIT_SECONDS = 60;

std::string path;     // the generated file that xclip serves
pid_t server_pid = 0; // the xclip serving it

// Runs argv without a shell, standard output into out_path when given and
// standard error nowhere; returns its pid.
pid_t spawn(const char *const *argv, const char *out_path) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out_path ? out_path : "/dev/null",
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  if (posix_spawnp(&pid, argv[0], &actions, nullptr, const_cast<char **>(argv), environ) != 0) {
    fprintf(stderr, "cannot run %s\n", argv[0]);
    exit(2);
  }
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

void stop_server() {
  if (server_pid > 0) {
    kill(server_pid, SIGTERM);
    waitpid(server_pid, nullptr, 0);
  }
}

// xclip owns the clipboard with the generated file, once.
void serve_once() {
  if (server_pid) return;
  editor_setup();
  x_selection_install(paste_failed);
  paste_arrival_install();
  path = bench_file("c", PASTE_BYTES);
  const char *argv[] = {"xclip", "-quiet", "-selection", "clipboard", "-i", path.c_str(), nullptr};
  server_pid = spawn(argv, nullptr);
  atexit(stop_server);
  Atom clipboard = XInternAtom(fl_display, "CLIPBOARD", False);
  for (int i = 0; i < 500 && XGetSelectionOwner(fl_display, clipboard) == None; i++)
    usleep(10000);
  if (XGetSelectionOwner(fl_display, clipboard) == None) {
    fprintf(stderr, "xclip did not take the clipboard\n");
    exit(2);
  }
}

void BM_Paste(benchmark::State &state) {
  serve_once();
  EditorWindow *view = show_view();
  for (auto _ : state) {
    set_document("");
    auto begin = std::chrono::steady_clock::now();
    paste_key(0, view->text_editor);
    while (static_cast<size_t>(textbuf->length()) < PASTE_BYTES &&
           std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count() <
               PASTE_LIMIT_SECONDS)
      Fl::wait(0.01);
    flush_display();
    auto end = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(end - begin).count());
  }
  char *text = textbuf->text();
  if (read_whole_file(path) != text) state.SkipWithError("the paste did not arrive whole");
  free(text);
  state.SetBytesProcessed(state.iterations() * PASTE_BYTES);
  set_document("");
  close_view(view);
}
BENCHMARK(BM_Paste)->Iterations(5)->Unit(benchmark::kMillisecond)->UseManualTime();

// A widget that only keeps what is pasted to it.
class Sink : public Fl_Widget {
public:
  Sink() : Fl_Widget(0, 0, 0, 0) {}
  void draw() override {}
  int handle(int event) override {
    if (event != FL_PASTE) return 0;
    text.assign(Fl::event_text(), Fl::event_length());
    return 1;
  }
  std::string text;
};

// The transfer alone: the same paste received whole by a widget that only keeps it.
void BM_PasteReceive(benchmark::State &state) {
  serve_once();
  EditorWindow *view = show_view();
  Sink *sink = new Sink;
  view->add(sink);
  for (auto _ : state) {
    sink->text.clear();
    auto begin = std::chrono::steady_clock::now();
    Fl::paste(*sink, 1);
    while (sink->text.size() < PASTE_BYTES &&
           std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count() <
               PASTE_LIMIT_SECONDS)
      Fl::wait(0.01);
    auto end = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(end - begin).count());
  }
  if (read_whole_file(path) != sink->text) state.SkipWithError("the paste did not arrive whole");
  state.SetBytesProcessed(state.iterations() * PASTE_BYTES);
  close_view(view);
}
BENCHMARK(BM_PasteReceive)->Iterations(5)->Unit(benchmark::kMillisecond)->UseManualTime();

// The same clipboard read by another xclip into a file.
void BM_PasteBaseline(benchmark::State &state) {
  serve_once();
  std::string out = path + ".xclip-out";
  const char *argv[] = {"xclip", "-selection", "clipboard", "-o", "-t", "UTF8_STRING", nullptr};
  for (auto _ : state) {
    auto begin = std::chrono::steady_clock::now();
    int status = 0;
    pid_t pid = spawn(argv, out.c_str());
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
      state.SkipWithError("xclip -o failed");
    auto end = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(end - begin).count());
  }
  if (read_whole_file(out) != read_whole_file(path)) state.SkipWithError("xclip -o read less");
  unlink(out.c_str());
  state.SetBytesProcessed(state.iterations() * PASTE_BYTES);
}
BENCHMARK(BM_PasteBaseline)->Iterations(5)->Unit(benchmark::kMillisecond)->UseManualTime();

} // namespace

BENCHMARK_MAIN();
