// The C/C++ styler: its letters for known texts, its word lists, the line-by-line
// property the style upkeep relies on, agreement with a simple reference, and its
// bounds.
#include "styling/style_parse.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <random>
#include <stdio.h>
#include <string.h>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr char GUARD = '\x7f'; // placed after the style array; no letter looks like it

// The letters style_parse writes for text (followed by tail, then a NUL, none of
// it in the range) from the carried-in letter start; fails the test if the byte
// after the style array was written.
std::string parse(char start, const std::string &text, const std::string &tail = "") {
  // The tail is joined on so that its bytes lie in memory right behind the range, where a scan
  // that runs on would meet them. For "int" with tail "eger", a parser reading too far would see
  // "integer" and give AAA in place of FFF.
  const std::string input = text + tail;
  // For an empty text this is 1, so style[0] can still carry the start letter without sharing a
  // byte with the guard.
  const size_t guard_at = std::max<size_t>(text.size(), 1); // the array holds at least one byte
  std::string style(guard_at + 1, '?');
  // style_parse takes its start state from the first style byte and then overwrites it, so this
  // must be set before the call.
  style[0] = start;
  style[guard_at] = GUARD;
  // The length goes in apart from the C string, so a NUL inside text is an ordinary byte of the
  // range and does not end it.
  style_parse(input.c_str(), &style[0], static_cast<int>(text.size()));
  EXPECT_EQ(style[guard_at], GUARD) << "wrote past the range";
  // Drops the guard, and for an empty text the start letter too, so the result has one letter for
  // each byte of text.
  style.resize(text.size());
  return style;
}

// Keeps NULs that a plain string literal would be cut at: bytes("int\0int", 7) holds all seven
// bytes. The caller counts n by hand, with an escape such as \0 as one.
std::string bytes(const char *s, size_t n) { return std::string(s, n); }

// One row of the table. The expected string must be as long as text, since each byte gets one
// letter; the tail gets none.
struct Case {
  const char *what;
  char start;
  std::string text;
  std::string expected;
  std::string tail = ""; // bytes after the range, before its NUL
};

// One letter more than the 254 up to which the reference looks a word up. It must stand above the
// table, which uses it while the file's globals are set up in order.
const std::string long_run(255, 'q');

