// The helper every job on several threads goes through.

#include "text/worker_threads.h"

#include <gtest/gtest.h>
#include <sched.h>

#include <atomic>
#include <climits>
#include <vector>

namespace {

// As many threads as the job can keep busy, no more than the cores of the
// affinity mask (not the machine's count), never none.
TEST(WorkerThreads, TheCountFollowsTheJobAndTheUsableCores) {
  cpu_set_t set;
  ASSERT_EQ(sched_getaffinity(0, sizeof set, &set), 0);
  const int cores = CPU_COUNT(&set);
  const struct {
    int most, threads;
  } rows[] = {{-1, 1}, {0, 1}, {1, 1}, {2, std::min(2, cores)}, {INT_MAX, cores}};
  for (const auto &row : rows)
    EXPECT_EQ(worker_threads(row.most), row.threads)
        << row.most << " at most, " << cores << " cores";
}

// Every part runs once, on this thread or another, and all are done on return;
// a part may be given more parts than there are cores.
TEST(WorkerThreads, EveryPartRunsOnceBeforeTheReturn) {
  for (int parts : {1, 2, 7, 64}) {
    std::vector<std::atomic<int>> runs(parts);
    run_in_parts(parts, [&](int k) { runs[k]++; });
    for (int k = 0; k < parts; k++)
      EXPECT_EQ(runs[k].load(), 1) << "part " << k << " of " << parts;
  }
  WorkerThreads workers;
  std::atomic<int> started{0};
  for (int i = 0; i < 3; i++)
    ASSERT_TRUE(workers.start([&started] { started++; }));
  workers.join();
  EXPECT_EQ(started.load(), 3) << "join waits for every thread started";
}

} // namespace
