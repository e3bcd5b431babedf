#include "styling/parallel_parse.h"

#include "styling/style_parse.h"
#include "text/worker_threads.h"

#include <string.h>

#include <algorithm>
#include <new>
#include <vector>

namespace {

constexpr int CHUNK_LEAST = PARALLEL_PARSE_MIN / 4; // no chunk is cut smaller
constexpr int FIRST_PIECE = 4096;                   // bytes parsed again first
constexpr int LARGEST_PIECE = 1 << 20;              // the pieces double up to this

const char *text_at(const SplitText &text, int i) {
  return i < text.split ? text.first + i : text.second + (i - text.split);
}
char *style_at(const SplitStyle &style, int i) {
  return i < style.split ? style.first + i : style.second + (i - style.split);
}

// The position of the first newline in [pos, limit), or limit.
int next_newline(const SplitText &text, int pos, int limit) {
  if (pos < text.split) {
    int to = std::min(limit, text.split);
    if (const void *found = memchr(text.first + pos, '\n', to - pos))
      return static_cast<int>(static_cast<const char *>(found) - text.first);
    pos = to;
  }
  if (pos >= limit) return limit;
  const char *from = text.second + (pos - text.split);
  const void *found = memchr(from, '\n', limit - pos);
  return found ? pos + static_cast<int>(static_cast<const char *>(found) - from) : limit;
}

// The start of the line holding pos: just past the last newline in [lower,
// pos), or lower.
int line_start_from(const SplitText &text, int lower, int pos) {
  if (pos > text.split) {
    int from = std::max(lower, text.split);
    const char *base = text.second + (from - text.split);
    if (const void *found = memrchr(base, '\n', pos - from))
      return from + static_cast<int>(static_cast<const char *>(found) - base) + 1;
    pos = from;
  }
  if (pos <= lower) return lower;
  const void *found = memrchr(text.first + lower, '\n', pos - lower);
  return found ? static_cast<int>(static_cast<const char *>(found) - text.first) + 1 : lower;
}

// Copies text[from, to) into out, across the split.
void copy_text(const SplitText &text, int from, int to, char *out) {
  int before = std::max(0, std::min(to, text.split) - from);
  memcpy(out, text.first + from, before);
  if (to - from > before) memcpy(out + before, text_at(text, from + before), to - from - before);
}

// Writes count letters over style from pos on, across the split.
void write_style(const SplitStyle &style, int pos, const char *letters, int count) {
  int before = std::max(0, std::min(pos + count, style.split) - pos);
  memcpy(style.first + pos, letters, before);
  if (count > before) memcpy(style_at(style, pos + before), letters + before, count - before);
}

// Parses [from, to), which starts a line and crosses neither split, where it
// lies; returns the state its last byte hands on.
char parse_in_place(const SplitText &text, const SplitStyle &style, int from, int to,
                    char carried) {
  if (to <= from) return carried;
  char *letters = style_at(style, from);
  letters[0] = carried;
  style_parse_resumed(text_at(text, from), letters, to - from);
  return style_handed_on(letters[to - from - 1]);
}

// Parses [from, to) (not empty), which starts a line, from the state carried,
// through a copy of the text: scratch then holds the copy, a NUL, and the
// letters, whose start is returned.
const char *parse_into(std::vector<char> &scratch, const SplitText &text, int from, int to,
                       char carried) {
  int n = to - from;
  if (scratch.size() < 2 * static_cast<size_t>(n) + 1)
    scratch.resize(2 * static_cast<size_t>(n) + 1);
  char *copy = scratch.data(), *letters = copy + n + 1;
  copy_text(text, from, to, copy);
  copy[n] = '\0';
  letters[0] = carried;
  style_parse_resumed(copy, letters, n);
  return letters;
}

// Parses [from, to), which starts a line, through copies of the text and the
// letters; returns the state its last byte hands on.
char parse_copied(const SplitText &text, const SplitStyle &style, int from, int to, char carried,
                  std::vector<char> &scratch) {
  int n = to - from;
  if (n <= 0) return carried;
  const char *letters;
  try {
    letters = parse_into(scratch, text, from, to, carried);
  } catch (const std::bad_alloc &) {
    // No memory for the copy (a line of many megabytes): the line is shown
    // plain rather than the editor ended on a thread; its next change parses
    // it again.
    static const std::vector<char> plain(1 << 16, 'A');
    for (int at = from; at < to; at += static_cast<int>(plain.size()))
      write_style(style, at, plain.data(), std::min(to - at, static_cast<int>(plain.size())));
    return 'A';
  }
  write_style(style, from, letters, n);
  return style_handed_on(letters[n - 1]);
}

// The first pass over one chunk [from, to), which starts a line: in place,
// except each line that a split cuts, which is parsed from a copy.
void parse_chunk(const SplitText &text, const SplitStyle &style, int from, int to, char carried) {
  int splits[2] = {std::min(text.split, style.split), std::max(text.split, style.split)};
  std::vector<char> scratch;
  int pos = from;
  for (int split : splits) {
    if (split <= pos || split >= to) continue;
    int line = line_start_from(text, pos, split);
    carried = parse_in_place(text, style, pos, line, carried);
    if (line == split) { // the split falls between two lines: nothing to copy
      pos = split;
      continue;
    }
    int after = std::min(to, next_newline(text, split, to) + 1);
    carried = parse_copied(text, style, line, after, carried, scratch);
    pos = after;
  }
  parse_in_place(text, style, pos, to, carried);
}

} // namespace

void parse_again(SplitText text, SplitStyle style, int from, int to, char carried) {
  std::vector<char> scratch;
  int piece = FIRST_PIECE;
  while (from < to) {
    int end = std::min(to, next_newline(text, std::min(to - 1, from + piece - 1), to) + 1);
    int n = end - from;
    const char *letters = parse_into(scratch, text, from, end, carried);
    const char *copy = scratch.data();
    for (const char *at = copy; (at = static_cast<const char *>(memchr(at, '\n', n - (at - copy))));
         at++) {
      int i = static_cast<int>(at - copy);
      if (style_handed_on(letters[i]) == style_handed_on(*style_at(style, from + i))) {
        write_style(style, from, letters, i + 1);
        return;
      }
    }
    write_style(style, from, letters, n);
    carried = style_handed_on(letters[n - 1]);
    from = end;
    piece = std::min(2 * piece, LARGEST_PIECE);
  }
}

int parse_chunks(int length) {
  if (length < PARALLEL_PARSE_MIN) return 1;
  return worker_threads(length / CHUNK_LEAST);
}

void parse_in_chunks(SplitText text, SplitStyle style, int start, int end, char carried,
                     int chunks) {
  if (end <= start) return;
  // The chunks' starts: each just past the first newline at or after an even
  // share of the range, so that every chunk starts a line.
  std::vector<int> starts{start};
  for (int k = 1; k < chunks; k++) {
    int share = start + static_cast<int>(static_cast<long long>(end - start) * k / chunks);
    int cut = std::min(end, next_newline(text, std::max(share, starts.back()), end) + 1);
    if (cut > starts.back() && cut < end) starts.push_back(cut);
  }
  starts.push_back(end);
  const int count = static_cast<int>(starts.size()) - 1;

  run_in_parts(count, [&](int k) {
    parse_chunk(text, style, starts[k], starts[k + 1], k == 0 ? carried : 'A');
  });

  // Every chunk after the first assumed the plain state.
  for (int k = 1; k < count; k++) {
    char handed = style_handed_on(*style_at(style, starts[k] - 1));
    if (handed != 'A') parse_again(text, style, starts[k], starts[k + 1], handed);
  }
}
