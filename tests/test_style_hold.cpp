// The hold on the style upkeep: while held, changes keep stylebuf as long as
// the text and parse nothing; the last of nested releases parses once and
// leaves a fresh parse, redrawn in every view; the modify callbacks hear what
// they hear without a hold; a file read in is parsed once.
#include "tests/support.h"

#include "app/document.h"
#include "app/lines.h"
#include "app/editor_window.h"
#include "styling/parallel_parse.h"
#include "styling/style_buffer.h"
#include "text/line_search.h"
#include "text/view_editor.h"

#include <FL/Fl.H>
#include <FL/Fl_Text_Buffer.H>
#include <FL/Fl_Text_Editor.H>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

void expect_fresh(const char *when) {
  SCOPED_TRACE(when);
  ASSERT_EQ(stylebuf->length(), textbuf->length());
  ASSERT_EQ(style_text(), fresh_parse(document_text()));
}

// Bits of C heavy in what changes the state a line hands on to the next.
const char *const pieces[] = {
    "\"",
    "\\\"",
    "//",
    "/*",
    "*/",
    "\n",
    "\n#",
    "{",
    "int ",
    "return",
    "x",
    "ab\n",
    "/* a\n * block\n",
    "char *s = \"open\n",
    "#define X \"y\"\n",
    "  // done\n}\n",
};

// A text of many lines with comments and strings, from seed.
std::string c_text(unsigned seed, int lines) {
  std::mt19937 random(seed);
  std::string text;
  for (int i = 0; i < lines; i++) {
    text += pieces[random() % (sizeof pieces / sizeof *pieces)];
    text += " value_" + std::to_string(i) + ";\n";
  }
  return text;
}

// Makes count random insertions, deletions and replacements from seed;
// returns the lowest position any of them touched.
int random_changes(unsigned seed, int count) {
  int lowest = textbuf->length();
  std::mt19937 random(seed);
  auto below = [&](int n) { return n <= 0 ? 0 : static_cast<int>(random() % n); };
  for (int i = 0; i < count; i++) {
    int length = textbuf->length();
    int pos = below(length + 1);
    const char *piece = pieces[below(sizeof pieces / sizeof *pieces)];
    lowest = std::min(lowest, pos);
    switch (below(3)) {
    case 0:
      textbuf->insert(pos, piece);
      break;
    case 1:
      textbuf->remove(pos, std::min(length, pos + below(40)));
      break;
    default:
      textbuf->replace(pos, std::min(length, pos + below(8)), piece);
      break;
    }
  }
  return lowest;
}

struct HoldCase {
  const char *name;
  unsigned seed;
  int views;
};

class HeldChanges : public EditorTest, public ::testing::WithParamInterface<HoldCase> {};

TEST_P(HeldChanges, ParseNothingUntilTheReleaseLeavesAFreshParseRedrawnInEveryView) {
  const HoldCase &c = GetParam();
  set_document(c_text(c.seed, 400));
  for (int v = 0; v < c.views; v++)
    open_view();
  style_hold();
  long long parsed = style_parsed_bytes;
  int lowest = textbuf->length();
  for (int i = 0; i < 300; i++) {
    lowest = std::min(lowest, random_changes(c.seed * 1000 + i, 1));
    ASSERT_EQ(stylebuf->length(), textbuf->length()) << "change " << i;
  }
  EXPECT_EQ(style_parsed_bytes, parsed) << "a held change parsed";
  forget_damage();
  style_release();
  expect_fresh("after the release");
  // Every view redraws from the lowest change on.
  const int end = std::min(lowest + 1, textbuf->length());
  for (EditorWindow *view : open_views())
    EXPECT_TRUE(redrawn(view, lowest, end)) << "a view was not redrawn";
}

INSTANTIATE_TEST_SUITE_P(Holds, HeldChanges,
                         ::testing::Values(HoldCase{"OneView", 1, 1}, HoldCase{"TwoViews", 2, 2},
                                           HoldCase{"ThreeViews", 3, 3}),
                         [](const ::testing::TestParamInfo<HoldCase> &info) {
                           return std::string(info.param.name);
                         });