const Case cases[] = {
    // what it shows, carried-in letter, text, expected letters[, bytes after the range]
    {"type word, line comment to range end", 'A', "int x; // c", "FFFAAAABBBB"},
    {"line comment's newline is B", 'A', "a // b\nc", "AABBBBBA"},
    {"directive after a newline", 'A', "a\n#include <x>", "AAEEEEEEEEEEEE"},
    {"comment marks inside a directive", 'A', "b\n#if x // y\nz", "AAEEEEEEEEEEEA"},
    {"'#' after a blank is plain", 'A', " #define X", "AAAAAAAAAA"},
    {"slash star slash opens and closes", 'A', "/*/ x */", "CCCAAAAA"},
    {"block comment spans lines", 'A', "/* a\nb */ c", "CCCCCCCCCAA"},
    {"escaped quote in a string", 'A', "\"a\\\"b\"", "DDDDDD"},
    {"backslash backslash quote goes on", 'A', "\"a\\\\\" b", "DDDDDDD"},
    {"escaped quote in code starts nothing", 'A', "'\\\"' x", "AAAAAA"},
    {"closing quote keeps the flag: blank", 'A', "\"ab \"int", "DDDDDFFF"},
    {"closing quote keeps the flag: letter", 'A', "\"abc\"int", "DDDDDAAA"},
    {"keyword and braces", 'A', "return{x}", "GGGGGGGAG"},
    {"where words start and end", 'A', "x.int _int 2int intX", "AAAAAAAFFFAAAAAAFFFA"},
    {"underscore ends a word", 'A', "const_cast", "FFFFFAAAAA"},
    {"word in both lists is a type", 'A', "template", "FFFFFFFF"},
    {"starts inside a block comment", 'C', "x */ y", "CCCCAA"},
    {"starts inside a string", 'D', "\"ab\" c", "DAADDD"},
    {"starts inside a directive", 'E', "int", "EEE"},
    {"carried-in G is plain", 'G', "}x", "GA"},
    {"carried-in F is plain", 'F', "int{", "FFFG"},
    {"carried-in B is plain", 'B', "x\nif", "AAGG"},
    {"'#' first in the range", 'A', "#x\ny", "EEEA"},
    {"'#' after a closed comment", 'C', "*/#", "CCA"},
    {"'#' after a closed string", 'D', "\"#", "DA"},
    {"word ending the range", 'A', "sizeof", "FFFFFF"},
    {"word ending the range, more beyond", 'A', "int", "FFF", "eger"},
    {"slash last in the range", 'A', "a/", "AA", "/b"},
    {"slash star split by the range end", 'A', "a/", "AA", "*b"},
    {"star slash split by the range end", 'C', "x*", "CC", "/y"},
    {"escaped quote split by the range end", 'D', "a\\", "DD", "\"x"},
    {"backslash last in plain code", 'A', "a\\", "AA", "\"x"},
    {"upper case never matches", 'A', "Int INT If", "AAAAAAAAAA"},
    {"whole run only", 'A', "integer ifx", "AAAAAAAAAAA"},
    {"int2 and int_ still style", 'A', "int2 int_", "FFFAAFFFA"},
    {"braces in a block comment", 'A', "/*{}*/}", "CCCCCCG"},
    {"braces in a string", 'A', "\"{}\"{", "DDDDG"},
    {"braces in a directive", 'A', "#x{}\n{", "EEEEEG"},
    {"braces in a line comment", 'A', "// {}\n}", "BBBBBBG"},
    {"string runs through newlines", 'A', "\"a\nb\n#c", "DDDDDDD"},
    {"block comment runs through newlines", 'A', "/*\n\n#x", "CCCCCC"},
    {"directive ends at its first newline", 'A', "#a\nb\n", "EEEAA"},
    {"line comment ends at its first newline", 'A', "//a\nint", "BBBBFFF"},
    {"flag kept across star slash: blank", 'A', "/**/int", "CCCCFFF"},
    {"flag kept across star slash: letter", 'A', "/*x*/int", "CCCCCAAA"},
    {"flag kept across escaped quote: letter", 'A', "a\\\"int", "AAAAAA"},
    {"flag kept across escaped quote: blank", 'A', " \\\"int", "AAAFFF"},
    {"high bytes are punctuation", 'A', "\xe9int a\xffif", "AFFFAAAGG"},
    {"high byte ends a word", 'A', "if\xc3\xa9", "GGAA"},
    {"NUL is punctuation", 'A', bytes("int\0int", 7), "FFFAFFF"},
    {"NUL in a string", 'A', bytes("\"a\0b\"x", 6), "DDDDDA"},
    {"NUL in a directive", 'A', bytes("#\0x\nx", 5), "EEEEA"},
    {"NUL in a line comment", 'A', bytes("//\0\nx", 5), "BBBBA"},
    {"NUL in a block comment", 'C', bytes("\0*/", 3), "CCC"},
    {"NUL ends no word", 'A', bytes("do\0", 3), "GGA"},
    {"run over 254 letters is plain", 'A', long_run + " do", std::string(256, 'A') + "GG"},
    {"run of 254 letters is plain", 'A', std::string(254, 'q') + "{", std::string(254, 'A') + "G"},
    {"eight letters ending the range", 'A', "unsigned", "FFFFFFFF", "x"},
    {"nine letters ending the range", 'A', "namespace", "FFFFFFFFF", "s"},
    {"longest word, then more letters", 'A', "protectedx protected", "AAAAAAAAAAAFFFFFFFFF"},
    {"high byte with a letter's low bits ends a word", 'A', "do\xe4\xef\xf2\xf4 abc if",
     "GGAAAAAAAAAGG"},
    {"high byte ends a long run", 'A', "abcdefg\xe9int \xe9intx", "AAAAAAAAFFFAAAAAA"},
    {"near misses of list words are plain", 'A', "count cons consts namespacf intt",
     std::string(32, 'A')},
};

