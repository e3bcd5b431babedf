// The parse in chunks: on texts whose comments and strings run across the
// chunks' edges, with the text and the letters each split in two runs anywhere,
// it writes the letters of one serial parse, byte for byte, and nothing outside
// its range.
#include "styling/parallel_parse.h"
#include "styling/style_parse.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits.h>
#include <random>
#include <sched.h>
#include <string>
#include <vector>

namespace {

// C text of about bytes bytes from seed: code, directives, line comments, and
// block comments and strings of up to several hundred lines, so that they span
// the chunks; some texts end inside a comment or a string that never closes.
std::string generated_source(unsigned seed, size_t bytes) {
  std::mt19937 random(seed);
  auto below = [&](int n) { return static_cast<int>(random() % n); };
  const char *const code[] = {
      "int x = 1; // a note\n",
      "  return y;\n",
      "#include <stdio.h>\n",
      "#define QUOTE \"\\\"\"\n",
      "} else {\n",
      "  s = \"a\\\"b\" /* c */ + 1;\n",
      "\n",
      "static char *p;\n",
      "  // \"not a string\n",
      "  x = y / 2 * 3;\n",
      "  /* one line */ z;\n",
      "'\\\"' while(1){}\n",
  };
  std::string text;
  while (text.size() < bytes) {
    int lines = 1 + below(below(4) == 0 ? 400 : 8);
    switch (below(6)) {
    case 0: // a block comment over many lines, its edges mid-line
      text += "x = 1; /* opens here";
      for (int i = 0; i < lines; i++)
        text += i % 3 ? " * int \"quoted\n" : " * // and { braces }\n";
      text += "   closes */ int z;\n";
      break;
    case 1: // a string over many lines
      text += "char *s = \"runs on";
      for (int i = 0; i < lines; i++)
        text += i % 2 ? " /* no comment \\\" here\n" : " #define no\n";
      text += "ends\"; return 0;\n";
      break;
    default:
      for (int i = 0; i < lines; i++)
        text += code[below(sizeof code / sizeof *code)];
      break;
    }
  }
  if (seed % 3 == 1) text += "/* never closed\nint x;\n";
  if (seed % 3 == 2) text += "\"never closed\nint x;\n";
  return text;
}

// The serial letters of text from carried.
std::string serial(const std::string &text, char carried) {
  std::string style(text.size() + 1, '?');
  style[0] = carried;
  style_parse(text.data(), &style[0], static_cast<int>(text.size()));
  style.resize(text.size());
  return style;
}

// Parses text in chunks, the text split at text_split and the letters at
// style_split, each run in memory of its own; returns the letters, with '?'
// wherever the range [start, end) did not reach.
std::string chunked(const std::string &text, int text_split, int style_split, int start, int end,
                    char carried, int chunks) {
  std::vector<char> text_first(text.begin(), text.begin() + text_split);
  std::vector<char> text_second(text.begin() + text_split, text.end());
  std::vector<char> style_first(style_split, '?');
  std::vector<char> style_second(text.size() - style_split, '?');
  parse_in_chunks({text_first.data(), text_second.data(), text_split},
                  {style_first.data(), style_second.data(), style_split}, start, end, carried,
                  chunks);
  std::string letters(style_first.begin(), style_first.end());
  letters.append(style_second.begin(), style_second.end());
  return letters;
}

// The first position where a and b differ, for a readable failure.
size_t first_difference(const std::string &a, const std::string &b) {
  size_t i = 0;
  while (i < a.size() && i < b.size() && a[i] == b[i])
    i++;
  return i;
}

TEST(ParallelParse, EqualsTheSerialParseWhereverTheRunsSplit) {
  for (unsigned seed = 1; seed <= 12; seed++) {
    const std::string text = generated_source(seed, 60000 + 7000 * seed);
    const int n = static_cast<int>(text.size());
    const int middle_of_line = static_cast<int>(text.find('\n', n / 3)) - 3;
    const int line_start = static_cast<int>(text.find('\n', n / 2)) + 1;
    const int splits[][2] = {{0, 0},
                             {n, n},
                             {middle_of_line, middle_of_line},
                             {line_start, 0},
                             {n / 5, n - n / 7},
                             {n, n / 2},
                             {middle_of_line, middle_of_line + 1}};
    for (char carried : {'A', 'C', 'D', 'E'}) {
      const std::string expected = serial(text, carried);
      for (int chunks : {1, 2, 3, 7, 16}) {
        for (const auto &split : splits) {
          const std::string got = chunked(text, split[0], split[1], 0, n, carried, chunks);
          if (got != expected) {
            size_t at = first_difference(got, expected);
            ADD_FAILURE() << "seed " << seed << ", carried " << carried << ", " << chunks
                          << " chunks, splits " << split[0] << " and " << split[1]
                          << ": first difference at byte " << at << " of " << n << ", text there: "
                          << testing::PrintToString(text.substr(at > 40 ? at - 40 : 0, 80));
            return;
          }
        }
      }
    }
  }
}

// A range inside the text, as the style upkeep hands one over: it starts a
// line and ends past a newline, or at the text's end.
TEST(ParallelParse, ParsesOnlyItsRange) {
  const std::string text = generated_source(5, 80000);
  const int n = static_cast<int>(text.size());
  const int start = static_cast<int>(text.find('\n', n / 4)) + 1;
  const int ends[] = {static_cast<int>(text.find('\n', 3 * n / 4)) + 1, n};
  for (int end : ends) {
    const std::string part = text.substr(start, end - start);
    const std::string expected =
        std::string(start, '?') + serial(part, 'C') + std::string(n - end, '?');
    for (int chunks : {1, 4, 9})
      EXPECT_EQ(first_difference(chunked(text, n / 2, n / 3, start, end, 'C', chunks), expected),
                text.size())
          << chunks << " chunks, range " << start << " to " << end;
  }
}

// Texts with a few lines or none: chunks collapse where newlines are missing.
TEST(ParallelParse, FewOrNoNewlines) {
  const std::string texts[] = {"", "x", std::string(5000, 'a'),
                               "int a; /* x\n" + std::string(3000, 'q') + " */ int b;",
                               "\"" + std::string(100, '\n') + "\""};
  for (const std::string &text : texts) {
    const int n = static_cast<int>(text.size());
    for (int chunks : {1, 2, 8})
      for (int split : {0, n / 2, n})
        EXPECT_EQ(chunked(text, split, n - split, 0, n, 'A', chunks), serial(text, 'A'))
            << chunks << " chunks, text of " << n << " bytes";
  }
}

// One chunk per core this process may run on (its affinity, not the machine's
// count), none below a quarter of PARALLEL_PARSE_MIN, and one below it.
TEST(ParallelParse, ChunkCountFollowsTheSizeAndTheUsableCores) {
  cpu_set_t set;
  ASSERT_EQ(sched_getaffinity(0, sizeof set, &set), 0);
  const int cores = CPU_COUNT(&set);
  auto per_core = [cores](int most) { return cores < 2 ? 1 : std::min(cores, most); };
  const struct {
    int length, chunks;
  } rows[] = {
      {0, 1},
      {PARALLEL_PARSE_MIN - 1, 1},
      {PARALLEL_PARSE_MIN, per_core(4)},
      {PARALLEL_PARSE_MIN + PARALLEL_PARSE_MIN / 4, per_core(5)},
      {100 << 20, per_core(400)},
      {INT_MAX, per_core(INT_MAX / (PARALLEL_PARSE_MIN / 4))},
  };
  for (const auto &row : rows)
    EXPECT_EQ(parse_chunks(row.length), row.chunks)
        << row.length << " bytes, " << cores << " cores";
}

} // namespace
