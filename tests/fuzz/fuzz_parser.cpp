// The parser on any bytes and any carried-in letter: every letter written is
// 'A' to 'G', nothing is written past the length, nothing is read past the
// range, parsing line by line gives the letters of one parse of the whole
// range, and the parse in chunks, with the text and the letters split in two
// runs anywhere, gives those of one resumed parse (a carried-in line comment
// goes on).
#include "styling/parallel_parse.h"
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

// Parses length bytes of text from start letter with parse (style_parse or
// style_parse_resumed) into a fresh array with guard bytes behind it; checks
// the guards and the letters; returns the array.
char *parse_guarded(const char *text, int length, char start,
                    void (*parse)(const char *, char *, int) = style_parse) {
  char *style = static_cast<char *>(malloc(length + GUARD + 1));
  memset(style, GUARD_BYTE, length + GUARD + 1);
  style[0] = start;
  parse(text, style, length);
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

// Bytes in memory of exactly their own size, so that any access beyond is caught.
char *exact_copy(const char *bytes, int n) {
  char *copy = static_cast<char *>(malloc(n > 0 ? n : 1));
  if (n > 0) memcpy(copy, bytes, n);
  return copy;
}

// The parse in chunks of text, split for the text and for the letters where the
// first byte asks, into as many chunks as it asks; must equal whole.
void check_chunks(const char *text, int length, char start, unsigned char shape,
                  const char *whole) {
  const int chunks = 1 + shape % 8;
  const int text_split = length * (shape / 8 % 4) / 3;
  const int style_split = length * (shape / 32 % 8) / 7;
  char *text_first = exact_copy(text, text_split);
  char *text_second = exact_copy(text + text_split, length - text_split);
  char *style_first = exact_copy("", style_split);
  char *style_second = exact_copy("", length - style_split);
  parse_in_chunks({text_first, text_second, text_split}, {style_first, style_second, style_split},
                  0, length, start, chunks);
  for (int i = 0; i < length; i++) {
    char letter = i < style_split ? style_first[i] : style_second[i - style_split];
    if (letter != whole[i]) fail("the parse in chunks differs from the whole parse", i);
  }
  free(text_first);
  free(text_second);
  free(style_first);
  free(style_second);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 1 || size > 1 << 16) return 0;
  const char start = static_cast<char>('A' + data[0] % 7);
  const int length = static_cast<int>(size - 1);
  // Exactly the range, so that any read beyond it is caught.
  char *text = exact_copy(reinterpret_cast<const char *>(data + 1), length);

  char *whole = parse_guarded(text, length, start);
  char *resumed = parse_guarded(text, length, start, style_parse_resumed);
  check_chunks(text, length, start, static_cast<unsigned char>(data[0] / 7 + length * 37), resumed);
  free(resumed);

  char carried = start;
  for (int line = 0; line < length;) {
    const char *newline = static_cast<const char *>(memchr(text + line, '\n', length - line));
    int end = newline ? static_cast<int>(newline - text) + 1 : length;
    // Each line on its own copy.
    char *piece = exact_copy(text + line, end - line);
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