// Holds nest: only the last release parses; a change in one line far into the
// text parses about that line, not the text.
TEST_F(EditorTest, NestedHoldsParseOnceAtTheLastRelease) {
  set_document(c_text(9, 2000));
  EditorWindow *view = open_view();
  const int pos = textbuf->length() / 2;
  long long parsed = style_parsed_bytes;
  {
    StyleHold outer;
    {
      StyleHold inner;
      textbuf->insert(pos, "/* x */ int y = 1;");
      textbuf->remove(pos, pos + 2);
    }
    EXPECT_EQ(style_parsed_bytes, parsed) << "an inner release parsed";
    forget_damage();
  }
  expect_fresh("after the last release");
  EXPECT_LT(style_parsed_bytes - parsed, 2000) << "the release parsed far past the change";
  EXPECT_TRUE(redrawn(view, pos, pos + 16));
  // Released with nothing changed: nothing parsed.
  parsed = style_parsed_bytes;
  { StyleHold idle; }
  EXPECT_EQ(style_parsed_bytes, parsed);
}

// An opened comment held: the release parses on past the changes until the
// state handed on agrees again, as an unheld change does.
TEST_F(EditorTest, AHeldCommentRunsOnPastTheChangesAtTheRelease) {
  set_document("int a;\n" + c_text(4, 300) + "/* closes here */ int b;\n" + c_text(5, 300));
  open_view();
  {
    StyleHold hold;
    textbuf->insert(0, "/* opens");
    textbuf->insert(3, "\n");
  }
  expect_fresh("after the release");
}

// A paste longer than PARALLEL_PARSE_MIN is parsed in chunks; one that leaves
// a comment open parses on past itself up to where the comment closes.
TEST_F(EditorTest, ALongPasteLeavingACommentOpenParsesOnToWhereItCloses) {
  std::string tail;
  for (int i = 0; i < 300; i++)
    tail += "int a_" + std::to_string(i) + ";\n";
  tail += "*/ int after;\n" + tail;
  set_document("int before;\n" + tail);
  open_view();
  std::string paste;
  for (unsigned seed = 20; static_cast<int>(paste.size()) < PARALLEL_PARSE_MIN + 4096; seed++)
    paste += c_text(seed, 400);
  paste += "/* left open\n";
  long long parsed = style_parsed_bytes;
  textbuf->insert(12, paste.c_str());
  expect_fresh("after the paste");
  EXPECT_LT(style_parsed_bytes - parsed, static_cast<long long>(paste.size() + tail.size()));
}

// What every modify callback hears, in order.
struct Heard {
  int pos, inserted, deleted;
  std::string deleted_text;
  bool operator==(const Heard &o) const {
    return pos == o.pos && inserted == o.inserted && deleted == o.deleted &&
           deleted_text == o.deleted_text;
  }
};
std::vector<Heard> heard;
void record_cb(int pos, int inserted, int deleted, int, const char *deleted_text, void *) {
  heard.push_back({pos, inserted, deleted, deleted_text ? deleted_text : ""});
}

TEST_F(EditorTest, TheModifyCallbacksHearTheSameWithAHold) {
  open_view();
  open_view();
  std::vector<Heard> unheld;
  std::string letters;
  for (bool hold : {false, true}) {
    set_document(c_text(6, 200));
    heard.clear();
    textbuf->add_modify_callback(record_cb, nullptr);
    if (hold) style_hold();
    random_changes(77, 150);
    textbuf->select(3, 9);
    textbuf->call_modify_callbacks();
    if (hold) style_release();
    textbuf->remove_modify_callback(record_cb, nullptr);
    if (!hold) {
      unheld = heard;
      letters = style_text();
    }
  }
  EXPECT_EQ(heard.size(), unheld.size());
  EXPECT_TRUE(heard == unheld) << "the callbacks heard other changes under a hold";
  EXPECT_EQ(style_text(), letters);
}

// Opening a file parses it once, in chunks when it is long; inserting one
// parses it and what its comments reach.
TEST_F(EditorTest, AFileReadInIsParsedOnce) {
  std::string text;
  for (unsigned seed = 1; static_cast<int>(text.size()) < 2 * PARALLEL_PARSE_MIN; seed++)
    text += c_text(seed, 500);
  const std::string path = write_temp_file("big.c", text);
  open_view();
  long long parsed = style_parsed_bytes;
  load_file(path.c_str(), -1);
  EXPECT_EQ(document_text(), text);
  expect_fresh("after the open");
  EXPECT_EQ(style_parsed_bytes - parsed, static_cast<long long>(text.size()));

  const std::string comment = write_temp_file("open.c", "x /* never closed\nint y;\n");
  script.choices.clear();
  load_file(comment.c_str(), static_cast<int>(text.size() / 3));
  expect_fresh("after inserting an open comment");
}

// A large text read in whole: some C, comments and strings open across many
// lines, cut by the first parse at some line far from the start.
class LargeOpen : public EditorTest {
protected:
  void SetUp() override {
    EditorTest::SetUp();
    for (unsigned seed = 7; text.size() < (9u << 20); seed++)
      text += c_text(seed, 500);
    path = write_temp_file("large.c", text);
    view = open_view();
  }
  std::string text, path;
  EditorWindow *view = nullptr;
};

