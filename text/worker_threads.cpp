#include "text/worker_threads.h"

#include <sched.h>

#include <algorithm>
#include <new>
#include <system_error>

namespace {

int usable_cores() {
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0) return CPU_COUNT(&set);
  return static_cast<int>(std::thread::hardware_concurrency());
}

} // namespace

int worker_threads(int most) {
  // Asking for the cores is a system call (the machine's count without an
  // affinity mask reads a file), and every edit's restyle asks: ask once.
  static const int cores = usable_cores();
  return std::max(1, std::min(cores, most));
}

bool WorkerThreads::start(std::function<void()> part) {
  try {
    threads.emplace_back([this, part = std::move(part)] {
      try {
        part();
      } catch (const std::bad_alloc &) {
        std::lock_guard<std::mutex> held(lock);
        if (!failure) failure = std::current_exception();
      }
    });
  } catch (const std::system_error &) {
    return false;
  }
  return true;
}

void WorkerThreads::join_all() {
  for (std::thread &thread : threads)
    thread.join();
  threads.clear();
}

void WorkerThreads::join() {
  join_all();
  if (!failure) return;
  std::exception_ptr thrown = failure;
  failure = nullptr;
  std::rethrow_exception(thrown);
}
