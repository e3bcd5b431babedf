// The parser on any bytes and any carried-in letter: every letter written is
// 'A' to 'G', nothing is written past the length, nothing is read past the
// range and its NUL, and parsing line by line gives the letters of one parse
// of the whole range.
#include "styling/style_parse.h"

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

namespace {

constexpr int GUARD = 16;        // bytes after the style letters that must stay untouched
constexpr char GUARD_BYTE = 'z'; // never a style letter

void fail(const char *what, int at) {
  fprintf(stderr, "fuzz_parser: %s at byte %d\n", what, at);
  abort();
}

// Parses length bytes of text from start letter into a fresh array with guard
// bytes behind it; checks the guards and the letters; returns the array.
char *parse_guarded(const char *text, int length, char start) {
  char *style = static_cast<char *>(malloc(length + GUARD + 1));
  memset(style, GUARD_BYTE, length + GUARD + 1);
  style[0] = start;
  style_parse(text, style, length);
  if (length <= 0 && style[0] != start) fail("an empty range changed the carried-in letter", 0);
  for (int i = 0; i < GUARD; i++)
    if (style[length + (length > 0 ? 0 : 1) + i] != GUARD_BYTE) fail("written past the length", i);
  for (int i = 0; i < length; i++)
    if (style[i] < 'A' || style[i] > 'G') fail("not a style letter", i);
  return style;
}

// The state a line inherits from the letter of the newline before it: a line
// comment and a directive end there, a block comment and a string go on.
char state_after_newline(char letter) { return letter == 'B' || letter == 'E' ? 'A' : letter; }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 1 || size > 1 << 16) return 0;
  const char start = static_cast<char>('A' + data[0] % 7);
  const int length = static_cast<int>(size - 1);
  // Exactly the range and its NUL, so that any read beyond them is caught.
  char *text = static_cast<char *>(malloc(length + 1));
  memcpy(text, data + 1, length);
  text[length] = '\0';

  char *whole = parse_guarded(text, length, start);

  char carried = start;
  for (int line = 0; line < length;) {
    const char *newline = static_cast<const char *>(memchr(text + line, '\n', length - line));
    int end = newline ? static_cast<int>(newline - text) + 1 : length;
    // Each line on its own copy, NUL-terminated as the style buffer hands it over.
    char *piece = static_cast<char *>(malloc(end - line + 1));
    memcpy(piece, text + line, end - line);
    piece[end - line] = '\0';
    char *part = parse_guarded(piece, end - line, carried);
    if (memcmp(part, whole + line, end - line) != 0) {
      for (int i = line; i < end; i++)
        if (part[i - line] != whole[i]) fail("line-by-line parse differs from the whole parse", i);
    }
    carried = state_after_newline(part[end - line - 1]);
    free(part);
    free(piece);
    line = end;
  }
  free(whole);
  free(text);
  return 0;
}
