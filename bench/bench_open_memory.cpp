// Peak memory of a process that opens the 100 MB file into one shown, styled
// view, as a multiple of the file size. Runs alone in its own process, so the
// peak is the open's own.
#include "app/document.h"
#include "bench/support.h"

#include <benchmark/benchmark.h>
#include <string.h>

namespace {

void BM_OpenPeakMemory(benchmark::State &state) {
  const size_t size = static_cast<size_t>(state.range(0)) * MEGABYTE;
  const std::string path = bench_file("c", size);
  editor_setup();
  show_view();
  for (auto _ : state) {
    load_file(path.c_str(), -1);
    flush_display();
  }
  if (strcmp(filename, path.c_str()) != 0) state.SkipWithError("the file was not opened");
  size_t peak = peak_rss_bytes();
  state.counters["peak_rss_mb"] = static_cast<double>(peak) / MEGABYTE;
  state.counters["peak_per_file_size"] = static_cast<double>(peak) / size;
}
BENCHMARK(BM_OpenPeakMemory)->Arg(100)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
