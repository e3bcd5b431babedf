// Search: search_forward_ascii for a string that is absent, through the whole
// 100 MB generated file held in textbuf; beside memmem of the same bytes.
#include "app/document.h"
#include "app/search.h"
#include "bench/support.h"
#include "text/buffer_access.h"

#include <FL/Fl_Text_Buffer.H>
#include <benchmark/benchmark.h>
#include <string.h>

namespace {

constexpr size_t FILE_MB = 100;
// Two strings absent from every generated file: one whose first letter is
// rare (no word of the generator holds "zq"), and one whose first seven
// bytes, "return ", start a near match on every return statement.
const char *const ABSENT[] = {"zqueue_limit", "return -zq"};

// The text with its gap where a user's last edit left it: a third of the way in.
void place_gap(Fl_Text_Buffer *buffer) {
  int at = buffer->length() / 3;
  buffer->insert(at, " ");
  buffer->remove(at, at + 1);
}

void BM_Search(benchmark::State &state) {
  const char *key = ABSENT[state.range(0)];
  int found = -1;
  for (auto _ : state) {
    int hit = search_forward_ascii(textbuf, 0, key, static_cast<int>(strlen(key)), &found);
    benchmark::DoNotOptimize(hit);
    if (hit) state.SkipWithError("found a string that is not there");
  }
  state.SetBytesProcessed(state.iterations() * textbuf->length());
}
BENCHMARK(BM_Search)->ArgName("key")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// memmem over the same two runs of bytes, the gap closed in a copy beforehand.
void BM_SearchBaseline(benchmark::State &state) {
  BufferPieces pieces = buffer_pieces(textbuf);
  std::string text(pieces.first, pieces.first_length);
  text.append(pieces.second, pieces.second_length);
  const char *key = ABSENT[state.range(0)];
  for (auto _ : state) {
    const void *hit = memmem(text.data(), text.size(), key, strlen(key));
    benchmark::DoNotOptimize(hit);
    if (hit) state.SkipWithError("found a string that is not there");
  }
  state.SetBytesProcessed(state.iterations() * text.size());
}
BENCHMARK(BM_SearchBaseline)
    ->ArgName("key")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);

} // namespace

int main(int argc, char **argv) {
  benchmark::Initialize(&argc, argv);
  textbuf = new Fl_Text_Buffer;
  textbuf->text(read_whole_file(bench_file("c", FILE_MB * MEGABYTE)).c_str());
  place_gap(textbuf);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
