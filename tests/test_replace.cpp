// Replace Next and Replace All on the shared document, and the Replace dialog
// each view owns.
#include "tests/support.h"

#include "app/dialogs.h"
#include "app/document.h"
#include "app/editor_window.h"
#include "app/memory_check.h"
#include "app/replace.h"
#include "app/search.h"
#include "app/undo.h"
#include "styling/style_buffer.h"
#include "text/buffer_access.h"

#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Return_Button.H>
#include <FL/Fl_Text_Buffer.H>
#include <FL/Fl_Text_Editor.H>
#include <FL/Fl_Window.H>
#include <string.h>

#include <tuple>

namespace {

// One view on text, its dialog filled in and its insert position at start.
EditorWindow *view_on(const std::string &text, const char *find, const char *with, int start) {
  // The text is set before the view opens, and the insert position comes last, when there is a
  // text for it to stand in. Each call opens another view and leaves the earlier ones alone.
  set_document(text);
  EditorWindow *view = open_view();
  view->repl_find_input->value(find);
  view->repl_with_input->value(with);
  view->text_editor->insert_position(start);
  return view;
}

// One Replace All: the state before it, and the text, count and insert position it must leave.
struct AllCase {
  const char *what;
  std::string text;
  const char *find;
  const char *with;
  int start; // insert position before the command
  std::string result;
  int count;
  int end; // insert position after it
};

// Each search goes on behind the last replacement. "aaa" with a to aa therefore ends after 3, and
// "aabb" without "ab" leaves the newly formed "ab" alone, with the insert position at 1. The
// command starts at 0 whatever the insert position was: from 9 in "cat cat cat" all three are
// still found. The high-byte result is split into two literals because the e after \xC9 would be
// read as another hex digit.
const AllCase all_cases[] = {
    {"replacement holding the key", "aaa", "a", "aa", 0, "aaaaaa", 3, 6},
    {"key formed again after a deletion", "aabb", "ab", "", 0, "ab", 1, 1},
    {"empty replacement deletes", "axbxc", "x", "", 0, "abc", 2, 2},
    {"letters of any case, replaced as typed", "FOO Foo fOo foo", "foo", "bar", 0,
     "bar bar bar bar", 4, 15},
    {"occurrence at the very end", "int x", "x", "yy", 0, "int yy", 1, 6},
    {"occurrences before the insert position", "cat cat cat", "cat", "dog", 9, "dog dog dog", 3,
     11},
    {"overlapping occurrences, first one only", "aaa", "aa", "b", 0, "ba", 1, 1},
    {"high bytes match only themselves", "\xE9\xC9\xE9\xC3\xA9", "\xE9", "e", 0,
     "e\xC9"
     "e\xC3\xA9",
     2, 3},
    {"a UTF-8 letter does not match its capital", "\xC3\xA9\xC3\x89", "\xC3\xA9", "E", 4,
     "E\xC3\x89", 1, 1},
    {"line breaks in key and replacement", "a\nb\na\nb", "a\nb", "1\n2\n3", 0, "1\n2\n3\n1\n2\n3",
     2, 11},
};

class ReplaceAll : public EditorTest, public ::testing::WithParamInterface<AllCase> {};

TEST_P(ReplaceAll, ReplacesEveryOccurrenceAndCountsThem) {
  const AllCase &c = GetParam();
  EditorWindow *view = view_on(c.text, c.find, c.with, c.start);
  // Called directly and not through the menu callback, to get at the count it returns.
  EXPECT_EQ(replace_all(view), c.count);
  EXPECT_EQ(document_text(), c.result);
  EXPECT_EQ(view->text_editor->insert_position(), c.end);
  // A first field of 0 means nothing is selected.
  EXPECT_EQ(selection(), (Selection{0, 0, 0}));
  ASSERT_EQ(script.messages.size(), 1u);
  EXPECT_EQ(script.messages[0], "Replaced " + std::to_string(c.count) + " occurrences.");
  EXPECT_TRUE(script.alerts.empty());
  EXPECT_TRUE(changed);
  // The styles kept up during the command must equal those of a parse of the whole result from
  // scratch.
  EXPECT_EQ(style_text(), fresh_parse(c.result));
}

INSTANTIATE_TEST_SUITE_P(Cases, ReplaceAll, ::testing::ValuesIn(all_cases),
                         NamedBy<&AllCase::what>());

// One Replace Next. The selected field reads as whether there is a selection, its start and its
// end.
struct NextCase {
  const char *what;
  std::string text;
  const char *find;
  const char *with;
  int start;
  std::string result;
  Selection selected;
  int end;
};

// In "one two two" the search from 0 finds "two" at 4, and the one-byte replacement is left
// selected from 4 to 5. From 1 in "ab ab" the first occurrence has already begun, so the one at 3
// is taken. An empty replacement leaves nothing to select, only the insert position where the text
// was.
const NextCase next_cases[] = {
    {"first occurrence after the insert position",
     "one two two",
     "two",
     "2",
     0,
     "one 2 two",
     {1, 4, 5},
     5},
    {"insert position directly before an occurrence",
     "ab ab",
     "ab",
     "xyz",
     3,
     "ab xyz",
     {1, 3, 6},
     6},
    {"insert position inside an occurrence skips it", "ab ab", "ab", "x", 1, "ab x", {1, 3, 4}, 4},
    {"empty replacement deletes, nothing selected", "abcabc", "b", "", 2, "abcac", {0, 0, 0}, 4},
    {"capitals replaced as typed", "x FOO", "foo", "bar", 0, "x bar", {1, 2, 5}, 5},
    {"occurrence at the very end", "a;", ";", "}", 0, "a}", {1, 1, 2}, 2},
};

class ReplaceNext : public EditorTest, public ::testing::WithParamInterface<NextCase> {};

TEST_P(ReplaceNext, ReplacesOneAndSelectsTheReplacement) {
  const NextCase &c = GetParam();
  EditorWindow *view = view_on(c.text, c.find, c.with, c.start);
  EXPECT_EQ(replace_next(view), 1);
  EXPECT_EQ(document_text(), c.result);
  EXPECT_EQ(selection(), c.selected);
  EXPECT_EQ(view->text_editor->insert_position(), c.end);
  EXPECT_TRUE(script.alerts.empty());
  // Replace Next reports nothing when it succeeds; only Replace All announces a count.
  EXPECT_TRUE(script.messages.empty());
  EXPECT_EQ(style_text(), fresh_parse(c.result));
}

INSTANTIATE_TEST_SUITE_P(Cases, ReplaceNext, ::testing::ValuesIn(next_cases),
                         NamedBy<&NextCase::what>());

using ReplaceTest = EditorTest;

TEST_F(ReplaceTest, ReplaceAgainContinuesAfterTheReplacement) {
  EditorWindow *view = view_on("aaa", "a", "aa", 0);
  // The first call turns "aaa" into "aaaa" and leaves the insert position at 2, behind the
  // replacement. The second therefore replaces the a at 2 and not one it has just put in, and
  // selects 2 to 4.
  replace2_cb(nullptr, view);
  replace2_cb(nullptr, view);
  EXPECT_EQ(document_text(), "aaaaa");
  EXPECT_EQ(selection(), (Selection{1, 2, 4}));
  EXPECT_EQ(view->text_editor->insert_position(), 4);
}

TEST_F(ReplaceTest, ReplaceNextAfterFindReplacesTheNextOccurrence) {
  // Find leaves the occurrence selected and the insert position at its end.
  EditorWindow *view = view_on("cat cat", "cat", "dog", 0);
  textbuf->select(0, 3);
  view->text_editor->insert_position(3);
  // The search starts from the insert position, not from the selection. The selected "cat" lies
  // before it and stays; the one at 4 is replaced.
  EXPECT_EQ(replace_next(view), 1);
  EXPECT_EQ(document_text(), "cat dog");
  EXPECT_EQ(selection(), (Selection{1, 4, 7}));
}

TEST_F(ReplaceTest, EmptyFindFieldShowsTheDialogAndChangesNothing) {
  // Both are menu callbacks that take the view as their data pointer, so one loop can run either
  // of them.
  for (auto command : {replace2_cb, replall_cb}) {
    SCOPED_TRACE(command == replace2_cb ? "Replace Next" : "Replace All");
    EditorWindow *view = view_on("abc abc", "", "x", 2);
    // The selection and the insert position are set apart from each other, so that a command
    // moving either one would show.
    textbuf->select(4, 6);
    command(nullptr, view);
    EXPECT_TRUE(view->repl_window->shown());
    EXPECT_TRUE(view->repl_window->visible());
    EXPECT_EQ(document_text(), "abc abc");
    EXPECT_EQ(selection(), (Selection{1, 4, 6}));
    EXPECT_EQ(view->text_editor->insert_position(), 2);
    // The text has not been marked as changed, since showing the dialog is no edit.
    EXPECT_FALSE(changed);
    EXPECT_TRUE(script.alerts.empty());
    EXPECT_TRUE(script.messages.empty());
    close_view(open_view()); // keeps a second view so the first may be closed
    view->repl_window->hide();
  }
}

TEST_F(ReplaceTest, NoOccurrenceHidesTheDialogAndAlerts) {
  struct Case {
    const char *what;
    void (*command)(Fl_Widget *, void *);
    // The insert position afterwards: Replace Next leaves it at 5, Replace All has moved it to 0
    // for its search even though nothing was found.
    int end;
  };
  for (const Case &c : {Case{"Replace Next", replace2_cb, 5}, Case{"Replace All", replall_cb, 0}}) {
    SCOPED_TRACE(c.what);
    // Forgets the alert of the command before, so the count of exactly one below holds for each.
    script = DialogScript();
    // A field holding conversions must reach the alert as plain text.
    EditorWindow *view = view_on("abc abc", "%s%d", "x", 5);
    textbuf->select(1, 2);
    // Shown first, so that the hiding can be seen.
    view->repl_window->show();
    c.command(nullptr, view);
    EXPECT_FALSE(view->repl_window->visible());
    ASSERT_EQ(script.alerts.size(), 1u);
    EXPECT_EQ(script.alerts[0], "No occurrences of '%s%d' found!");
    EXPECT_TRUE(script.messages.empty());
    EXPECT_EQ(document_text(), "abc abc");
    EXPECT_EQ(selection(), (Selection{1, 1, 2}));
    EXPECT_EQ(view->text_editor->insert_position(), c.end);
    EXPECT_FALSE(changed);
  }
}

// A Replace All whose result would pass what the text may hold is refused
// before any length is worked out in int: 1,000,000 lines of one letter, each
// letter replaced by thousands, would make gigabytes, and a length that wraps
// would write past the buffer's end.
TEST_F(ReplaceTest, ReplaceAllPastTheSizeLimitIsRefused) {
  // A 64-bit type, because the expected sizes worked out below do not fit in 32 bits.
  const long long lines = 1000000;
  std::string text;
  for (long long i = 0; i < lines; i++)
    text += "x\n";
  EditorWindow *view = view_on(text, "x", "", 7);
  // Each result passes a different 32-bit bound. With the added z the text has 2,000,001 bytes.
  // 2200 letters make 2,201,000,001, which is negative in a 32-bit int. 4294 make 4,295,000,001,
  // which wraps to only 32,705, and 8600 make 8,601,000,001, which wraps to 11,065,409. The last
  // two would look like small, valid lengths.
  for (long long letters : {2200LL, 4294LL, 8600LL}) {
    SCOPED_TRACE(letters);
    script = DialogScript();
    // Set afresh each round, so that the z and the undo step of the round before are gone.
    set_document(text);
    const std::string with(letters, 'y');
    view->repl_with_input->value(with.c_str());
    {
      // The step lives only for this block and is over before the command runs. It gives the undo
      // list one known entry, and the refused command may neither add to it nor drop it.
      UndoStep step;
      textbuf->insert(0, "z");
    }
    const std::string edited = document_text();
    EXPECT_EQ(replace_all(view), 0);
    ASSERT_EQ(script.alerts.size(), 1u);
    // One letter goes and the new ones come on every line, hence letters - 1 for each.
    const long long result = static_cast<long long>(edited.size()) + lines * (letters - 1);
    EXPECT_EQ(script.alerts[0], "The result would be too large (" + std::to_string(result) +
                                    " bytes).\nThe editor holds at most " +
                                    std::to_string(text_size_limit()) + " bytes.");
    EXPECT_TRUE(script.messages.empty());
    EXPECT_EQ(document_text(), edited);
    EXPECT_EQ(undo_steps(), 1);
    EXPECT_EQ(style_text(), fresh_parse(edited));
  }
}

TEST_F(ReplaceTest, ReplaceAllHidesTheDialogBeforeItsMessage) {
  EditorWindow *view = view_on("x", "x", "y", 0);
  view->repl_window->show();
  bool hidden_at_message = false;
  // The hook below captures nothing, so it reaches the view and the result through these two
  // statics.
  static EditorWindow *watched;
  static bool *seen;
  watched = view;
  seen = &hidden_at_message;
  // Kept to be put back right after the command. The hook writes through a pointer to a local
  // variable and must not outlive this test.
  auto previous = dialog_hooks.message;
  dialog_hooks.message = [](const char *text) {
    *seen = !watched->repl_window->visible();
    script.messages.push_back(text);
  };
  replall_cb(nullptr, view);
  dialog_hooks.message = previous;
  EXPECT_TRUE(hidden_at_message);
  EXPECT_EQ(script.messages, std::vector<std::string>{"Replaced 1 occurrences."});
}

// What a modify callback registered after the views is told, in order.
struct Change {
  // The numbers a text buffer hands its modify callbacks: the place, then the bytes put in, taken
  // out and only restyled. A change of selection arrives as restyled bytes alone.
  int pos, inserted, deleted, restyled;
  std::string deleted_text;
  bool operator==(const Change &o) const {
    return pos == o.pos && inserted == o.inserted && deleted == o.deleted &&
           restyled == o.restyled && deleted_text == o.deleted_text;
  }
};
// Lets a failed comparison print a change in readable form, such as {1 +5 -3 ~0 'Aya'}.
std::ostream &operator<<(std::ostream &out, const Change &c) {
  return out << "{" << c.pos << " +" << c.inserted << " -" << c.deleted << " ~" << c.restyled
             << " '" << c.deleted_text << "'}";
}
// Shared by the tests that register record_change; each clears it before it starts to listen.
std::vector<Change> recorded;
void record_change(int pos, int inserted, int deleted, int restyled, const char *text, void *) {
  // The deleted text may be null when nothing was taken out, and a std::string cannot be made from
  // null.
  recorded.push_back({pos, inserted, deleted, restyled, text ? text : ""});
}

// What a modify callback registered after the views hears of each command:
// Replace All makes one change of the whole span from its first occurrence to
// the end of its last; Replace Next selects, deletes and inserts.
TEST_F(ReplaceTest, EachCommandIsHeardAsItsChanges) {
  struct Case {
    const char *what;
    std::string text;
    const char *find, *with;
    bool all;
    Selection before; // selected when the command starts
    std::vector<Change> changes;
  };
  // In "xAyaz" the first occurrence is at 1 and the last ends at 4. Replace All with bb is heard
  // as the 3 bytes Aya giving way to the 5 bytes bbybb, with the y between them put in again.
  // Replace Next is heard as the selection, the deletion, the insertion and the selection of the
  // new text. With nothing to insert, an empty change at the same place still stands in for the
  // insertion.
  const Case cases[] = {
      {"Replace All, a longer replacement",
       "xAyaz",
       "a",
       "bb",
       true,
       {0, 0, 0},
       {{1, 5, 3, 0, "Aya"}}},
      {"Replace All, nothing in their place",
       "xAyaz",
       "a",
       "",
       true,
       {0, 0, 0},
       {{1, 1, 3, 0, "Aya"}}},
      {"Replace All, one occurrence", "int x;", "x", "y", true, {0, 0, 0}, {{4, 1, 1, 0, "x"}}},
      {"Replace All, at the start and the end",
       "a\nb\na",
       "A",
       "a\na",
       true,
       {0, 0, 0},
       {{0, 9, 5, 0, "a\nb\na"}}},
      {"Replace All, line breaks in the key",
       "k\ney k\ney",
       "k\ne",
       "",
       true,
       {0, 0, 0},
       {{0, 2, 8, 0, "k\ney k\ne"}}},
      {"Replace All, a selection first cleared",
       "xAyaz",
       "a",
       "b",
       true,
       {1, 0, 2},
       {{0, 0, 0, 2, ""}, {1, 3, 3, 0, "Aya"}}},
      {"Replace Next",
       "xAyaz",
       "a",
       "bb",
       false,
       {0, 0, 0},
       {{1, 0, 0, 1, ""}, {1, 0, 1, 0, "A"}, {1, 2, 0, 0, ""}, {1, 0, 0, 2, ""}}},
      {"Replace Next, nothing in its place",
       "xAyaz",
       "a",
       "",
       false,
       {0, 0, 0},
       {{1, 0, 0, 1, ""}, {1, 0, 1, 0, "A"}, {1, 0, 0, 0, ""}}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    EditorWindow *view = view_on(c.text, c.find, c.with, 0);
    EditorWindow *second = open_view();
    // Puts the second view's insert position at the end of the text, away from the first one's.
    second->text_editor->insert_position(static_cast<int>(c.text.size()));
    if (c.before.selected) textbuf->select(c.before.start, c.before.end);
    recorded.clear();
    // Registered after both views and after the selection has been made, so it hears what the
    // command does and not the setting up.
    textbuf->add_modify_callback(record_change, nullptr);
    if (c.all)
      replace_all(view);
    else
      replace_next(view);
    textbuf->remove_modify_callback(record_change, nullptr);
    EXPECT_EQ(recorded, c.changes);
    close_view(second);
  }
}

// On a long line of many occurrences the style upkeep parses the line once,
// not once for each replacement.
TEST_F(ReplaceTest, ReplaceAllParsesTheChangedLinesOnce) {
  std::string line;
  int keys = 0;
  for (int i = 0; i < 2000; i++) {
    // Every seventh piece has two keys, one in a comment and one in a string, so the count is 286
    // * 2 + 1714 = 2286.
    line += i % 7 ? "x = key(y);\t" : "/* key */ \"key\" ";
    keys += i % 7 ? 1 : 2;
  }
  EditorWindow *view = view_on(line + "\nint z;\n", "key", "other_key", 0);
  // The counter runs on through the whole program, so only its growth says anything about this
  // command.
  long long parsed = style_parsed_bytes;
  EXPECT_EQ(replace_all(view), keys);
  // The new text has 38,868 bytes, so the bound is 77,736. Parsing a line of over 25,000 bytes for
  // each of the 2286 replacements would come to more than 50 million.
  EXPECT_LT(style_parsed_bytes - parsed, 2 * textbuf->length());
  EXPECT_EQ(style_text(), fresh_parse(document_text()));
}

// Replace All as plain steps, each replacement scrolled to: where the text and
// every view's insert position must end, however the command gets there.
void replace_all_step_by_step(EditorWindow *view) {
  // Both pointers lead into the fields' own storage and hold only as long as the fields are not
  // given other text, which nothing here does.
  const char *find = view->repl_find_input->value();
  const char *with = view->repl_with_input->value();
  int n = static_cast<int>(strlen(find));
  Fl_Text_Editor *editor = view->text_editor;
  editor->insert_position(0);
  int p;
  // Each turn starts from the insert position, which the turn before has put behind its
  // replacement. The loop thus ends even when the replacement holds the key.
  while (search_forward_ascii(textbuf, editor->insert_position(), find, n, &p)) {
    textbuf->select(p, p + n);
    textbuf->remove_selection();
    // An empty replacement is reported all the same, as Replace All does.
    if (*with)
      textbuf->insert(p, with);
    else
      buffer_notify_empty_insertion(textbuf, p);
    // Set outright, as the views' own adjustment to a deletion and an insertion need not end
    // behind the new text.
    editor->insert_position(p + static_cast<int>(strlen(with)));
    editor->show_insert_position();
  }
}

// Whether a shown view shows its insert position.
bool shows_insert_position(EditorWindow *view) {
  // The call needs somewhere to put the coordinates; only whether it found the position on screen
  // is used.
  int x, y;
  return view->text_editor->position_to_xy(view->text_editor->insert_position(), &x, &y);
}

void settle() {
  // Showing and scrolling only ask for a redraw, which happens when the toolkit gets to run.
  // Several rounds are made because the work of one may ask for more.
  for (int i = 0; i < 3; i++) {
    Fl::check();
    Fl::flush();
  }
}

// One text, one replacement and where the two views are scrolled to before the command. Left out,
// the sideways offsets are 0.
struct ShownCase {
  const char *what;
  std::string text;
  const char *find;
  const char *with;
  int first_top, second_top; // top lines the two views start at
  int first_offset = 0;      // and the views' sideways scroll, in pixels
  int second_offset = 0;
};

std::string lines(int count, const std::string &line) {
  std::string text;
  for (int i = 0; i < count; i++)
    text += line;
  return text;
}

// count lines of code-like words, of lengths from none to past three view
// widths, with "key" among the words at whatever column a word stands; the same
// text for the same seed.
std::string code_with_keys(unsigned seed, int count) {
  const char *const words[] = {"count",   "= ",   "key",   "total", "(", ");", "/* note */", " ",
                               "\"str\"", "key;", "index", "->",    "{", "}",  "offset"};
  std::string text;
  for (int i = 0; i < count; i++) {
    // Unsigned arithmetic wraps by definition, so the same seed gives the same text on every
    // platform with a 32-bit unsigned.
    seed = seed * 1103515245 + 12345;
    // About one line in seven has at least 200 bytes; the others aim at 0 to 89, and 0 makes an
    // empty line. The higher bits are used because the low bits of such a generator repeat
    // quickly.
    int length = (seed >> 8) % 7 == 0 ? 200 + (seed >> 12) % 200 : (seed >> 12) % 90;
    std::string line;
    // Whole words are added until the length is reached, so a line may run over it by part of a
    // word.
    while (static_cast<int>(line.size()) < length) {
      seed = seed * 1103515245 + 12345;
      line += words[(seed >> 16) % (sizeof words / sizeof words[0])];
    }
    text += line + "\n";
  }
  return text;
}

// One line of bytes bytes with "key" every 17 bytes or so.
std::string long_line_with_keys(int bytes) {
  std::string line;
  while (static_cast<int>(line.size()) < bytes)
    line += line.size() % 3 ? "a = key(x); " : "b key; ";
  // Cuts the last piece to the exact size, perhaps in the middle of a key, and then adds the
  // newline, so the result has one byte more than asked for.
  return line.substr(0, bytes) + "\n";
}

const ShownCase shown_cases[] = {
    {"keys at every column", code_with_keys(1, 400), "key", "k", 150, 20},
    {"keys at every column, a longer replacement", code_with_keys(2, 400), "key", "longer_key", 1,
     300},
    {"keys at every column, nothing in their place", code_with_keys(3, 400), "key", "", 200, 1},
    {"keys at every column, the first view scrolled sideways", code_with_keys(4, 400), "KEY", "key",
     1, 100, 700},
    {"keys at every column, few rows of text", code_with_keys(5, 12), "key", "x", 1, 1, 300},
    {"one long line of keys", long_line_with_keys(4000), "key", "other", 1, 1},
    {"one long line of keys, scrolled to its middle", long_line_with_keys(4000), "KEY", "k", 1, 1,
     20000},
    {"one long line of keys, the second view scrolled to its middle", long_line_with_keys(4000),
     "key", "other", 1, 1, 0, 16000},
    {"keys at every column, the second view scrolled sideways", code_with_keys(8, 400), "key", "k",
     100, 5, 0, 600},
    {"a long line of keys among short ones",
     code_with_keys(6, 40) + long_line_with_keys(3000) + code_with_keys(7, 40), "key", "K", 30, 1},
    {"every line, views in the middle", lines(300, "  int value = other + 1;\n"), "value",
     "total_value", 120, 40},
    {"only above the view", "value;\nvalue;\n" + lines(300, "  int x;\n"), "value", "v", 200, 1},
    {"one far to the right, then short lines",
     "key;\n" + lines(50, "a;\n") + std::string(150, ' ') + "key;\n" + lines(100, "key;\n"), "key",
     "k", 1, 30},
    {"far to the right, then just below it",
     "key;\n" + lines(50, "a;\n") + std::string(150, ' ') + "key;\nkey;\n" + lines(10, "a;\n"),
     "key", "k", 1, 30},
    {"far to the right last", lines(100, "key;\n") + std::string(120, 'x') + "key\n", "key",
     "other", 1, 1},
    {"tabs and UTF-8 before the occurrences",
     lines(100, "\t\t\tkey;\n") + lines(100, "\xC3\xA9\xC3\xA9 key;\n"), "key", "KEYS", 1, 150},
    {"line breaks in the replacement", lines(200, "key\n"), "key", "a\nb", 50, 1},
    {"line breaks in the key", lines(200, "k\ney\n"), "k\ne", "x", 50, 1},
    {"every line break, the views far down", code_with_keys(9, 300), "\n", "\"", 250, 120},
};

// What the toolkit complains of (its consistency checks), counted.
int complaints;
// Has the shape the toolkit's error and warning hooks need. It ignores the message and only
// counts.
void count_complaint(const char *, ...) { complaints++; }

class ShownViews : public EditorTest, public ::testing::WithParamInterface<ShownCase> {};

// The text and both insert positions end as after the replacements one by
// one, the view of the command showing its insert position, with one change.
TEST_P(ShownViews, EndAsAfterEveryReplacementOneByOne) {
  const ShownCase &c = GetParam();
  EditorWindow *first = open_view();
  EditorWindow *second = open_view();
  first->repl_find_input->value(c.find);
  first->repl_with_input->value(c.with);
  first->show();
  second->show();
  struct Outcome {
    std::string text;
    int first, second; // insert positions
    size_t changes;
  };
  // Brings both views to the same start, runs one command and notes how it ends, so the two
  // commands can be compared on equal terms.
  auto run = [&](void (*command)(EditorWindow *)) {
    set_document(c.text);
    // Scrolling comes after the new text is set, since there must be lines to scroll to.
    first->text_editor->scroll(c.first_top, c.first_offset);
    second->text_editor->scroll(c.second_top, c.second_offset);
    second->text_editor->insert_position(static_cast<int>(c.text.size() / 2));
    // The views are laid out and drawn before the command, so it meets them as they would be on
    // screen. The second settling below makes them deal with what it changed.
    settle();
    recorded.clear();
    textbuf->add_modify_callback(record_change, nullptr);
    command(first);
    textbuf->remove_modify_callback(record_change, nullptr);
    settle();
    return Outcome{document_text(), first->text_editor->insert_position(),
                   second->text_editor->insert_position(), recorded.size()};
  };
  // The slow way runs first, with the toolkit's own handlers still in place: its complaints, if
  // any, are not what is tested.
  Outcome expected = run(replace_all_step_by_step);
  complaints = 0;
  auto error = Fl::error, warning = Fl::warning;
  Fl::error = Fl::warning = count_complaint;
  // Wrapped because replace_all returns a count, while run takes a function that returns nothing.
  Outcome got = run([](EditorWindow *view) { replace_all(view); });
  // Put back before the expectations, so the counting handler does not stay on for later tests.
  Fl::error = error;
  Fl::warning = warning;
  EXPECT_EQ(complaints, 0) << "the toolkit found a view inconsistent";
  EXPECT_EQ(got.text, expected.text);
  EXPECT_EQ(got.first, expected.first);
  // Asked of the first view only. The second one keeps its insert position but need not scroll to
  // it.
  EXPECT_TRUE(shows_insert_position(first));
  EXPECT_EQ(got.second, expected.second);
  // The new document has no selection to clear, so the whole command must be heard as a single
  // change. The step-by-step run makes several for each occurrence, and its number is not
  // compared.
  EXPECT_EQ(got.changes, 1u);
  EXPECT_EQ(style_text(), fresh_parse(got.text));
  first->hide();
  second->hide();
}

INSTANTIATE_TEST_SUITE_P(Cases, ShownViews, ::testing::ValuesIn(shown_cases),
                         NamedBy<&ShownCase::what>());

// Small random texts of few letters, so that occurrences touch, overlap, form
// again across a replacement and hold line breaks: Replace All ends as the
// replacements one by one do, both views' insert positions included, and its
// undo and redo give back either text exactly.
TEST_F(ReplaceTest, MatchesTheReplacementsOneByOneOnRandomTexts) {
  // The array also holds the closing NUL; next(4) picks among the first four only. The two a's of
  // different case make use of the search that ignores case.
  const char letters[] = "abA\n";
  unsigned seed = 7;
  auto next = [&seed](int below) {
    seed = seed * 1103515245 + 12345;
    return static_cast<int>((seed >> 16) % below);
  };
  // Both bounds can occur, so the text and the replacement may be empty, while the key always has
  // at least one letter.
  auto word = [&](int shortest, int longest) {
    std::string w;
    for (int n = shortest + next(longest - shortest + 1); n > 0; n--)
      w += letters[next(4)];
    return w;
  };
  EditorWindow *first = open_view();
  EditorWindow *second = open_view();
  for (int round = 0; round < 300; round++) {
    // The three are drawn in this order, as each declarator is finished before the next begins.
    // Changing the order or adding a draw changes all later rounds.
    const std::string text = word(0, 40), find = word(1, 3), with = word(0, 4);
    SCOPED_TRACE("text '" + text + "', find '" + find + "', with '" + with + "'");
    first->repl_find_input->value(find.c_str());
    first->repl_with_input->value(with.c_str());
    // Adding one lets the second view also stand at the very end of the text.
    const int other = next(static_cast<int>(text.size()) + 1);
    auto run = [&](void (*command)(EditorWindow *)) {
      set_document(text);
      second->text_editor->insert_position(other);
      command(first);
      return std::make_tuple(document_text(), first->text_editor->insert_position(),
                             second->text_editor->insert_position());
    };
    const auto expected = run(replace_all_step_by_step);
    const auto got = run([](EditorWindow *view) { replace_all(view); });
    ASSERT_EQ(got, expected);
    // An alert means that nothing was replaced, so there is no step of this command to undo.
    if (script.alerts.empty()) {
      // One undo must take back all the replacements together, and one redo must bring them all
      // back with the right styles.
      undo(first->text_editor);
      ASSERT_EQ(document_text(), text);
      redo(first->text_editor);
      ASSERT_EQ(document_text(), std::get<0>(expected));
      ASSERT_EQ(style_text(), fresh_parse(std::get<0>(expected)));
    }
    // Clears messages and alerts, so that the check for an alert speaks for the coming round
    // alone.
    script = DialogScript();
  }
}

// The widget of dialog whose label is label, or null.
Fl_Widget *child_labelled(Fl_Window *dialog, const char *label) {
  // A widget without a label has a null pointer there, which must be ruled out before strcmp.
  for (int i = 0; i < dialog->children(); i++)
    if (dialog->child(i)->label() && strcmp(dialog->child(i)->label(), label) == 0)
      return dialog->child(i);
  return nullptr;
}

// Whether a and b share a pixel.
bool overlap(const Fl_Widget *a, const Fl_Widget *b) {
  // Widgets that only touch do not overlap: with a from 0 to 10 and b starting at 10, the second
  // comparison is 10 < 10 and fails.
  return a->x() < b->x() + b->w() && b->x() < a->x() + a->w() && a->y() < b->y() + b->h() &&
         b->y() < a->y() + a->h();
}

TEST_F(ReplaceTest, DialogIsAHiddenNonModalWindowOfTwoEmptyFieldsAndThreeButtons) {
  EditorWindow *view = open_view();
  Fl_Window *dialog = view->repl_window;
  EXPECT_EQ(dialog->parent(), nullptr) << "a window of its own";
  EXPECT_STREQ(dialog->label(), "Replace");
  EXPECT_TRUE(dialog->non_modal());
  EXPECT_FALSE(dialog->modal());
  EXPECT_FALSE(dialog->shown());
  // A group left open while the dialog was built would take in the next widget made anywhere in
  // the program.
  EXPECT_EQ(Fl_Group::current(), nullptr);
  ASSERT_EQ(dialog->children(), 5);
  // Looks the widgets up by label, so a field wired to the wrong member would show here.
  EXPECT_EQ(child_labelled(dialog, "Find:"), view->repl_find_input);
  EXPECT_EQ(child_labelled(dialog, "Replace:"), view->repl_with_input);
  for (Fl_Input *field : {view->repl_find_input, view->repl_with_input}) {
    EXPECT_STREQ(field->value(), "");
    EXPECT_EQ(field->align(), FL_ALIGN_LEFT) << "the label stands left of its field";
    EXPECT_GT(field->x(), 0) << "with room for it";
  }
  Fl_Widget *next = child_labelled(dialog, "Replace Next");
  // This class of button is the one that answers the Enter key.
  EXPECT_NE(dynamic_cast<Fl_Return_Button *>(next), nullptr) << "Enter presses Replace Next";
  EXPECT_EQ(next, view->repl_next_button);
  EXPECT_EQ(child_labelled(dialog, "Replace All"), view->repl_all_button);
  EXPECT_EQ(child_labelled(dialog, "Cancel"), view->repl_cancel_button);
  for (int i = 0; i < dialog->children(); i++) {
    const Fl_Widget *w = dialog->child(i);
    SCOPED_TRACE(w->label());
    EXPECT_TRUE(w->x() >= 0 && w->y() >= 0 && w->x() + w->w() <= dialog->w() &&
                w->y() + w->h() <= dialog->h())
        << "inside the dialog";
    // Starting below i compares each pair once, which makes 10 checks for the 5 widgets.
    for (int k = 0; k < i; k++)
      EXPECT_FALSE(overlap(w, dialog->child(k))) << "clear of " << dialog->child(k)->label();
  }
}

// Each button, pressed, does its command on its own view's text.
TEST_F(ReplaceTest, TheDialogsButtonsReplaceOneReplaceAllAndCancel) {
  EditorWindow *view = view_on("a a a", "a", "b", 0);
  open_view(); // another view, whose dialog stays out of it
  view->repl_window->show();
  // Runs the button's callback as a press would. The insert position moves to 1, behind the new b,
  // and the dialog is hidden and has to be shown again for the next button.
  view->repl_next_button->do_callback();
  EXPECT_EQ(document_text(), "b a a");
  EXPECT_FALSE(view->repl_window->shown()) << "hidden before the search";
  view->repl_window->show();
  view->repl_all_button->do_callback();
  EXPECT_EQ(document_text(), "b b b");
  // Only the two letters left by Replace Next are counted.
  EXPECT_EQ(script.messages, std::vector<std::string>{"Replaced 2 occurrences."});
  view->repl_window->show();
  view->repl_cancel_button->do_callback();
  EXPECT_FALSE(view->repl_window->shown());
  EXPECT_EQ(document_text(), "b b b");
}

TEST_F(ReplaceTest, ShowAndCancelKeepTheFields) {
  EditorWindow *view = view_on("", "find me", "with me", 0);
  replace_cb(nullptr, view);
  EXPECT_TRUE(view->repl_window->visible());
  replcan_cb(nullptr, view);
  EXPECT_FALSE(view->repl_window->visible());
  // Cancelling a dialog that is already hidden must do no harm.
  replcan_cb(nullptr, view);
  EXPECT_FALSE(view->repl_window->visible());
  replace_cb(nullptr, view);
  EXPECT_TRUE(view->repl_window->visible());
  EXPECT_STREQ(view->repl_find_input->value(), "find me");
  EXPECT_STREQ(view->repl_with_input->value(), "with me");
  view->repl_window->hide();
}

TEST_F(ReplaceTest, ShowingTheDialogTakesASelectionWithinOneLine) {
  const std::string line_of_300 = "x" + std::string(299, 'y');
  // The first line takes 0 to 9, its CR is at 10 and its newline at 11. "count++;" takes 12 to 19
  // with its newline at 20, and the long line follows. The ranges in the table are counted from
  // this.
  const std::string text = "int count;\r\ncount++;\n" + line_of_300 + "\n";
  // The rows need this limit to stay below 300, so that a selection one byte too long still lies
  // within the long line and is refused for its length alone.
  const int longest = 21 + REPLACE_TAKES_AT_MOST; // the long line starts at 21
  const struct {
    const char *description;
    int start, end; // the selection; start == end: none
    const char *find_after;
  } cases[] = {
      // description                       start  end      "Find:" afterwards
      {"a word", 4, 9, "count"},
      {"no selection: kept", 0, 0, "old"},
      {"over a line end: kept", 4, 15, "old"},
      {"up to a CR: kept", 4, 11, "old"},
      {"a whole line but its end", 12, 20, "count++;"},
      {"too long: kept", 21, longest + 1, "old"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.description);
    // "old" stands in the field beforehand, so a selection that is not taken can be told by the
    // field keeping it.
    EditorWindow *view = view_on(text, "old", "", 0);
    if (c.start != c.end) textbuf->select(c.start, c.end);
    replace_cb(nullptr, view);
    EXPECT_TRUE(view->repl_window->visible());
    EXPECT_STREQ(view->repl_find_input->value(), c.find_after);
    view->repl_window->hide();
  }
  // The longest taken: every byte.
  EditorWindow *view = view_on(text, "old", "", 0);
  textbuf->select(21, longest);
  replace_cb(nullptr, view);
  EXPECT_EQ(std::string(view->repl_find_input->value()), line_of_300.substr(0, longest - 21));
  view->repl_window->hide();
}

TEST_F(ReplaceTest, ReplaceAllWithTheSelectedWordAndOnlyReplaceTyped) {
  EditorWindow *view = view_on("int total = a;\ntotal++;\n", "old", "", 0);
  textbuf->select(4, 9);
  replace_cb(nullptr, view);
  // Typed after the dialog is shown; the "Find:" field has by then been filled with "total" from
  // the selection at 4 to 9 and is not touched by hand.
  view->repl_with_input->value("sum");
  EXPECT_EQ(replace_all(view), 2);
  EXPECT_EQ(document_text(), "int sum = a;\nsum++;\n");
}

TEST_F(ReplaceTest, DialogGoesWithItsView) {
  // A second view stays open, so closing the other does not close the last one.
  EditorWindow *keep = open_view();
  EditorWindow *view = open_view();
  view->repl_window->show();
  // Copied now because the view must not be used once it is closed. Afterwards the pointer is only
  // compared and never followed.
  Fl_Window *dialog = view->repl_window;
  ASSERT_TRUE(dialog->shown());
  close_view(view);
  // Goes through the windows the toolkit still has on screen.
  for (Fl_Window *w = Fl::first_window(); w; w = Fl::next_window(w))
    EXPECT_NE(w, dialog) << "the closed view's dialog is still open";
  EXPECT_TRUE(keep->repl_window != dialog);
}

TEST_F(ReplaceTest, TwoViewsReplaceFromTheirOwnPositions) {
  set_document("one one one one");
  EditorWindow *first = open_view();
  EditorWindow *second = open_view();
  first->repl_find_input->value("one");
  first->repl_with_input->value("1");
  second->repl_find_input->value("ONE");
  second->repl_with_input->value("2");
  first->text_editor->insert_position(0);
  second->text_editor->insert_position(8);
  // Replaces the "one" at 8 and leaves the second view at 9. The first view's replacement at 0
  // then makes the text two bytes shorter, so the second view's position must follow to 7.
  replace_next(second);
  replace_next(first);
  EXPECT_EQ(document_text(), "1 one 2 one");
  EXPECT_EQ(first->text_editor->insert_position(), 1);
  EXPECT_EQ(second->text_editor->insert_position(), 7);
}

} // namespace
