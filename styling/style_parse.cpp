#include "styling/style_parse.h"

#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

// Type words, styled 'F'. Keep in strcmp order: the lookup is a binary search
// and a test checks the order.
constexpr const char *const code_types[CODE_TYPES] = {
    "auto",     "bool",         "char",        "class",    "const",    "const_cast",
    "double",   "dynamic_cast", "enum",        "explicit", "extern",   "float",
    "friend",   "inline",       "int",         "long",     "mutable",  "namespace",
    "private",  "protected",    "public",      "register", "short",    "signed",
    "sizeof",   "static",       "static_cast", "struct",   "template", "typedef",
    "typename", "union",        "unsigned",    "virtual",  "void",     "volatile",
};

// Keywords, styled 'G'. Keep in strcmp order, as above. "template" is in both
// lists; the type words are searched first.
constexpr const char *const code_keywords[CODE_KEYWORDS] = {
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
constexpr bool is_lower(unsigned char c) { return c >= 'a' && c <= 'z'; }
constexpr bool is_alnum(unsigned char c) {
  return is_lower(c) || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// What a byte means in plain code. Only a SPECIAL byte may open something, and
// none of them is a letter, a digit or '.'.
enum ByteKind : unsigned char {
  PUNCTUATION, // blanks and the rest: written 'A', a word may start after it
  WORD_BYTE,   // 'A' to 'Z', '0' to '9' and '.': written 'A', no word starts after it
  LOWER,       // 'a' to 'z': may start a word
  SPECIAL,     // '#', '/', '\\', '"', '{' and '}'
};

struct ByteKinds {
  ByteKind of[256];
};

constexpr ByteKinds make_byte_kinds() {
  ByteKinds kinds{};
  for (int c = 0; c < 256; c++)
    kinds.of[c] = is_lower(c) ? LOWER : is_alnum(c) || c == '.' ? WORD_BYTE : PUNCTUATION;
  for (const char *c = "#/\\\"{}"; *c; c++)
    kinds.of[static_cast<unsigned char>(*c)] = SPECIAL;
  return kinds;
}

constexpr ByteKinds byte_kinds = make_byte_kinds();

inline ByteKind kind_of(char c) { return byte_kinds.of[static_cast<unsigned char>(c)]; }

// Whether the ordinary step on c leaves the word-start flag set.
inline bool sets_word_flag(char c) {
  const ByteKind kind = kind_of(c);
  return kind == LOWER || kind == WORD_BYTE;
}

// Whether word (NUL-terminated) is made of lowercase letters only, as every
// candidate word is; the list entries holding '_' can never match.
constexpr bool is_candidate(const char *word) {
  for (; *word; word++)
    if (!is_lower(*word)) return false;
  return true;
}

constexpr int length_of(const char *word) {
  int n = 0;
  while (word[n])
    n++;
  return n;
}

// The length of the longest entry that a candidate word can match, over both lists.
constexpr int longest_candidate() {
  int longest = 0;
  for (const char *word : code_types)
    if (is_candidate(word) && length_of(word) > longest) longest = length_of(word);
  for (const char *word : code_keywords)
    if (is_candidate(word) && length_of(word) > longest) longest = length_of(word);
  return longest;
}

constexpr int WORD_LONGEST = longest_candidate();

constexpr uint64_t ONES = 0x0101010101010101; // one in every byte of eight
constexpr uint64_t TOPS = 0x8080808080808080; // the top bit of every byte of eight

// The eight bytes at at as one number, the first byte in the lowest eight bits.
inline uint64_t load8(const char *at) {
  uint64_t bytes;
  memcpy(&bytes, at, 8);
  if (__BYTE_ORDER__ == __ORDER_BIG_ENDIAN__) bytes = __builtin_bswap64(bytes);
  return bytes;
}

// The first min(n, 8) bytes of word as load8 reads them, zeros past them.
constexpr uint64_t head_of(const char *word, int n) {
  uint64_t head = 0;
  for (int k = 0; k < n && k < 8; k++)
    head |= uint64_t(static_cast<unsigned char>(word[k])) << 8 * k;
  return head;
}

// Of eight bytes, a mask with the top bit of each byte set where that byte is
// a lowercase letter. The sums stay within each byte: no byte's low seven bits
// plus 0x1f carry out of it.
inline uint64_t lowercase_bytes(uint64_t bytes) {
  const uint64_t low = bytes & ~TOPS;
  const uint64_t from_a = low + (0x80 - 'a') * ONES; // top bit set from 'a' up
  const uint64_t past_z = low + (0x7f - 'z') * ONES; // top bit set past 'z'
  return from_a & ~past_z & ~bytes & TOPS;
}

// The number of lowercase letters that text[from, to) starts with; past
// WORD_LONGEST it may stop counting, since any such run is too long for the
// lists. Eight bytes at a time: a loop that stops at every word's end is
// mispredicted once per word.
inline int lower_run(const char *text, int from, int to) {
  int n = 0;
  while (n <= WORD_LONGEST && to - (from + n) >= 8) {
    const uint64_t others = ~lowercase_bytes(load8(text + from + n)) & TOPS;
    if (others) return n + __builtin_ctzll(others) / 8;
    n += 8;
  }
  while (n <= WORD_LONGEST && from + n < to && is_lower(text[from + n]))
    n++;
  return n;
}

// A candidate entry as the filter knows it: its head (head_of), its length and
// last letter, which together tell it from every other candidate, and the
// lists that hold it.
struct Candidate {
  uint64_t head;
  unsigned char length;
  char last;
  bool in_types, in_keywords;
};

constexpr int SLOT_BITS = 9;
constexpr int CANDIDATES_MAX = CODE_TYPES + CODE_KEYWORDS;

// An exact filter: every candidate entry of both lists in its own slot of a
// hash table. A word whose slot holds another candidate, or none, is in
// neither list, which is what a search of the lists would answer.
struct WordFilter {
  uint64_t multiplier; // 0 when no multiplier gave every candidate its own slot
  Candidate candidates[CANDIDATES_MAX + 1]; // [0] is no word: its length 0 matches none
  unsigned char slots[1 << SLOT_BITS];      // index into candidates
  uint64_t heads[1 << SLOT_BITS];           // the head of each slot's candidate
};

constexpr unsigned slot_of(uint64_t head, int n, uint64_t multiplier) {
  return static_cast<unsigned>(((head ^ static_cast<uint64_t>(n)) * multiplier) >>
                               (64 - SLOT_BITS));
}

constexpr bool same_word(const char *a, const char *b) {
  while (*a && *a == *b)
    a++, b++;
  return *a == *b;
}

// Whether list holds word.
template <size_t N> constexpr bool holds(const char *const (&list)[N], const char *word) {
  for (const char *entry : list)
    if (same_word(entry, word)) return true;
  return false;
}

constexpr Candidate candidate_of(const char *word) {
  const int n = length_of(word);
  return {head_of(word, n), static_cast<unsigned char>(n), word[n - 1], holds(code_types, word),
          holds(code_keywords, word)};
}

constexpr WordFilter make_word_filter() {
  WordFilter filter{};
  int count = 1;
  const char *const *lists[] = {code_types, code_keywords};
  const int sizes[] = {CODE_TYPES, CODE_KEYWORDS};
  for (int l = 0; l < 2; l++)
    for (int k = 0; k < sizes[l]; k++) {
      const char *word = lists[l][k];
      if (!is_candidate(word)) continue;
      const Candidate candidate = candidate_of(word);
      bool known = false; // a word in both lists is one candidate
      for (int c = 1; c < count; c++)
        known = known || (filter.candidates[c].head == candidate.head &&
                          filter.candidates[c].length == candidate.length &&
                          filter.candidates[c].last == candidate.last);
      if (!known) filter.candidates[count++] = candidate;
    }
  uint64_t multiplier = 0x9e3779b97f4a7c15;
  for (int tries = 0; tries < 10000; tries++) {
    for (unsigned char &slot : filter.slots)
      slot = 0;
    bool clash = false;
    for (int c = 1; c < count && !clash; c++) {
      unsigned char &slot =
          filter.slots[slot_of(filter.candidates[c].head, filter.candidates[c].length, multiplier)];
      clash = slot != 0;
      slot = static_cast<unsigned char>(c);
    }
    if (!clash) {
      for (int k = 0; k < (1 << SLOT_BITS); k++)
        filter.heads[k] = filter.candidates[filter.slots[k]].head;
      filter.multiplier = multiplier;
      return filter;
    }
    multiplier = (multiplier * 6364136223846793005 + 1442695040888963407) | 1;
  }
  return filter;
}

constexpr WordFilter word_filter = make_word_filter();
static_assert(word_filter.multiplier != 0, "no multiplier gives every candidate its own slot");

// A candidate's first eight letters, its length and its last letter tell
// it from every other word of at most nine letters: a word the filter
// matches is that candidate, and needs no search of the lists.
static_assert(WORD_LONGEST <= 9, "the filter's match is exact only up to nine letters");

// The letter of the n lowercase letters at at ('F' or 'G'), or 0 when they are
// in neither list; room bytes of the range start at at. A word in both lists
// is a type word.
char word_style(const char *at, int n, int room) {
  if (n > WORD_LONGEST) return 0;
  const uint64_t head =
      room >= 8 ? load8(at) & (n >= 8 ? ~uint64_t(0) : (uint64_t(1) << 8 * n) - 1) : head_of(at, n);
  const unsigned slot = slot_of(head, n, word_filter.multiplier);
  if (word_filter.heads[slot] != head) return 0;
  const Candidate &candidate = word_filter.candidates[word_filter.slots[slot]];
  if (candidate.length != n || candidate.last != at[n - 1]) return 0;
  return candidate.in_types ? 'F' : candidate.in_keywords ? 'G' : 0;
}

// The scans below look at sixteen bytes at a time where the range has them,
// and write the run's letter over all sixteen: the bytes past the run are
// written again, in order, by the steps that follow, and no store reaches past
// the range. Where no vector is at hand, a byte at a time.
constexpr int BLOCK = 16;

#ifdef __SSE2__
inline __m128i load16(const char *at) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i *>(at));
}
inline void store16(char *at, __m128i bytes) {
  _mm_storeu_si128(reinterpret_cast<__m128i *>(at), bytes);
}
inline __m128i bytes_of(char c) { return _mm_set1_epi8(c); }
#endif

