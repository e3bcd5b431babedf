// Save: save_file of a 100 MB generated C document over an empty file, through
// the fresh file, the flush to disk and the rename; beside cp of the same
// bytes into the same folder followed by one fsync of the copy, in the same
// run. Neither pays for freeing an old copy's blocks inside the timing.
#include "app/dialogs.h"
#include "app/document.h"
#include "bench/support.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <fcntl.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

constexpr size_t FILE_BYTES = 100 * MEGABYTE;

std::string source_path; // the generated file, in the benchmarks' cache
std::string folder;      // where both write, on the same file system as the cache

void fail_on_alert(const char *text) {
  fprintf(stderr, "unexpected alert: %s\n", text);
  exit(2);
}

void setup_once() {
  if (!folder.empty()) return;
  source_path = bench_file("c", FILE_BYTES);
  char pattern[] = "/tmp/ced-bench/save-XXXXXX";
  if (!mkdtemp(pattern)) exit(2);
  folder = pattern;
  atexit([] { rmdir(folder.c_str()); });
}

void BM_Save(benchmark::State &state) {
  setup_once();
  editor_setup();
  dialog_hooks.alert = fail_on_alert;
  set_document(read_whole_file(source_path));
  const std::string target = folder + "/saved.c";
  for (auto _ : state) {
    unlink(target.c_str());
    if (FILE *f = fopen(target.c_str(), "w")) fclose(f);
    auto begin = std::chrono::steady_clock::now();
    save_file(target.c_str());
    auto end = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(end - begin).count());
  }
  if (changed) state.SkipWithError("the save failed");
  state.SetBytesProcessed(state.iterations() * FILE_BYTES);
  unlink(target.c_str());
  set_document("");
}
BENCHMARK(BM_Save)->Iterations(5)->Unit(benchmark::kMillisecond)->UseManualTime();

// cp of the file, then one fsync of the copy.
void BM_SaveBaseline(benchmark::State &state) {
  setup_once();
  const std::string copy = folder + "/copy.c";
  char *argv[] = {const_cast<char *>("cp"), const_cast<char *>(source_path.c_str()),
                  const_cast<char *>(copy.c_str()), nullptr};
  for (auto _ : state) {
    unlink(copy.c_str());
    auto begin = std::chrono::steady_clock::now();
    pid_t pid;
    int status = 0;
    if (posix_spawnp(&pid, "cp", nullptr, nullptr, argv, environ) != 0 ||
        waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("cp failed");
      break;
    }
    int fd = open(copy.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0 || fsync(fd) != 0) state.SkipWithError("the copy cannot be flushed");
    if (fd >= 0) close(fd);
    auto end = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(end - begin).count());
  }
  state.SetBytesProcessed(state.iterations() * FILE_BYTES);
  unlink(copy.c_str());
}
BENCHMARK(BM_SaveBaseline)->Iterations(5)->Unit(benchmark::kMillisecond)->UseManualTime();

} // namespace

BENCHMARK_MAIN();