TEST(Parser, WorkedExamplesAndEdges) {
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // A miscounted row would otherwise look like a parser fault. The ASSERT ends the whole test at
    // that row.
    ASSERT_EQ(c.text.size(), c.expected.size()) << "bad table row";
    EXPECT_EQ(parse(c.start, c.text, c.tail), c.expected);
  }
}

// The lists as they must read, entry for entry.
const char *const expected_types[] = {
    "auto",     "bool",         "char",        "class",    "const",    "const_cast",
    "double",   "dynamic_cast", "enum",        "explicit", "extern",   "float",
    "friend",   "inline",       "int",         "long",     "mutable",  "namespace",
    "private",  "protected",    "public",      "register", "short",    "signed",
    "sizeof",   "static",       "static_cast", "struct",   "template", "typedef",
    "typename", "union",        "unsigned",    "virtual",  "void",     "volatile",
};
// "template" stands in both lists on purpose. The types are asked first, so its entry here never
// decides a letter.
const char *const expected_keywords[] = {
    "and",      "and_eq",  "asm",    "bitand",   "bitor", "break", "case",   "catch",  "compl",
    "continue", "default", "delete", "do",       "else",  "false", "for",    "goto",   "if",
    "new",      "not",     "not_eq", "operator", "or",    "or_eq", "return", "switch", "template",
    "this",     "throw",   "true",   "try",      "while", "xor",   "xor_eq",
};

TEST(Parser, WordListsHoldExactlyTheirWordsInStrcmpOrder) {
  // A changed list size stops the build here, before the loops below could run with a wrong count.
  static_assert(CODE_TYPES == 36 && CODE_KEYWORDS == 34, "list sizes");
  // These two ties between the expected arrays and the constants keep the loops below within both
  // arrays.
  ASSERT_EQ(sizeof expected_types / sizeof *expected_types, size_t(CODE_TYPES));
  ASSERT_EQ(sizeof expected_keywords / sizeof *expected_keywords, size_t(CODE_KEYWORDS));
  // Compares the characters, not the pointers, and prints the index of an entry that differs.
  for (int i = 0; i < CODE_TYPES; i++)
    EXPECT_STREQ(code_types[i], expected_types[i]) << i;
  for (int i = 0; i < CODE_KEYWORDS; i++)
    EXPECT_STREQ(code_keywords[i], expected_keywords[i]) << i;
  // Comparing neighbours is enough to prove the whole order, and asking for strictly less also
  // rules out an entry listed twice. compare_keywords gets pointers to the entries, not the words
  // themselves.
  for (int i = 1; i < CODE_TYPES; i++)
    EXPECT_LT(compare_keywords(&code_types[i - 1], &code_types[i]), 0) << code_types[i];
  for (int i = 1; i < CODE_KEYWORDS; i++)
    EXPECT_LT(compare_keywords(&code_keywords[i - 1], &code_keywords[i]), 0) << code_keywords[i];
}

// Every entry is found by the lookup, except that '_' ends a candidate word and
// "template" is found among the types first.
TEST(Parser, EveryListEntryStylesAsItsList) {
  // Works out the letters for one list entry. For "const_cast" the bar is at 5: "const" is parsed
  // alone to FFFFF and "_cast" adds five A. For "dynamic_cast" the front part is in no list, so
  // the whole entry is plain.
  auto expected_for = [](const std::string &word, char letter) {
    const size_t bar = word.find('_');
    if (bar == std::string::npos) return std::string(word.size(), letter);
    return parse('A', word.substr(0, bar)) + std::string(word.size() - bar, 'A');
  };
  for (const char *word : expected_types) {
    SCOPED_TRACE(word);
    EXPECT_EQ(parse('A', word), expected_for(word, 'F'));
  }
  for (const char *word : expected_keywords) {
    SCOPED_TRACE(word);
    const char letter = strcmp(word, "template") == 0 ? 'F' : 'G';
    EXPECT_EQ(parse('A', word), expected_for(word, letter));
  }
  // Written out in full because expected_for asks the parser itself about the part before the '_';
  // these two do not depend on it.
  EXPECT_EQ(parse('A', "xor_eq"), "GGGAAA");
  EXPECT_EQ(parse('A', "const_cast"), "FFFFFAAAAA");
}