// Writes letter over style[at, at + n), and maybe past it up to at + room.
inline void fill(char *style, int at, int n, int room, char letter) {
#ifdef __SSE2__
  if (n <= BLOCK && room >= BLOCK) {
    store16(style + at, bytes_of(letter));
    return;
  }
#endif
  (void)room;
  memset(style + at, letter, n);
}

// Writes plain code's letters over text[from, k) and returns k: 'A', and a
// list word's letter over each whole run of lowercase letters that is a list
// word and starts after a byte that clears the word flag (at from, when
// after_word is false). k is the first byte from from on that may open
// something (a '#', '/', '\\', '"' or a brace), or to; within the first and
// the last few bytes, where no vector is worth making, also a lowercase
// letter that starts a run, which the caller looks up.
//
// Sixteen bytes at a time, the bytes that start a run are found together,
// and only a run of at most WORD_LONGEST letters is looked up: a name, a hex
// digit or a suffix after a letter, a digit or '.' starts none.
#ifdef __SSE2__
// The bytes skip_plain compares with, made once per parse.
struct PlainStops {
  // A byte is moved so that the range looked for starts at -128, and the
  // signed compare below the range's end finds it.
  __m128i to_a = bytes_of(static_cast<char>(0x80 - 'a')), letters = bytes_of(-128 + 26),
          to_0 = bytes_of(static_cast<char>(0x80 - '0')), digits = bytes_of(-128 + 10),
          case_bit = bytes_of(0x20), dot = bytes_of('.'), one = bytes_of(1), hash = bytes_of('#'),
          slash = bytes_of('/'), backslash = bytes_of('\\'), open_brace = bytes_of('{'),
          close_brace = bytes_of('}'), plain = bytes_of('A');
};
#else
struct PlainStops {};
#endif

