/*
 * Replaces malloc, calloc and realloc with versions that pass requests on to glibc's own entry
 * points, except for the armed large one, which gets null and ENOMEM.
 */
#include "tests/memory_seam.h"

#include <errno.h>

#include <atomic>

namespace {
std::atomic<long> countdown{0};
} // namespace

#ifdef CED_SANITIZE
bool memory_seam_present() { return false; }
#else
namespace {
// Whether this request is the one to fail.
bool fails(size_t n) {
  if (n < MEMORY_SEAM_LARGE) return false;
  long left = countdown.load();
  // A failed exchange reloads left, so each large request takes its own number: armed with 2, the
  // first sees 2 and passes, the second sees 1 and fails.
  while (left > 0 && !countdown.compare_exchange_weak(left, left - 1)) {
  }
  if (left != 1) return false;
  errno = ENOMEM;
  return true;
}
} // namespace

extern "C" {
void *__libc_malloc(size_t n);
void *__libc_calloc(size_t count, size_t n);
void *__libc_realloc(void *block, size_t n);

void *malloc(size_t n) { return fails(n) ? nullptr : __libc_malloc(n); }
void *calloc(size_t count, size_t n) {
  return fails(count * n) ? nullptr : __libc_calloc(count, n);
}
void *realloc(void *block, size_t n) { return fails(n) ? nullptr : __libc_realloc(block, n); }
}
bool memory_seam_present() { return true; }
#endif

void memory_seam_fail(long n) { countdown = n; }

long memory_seam_left() { return countdown.load(); }
