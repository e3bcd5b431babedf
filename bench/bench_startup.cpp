// Start-up: from launching the ced binary to its first view mapped, to that
// empty view drawn, and to a 10 MB and a 100 MiB file drawn in it; beside a minimal program of the
// same toolkit that shows one empty window. Each launch is watched on the X server itself.
#include "bench/support.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <benchmark/benchmark.h>
#include <chrono>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

using Clock = std::chrono::steady_clock;
constexpr double TIMEOUT_SECONDS = 30;

Display *display;

const char *failure; // why the last launch gave no figure

// True while the launched program runs; notes the failure when it has ended.
bool alive(pid_t pid) {
  int status;
  if (waitpid(pid, &status, WNOHANG) == 0) return true;
  failure = "the program ended before its window or text appeared";
  return false;
}

// Waits up to the timeout for a top-level window to be mapped; returns it, or 0.
Window wait_for_map(pid_t pid, Clock::time_point start) {
  while (std::chrono::duration<double>(Clock::now() - start).count() < TIMEOUT_SECONDS &&
         alive(pid)) {
    while (XPending(display)) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type == MapNotify) return event.xmap.window;
    }
    pollfd fd = {ConnectionNumber(display), POLLIN, 0};
    poll(&fd, 1, 5);
  }
  return 0;
}

// True when the first text line of the view is drawn: a white background with,
// when glyphs is set, dark glyphs on it, past the first columns where the
// cursor stands. An undrawn window has no white in it.
bool text_drawn(Window window, bool glyphs) {
  XImage *image = XGetImage(display, window, 24, 34, 400, 14, AllPlanes, ZPixmap);
  if (!image) return false;
  int white = 0, dark = 0;
  for (int y = 0; y < image->height; y++)
    for (int x = 0; x < image->width; x++) {
      unsigned long pixel = XGetPixel(image, x, y);
      int sum = ((pixel >> 16) & 255) + ((pixel >> 8) & 255) + (pixel & 255);
      if (sum == 3 * 255) white++;
      if (sum < 300) dark++;
    }
  const int area = image->width * image->height;
  XDestroyImage(image);
  return white > area / 2 && (!glyphs || dark > 20);
}

// What a launch waits for.
enum Until { MAPPED, VIEW_DRAWN, TEXT_DRAWN };

// Launches argv and returns the seconds until its window is mapped, or until
// its view or the text in it is drawn; negative on a timeout. The program is
// killed afterwards.
double launch(const char *const *argv, Until until) {
  XSync(display, True); // drop the events of earlier launches
  Clock::time_point start = Clock::now();
  pid_t pid;
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, const_cast<char **>(argv), environ) != 0)
    return -1;
  Window window = wait_for_map(pid, start);
  double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  if (window && until != MAPPED) {
    while (!text_drawn(window, until == TEXT_DRAWN) && seconds < TIMEOUT_SECONDS && alive(pid)) {
      // Look at the newest top-level window the program has mapped.
      while (XPending(display)) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == MapNotify) window = event.xmap.window;
      }
      usleep(1000);
      seconds = std::chrono::duration<double>(Clock::now() - start).count();
    }
  }
  bool ran = alive(pid);
  if (ran) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
  if (ran && !window) failure = "no window was mapped in time";
  if (ran && window && seconds >= TIMEOUT_SECONDS) failure = "the text was not drawn in time";
  return ran && window && seconds < TIMEOUT_SECONDS ? seconds : -1;
}

void run_launches(benchmark::State &state, const char *const *argv, Until until) {
  for (auto _ : state) {
    double seconds = launch(argv, until);
    if (seconds < 0) {
      state.SkipWithError(failure);
      break;
    }
    state.SetIterationTime(seconds);
  }
}

std::string file_10mb;

void BM_StartupFirstView(benchmark::State &state) {
  const char *argv[] = {CED_BINARY, nullptr};
  run_launches(state, argv, MAPPED);
}

void BM_StartupFirstViewDrawn(benchmark::State &state) {
  const char *argv[] = {CED_BINARY, nullptr};
  run_launches(state, argv, VIEW_DRAWN);
}

void BM_StartupFileShown(benchmark::State &state) {
  const char *argv[] = {CED_BINARY, file_10mb.c_str(), nullptr};
  run_launches(state, argv, TEXT_DRAWN);
}

std::string file_100mib;

void BM_StartupBigFileShown(benchmark::State &state) {
  const char *argv[] = {CED_BINARY, file_100mib.c_str(), nullptr};
  run_launches(state, argv, TEXT_DRAWN);
}

void BM_StartupBaseline(benchmark::State &state) {
  const char *argv[] = {MINIMAL_BINARY, nullptr};
  run_launches(state, argv, MAPPED);
}

} // namespace

BENCHMARK(BM_StartupFirstView)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartupFirstViewDrawn)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartupFileShown)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartupBigFileShown)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartupBaseline)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char **argv) {
  benchmark::Initialize(&argc, argv);
  const char *name = getenv("DISPLAY");
  display = name && *name ? XOpenDisplay(name) : nullptr;
  if (!display) {
    fprintf(stderr, "no display: run the benchmarks through scripts/bench, or set DISPLAY\n");
    return 2;
  }
  XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
  file_10mb = bench_file("c", 10 * MEGABYTE);
  file_100mib = bench_file("c", 100 << 20);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