inline int skip_plain(const char *text, char *style, int from, int to, bool after_word,
                      const PlainStops &v) {
#ifdef __SSE2__
  // The word flag at a byte is that of the byte before, which this scan
  // passed, but at from, where it is after_word; the text's first byte has no
  // byte before it to load.
  if (from == 0 && to > 0) {
    const ByteKind kind = kind_of(text[0]);
    if (kind == SPECIAL || (kind == LOWER && !after_word)) return 0;
    after_word = kind != PUNCTUATION;
    style[from++] = 'A';
  }
  if (to - from >= BLOCK) {
    bool first_block = true;
    while (to - from >= BLOCK) {
      const __m128i bytes = load16(text + from), before = load16(text + from - 1);
      const __m128i lower = _mm_cmplt_epi8(_mm_add_epi8(bytes, v.to_a), v.letters);
      const __m128i folded = _mm_or_si128(before, v.case_bit);
      const __m128i after_word_byte =
          _mm_or_si128(_mm_or_si128(_mm_cmplt_epi8(_mm_add_epi8(folded, v.to_a), v.letters),
                                    _mm_cmplt_epi8(_mm_add_epi8(before, v.to_0), v.digits)),
                       _mm_cmpeq_epi8(before, v.dot));
      const __m128i opens = _mm_or_si128(
          _mm_or_si128(
              _mm_cmpeq_epi8(_mm_or_si128(bytes, v.one), v.hash),
              _mm_or_si128(_mm_cmpeq_epi8(bytes, v.slash), _mm_cmpeq_epi8(bytes, v.backslash))),
          _mm_or_si128(_mm_cmpeq_epi8(bytes, v.open_brace), _mm_cmpeq_epi8(bytes, v.close_brace)));
      store16(style + from, v.plain);
      const unsigned stop = static_cast<unsigned>(_mm_movemask_epi8(opens));
      const unsigned before_stop = stop ? (1u << __builtin_ctz(stop)) - 1 : 0xffff;
      const unsigned lowers = static_cast<unsigned>(_mm_movemask_epi8(lower));
      unsigned starts =
          static_cast<unsigned>(_mm_movemask_epi8(_mm_andnot_si128(after_word_byte, lower)));
      if (first_block) starts = (starts & ~1u) | (after_word ? 0u : lowers & 1u);
      first_block = false;
      starts &= before_stop;
      int next = from + BLOCK;
      while (starts) {
        const int at = __builtin_ctz(starts);
        starts &= starts - 1;
        // The run's letters in this block, or on past it from its end.
        const int in_block = __builtin_ctz(~(lowers >> at));
        const int n = at + in_block < BLOCK ? in_block : lower_run(text, from + at, to);
        if (n > WORD_LONGEST) continue;
        const char letter = word_style(text + from + at, n, to - (from + at));
        if (!letter) continue;
        memset(style + from + at, letter, n); // not past it: the bytes after are this block's
        // The next block's letters must not be written over a word's end.
        next = std::max(next, from + at + n);
      }
      if (stop) return from + __builtin_ctz(stop);
      from = next;
    }
    after_word = sets_word_flag(text[from - 1]);
  }
#else
  (void)v;
#endif
  for (; from < to; from++) {
    const ByteKind kind = kind_of(text[from]);
    if (kind == SPECIAL || (kind == LOWER && !after_word)) return from;
    after_word = kind != PUNCTUATION;
    style[from] = 'A';
  }
  return from;
}

