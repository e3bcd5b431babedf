// Shared by the benchmarks.
#include "bench/support.h"
