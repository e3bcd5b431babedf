// Open: load_file of the 10 MB and 100 MB generated files into one shown,
// styled view, until the text is drawn; beside reading the same file into
// memory and parsing it once with style_parse.
#include "app/document.h"
#include "bench/support.h"
#include "styling/style_parse.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <string.h>

namespace {

// The file size in MB is the benchmark's argument.
std::string file_for(const benchmark::State &state) {
  return bench_file("c", static_cast<size_t>(state.range(0)) * MEGABYTE);
}

void BM_Open(benchmark::State &state) {
  const std::string path = file_for(state);
  editor_setup();
  EditorWindow *view = show_view();
  for (auto _ : state) {
    // Each open starts from an empty document, as after New: what is timed is
    // the file coming in, not the previous copy going out.
    set_document("");
    auto begin = std::chrono::steady_clock::now();
    load_file(path.c_str(), -1);
    flush_display();
    auto end = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(end - begin).count());
  }
  if (strcmp(filename, path.c_str()) != 0) state.SkipWithError("the file was not opened");
  state.SetBytesProcessed(state.iterations() * state.range(0) * MEGABYTE);
  set_document("");
  close_view(view);
}
BENCHMARK(BM_Open)->Arg(10)->Iterations(5)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_Open)->Arg(100)->Iterations(2)->Unit(benchmark::kMillisecond)->UseManualTime();

// The least an open can cost: the bytes read into memory and parsed once.
void BM_OpenBaseline(benchmark::State &state) {
  const std::string path = file_for(state);
  for (auto _ : state) {
    std::string text = read_whole_file(path);
    std::string style(text.size() + 1, 'A');
    style_parse(text.c_str(), &style[0], static_cast<int>(text.size()));
    benchmark::DoNotOptimize(style.data());
  }
  state.SetBytesProcessed(state.iterations() * state.range(0) * MEGABYTE);
}
BENCHMARK(BM_OpenBaseline)->Arg(10)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OpenBaseline)->Arg(100)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