// --- A reference styler, written separately from the byte-at-a-time state table.

bool in_list(const char *const *list, size_t n, const std::string &word) {
  // A plain linear search over whole words, so it needs no order in the list and a mere prefix
  // such as "inte" is not found. Reaching the end of the list means no match.
  return std::find_if(list, list + n, [&](const char *w) { return word == w; }) != list + n;
}

// Walks the text with i and appends exactly one letter for each byte it steps over. The special
// pairs are tried first, then whole words, then a single byte. The branches that continue early
// leave after_word as it was, unless they end a line comment or take a list word, and the flag
// rows of the table rest on that.
std::string reference_parse(char start, const std::string &text) {
  const size_t n = text.size();
  std::string out;
  // Only these four letters carry a state into the range. B, F and G count as plain, so a range
  // started with B does not go on as a line comment.
  char state = strchr("ACDE", start) ? start : 'A';
  bool line_start = true; // the column is 0
  // Set after a letter, digit or dot, and it keeps a list word from starting there: the int in
  // "x.int" and "2int" stays plain, but the one in "_int" does not.
  bool after_word = false;
  // Gives 0 past the range, which matches no mark, so a slash in last place stays plain whatever
  // follows in memory. The unsigned type keeps high bytes above 'z', where they count as
  // punctuation.
  auto at = [&](size_t k) -> unsigned char { return k < n ? text[k] : 0; };
  auto lower = [](unsigned char c) { return c >= 'a' && c <= 'z'; };
  auto alnum = [&](unsigned char c) {
    return lower(c) || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
  };
  size_t i = 0;
  while (i < n) {
    const unsigned char c = at(i), next = at(i + 1);
    if (state == 'B') {
      // Inside a line comment the flag and the column stand still until the newline.
      out += 'B';
      // The newline has already got its B when the state changes, so the next line starts plain,
      // at column 0 and with the flag clear.
      if (c == '\n') state = 'A', line_start = true, after_word = false;
      i++;
      continue;
    }
    // Writes nothing and does not move on: the next turn finds state B and gives the first slash
    // its letter there.
    if (state == 'A' && c == '/' && next == '/') {
      state = 'B';
      continue;
    }
    // Takes the backslash and the quote together, so the quote neither opens nor closes a string.
    // In "a\\" the first backslash is followed by another one and passes as a single byte; the
    // second then pairs with the quote, and the string goes on.
    if ((state == 'A' || state == 'D') && c == '\\' && next == '"') {
      out.append(2, state);
      line_start = false;
      i += 2;
      continue;
    }
    if (state == 'C' && c == '*' && next == '/') {
      out += "CC";
      state = 'A';
      line_start = false;
      i += 2;
      continue;
    }
    // The closing quote still gets D. Clearing line_start means a '#' right behind the string
    // starts no directive, even when the quote was the first byte of the line.
    if (state == 'D' && c == '"') {
      out += 'D';
      state = 'A';
      line_start = false;
      i++;
      continue;
    }
    // Takes the whole run of lower-case letters and looks it up once. If it is no list word,
    // control falls through and only its first letter is written; after_word is then set, which
    // keeps the rest of the run from being tried again, so "integer" is not looked up as "nteger".
    if (state == 'A' && !after_word && lower(c)) {
      size_t end = i;
      while (end < n && lower(at(end)))
        end++;
      const std::string word = text.substr(i, end - i);
      char letter = 0;
      // The longest list entry has 12 letters, so with these lists the limit changes no result.
      if (word.size() <= 254) {
        // The types come first, which is what makes "template" an F.
        if (in_list(expected_types, CODE_TYPES, word))
          letter = 'F';
        else if (in_list(expected_keywords, CODE_KEYWORDS, word))
          letter = 'G';
      }
      if (letter) {
        out.append(word.size(), letter);
        after_word = true;
        line_start = false;
        i = end;
        continue;
      }
    }
    // The state changes before the letter is written, so the '#', the slash or the quote that
    // opens something already gets the new letter.
    if (state == 'A' && c == '#' && line_start)
      state = 'E';
    else if (state == 'A' && c == '/' && next == '*')
      state = 'C';
    else if (state == 'A' && c == '"')
      state = 'D';
    out += (state == 'A' && (c == '{' || c == '}')) ? 'G' : state;
    // Kept up inside strings, comments and directives as well, because the flag outlives the mark
    // that closes them.
    after_word = alnum(c) || c == '.';
    line_start = c == '\n';
    // Only a directive ends here, after its newline has been given E. Strings and block comments
    // run on into the next line.
    if (c == '\n' && state == 'E') state = 'A';
    i++;
  }
  return out;
}

