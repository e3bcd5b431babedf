#include "styling/style_parse.h"

#include <gtest/gtest.h>
#include <string>

namespace {

std::string parse(char start, const std::string &text) {
  std::string style(text.size() + 1, '?');
  style[0] = start;
  style_parse(text.c_str(), &style[0], static_cast<int>(text.size()));
  style.resize(text.size());
  return style;
}

TEST(Parser, TypeWordAndLineComment) { EXPECT_EQ(parse('A', "int x; // c"), "FFFAAAABBBB"); }

} // namespace
