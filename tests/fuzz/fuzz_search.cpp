// The search rule against a plain loop over a copy of the text, with the
// buffer's gap placed anywhere, the start anywhere from 0 to past the end, and
// any key. (A negative start is left to the commands, which never pass one.)
#include "app/search.h"

#include <FL/Fl_Text_Buffer.H>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string>

namespace {

unsigned char fold(unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; }

// The rule written as plainly as possible: the first p at or after start
// where every byte of key equals the text's, ASCII letters in either case.
int reference_search(const std::string &text, int start, const std::string &key) {
  if (key.empty()) return -1;
  for (size_t p = start; p + key.size() <= text.size(); p++) {
    size_t i = 0;
    while (i < key.size() && fold(text[p + i]) == fold(key[i]))
      i++;
    if (i == key.size()) return static_cast<int>(p);
  }
  return -1;
}

Fl_Text_Buffer *buffer;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 5 || size > 1 << 16) return 0;
  if (!buffer) buffer = new Fl_Text_Buffer;
  size_t key_length = data[0] % 17;
  if (key_length > size - 5) key_length = size - 5;
  int start = data[1] | data[2] << 8;
  int gap = data[3] | data[4] << 8;
  std::string key(reinterpret_cast<const char *>(data) + 5, key_length);
  std::string text(reinterpret_cast<const char *>(data) + 5 + key_length, size - 5 - key_length);
  // The buffer cannot hold NUL bytes (the loader refuses them).
  for (char &c : text)
    if (c == '\0') c = '\x01';

  buffer->text(text.c_str());
  // An insertion and its removal leave the gap where they were made.
  gap %= text.size() + 1;
  buffer->insert(gap, "#");
  buffer->remove(gap, gap + 1);

  int found = -7;
  int result =
      search_forward_ascii(buffer, start, key.data(), static_cast<int>(key.size()), &found);
  int expected = reference_search(text, start, key);
  if (result != (expected >= 0) || (result && found != expected)) {
    fprintf(stderr, "fuzz_search: start %d gap %d: found %d (result %d), expected %d\n", start, gap,
            found, result, expected);
    abort();
  }
  return 0;
}