// Texts made of C fragments, from a fixed seed.
std::vector<std::string> generated_texts() {
  // Pieces are joined with nothing between them, so marks and words also form across the joins:
  // "/" then "*" opens a comment, "int" then "abc" is one plain run. The newline is listed twice
  // to be drawn twice as often. The last piece is a run of 256 letters that ends in "if" and must
  // stay plain.
  const std::string fragments[] = {
      "int",
      "return",
      "template",
      "sizeof",
      "if",
      "_int",
      "x.int",
      "2int",
      "intX",
      "int_",
      "integer",
      "Int",
      "\"",
      "\\\"",
      "\\",
      "//",
      "/*",
      "*/",
      "/",
      "*",
      "#",
      "\n#",
      "{",
      "}",
      " ",
      "\n",
      "\n",
      "\t",
      "x",
      "abc",
      "(",
      ";",
      "'",
      ".",
      "7",
      "\x80",
      "\xff",
      "\xc3\xa9",
      bytes("\0", 1),
      std::string(300, 'k'),
      // Runs that the scans take sixteen bytes at a time, ending anywhere.
      std::string(37, ' '),
      std::string(17, '\t'),
      " \t ( ) [ ] ; , = + - < > ! ~ % ^ & | ? : ' @ $ ` ",
      "ABCDEFGHIJKLMNOPQRSTUVWXYZ_0123456789.XYZ",
      "abcdefghijklmnopqrstuvwxyz abcdefghijklmnopqrstuvwxyz",
      std::string(23, '*'),
      std::string(19, '/'),
      std::string(254, 'k'),
      std::string(255, 'i') + "f",
  };
  constexpr size_t FRAGMENT_COUNT = sizeof fragments / sizeof *fragments;
  // The standard fixes this generator's numbers but not how the distributions use them, so the
  // texts repeat with one standard library and may differ with another.
  std::mt19937 random(20261222);
  std::uniform_int_distribution<size_t> pick(0, FRAGMENT_COUNT - 1);
  // Zero is in the range, so empty texts turn up too.
  std::uniform_int_distribution<int> count(0, 60);
  std::vector<std::string> texts;
  for (int t = 0; t < 3000; t++) {
    std::string text;
    for (int k = count(random); k > 0; k--)
      text += fragments[pick(random)];
    texts.push_back(text);
  }
  return texts;
}

const std::vector<std::string> &texts() {
  // Built on the first call and shared by the tests after that, which is why it is handed out as
  // const.
  static const std::vector<std::string> all = generated_texts();
  return all;
}

// The letters of text parsed line by line, each line with its newline and each
// started from what the line before handed on.
std::string parse_by_lines(char start, const std::string &text) {
  std::string out;
  char state = start;
  size_t from = 0;
  while (from < text.size()) {
    size_t end = text.find('\n', from);
    end = end == std::string::npos ? text.size() : end + 1;
    // The line becomes a string of its own, so the parser cannot look ahead into the next line and
    // must manage with the carried-in letter.
    const std::string line = text.substr(from, end - from);
    out += parse(state, line);
    const char last = out.back();
    state = (text[end - 1] == '\n' && (last == 'C' || last == 'D')) ? last : 'A';
    from = end;
  }
  return out;
}

