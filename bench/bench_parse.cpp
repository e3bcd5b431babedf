// Parser throughput on the 10 MB generated file, on 10 MB of the system's
// headers and on 10 MB of the C sources of binutils (when binutils-source is
// installed), beside a one-pass loop that reads each byte and writes one
// letter per byte, and beside memcpy of the same bytes; and the parse in chunks of
// the 100 MB file, split in two runs as a text buffer holds it, beside one
// serial parse of it.
#include "bench/support.h"
#include "styling/parallel_parse.h"
#include "styling/style_parse.h"

#include <benchmark/benchmark.h>
#include <stdio.h>
#include <string.h>

namespace {

const std::string &source_10mb() {
  static const std::string text = read_whole_file(bench_file("c", 10 * MEGABYTE));
  return text;
}

const std::string &source_100mb() {
  static const std::string text = read_whole_file(bench_file("c", 100 * MEGABYTE));
  return text;
}

// The first bytes bytes that a shell command writes, or fewer.
std::string output_of(const char *command, size_t bytes = 10 * MEGABYTE) {
  std::string out(bytes, '\0');
  size_t n = 0;
  if (FILE *pipe = popen(command, "r")) {
    while (n < out.size()) {
      size_t got = fread(&out[n], 1, out.size() - n, pipe);
      if (got == 0) break;
      n += got;
    }
    pclose(pipe);
  }
  out.resize(n);
  return out;
}

const std::string &headers_10mb() {
  static const std::string text =
      output_of("find /usr/include -name '*.h' -print0 | LC_ALL=C sort -z | "
                "xargs -0 cat 2>/dev/null");
  return text;
}

const std::string &binutils_10mb() {
  static const std::string text =
      output_of("tar -xJOf \"$(ls /usr/src/binutils/binutils-*.tar.xz | head -1)\" "
                "--wildcards '*.c' 2>/dev/null");
  return text;
}

// The whole of text through one style_parse call, started in plain code.
void parse_whole(benchmark::State &state, const std::string &text) {
  std::string style(text.size() + 1, 'A');
  for (auto _ : state) {
    style[0] = 'A';
    style_parse(text.c_str(), &style[0], static_cast<int>(text.size()));
    benchmark::DoNotOptimize(style.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * text.size());
}

// The 10 MB file.
void BM_Parse(benchmark::State &state) { parse_whole(state, source_10mb()); }
BENCHMARK(BM_Parse)->Unit(benchmark::kMillisecond);

void BM_ParseHeaders(benchmark::State &state) {
  if (headers_10mb().size() < 10 * MEGABYTE) state.SkipWithError("no 10 MB of headers");
  parse_whole(state, headers_10mb());
}
BENCHMARK(BM_ParseHeaders)->Unit(benchmark::kMillisecond);

void BM_ParseBinutils(benchmark::State &state) {
  if (binutils_10mb().size() < 10 * MEGABYTE) state.SkipWithError("binutils-source not installed");
  parse_whole(state, binutils_10mb());
}
BENCHMARK(BM_ParseBinutils)->Unit(benchmark::kMillisecond);

// Memory's speed: the 10 MB copied, as many bytes read and written as a parse.
void BM_ParseCopyFloor(benchmark::State &state) {
  const std::string &text = source_10mb();
  std::string style(text.size() + 1, 'A');
  for (auto _ : state) {
    memcpy(&style[0], text.data(), text.size());
    benchmark::DoNotOptimize(style.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * text.size());
}
BENCHMARK(BM_ParseCopyFloor)->Unit(benchmark::kMillisecond);

// The least a styler can do: one pass, each letter depending on the byte and on
// one bit carried from the byte before (inside or outside quotes), as the
// parser carries its state. The carried bit keeps the compiler from turning
// the loop into a vector copy, which no lexer could match.
void BM_ParseBaseline(benchmark::State &state) {
  const std::string &text = source_10mb();
  std::string style(text.size() + 1, 'A');
  for (auto _ : state) {
    const char *in = text.c_str();
    char *out = &style[0];
    unsigned quoted = 0;
    for (size_t i = 0, n = text.size(); i < n; i++) {
      quoted ^= in[i] == '"';
      out[i] = static_cast<char>('A' + 3 * quoted);
    }
    benchmark::DoNotOptimize(style.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * text.size());
}
BENCHMARK(BM_ParseBaseline)->Unit(benchmark::kMillisecond);

// The 100 MB file.
void BM_Parse100(benchmark::State &state) { parse_whole(state, source_100mb()); }
BENCHMARK(BM_Parse100)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same letters in as many chunks as the argument, 0 meaning as many as
// parse_chunks gives on this machine; the text's runs split a line at a third.
void BM_ParseInChunks(benchmark::State &state) {
  const std::string &text = source_100mb();
  const int n = static_cast<int>(text.size());
  const int chunks = state.range(0) ? static_cast<int>(state.range(0)) : parse_chunks(n);
  const int split = static_cast<int>(text.find('\n', n / 3)) - 10;
  std::string style(text.size(), 'A');
  for (auto _ : state) {
    parse_in_chunks({text.data(), text.data() + split, split}, {&style[0], &style[0], 0}, 0, n, 'A',
                    chunks);
    benchmark::DoNotOptimize(style.data());
    benchmark::ClobberMemory();
  }
  state.counters["chunks"] = chunks;
  state.SetBytesProcessed(state.iterations() * text.size());
}
// The same on 20 MB of binutils' C, in as many chunks as parse_chunks gives.
void BM_ParseInChunksBinutils(benchmark::State &state) {
  static const std::string text =
      output_of("tar -xJOf \"$(ls /usr/src/binutils/binutils-*.tar.xz | head -1)\" "
                "--wildcards '*.c' 2>/dev/null",
                20 * MEGABYTE);
  if (text.size() < 20 * MEGABYTE) state.SkipWithError("binutils-source not installed");
  const int n = static_cast<int>(text.size());
  std::string style(text.size(), 'A');
  for (auto _ : state) {
    parse_in_chunks({text.data(), text.data() + n, n}, {&style[0], &style[0], n}, 0, n, 'A',
                    parse_chunks(n));
    benchmark::DoNotOptimize(style.data());
    benchmark::ClobberMemory();
  }
  state.counters["chunks"] = parse_chunks(n);
  state.SetBytesProcessed(state.iterations() * text.size());
}
BENCHMARK(BM_ParseInChunksBinutils)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK(BM_ParseInChunks)
    ->ArgName("chunks")
    ->Arg(2)
    ->Arg(4)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

BENCHMARK_MAIN();