// Writes letter over text[from, k) and returns k, the first byte from from on
// that is one or other, or to: the body of a string, a comment or a directive.
inline int skip_to(const char *text, char *style, int from, int to, char one, char other,
                   char letter) {
#ifdef __SSE2__
  const __m128i ones = bytes_of(one), others = bytes_of(other), letters = bytes_of(letter);
  while (to - from >= BLOCK) {
    const __m128i bytes = load16(text + from);
    const __m128i stops = _mm_or_si128(_mm_cmpeq_epi8(bytes, ones), _mm_cmpeq_epi8(bytes, others));
    store16(style + from, letters);
    if (const int found = _mm_movemask_epi8(stops)) return from + __builtin_ctz(found);
    from += BLOCK;
  }
#endif
  while (from < to && text[from] != one && text[from] != other)
    style[from++] = letter;
  return from;
}

} // namespace

char style_resume_state(char letter, char before, char next) {
  switch (letter) {
  case 'A':
  case 'G':
    // Plain code goes on after a blank, a punctuation mark or a brace, which
    // clear the word flag; and after a capital, a digit or '.', which set it,
    // where next neither starts a word nor passes the flag on (an escaped
    // quote keeps it), so that it makes no difference. Not after a lowercase
    // letter: its letter depends on the bytes after it, which a change there
    // may have made others.
    if (next == '#' && before != '\n') return 0;
    if (kind_of(before) == PUNCTUATION || before == '{' || before == '}') return 'A';
    return kind_of(before) == WORD_BYTE && !is_lower(next) && next != '\\' ? 'A' : 0;
  case 'B':
    // Every byte of a line comment but its newline leaves the comment going
    // on; only a '/' followed by no other may have been its first, one that a
    // change after it took away.
    return before != '\n' && (before != '/' || next == '/') ? 'B' : 0;
  case 'C':
    // A '*' always starts a step of its own, so after one that next does not
    // close the comment goes on; a "*/" at next takes the word flag of the
    // byte before, which a parse started afresh does not know.
    return before != '/' && !(before == '*' && next == '/') &&
                   !(next == '*' && sets_word_flag(before))
               ? 'C'
               : 0;
  case 'D':
    return before != '"' && next != '"' && next != '\\' ? 'D' : 0;
  case 'E':
    return before != '\n' ? 'E' : 0;
  default:
    return 0;
  }
}

