// Threads for a job cut into parts: how many are worth starting, and their
// start, the parts no thread could be found for, and their join. Every job run
// on several threads goes through here (the parse of a long span, the mapping
// of a large gap, a file read ahead). Knows nothing of what the parts do.
#pragma once

#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// The threads worth starting for a job that could keep at most `most` busy:
// no more than the cores this process may run on (its affinity mask, which a
// container or taskset narrows, else all the machine has), and at least 1.
// The cores are asked once.
int worker_threads(int most);

// Threads started for the parts of one job, joined together.
class WorkerThreads {
public:
  WorkerThreads() = default;
  ~WorkerThreads() { join_all(); }
  WorkerThreads(const WorkerThreads &) = delete;
  WorkerThreads &operator=(const WorkerThreads &) = delete;

  // Runs part on a thread of its own; false, having started nothing, when no
  // thread can be had (a process limit): the caller does the part itself.
  bool start(std::function<void()> part);

  // Waits for every thread started so far. A part that ran out of memory on
  // its thread (std::bad_alloc, which would end the process there) is thrown
  // again here, once every thread has ended.
  void join();

private:
  void join_all();
  std::vector<std::thread> threads;
  std::mutex lock;
  std::exception_ptr failure; // the first part's bad_alloc, under lock
};

// Runs part(k) for every k in [0, parts), the parts from 1 on each on a thread
// of its own, part 0 and every part no thread could be had for on the calling
// thread; returns once all are done.
template <typename F> void run_in_parts(int parts, F part) {
  WorkerThreads workers;
  int k = 1;
  while (k < parts && workers.start([&part, k] { part(k); }))
    k++;
  part(0);
  for (; k < parts; k++)
    part(k);
  workers.join();
}
