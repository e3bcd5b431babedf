// Columns along a line: every answer equals a walk over the line's bytes, on
// the small lines where the rules meet, and on a long indexed line kept in
// step through random changes, a tab distance change and a new text.
#include "text/line_columns.h"

#include <FL/Fl_Text_Buffer.H>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// A buffer whose changes the column index is told of, as the document's are.
struct FollowedBuffer : Fl_Text_Buffer {
  FollowedBuffer() {
    line_columns_follow(this);
    add_modify_callback(tell, this);
  }
  ~FollowedBuffer() {
    remove_modify_callback(tell, this);
    line_columns_forget(this);
  }
  static void tell(int pos, int inserted, int deleted, int, const char *deleted_text, void *arg) {
    line_columns_changed(static_cast<Fl_Text_Buffer *>(arg), pos, inserted, deleted, deleted_text);
  }
};

bool continuation(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

// The reference: the column at each byte of the line from start, walked.
struct ModelLine {
  int start;
  std::vector<int> columns; // the column at start + i, up to and with the line end
};

ModelLine model_line(const std::string &text, int start, int tab) {
  ModelLine line{start, {0}};
  int column = 0;
  for (size_t p = start; p < text.size() && text[p] != '\n'; p++) {
    if (text[p] == '\t')
      column = (column / tab + 1) * tab;
    else if (!continuation(text[p]))
      column++;
    line.columns.push_back(column);
  }
  return line;
}

int model_position(const std::string &text, const ModelLine &line, int column) {
  if (column < 0) return line.start;
  int i = static_cast<int>(std::upper_bound(line.columns.begin(), line.columns.end(), column) -
                           line.columns.begin()) -
          1;
  int length = static_cast<int>(line.columns.size()) - 1;
  while (i < length && continuation(text[line.start + i]))
    i--;
  return line.start + i;
}

// Compares the four answers on the line from start with the walk, at the
// offsets and columns given (-1 for a column stands for every kind below 0).
void expect_line(Fl_Text_Buffer &buffer, const std::string &text, int start, int tab,
                 const std::vector<int> &offsets, const std::vector<int> &columns) {
  ModelLine line = model_line(text, start, tab);
  int length = static_cast<int>(line.columns.size()) - 1;
  ASSERT_EQ(line_length(&buffer, start), length) << "line at " << start;
  ASSERT_EQ(line_width(&buffer, start), line.columns.back()) << "line at " << start;
  for (int off : offsets)
    ASSERT_EQ(line_column(&buffer, start, start + off), line.columns[off])
        << "line at " << start << ", offset " << off;
  for (int column : columns)
    ASSERT_EQ(line_position(&buffer, start, column), model_position(text, line, column))
        << "line at " << start << ", column " << column;
}

std::vector<int> every(int from, int to, int step = 1) {
  std::vector<int> values;
  for (int v = from; v <= to; v += step)
    values.push_back(v);
  return values;
}

std::string repeat(const std::string &piece, int bytes) {
  std::string text;
  while (static_cast<int>(text.size()) < bytes)
    text += piece;
  return text;
}

struct LineCase {
  const char *description;
  std::string text;
  int start; // of the line looked at
  int tab;
};

const LineCase line_cases[] = {
    {"a tab at a multiple of the distance", "abcd\tx\ty", 0, 4},
    {"tabs at the start and after part of a stop", "\tab\tc", 0, 4},
    {"a tab at the line end", "ab\t\nnext", 0, 4},
    {"tab distance one", "a\t\tb", 0, 1},
    {"multibyte characters around a tab", "\xc3\xa9t\xe2\x82\xac\t\xf0\x9d\x84\x9ez", 0, 4},
    {"stray continuation bytes at the start and end",
     "\x80\x80"
     "a\xbf\t\x80",
     0, 8},
    {"an empty line between two", "a\n\nb", 2, 8},
    {"an empty last line", "a\n", 2, 8},
    {"the last line without a newline", "a\nx\tyz", 2, 8},
    {"continuation bytes at every checkpoint of a long line",
     std::string(4095, 'a') + repeat("\xe2\x82\xac", 24000) + "\tend", 0, 8},
    {"a run of stray continuation bytes longer than two segments",
     "a" + std::string(20000, '\x80') + "b\tc" + std::string(5000, 'd'), 0, 4},
    {"tabs throughout a long line after a short one",
     "short\n" + repeat("ab\tcde\t\xc3\xa9 ", 40000) + "\nafter", 6, 8},
};

TEST(LineColumnsTest, EveryOffsetAndColumnMatchesTheWalk) {
  for (const LineCase &c : line_cases) {
    SCOPED_TRACE(c.description);
    // Indexed where followed, scanned at each call where not.
    FollowedBuffer followed;
    Fl_Text_Buffer plain;
    for (Fl_Text_Buffer *buffer : {static_cast<Fl_Text_Buffer *>(&followed), &plain}) {
      buffer->tab_distance(c.tab);
      buffer->text(c.text.c_str());
    }
    ModelLine line = model_line(c.text, c.start, c.tab);
    int length = static_cast<int>(line.columns.size()) - 1;
    int width = line.columns.back();
    // Long lines: a stride, and every byte near the places checkpoints go.
    int step = length > 1000 ? 13 : 1;
    std::vector<int> offsets = every(0, length, step), columns = every(-2, width + 2, step);
    for (int mark = 4096; mark < length; mark += 4096)
      for (int off = mark - 4; off <= std::min(length, mark + 8); off++) {
        offsets.push_back(off);
        columns.push_back(line.columns[off]);
        columns.push_back(line.columns[off] + 1);
      }
    offsets.push_back(length);
    expect_line(followed, c.text, c.start, c.tab, offsets, columns);
    expect_line(plain, c.text, c.start, c.tab, offsets, columns);
  }
}

// Every length from none to a few hundred bytes, in the kinds of byte that
// count differently (plain, multibyte, stray continuation and high bytes, a
// tab at each place): lengths that fill whole blocks of the fast count, and
// those that leave a tail, are all counted as the walk counts them.
TEST(LineColumnsTest, EveryLengthCountsItsCharacters) {
  const struct {
    const char *description;
    std::string piece;
  } kinds[] = {
      {"ASCII", "a"},
      {"two-byte characters", "\xc3\xa9"},
      {"three-byte characters and ASCII", "\xe2\x82\xacx"},
      {"stray bytes", "\xff\xfe bad \xc3\x28 \xe2\x82 end"},
      {"continuation bytes alone", "\x80\xbf"},
  };
  for (const auto &kind : kinds)
    for (int length = 0; length <= 300; length++) {
      std::string text = repeat(kind.piece, length).substr(0, length);
      for (int tab_at : {-1, 0, length / 2, length - 1}) {
        std::string line = text;
        if (tab_at >= 0 && tab_at < length) line[tab_at] = '\t';
        SCOPED_TRACE(std::string(kind.description) + ", " + std::to_string(length) +
                     " bytes, tab at " + std::to_string(tab_at));
        FollowedBuffer buffer;
        buffer.text((line + "\nnext").c_str());
        ModelLine model = model_line(line, 0, 8);
        ASSERT_EQ(line_length(&buffer, 0), length);
        ASSERT_EQ(line_width(&buffer, 0), model.columns.back());
        ASSERT_EQ(line_column(&buffer, 0, length), model.columns.back());
        ASSERT_EQ(line_column(&buffer, 0, length / 3), model.columns[length / 3]);
      }
    }
}

// Random text of about bytes: words and multibyte characters, a tab one
// piece in tab_every, and no '\n' unless lines.
std::string random_text(std::mt19937 &random, int bytes, int tab_every, bool lines = false) {
  static const char *const pieces[] = {"x", "word ", "\xc3\xa9", "\xe2\x82\xac", "\xf0\x9f\x98\x80",
                                       "  "};
  std::string text;
  while (static_cast<int>(text.size()) < bytes) {
    text += pieces[random() % (sizeof pieces / sizeof *pieces)];
    if (random() % tab_every == 0) text += '\t';
    if (lines && random() % 40 == 0) text += '\n';
  }
  return text;
}

std::vector<int> line_starts(const std::string &text) {
  std::vector<int> starts{0};
  for (size_t p = text.find('\n'); p != std::string::npos; p = text.find('\n', p + 1))
    starts.push_back(static_cast<int>(p) + 1);
  return starts;
}

// Makes one random change to buffer and text alike, mostly within the longest
// line: insertions and deletions small and big, at its ends and across its
// checkpoints, some with '\n' in them. Returns where it happened.
int random_change(std::mt19937 &random, Fl_Text_Buffer &buffer, std::string &text) {
  auto below = [&](int n) { return n <= 0 ? 0 : static_cast<int>(random() % n); };
  std::vector<int> starts = line_starts(text);
  int longest = 0, longest_length = -1;
  for (size_t i = 0; i < starts.size(); i++) {
    int end = i + 1 < starts.size() ? starts[i + 1] - 1 : static_cast<int>(text.size());
    if (end - starts[i] > longest_length) longest = starts[i], longest_length = end - starts[i];
  }
  int pos;
  switch (below(4)) {
  case 0: // anywhere
    pos = below(static_cast<int>(text.size()) + 1);
    break;
  case 1: // at one end of the long line
    pos = below(2) ? longest : longest + longest_length;
    break;
  default: // within the long line
    pos = longest + below(longest_length + 1);
  }
  int kind = below(10);
  int room = static_cast<int>(text.size()) - pos;
  if (kind < 4) { // an insertion, small or big, seldom with a '\n'
    std::string piece = kind == 0 ? random_text(random, 1 + below(30000), 50, below(3) == 0)
                                  : random_text(random, 1 + below(12), 3);
    if (below(12) == 0) piece.insert(below(static_cast<int>(piece.size()) + 1), "\n");
    buffer.insert(pos, piece.c_str());
    text.insert(pos, piece);
  } else if (kind < 8) { // a deletion, within a segment, across a few or many
    int bytes = std::min(room, kind == 4 ? below(40000) : below(kind == 5 ? 9000 : 10));
    if (below(8) != 0) { // most keep to the line
      size_t newline = text.find('\n', pos);
      if (newline != std::string::npos) bytes = std::min(bytes, static_cast<int>(newline) - pos);
    }
    buffer.remove(pos, pos + bytes);
    text.erase(pos, bytes);
  } else { // a replacement
    int bytes = std::min(room, below(20));
    size_t newline = text.find('\n', pos);
    if (newline != std::string::npos) bytes = std::min(bytes, static_cast<int>(newline) - pos);
    std::string piece = random_text(random, below(16), 3);
    buffer.replace(pos, pos + bytes, piece.c_str());
    text.replace(pos, bytes, piece);
  }
  return pos;
}

// Compares a few random lines, the long one and the changed one among them,
// at random offsets and columns and around where the last change was.
void expect_random_lines(std::mt19937 &random, Fl_Text_Buffer &buffer, const std::string &text,
                         int tab, int changed_at) {
  auto below = [&](int n) { return n <= 0 ? 0 : static_cast<int>(random() % n); };
  std::vector<int> starts = line_starts(text);
  std::vector<int> looked_at;
  for (int i = 0; i < 3; i++)
    looked_at.push_back(starts[below(static_cast<int>(starts.size()))]);
  looked_at.push_back(*(std::upper_bound(starts.begin(), starts.end(), changed_at) - 1));
  for (int start : looked_at) {
    ModelLine line = model_line(text, start, tab);
    int length = static_cast<int>(line.columns.size()) - 1;
    int width = line.columns.back();
    std::vector<int> offsets{0, length}, columns{-1, 0, width, width + 1, width + 9};
    for (int i = 0; i < 8; i++) {
      offsets.push_back(below(length + 1));
      columns.push_back(below(width + 1));
    }
    int near = changed_at - start;
    if (near >= 0 && near <= length)
      for (int off = std::max(0, near - 3); off <= std::min(length, near + 3); off++) {
        offsets.push_back(off);
        columns.push_back(line.columns[off]);
      }
    expect_line(buffer, text, start, tab, offsets, columns);
  }
}

TEST(LineColumnsTest, RandomChangesKeepALongLineInStep) {
  for (unsigned seed : {1u, 2u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    int tab = 4;
    // The long line has a tab every few KiB, so that many segments hold none.
    std::string text = "int a;\n\tb = 1;\n" +
                       random_text(random, 200000 + random() % 100000, 2000) + "\n\n" +
                       random_text(random, 20000, 10) + "\nlast\tline";
    FollowedBuffer buffer;
    buffer.tab_distance(tab);
    buffer.text(text.c_str());
    for (int change = 0; change < 150; change++) {
      int changed_at = random_change(random, buffer, text);
      if (change == 60) { // a new tab distance
        tab = 3;
        buffer.tab_distance(tab);
      }
      if (change == 100) { // a new text, of the same lines but the first
        text = "first\n" + text.substr(text.find('\n') + 1);
        buffer.text(text.c_str());
      }
      SCOPED_TRACE("change " + std::to_string(change));
      expect_random_lines(random, buffer, text, tab, changed_at);
      if (HasFatalFailure()) return;
    }
  }
}

// More long lines than the module keeps indexes for, in two buffers, one of
// them deleted and another made, maybe where it was, with other text; and a
// tab distance changed on a text with no '\n' at all.
TEST(LineColumnsTest, ManyLongLinesAndABufferMadeAgain) {
  std::mt19937 random(7);
  std::string other_text = random_text(random, 30000, 10);
  FollowedBuffer other;
  other.text(other_text.c_str());
  int other_tab = 8;
  for (int round = 0; round < 2; round++) {
    SCOPED_TRACE("round " + std::to_string(round));
    if (round == 1) other.tab_distance(other_tab = 3);
    std::string text;
    for (int i = 0; i < 80; i++)
      text += random_text(random, 17000 + random() % 3000, 10) + "\n";
    auto buffer = std::make_unique<FollowedBuffer>();
    buffer->text(text.c_str());
    std::vector<int> starts = line_starts(text);
    // The first line first: a line at the same start may be indexed from the
    // buffer deleted.
    expect_line(*buffer, text, 0, 8, {0, 100, 17000}, {-1, 50, 16900});
    for (int step = 0; step < 400; step++) {
      int start = starts[random() % starts.size()];
      ModelLine line = model_line(text, start, 8);
      int off = random() % line.columns.size();
      ASSERT_EQ(line_column(buffer.get(), start, start + off), line.columns[off])
          << "step " << step;
      if (step % 10 == 0) { // a change in one line moves the ones after it
        buffer->insert(start + off, "\t\xc3\xa9");
        text.insert(start + off, "\t\xc3\xa9");
        starts = line_starts(text);
      }
      if (step % 50 == 0) expect_line(other, other_text, 0, other_tab, {29000}, {28000});
    }
    expect_line(*buffer, text, 0, 8, {0, 100, 17000}, {-1, 50, 16900});
  }
}

} // namespace
