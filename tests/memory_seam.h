// An allocator seam for the tests: in place of the C library's malloc, calloc
// and realloc, it counts the large requests (MEMORY_SEAM_LARGE bytes or more)
// once armed, and fails the one that brings the count to 0, as a request
// fails once the memory has run out. Only in builds without the sanitizers,
// whose own allocator the seam would stand in the way of.
#pragma once

#include <stddef.h>

constexpr size_t MEMORY_SEAM_LARGE = 1 << 20;

// Whether the seam is in place in this build.
bool memory_seam_present();

// Fails the n-th large request from now on (n >= 1); 0 fails none.
void memory_seam_fail(long n);

// The large requests still to come before the failure; 0 once it has
// happened or when none is armed.
long memory_seam_left();