TEST(Parser, LineByLineGivesTheSameLettersAsOneCall) {
  for (const std::string &text : texts()) {
    for (char start : {'A', 'C', 'D', 'E'}) {
      const std::string whole = parse(start, text);
      const std::string by_lines = parse_by_lines(start, text);
      if (whole != by_lines) {
        // Only the first difference is reported, since one fault could show in thousands of texts.
        ADD_FAILURE() << "start " << start << ", text:\n"
                      << testing::PrintToString(text) << "\nwhole:  " << whole
                      << "\nlines:  " << by_lines;
        return;
      }
    }
  }
}

// Wherever style_resume_state lets a parse start, with the letters of a parse
// of one text before it and any other text from there on (as after a change
// there), a parse resumed there gives the letters of a parse from the start.
TEST(Parser, AParseResumedWhereTheLettersAllowGivesTheLettersOfOneCall) {
  const std::vector<std::string> &all = texts();
  // Every third text, with the start letter taking turns among the four states, keeps the work
  // down: each place in each chosen text can cost two parses.
  for (size_t t = 0; t < all.size(); t += 3) {
    const std::string &text = all[t];
    const char start = "ACDE"[t / 3 % 4];
    const std::string before = parse(start, text);
    // Starts at 1 because the decision needs the letter and the byte before the place. p may equal
    // the length, where the new text is simply added at the end.
    for (size_t p = 1; p <= text.size(); p++) {
      const std::string changed = text.substr(0, p) + all[(t + p) % all.size()];
      const char next = p < changed.size() ? changed[p] : '\n';
      const char state = style_resume_state(before[p - 1], text[p - 1], next);
      // Zero means a parse may not start here, so there is nothing to compare.
      if (!state) continue;
      const std::string whole = parse(start, changed);
      // One byte more than the rest of the text, so the state has a place even when nothing
      // follows p.
      std::string resumed(changed.size() - p + 1, '?');
      resumed[0] = state;
      style_parse_resumed(changed.c_str() + p, &resumed[0], static_cast<int>(changed.size() - p));
      resumed.resize(changed.size() - p);
      // Two things must hold: the letters before p are untouched by the change behind them, and
      // the resumed letters equal those of the whole parse from p on.
      if (whole.compare(0, p, before, 0, p) != 0 || whole.compare(p, std::string::npos, resumed)) {
        ADD_FAILURE() << "start " << start << ", resumed in " << state << " at " << p << ", text:\n"
                      << testing::PrintToString(changed) << "\nwhole:   " << whole
                      << "\nresumed: " << before.substr(0, p) << resumed;
        return;
      }
    }
  }
}

TEST(Parser, AgreesWithTheReferenceForEveryStartLetter) {
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // The reference is checked against the hand-written rows first, so a difference below points
    // at the parser. The tails are left out, as the reference never sees past its range.
    EXPECT_EQ(reference_parse(c.start, c.text), c.expected) << "reference is wrong";
  }
  for (const std::string &text : texts()) {
    // Goes through all seven letters, so B, F and G must be taken as plain by both sides.
    for (char start = 'A'; start <= 'G'; start++) {
      const std::string got = parse(start, text);
      const std::string want = reference_parse(start, text);
      if (got != want) {
        ADD_FAILURE() << "start " << start << ", text:\n"
                      << testing::PrintToString(text) << "\ngot:  " << got << "\nwant: " << want;
        return;
      }
    }
  }
}

// The system's headers, C that nobody wrote for this parser: the letters agree
// with the reference's, from every start letter.
TEST(Parser, AgreesWithTheReferenceOnTheSystemHeaders) {
  std::string text;
  const char *const headers[] = {"stdio.h",   "stdlib.h", "string.h", "unistd.h", "signal.h",
                                 "pthread.h", "math.h",   "fcntl.h",  "time.h",   "wchar.h"};
  for (const char *name : headers) {
    FILE *file = fopen((std::string("/usr/include/") + name).c_str(), "rb");
    // Systems differ in which headers they have, so a missing one is passed over. Only when none
    // could be read is the test skipped, as it would then prove nothing.
    if (!file) continue;
    char piece[4096];
    for (size_t n; (n = fread(piece, 1, sizeof piece, file)) > 0;)
      text.append(piece, n);
    fclose(file);
  }
  if (text.empty()) GTEST_SKIP() << "no C library headers in /usr/include";
  for (char start : {'A', 'C', 'D', 'E'}) {
    SCOPED_TRACE(start);
    const std::string got = parse(start, text), want = reference_parse(start, text);
    EXPECT_EQ(got.size(), want.size());
    // Walks want for the length of got, which relies on both holding one letter per byte. The
    // message shows up to 80 bytes before the difference, since the whole text is too long to
    // print.
    const size_t at = std::mismatch(got.begin(), got.end(), want.begin()).first - got.begin();
    EXPECT_EQ(at, got.size()) << "first difference at " << at << ", in:\n"
                              << text.substr(at < 80 ? 0 : at - 80, 160);
  }
}

