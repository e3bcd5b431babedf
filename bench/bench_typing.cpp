#include "bench/support.h"
#include <benchmark/benchmark.h>

BENCHMARK_MAIN();