void style_parse_resumed(const char *text, char *style, int length) {
  if (length <= 0 || style[0] != 'B') {
    style_parse(text, style, length);
    return;
  }
  const int newline = skip_to(text, style, 0, length, '\n', '\n', 'B');
  const int end = newline < length ? newline + 1 : length;
  if (newline < length) style[newline] = 'B';
  if (end == length) return;
  style[end] = 'A';
  style_parse(text + end, style + end, length - end);
}

void style_parse(const char *text, char *style, int length) {
  if (length <= 0) return;
  // The carried-in letter: 'F' and 'G' are never states, a line comment ends
  // with its line, and anything else unknown is plain code.
  char state = style[0];
  if (state < 'A' || state > 'E' || state == 'B') state = 'A';
  // The byte before was a letter, a digit or '.' (the two-byte steps and a
  // string's closing quote leave it as it was). A '#' is in column 0 when it
  // starts the range or follows a newline, so the column needs no counter.
  bool after_word = false;
  const PlainStops stops;

  int i = 0;
  while (i < length) {
    switch (state) {
    case 'A': {
      // Blanks, punctuation, and letters that cannot start a word: 'A'.
      const int from = i;
      i = skip_plain(text, style, i, length, after_word, stops);
      if (i > from) after_word = sets_word_flag(text[i - 1]);
      if (i == length) return;
      const char c = text[i];
      const ByteKind kind = kind_of(c);
      const char next = i + 1 < length ? text[i + 1] : '\0';
      // Lowercase letters: their whole run may be a list word, unless a
      // letter, a digit or '.' came just before it.
      if (kind == LOWER) {
        const int n = lower_run(text, i, length);
        const char letter = after_word ? 0 : word_style(text + i, n, length - i);
        // Other letters are plain, and the flag they set holds for the rest of
        // a longer run.
        fill(style, i, n, length - i, letter ? letter : 'A');
        after_word = true;
        i += n;
      }
      // A directive: '#' as the first byte of a line.
      else if (c == '#' && (i == 0 || text[i - 1] == '\n')) {
        state = 'E';
        style[i++] = 'E';
        after_word = false;
      }
      // A line comment: 'B' up to and including its newline, then plain code.
      else if (c == '/' && next == '/') {
        const int newline = skip_to(text, style, i, length, '\n', '\n', 'B');
        if (newline == length) return;
        style[newline] = 'B';
        after_word = false;
        i = newline + 1;
      }
      // A block comment opens; its '*' is looked at again in state 'C'.
      else if (c == '/' && next == '*') {
        state = 'C';
        style[i++] = 'C';
        after_word = false;
      }
      // An escaped quote in plain code starts no string.
      else if (c == '\\' && next == '"') {
        style[i] = style[i + 1] = 'A';
        i += 2;
      }
      // A string opens.
      else if (c == '"') {
        state = 'D';
        style[i++] = 'D';
        after_word = false;
      }
      // A brace, or a '#', '/' or backslash that starts nothing.
      else {
        style[i++] = c == '{' || c == '}' ? 'G' : 'A';
        after_word = false;
      }
      break;
    }

    case 'C': {
      // Comment text up to the next '*'.
      const int star = skip_to(text, style, i, length, '*', '*', 'C');
      if (star > i) {
        after_word = sets_word_flag(text[star - 1]);
        i = star;
        if (i == length) return;
      }
      // The comment closes at "*/"; a lone '*' is part of it.
      if (i + 1 < length && text[i + 1] == '/') {
        style[i] = style[i + 1] = 'C';
        i += 2;
        state = 'A';
      } else {
        style[i++] = 'C';
        after_word = false;
      }
      break;
    }

    case 'D': {
      // String text up to the next quote or backslash.
      const int end = skip_to(text, style, i, length, '"', '\\', 'D');
      if (end > i) {
        after_word = sets_word_flag(text[end - 1]);
        i = end;
        if (i == length) return;
      }
      // An escaped quote stays in the string; a lone backslash is string text.
      if (text[i] == '\\') {
        if (i + 1 < length && text[i + 1] == '"') {
          style[i] = style[i + 1] = 'D';
          i += 2;
        } else {
          style[i++] = 'D';
          after_word = false;
        }
      }
      // A lone quote closes the string.
      else {
        style[i++] = 'D';
        state = 'A';
      }
      break;
    }

    default: { // 'E': the directive runs up to and including its newline.
      const int newline = skip_to(text, style, i, length, '\n', '\n', 'E');
      if (newline == length) return;
      style[newline] = 'E';
      after_word = false;
      i = newline + 1;
      state = 'A';
      break;
    }
    }
  }
}
