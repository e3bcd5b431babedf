// The search rule: forward from a start, ASCII letters folded and nothing else,
// no wrap-around, on both sides of the buffer's gap.
#include "tests/support.h"

#include "app/document.h"
#include "app/search.h"
#include "text/buffer_access.h"

#include <FL/Fl_Text_Buffer.H>
#include <random>

namespace {

// The rule written as plainly as possible, for comparison.
int reference_search(const std::string &text, int start, const std::string &key) {
  auto fold = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; };
  if (key.empty()) return -1;
  for (size_t p = start < 0 ? 0 : start; p + key.size() <= text.size(); p++) {
    size_t i = 0;
    while (i < key.size() && fold(text[p + i]) == fold(key[i]))
      i++;
    if (i == key.size()) return static_cast<int>(p);
  }
  return -1;
}

// Runs the rule on textbuf; -1 for no match.
int search(int start, const std::string &key) {
  int found = -2;
  int hit = search_forward_ascii(textbuf, start, key.data(), static_cast<int>(key.size()), &found);
  if (!hit) {
    EXPECT_EQ(found, -2) << "a failed search wrote its result";
    return -1;
  }
  return found;
}

// Moves the buffer's gap to position at without changing the text.
void move_gap(int at) {
  textbuf->insert(at, "#");
  textbuf->remove(at, at + 1);
  ASSERT_EQ(buffer_pieces(textbuf).first_length, at);
}

struct RuleCase {
  const char *what;
  std::string text;
  std::string key;
  int start;
  int found; // -1: no match
};

const RuleCase rule_cases[] = {
    {"overlapping, first from 0", "aaaa", "aa", 0, 0},
    {"overlapping, next after a hit", "aaaa", "aa", 2, 2},
    {"overlapping, none after the last hit", "aaaa", "aa", 4, -1},
    {"mixed case key finds upper case", "int MAIN;", "Main", 0, 4},
    {"mixed case key finds lower case", "int main;", "Main", 0, 4},
    {"upper case key finds mixed case", "MaIn", "MAIN", 0, 0},
    {"0xE9 does not match 0xC9", "\xC9", "\xE9", 0, -1},
    {"0xC9 does not match 0xE9", "\xE9", "\xC9", 0, -1},
    {"0xE9 matches itself", "x\xE9", "\xE9", 0, 1},
    {"UTF-8 small e acute does not match capital", "\xC3\x89", "\xC3\xA9", 0, -1},
    {"UTF-8 letter matches itself after a capital", "\xC3\x89\xC3\xA9", "\xC3\xA9", 0, 2},
    {"bytes 0x40 and 0x60 do not fold", "`[", "@{", 0, -1},
    {"'@' does not match '`'", "`", "@", 0, -1},
    {"a letter's other case 0x20 away only", "\x01\x21\x41", "a", 0, 2},
    {"match at the very end, no final newline", "int x = main", "MAIN", 0, 8},
    {"match beginning exactly at the start", "abcabc", "bc", 4, 4},
    {"no wrap-around", "main(); foo", "main", 1, -1},
    {"start at the end", "main", "main", 4, -1},
    {"start past the end", "main", "n", 9, -1},
    {"empty text", "", "a", 0, -1},
    {"empty key", "abc", "", 0, -1},
    {"key longer than the text", "ab", "abc", 0, -1},
    {"line breaks in the key", "a\nb\nA\nB", "A\nb", 1, 4},
    {"255-character key", std::string(300, 'x') + std::string(255, 'Q'), std::string(255, 'q'), 0,
     300},
    {"255-character key, one byte short in the text",
     std::string(254, 'q') + "x" + std::string(254, 'q'), std::string(255, 'q'), 0, -1},
};

void PrintTo(const RuleCase &c, std::ostream *out) { *out << c.what; }

class SearchRule : public EditorTest, public ::testing::WithParamInterface<RuleCase> {};

TEST_P(SearchRule, FindsTheFirstMatchAtOrAfterStart) {
  const RuleCase &c = GetParam();
  set_document(c.text);
  EXPECT_EQ(search(c.start, c.key), c.found);
  EXPECT_EQ(reference_search(c.text, c.start, c.key), c.found) << "the table itself is wrong";
}

// Also with the text's gap at every place a match could begin or end.
TEST_P(SearchRule, FindsTheSameWhereverTheGapIs) {
  const RuleCase &c = GetParam();
  set_document(c.text);
  for (int at = 0; at <= static_cast<int>(c.text.size()); at++) {
    SCOPED_TRACE("gap at " + std::to_string(at));
    move_gap(at);
    EXPECT_EQ(search(c.start, c.key), c.found);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, SearchRule, ::testing::ValuesIn(rule_cases),
                         NamedBy<&RuleCase::what>());

using SearchAcrossGap = EditorTest;

TEST_F(SearchAcrossGap, FindsAMatchWhoseBytesLieOnBothSides) {
  // Long runs on both sides, so that the vector loop serves each run.
  std::string text = std::string(100, '.') + "needle" + std::string(100, '.');
  set_document(text);
  for (int cut = 101; cut <= 105; cut++) {
    SCOPED_TRACE("gap at " + std::to_string(cut));
    move_gap(cut);
    EXPECT_EQ(search(0, "NEEDLE"), 100);
    EXPECT_EQ(search(100, "needle"), 100);
    EXPECT_EQ(search(101, "needle"), -1);
  }
}

TEST_F(SearchAcrossGap, PrefersAnEarlierMatchAcrossTheGapToALaterOneAfterIt) {
  set_document("xxabxxab");
  move_gap(3); // "xxa" | "bxxab"
  EXPECT_EQ(search(0, "ab"), 2);
  EXPECT_EQ(search(3, "ab"), 6);
}

// Random texts over a small alphabet that holds both cases of some letters, and
// bytes 0x20 apart that must not fold, against the plain loop above.
TEST_F(SearchAcrossGap, AgreesWithAPlainLoopOnRandomTexts) {
  const char alphabet[] = "aAbB@`\xC9\xE9{[\n";
  std::mt19937 random(12345);
  auto pick = [&](int n) {
    std::string s;
    for (int i = 0; i < n; i++)
      s += alphabet[random() % (sizeof alphabet - 1)];
    return s;
  };
  for (int round = 0; round < 400; round++) {
    std::string text = pick(random() % 120);
    std::string key = pick(1 + random() % 4);
    int start = static_cast<int>(random() % (text.size() + 2));
    set_document(text);
    move_gap(static_cast<int>(random() % (text.size() + 1)));
    SCOPED_TRACE(::testing::Message()
                 << "round " << round << " text '" << text << "' key '" << key << "' from " << start
                 << " gap at " << buffer_pieces(textbuf).first_length);
    ASSERT_EQ(search(start, key), reference_search(text, start, key));
  }
}

} // namespace