TEST(Parser, NoLengthWritesNothing) {
  for (int length : {0, -1, -1000}) {
    SCOPED_TRACE(length);
    // The first byte holds a start letter, which must survive too: with no length there is no
    // letter to put in its place.
    char style[4] = {'C', 'z', 'z', 'z'};
    style_parse("int", style, length);
    EXPECT_EQ(std::string(style, 4), "Czzz");
  }
}

// Two pages, the second unreadable and unwritable: a stray read or write past the
// end of what sits at the end of the first one faults.
struct FencedPage {
  // Declared before base, whose initialiser uses it. Protection works on whole pages, so the size
  // has to be the system's own.
  size_t size = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  char *base = static_cast<char *>(
      mmap(nullptr, 2 * size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
  FencedPage() {
    // A failed mapping is left for the test to assert on; neither protecting nor unmapping is
    // tried on it.
    if (base != MAP_FAILED) mprotect(base + size, size, PROT_NONE);
  }
  ~FencedPage() {
    if (base != MAP_FAILED) munmap(base, 2 * size);
  }
  // The first byte of the fenced page. Text is placed by counting back from here and must fit in
  // one page; the longest row has 400 bytes.
  char *end() { return base + size; }
};

// A style buffer parses the text where it lies, right up to the end of its
// memory, with no NUL after it.
TEST(Parser, ReadsNothingPastTheRangeNorWritesPastTheStyles) {
  FencedPage text_page, style_page;
  ASSERT_NE(text_page.base, MAP_FAILED);
  ASSERT_NE(style_page.base, MAP_FAILED);
  const Case ends[] = {
      {"slash", 'A', "a/", "AA"},
      {"star", 'C', "x*", "CC"},
      {"backslash in a string", 'D', "a\\", "DD"},
      {"backslash in code", 'A', "\\", "A"},
      {"word", 'A', "x int", "AAFFF"},
      {"long run", 'A', std::string(400, 'w'), std::string(400, 'A')},
      {"word of eight", 'A', "x unsigned", "AAFFFFFFFF"},
      {"word of nine", 'A', "xy namespace", "AAAFFFFFFFFF"},
      {"run of ten", 'A', "x abcdefghij", "AAAAAAAAAAAA"},
      {"line comment", 'A', "//abc", "BBBBB"},
      {"directive", 'A', "#x", "EE"},
  };
  for (const Case &c : ends) {
    SCOPED_TRACE(c.what);
    // The last byte of the text becomes the last readable byte, so looking one further after the
    // slash in "a/" ends the test with a fault.
    char *text = text_page.end() - c.text.size();
    memcpy(text, c.text.data(), c.text.size());
    // The styles are laid against their own fence in the same way, so the last letter has to land
    // on the last writable byte.
    char *style = style_page.end() - c.text.size();
    style[0] = c.start;
    style_parse(text, style, static_cast<int>(c.text.size()));
    EXPECT_EQ(std::string(style, c.text.size()), c.expected);
  }
  // An empty range touches nothing but its first style byte.
  style_page.end()[-1] = 'A';
  // The text pointer itself points into the fenced page here, so even one read at length 0 would
  // fault.
  style_parse(text_page.end(), style_page.end() - 1, 0);
  EXPECT_EQ(style_page.end()[-1], 'A');
}

} // namespace