// The first lines are parsed as the whole text would be, the rest once, later.
TEST_F(LargeOpen, ParsesTheFirstLinesAtOnceAndTheRestOnceAsAWholeParseWould) {
  long long parsed = style_parsed_bytes;
  load_file(path.c_str(), -1);
  ASSERT_EQ(document_text(), text);
  const std::string whole = fresh_parse(text);
  const std::string now = style_text();
  size_t same = 0;
  while (same < now.size() && now[same] == whole[same])
    same++;
  EXPECT_GE(std::count(text.begin(), text.begin() + same, '\n'), 1000)
      << "the first screen is not parsed at once";
  style_finish();
  expect_fresh("once the rest is parsed");
  EXPECT_EQ(style_parsed_bytes - parsed, static_cast<long long>(text.size()));
}

// A line far in, gone to before any input (the line given on the command
// line), is drawn with its letters: the rest is parsed first.
TEST_F(LargeOpen, GoingToALineFarInParsesTheRestFirst) {
  load_file(path.c_str(), -1);
  const long lines = std::count(text.begin(), text.end(), '\n');
  go_to_line(view->text_editor, lines * 3 / 4);
  expect_fresh("once the line is gone to");
}

// A change made while the rest waits leaves a whole parse, wherever it lies.
TEST_F(LargeOpen, AChangeWhileTheRestWaitsLeavesAWholeParse) {
  struct Change {
    const char *name;
    double at;        // where, as a part of the text
    int deleted;      // bytes taken out there
    const char *text; // then put in
  };
  const Change changes[] = {
      {"a comment opened at the start", 0, 0, "/*"},
      {"a string opened near the start", 0.0001, 0, "\""},
      {"a comment closed far in", 0.7, 0, "*/"},
      {"a deletion over most of the text", 0.0002, 5 << 20, ""},
      {"a replacement at the end", 1, 0, "\n/* open"},
  };
  const std::string whole = fresh_parse(text);
  for (const Change &change : changes) {
    SCOPED_TRACE(change.name);
    const long long parsed = style_parsed_bytes;
    load_file(path.c_str(), -1);
    ASSERT_LT(style_parsed_bytes - parsed, static_cast<long long>(text.size()))
        << "the rest was parsed already";
    const int pos = static_cast<int>(change.at * textbuf->length());
    if (change.deleted) textbuf->remove(pos, pos + change.deleted);
    textbuf->insert(pos, change.text);
    style_finish();
    expect_fresh("after the change, once the rest is parsed");
  }
}

// Whatever is read in, the letters around a view's cursor, which the view
// shows, are right before any are drawn.
TEST_F(LargeOpen, TheLettersAroundTheCursorAreRightAtOnce) {
  const std::string whole = fresh_parse(text);
  for (bool open_mode : {true, false}) {
    SCOPED_TRACE(open_mode ? "open" : "insertion into an empty text");
    set_document("");
    load_file(path.c_str(), open_mode ? -1 : 0);
    ASSERT_EQ(document_text(), text);
    const int cursor = view->text_editor->insert_position();
    const int from = std::max(0, cursor - 20000);
    const int to = std::min(textbuf->length(), cursor + 20000);
    EXPECT_TRUE(style_text().compare(from, to - from, whole, from, to - from) == 0)
        << "around " << cursor;
  }
}

// The rest is parsed in slices once the view has drawn, and a key typed
// meanwhile waits for none of it: the key's line is parsed at once, the rest
// still waits, and every letter agrees with a whole parse in the end. A view
// scrolled far in has what it shows parsed before it draws.
TEST_F(LargeOpen, TheRestIsParsedInSlicesAndAKeyWaitsForNone) {
  const long long parsed = style_parsed_bytes;
  auto parsed_since = [&] { return style_parsed_bytes - parsed; };
  load_file(path.c_str(), -1);
  view->show();
  const long long size = static_cast<long long>(text.size());
  ASSERT_LT(parsed_since(), size) << "the rest was parsed at once";
  view->text_editor->insert_position(0);
  view->text_editor->insert("/*");
  EXPECT_LT(parsed_since(), size) << "the key parsed the rest";
  const std::string keyed = "/*" + text;
  const std::string whole = fresh_parse(keyed);
  const size_t first_line = keyed.find('\n') + 1;
  EXPECT_TRUE(style_text().compare(0, first_line, whole, 0, first_line) == 0);
  int turns = 0;
  for (; turns < 10000 && style_text() != whole; turns++)
    Fl::wait(0.001);
  EXPECT_GT(turns, 1) << "the rest was parsed in one go";
  expect_fresh("after the view was drawn");

  load_file(path.c_str(), -1);
  view->show();
  const int far_in = static_cast<int>(text.size() * 3 / 4);
  view->text_editor->insert_position(far_in);
  view->text_editor->show_insert_position();
  Fl::check();
  const std::string shown = fresh_parse(text);
  const int last = view_editor_last_shown(view->text_editor);
  ASSERT_GE(last, far_in);
  EXPECT_TRUE(style_text().compare(far_in, last - far_in, shown, far_in, last - far_in) == 0)
      << "a view drew letters not parsed";
  style_finish();
  expect_fresh("once the rest is parsed");
}

