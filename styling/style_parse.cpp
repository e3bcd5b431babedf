#include "styling/style_parse.h"

#include <stdlib.h>
#include <string.h>

// Type words, styled 'F'. Keep in strcmp order: the lookup is a binary search
// and a test checks the order.
const char *const code_types[CODE_TYPES] = {
    "auto",     "bool",         "char",        "class",    "const",    "const_cast",
    "double",   "dynamic_cast", "enum",        "explicit", "extern",   "float",
    "friend",   "inline",       "int",         "long",     "mutable",  "namespace",
    "private",  "protected",    "public",      "register", "short",    "signed",
    "sizeof",   "static",       "static_cast", "struct",   "template", "typedef",
    "typename", "union",        "unsigned",    "virtual",  "void",     "volatile",
};

// Keywords, styled 'G'. Keep in strcmp order, as above. "template" is in both
// lists; the type words are searched first.
const char *const code_keywords[CODE_KEYWORDS] = {
    "and",      "and_eq",  "asm",    "bitand",   "bitor", "break", "case",   "catch",  "compl",
    "continue", "default", "delete", "do",       "else",  "false", "for",    "goto",   "if",
    "new",      "not",     "not_eq", "operator", "or",    "or_eq", "return", "switch", "template",
    "this",     "throw",   "true",   "try",      "while", "xor",   "xor_eq",
};

int compare_keywords(const void *a, const void *b) {
  return strcmp(*static_cast<const char *const *>(a), *static_cast<const char *const *>(b));
}

namespace {

// The C locale's classes, on the byte as an unsigned value.
inline bool is_lower(unsigned char c) { return c >= 'a' && c <= 'z'; }
inline bool is_alnum(unsigned char c) {
  return is_lower(c) || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

constexpr int WORD_MAX = 254; // lowercase letters a candidate word may hold

// The letter of a word in the lists ('F' or 'G'), or 0.
char word_style(const char *word) {
  if (bsearch(&word, code_types, CODE_TYPES, sizeof *code_types, compare_keywords)) return 'F';
  if (bsearch(&word, code_keywords, CODE_KEYWORDS, sizeof *code_keywords, compare_keywords))
    return 'G';
  return 0;
}

} // namespace

void style_parse(const char *text, char *style, int length) {
  if (length <= 0) return;
  // The carried-in letter: 'F' and 'G' are never states, a line comment ends
  // with its line, and anything else unknown is plain code.
  char state = style[0];
  if (state < 'A' || state > 'E' || state == 'B') state = 'A';
  int column = 0;          // bytes since the range's start or the last newline
  bool after_word = false; // the byte before was a letter, a digit or '.'
  char word[WORD_MAX + 1];

  int i = 0;
  // The ordinary step: one byte in the current state.
  auto ordinary = [&](unsigned char c) {
    style[i] = (state == 'A' && (c == '{' || c == '}')) ? 'G' : state;
    column++;
    after_word = is_alnum(c) || c == '.';
    if (c == '\n') {
      column = 0;
      if (state == 'B' || state == 'E') state = 'A';
    }
    i++;
  };
  // Two bytes written alike and passed over.
  auto pair = [&](char letter) {
    style[i] = style[i + 1] = letter;
    column += 2;
    i += 2;
  };

  while (i < length) {
    const unsigned char c = text[i];
    // The byte after this one; the range's end pairs with nothing.
    const unsigned char next = i + 1 < length ? text[i + 1] : 0;
    if (state == 'B') state = 'A';

    switch (state) {
    case 'A':
      // A directive: '#' as the first byte of a line.
      if (c == '#' && column == 0) {
        state = 'E';
        ordinary(c);
      }
      // A line comment: 'B' up to the newline, which ends it.
      else if (c == '/' && next == '/') {
        state = 'B';
        while (i < length && text[i] != '\n')
          style[i++] = 'B';
        if (i < length) ordinary('\n');
      }
      // A block comment opens; its '*' is looked at again in state 'C'.
      else if (c == '/' && next == '*') {
        state = 'C';
        ordinary(c);
      }
      // An escaped quote in plain code starts no string.
      else if (c == '\\' && next == '"') {
        pair('A');
      }
      // A string opens.
      else if (c == '"') {
        state = 'D';
        ordinary(c);
      }
      // A word may start: only a whole run of lowercase letters in a list counts.
      else if (!after_word && is_lower(c)) {
        int n = 0;
        while (n < WORD_MAX && i + n < length && is_lower(text[i + n])) {
          word[n] = text[i + n];
          n++;
        }
        char letter = 0;
        if (!(i + n < length && is_lower(text[i + n]))) {
          word[n] = '\0';
          letter = word_style(word);
        }
        if (letter) {
          memset(style + i, letter, n);
          column += n;
          after_word = true;
          i += n;
        } else {
          ordinary(c);
        }
      }
      // Anything else, braces included.
      else {
        ordinary(c);
      }
      break;

    case 'C':
      // The comment closes.
      if (c == '*' && next == '/') {
        pair('C');
        state = 'A';
      } else {
        ordinary(c);
      }
      break;

    case 'D':
      // An escaped quote stays in the string; a lone quote closes it.
      if (c == '\\' && next == '"') {
        pair('D');
      } else if (c == '"') {
        style[i++] = 'D';
        column++;
        state = 'A';
      } else {
        ordinary(c);
      }
      break;

    default: // 'E': the directive runs to its newline.
      ordinary(c);
      break;
    }
  }
}
