// A span replaced in place, and bytes written into the gap and taken in: the
// text, the selections and every callback end as the toolkit's own replace and
// insert leave them, wherever the gap lies and whether or not it must grow.
#include "text/buffer_access.h"

#include <gtest/gtest.h>

#include <FL/Fl_Text_Buffer.H>
#include <string.h>

#include <string>
#include <vector>

namespace {

// What the callbacks of a buffer heard, in order.
struct Heard {
  std::vector<std::string> calls;
};

void predelete_cb(int pos, int deleted, void *heard) {
  static_cast<Heard *>(heard)->calls.push_back("predelete " + std::to_string(pos) + " " +
                                               std::to_string(deleted));
}

void modify_cb(int pos, int inserted, int deleted, int restyled, const char *deleted_text,
               void *heard) {
  std::string gone = deleted_text ? std::string(deleted_text, deleted) : "(none)";
  bool ends = !deleted_text || deleted_text[deleted] == '\0';
  static_cast<Heard *>(heard)->calls.push_back(
      "modify " + std::to_string(pos) + " +" + std::to_string(inserted) + " -" +
      std::to_string(deleted) + " " + std::to_string(restyled) + " '" + gone + "'" +
      (ends ? "" : " not NUL-terminated"));
}

struct SpanCase {
  const char *name;
  const char *text;
  int gap_at;        // where an edit before the replacement leaves the gap
  int start, end;    // the span replaced
  const char *with;  // its new bytes
  int preferred_gap; // the buffer's growth; small to make the gap grow
};

// Everything a replacement leaves behind in buffer, for comparison.
std::string state(Fl_Text_Buffer &buffer, const Heard &heard) {
  char *text = buffer.text();
  std::string all = std::string("text '") + text + "'";
  free(text);
  const Fl_Text_Selection *selections[] = {buffer.primary_selection(),
                                           buffer.secondary_selection()};
  for (const Fl_Text_Selection *s : selections)
    all += " selection " + std::to_string(s->selected()) + " " + std::to_string(s->start()) + "-" +
           std::to_string(s->end());
  for (const std::string &call : heard.calls)
    all += "\n" + call;
  return all;
}

// A buffer holding text with its gap at gap_at, selections set, callbacks on.
void prepare(Fl_Text_Buffer &buffer, Heard &heard, const SpanCase &c) {
  buffer.canUndo(0);
  buffer.text(c.text);
  buffer.insert(c.gap_at, "#");
  buffer.remove(c.gap_at, c.gap_at + 1);
  int length = buffer.length();
  buffer.select(length / 3, length * 2 / 3);
  buffer.secondary_select(0, length / 4);
  buffer.add_predelete_callback(predelete_cb, &heard);
  buffer.add_modify_callback(modify_cb, &heard);
}

std::string case_name(const testing::TestParamInfo<SpanCase> &info) { return info.param.name; }

class SpanReplace : public testing::TestWithParam<SpanCase> {};

TEST_P(SpanReplace, EndsAsTheToolkitsReplace) {
  const SpanCase &c = GetParam();
  Fl_Text_Buffer toolkit(0, c.preferred_gap), ours(0, c.preferred_gap);
  Heard toolkit_heard, our_heard;
  prepare(toolkit, toolkit_heard, c);
  prepare(ours, our_heard, c);
  toolkit.replace(c.start, c.end, c.with);
  const int length = static_cast<int>(strlen(c.with));
  std::string old_seen;
  buffer_replace_span(&ours, c.start, c.end, length, [&](char *out, const char *old) {
    old_seen.assign(old, c.end - c.start);
    memcpy(out, c.with, length);
  });
  EXPECT_EQ(old_seen, std::string(c.text + c.start, c.end - c.start));
  EXPECT_EQ(state(ours, our_heard), state(toolkit, toolkit_heard));
  // The buffer goes on working as one: an edit after it lands where it should.
  toolkit.insert(toolkit.length() / 2, "xy");
  ours.insert(ours.length() / 2, "xy");
  EXPECT_EQ(state(ours, our_heard), state(toolkit, toolkit_heard));
}

// clang-format off
const SpanCase span_cases[] = {
    // name                    text                          gap start end with          growth
    {"gap_before_the_span",    "int a = 1; int b = 2;\n",    0,  4,  9,  "value = 10", 1024},
    {"gap_inside_the_span",    "int a = 1; int b = 2;\n",    6,  4,  9,  "v",          1024},
    {"gap_after_the_span",     "int a = 1; int b = 2;\n",    20, 4,  9,  "value = 10", 1024},
    {"gap_must_grow",          "int a = 1; int b = 2;\n",    3,  0,  22, "/* a much longer text than before */\n", 1},
    {"span_emptied",           "one\ntwo\nthree\n",          8,  4,  8,  "",           1024},
    {"insertion_only",         "one\ntwo\n",                 2,  4,  4,  "new\n",      1},
    {"insertion_at_the_start", "one\ntwo\n",                 8,  0,  0,  "zero\n",     1024},
    {"whole_text",             "abc",                        1,  0,  3,  "xyzw",       1024},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Cases, SpanReplace, testing::ValuesIn(span_cases), case_name);

class GapTaken : public testing::TestWithParam<SpanCase> {};

TEST_P(GapTaken, EndsAsTheToolkitsInsert) {
  const SpanCase &c = GetParam();
  Fl_Text_Buffer toolkit(0, c.preferred_gap), ours(0, c.preferred_gap);
  Heard toolkit_heard, our_heard;
  prepare(toolkit, toolkit_heard, c);
  prepare(ours, our_heard, c);
  // Written in two parts, as a file comes in piece by piece.
  const int length = static_cast<int>(strlen(c.with)), first = length / 2;
  toolkit.insert(c.start, std::string(c.with, first).c_str());
  toolkit.insert(c.start + first, c.with + first);
  buffer_grow_gap_mapped(&ours, c.start, length);
  GapRoom room = buffer_open_gap(&ours, c.start);
  ASSERT_GE(room.size, length);
  memcpy(room.bytes, c.with, length);
  buffer_insert_from_gap(&ours, first);
  buffer_insert_from_gap(&ours, length - first);
  EXPECT_EQ(state(ours, our_heard), state(toolkit, toolkit_heard));
  toolkit.insert(1, "xy");
  ours.insert(1, "xy");
  EXPECT_EQ(state(ours, our_heard), state(toolkit, toolkit_heard));
}

// clang-format off
const SpanCase gap_cases[] = {
    // name                    text                          gap at  with                    growth
    {"into_an_empty_buffer",   "",                           0,  0,  0,  "int a;\nint b;\n", 1024},
    {"gap_elsewhere",          "int a = 1; int b = 2;\n",    3,  11, 11, "/* x */ ",           1024},
    {"at_the_end",             "int a = 1;\n",               0,  11, 11, "int b = 2;\n",       1},
    {"gap_must_grow",          "int a = 1;\n",               5,  5,  5,  "a longer insertion", 1},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Cases, GapTaken, testing::ValuesIn(gap_cases), case_name);

} // namespace
