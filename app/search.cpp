#include "app/search.h"

#include <FL/Fl_Text_Buffer.H>

namespace {

// C-locale case folding of one byte: only 'A' to 'Z' change.
inline unsigned char fold(unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; }

} // namespace

int search_forward_ascii(const Fl_Text_Buffer *buffer, int start, const char *key, int n,
                         int *found) {
  int length = buffer->length();
  if (n <= 0 || start < 0) return 0;
  for (int p = start; p + n <= length; p++) {
    int i = 0;
    while (i < n && fold(buffer->byte_at(p + i)) == fold(key[i]))
      i++;
    if (i == n) {
      *found = p;
      return 1;
    }
  }
  return 0;
}
