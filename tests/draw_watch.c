// Preloaded into the run of the tests that the per-font stage leaves out (see
// tests/CMakeLists.txt): counts the toolkit's drawing of text, which every
// string of every view goes through, and passes each call on. The tests'
// main reads the count (ced_text_draws) after every test.
#define _GNU_SOURCE
#include <dlfcn.h>

long ced_text_draws;

// XftDrawString32 of <X11/Xft/Xft.h>, its pointers left opaque.
void XftDrawString32(void *draw, const void *color, void *font, int x, int y,
                     const unsigned *string, int length) {
  static void (*drawn)(void *, const void *, void *, int, int, const unsigned *, int);
  if (!drawn)
    drawn = (void (*)(void *, const void *, void *, int, int, const unsigned *, int))dlsym(
        RTLD_NEXT, "XftDrawString32");
  ced_text_draws++;
  drawn(draw, color, font, x, y, string, length);
}