// A view that jumps far ahead of the parse within one turn of the event loop
// (Ctrl+End at the first picture) draws what it shows with its letters.
TEST_F(LargeOpen, AJumpToTheEndIsDrawnWithItsLetters) {
  load_file(path.c_str(), -1);
  view->show();
  Fl::check();
  Fl_Text_Editor *editor = view->text_editor;
  Fl::e_keysym = FL_End;
  Fl::e_state = FL_CTRL;
  editor->bound_key_function(FL_End, FL_CTRL)(FL_End, editor);
  drawn_pixels(view, 0, 0, 1, 1); // drawn at once, as within the key's turn
  const std::string whole = fresh_parse(text);
  const int from = line_start_at(textbuf, std::max(0, view_editor_last_shown(editor) - 3000));
  ASSERT_GT(from, static_cast<int>(text.size() / 2));
  std::string drawn; // the letters as they are, unparsed ones as NUL
  for (int pos = from; pos < stylebuf->length(); pos++)
    drawn += stylebuf->byte_at(pos);
  EXPECT_TRUE(drawn == whole.substr(from)) << "the end was drawn with letters not parsed";
}

} // namespace

namespace {

// Counting line breaks: every length and offset around the sizes the count
// works in, newlines at the edges and in long runs, and across a buffer's gap.
TEST(LineBreaks, CountedAsOneByOneAtAnyLengthAndOffset) {
  std::mt19937 random(11);
  std::string bytes(20000, 'x');
  for (char &c : bytes)
    c = random() % 4 == 0 ? '\n' : static_cast<char>(1 + random() % 255);
  std::fill(bytes.begin() + 9000, bytes.begin() + 13000, '\n'); // more than 255 rounds of 16
  for (int from : {0, 1, 7, 15, 16, 17, 8999})
    for (int n : {0, 1, 15, 16, 17, 31, 32, 255 * 16, 255 * 16 + 1, 4096, 11000}) {
      const int expected =
          static_cast<int>(std::count(bytes.begin() + from, bytes.begin() + from + n, '\n'));
      EXPECT_EQ(count_line_breaks(bytes.data() + from, n), expected) << from << " " << n;
    }
  Fl_Text_Buffer buffer;
  buffer.text(bytes.c_str());
  buffer.insert(5000, "\n\n"); // the gap now sits inside the text
  const std::string held(buffer.text());
  for (auto range : {std::pair<int, int>{0, buffer.length()}, {4990, 5010}, {4000, 15000}})
    EXPECT_EQ(count_line_breaks(&buffer, range.first, range.second),
              std::count(held.begin() + range.first, held.begin() + range.second, '\n'));
}

// Passing lines: from anywhere, few or many, past stretches with no line
// break and dense ones, across the gap, and more than the text holds.
TEST(LineBreaks, PassedAsOneByOneFarIntoTheText) {
  std::mt19937 random(12);
  std::string bytes(400000, 'x');
  for (size_t i = 0; i < bytes.size(); i++)
    bytes[i] = (i < 100000 || i > 250000) && random() % 40 == 0 ? '\n' : 'x';
  Fl_Text_Buffer buffer;
  buffer.text(bytes.c_str());
  buffer.insert(200000, "\n\n"); // the gap now sits inside the text
  const std::string held(buffer.text());
  for (int from : {0, 5, 65535, 99999, 150000, 199999, 300000})
    for (int lines : {0, 1, 2, 100, 1637, 1638, 2500, 5000, 9000, 1 << 30}) {
      int expected = from;
      for (int k = 0; k < lines && expected < static_cast<int>(held.size()); k++) {
        const size_t newline = held.find('\n', expected);
        expected = newline == std::string::npos ? static_cast<int>(held.size())
                                                : static_cast<int>(newline) + 1;
      }
      EXPECT_EQ(skip_lines(&buffer, from, lines), expected) << from << " " << lines;
    }
}

} // namespace
