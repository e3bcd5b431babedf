// Alert texts wrapped to fit the screen: a line too wide is broken after its
// last space or slash that lets a piece fit, else after the last whole
// character that does, and nothing else changes. Measured here at 10 pixels a
// byte, so that widths are known.
#include "tests/support.h"

#include "app/dialogs.h"

#include <sstream>
#include <string>

namespace {

double ten_per_byte(const char *, int n) { return 10.0 * n; }

struct WrapCase {
  const char *description;
  std::string text;
  double width;
  std::string wrapped;
};

const WrapCase wrap_cases[] = {
    {"a line that fits stays", "No occurrences of 'x' found!", 300, "No occurrences of 'x' found!"},
    {"breaks go after spaces", "one two three four", 100, "one two \nthree four"},
    {"a path breaks after slashes", "'/home/someone/src/main.c'", 120,
     "'/home/\nsomeone/src/\nmain.c'"},
    {"a word with no opening breaks where it must", "abcdefghijklmnop", 50,
     "abcde\nfghij\nklmno\np"},
    {"line breaks already there stay", "first line\nsecond", 60, "first \nline\nsecond"},
    {"a UTF-8 letter is never cut", "ab\xc3\xa9\xc3\xa9", 30, "ab\n\xc3\xa9\n\xc3\xa9"},
    {"a character wider than the width goes alone", "\xe2\x82\xac\xe2\x82\xac", 10,
     "\xe2\x82\xac\n\xe2\x82\xac"},
    {"an empty text stays empty", "", 100, ""},
};

class WrapToWidth : public ::testing::TestWithParam<WrapCase> {};

TEST_P(WrapToWidth, BreaksOnlyWhatIsTooWide) {
  const WrapCase &c = GetParam();
  EXPECT_EQ(wrap_to_width(c.text, c.width, ten_per_byte), c.wrapped);
}

INSTANTIATE_TEST_SUITE_P(Texts, WrapToWidth, ::testing::ValuesIn(wrap_cases),
                         NamedBy<&WrapCase::description>());

// An alert of a 300-character path: every line fits, and taking out the
// breaks added gives the text back.
TEST(WrapToWidthPath, EveryLineFitsAndNothingIsLost) {
  std::string path = "/tmp";
  while (path.size() < 300)
    path += "/folder" + std::to_string(path.size());
  const std::string text = "Error reading from file '" + path + "':\nNo such file or directory.";
  const std::string wrapped = wrap_to_width(text, 400, ten_per_byte);
  std::istringstream lines(wrapped);
  std::string line, joined;
  int count = 0;
  while (std::getline(lines, line)) {
    EXPECT_LE(line.size() * 10, 400u) << line;
    joined += line;
    count++;
  }
  EXPECT_GE(count, 8);
  std::string unbroken = text;
  unbroken.erase(unbroken.find('\n'), 1);
  EXPECT_EQ(joined, unbroken);
}

// A line too long for any screen is cut in its middle: its start and its end,
// where a path's base name is, stay whole, and so do the lines around it.
TEST(CutLongLines, KeepsTheStartAndTheEndOfEveryLongLine) {
  std::string path = "/home";
  while (path.size() < 4000)
    path += "/\xc3\xa9tude" + std::to_string(path.size());
  const std::string base(255, 'b');
  path += "/" + base;
  const std::string first = "Error reading from file '" + path + "':";
  const std::string text = first + "\nNo such file or directory.";
  const std::string cut = cut_long_lines(text, CUT_LINE_BYTES);
  const size_t end = cut.find('\n');
  ASSERT_NE(end, std::string::npos);
  const std::string line = cut.substr(0, end);
  EXPECT_LE(line.size(), CUT_LINE_BYTES);
  EXPECT_EQ(cut.substr(end), "\nNo such file or directory.");
  const size_t gap = line.find("...");
  ASSERT_NE(gap, std::string::npos);
  EXPECT_EQ(first.compare(0, gap, line, 0, gap), 0) << "the start kept";
  EXPECT_NE(line.find("/" + base + "':"), std::string::npos) << "the base name kept";
  const std::string after = line.substr(gap + 3);
  EXPECT_EQ(first.compare(first.size() - after.size(), after.size(), after), 0);
  // Never inside a UTF-8 sequence: the bytes around the gap begin characters.
  EXPECT_NE(static_cast<unsigned char>(after[0]) & 0xC0, 0x80);
  EXPECT_NE(static_cast<unsigned char>(line[gap - 1]) & 0xC0, 0xC0);
  EXPECT_EQ(cut_long_lines("short\nlines", 10), "short\nlines");
}

} // namespace
