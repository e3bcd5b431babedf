// Lines as a user of a desktop editor works them: Return keeps the line's
// indentation and its kind of line end, Go to Line, and CR LF line ends, whose
// CR is never drawn, never holds the cursor and goes with its LF. Keys go
// through the toolkit's real event handling into a shown view.
#include "tests/support.h"

#include "app/document.h"
#include "app/edit_commands.h"
#include "app/editor_window.h"
#include "app/lines.h"
#include "app/replace.h"
#include "app/undo.h"
#include "text/line_ends.h"
#include "text/line_search.h"
#include "text/text_drawing.h"
#include "text/toolkit_members.h"

#include <FL/Fl.H>
#include <FL/Fl_Text_Buffer.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Text_Editor.H>
#include <string.h>

#include <string>
#include <vector>

namespace {

// Checks the editing keys, Go to Line and CR LF handling by comparing the document's text, the
// cursor, the selection, the undo steps and the change count before and after an action. Most
// tests put a text and a cursor into a shown view, send keys or mouse events, and then read the
// shared document back. Tables of cases feed the parameterized tests, whose descriptions name the
// single runs. Positions are byte offsets from 0, so a CR LF counts as two, and the expected
// numbers depend on the exact texts beside them.
constexpr Selection nothing{0, 0, 0};
// The end is exclusive: range(2, 5) covers the characters at 2, 3 and 4. The leading 1 marks the
// selection as present, which is what sets it apart from nothing, whose flag and bounds are 0.
constexpr Selection range(int start, int end) { return {1, start, end}; }

// Presses and releases the left mouse button at x, y of the view's window,
// straight to its editor.
void click(EditorWindow *view, int x, int y) {
  // The toolkit's handlers read the event from these static fields, so they must be filled in
  // before handle() is called. The root position is set to the same numbers as the window
  // position.
  Fl::e_x = Fl::e_x_root = x;
  Fl::e_y = Fl::e_y_root = y;
  Fl::e_keysym = FL_Button + FL_LEFT_MOUSE;
  // No earlier clicks are counted, so the editor takes this as a single click that places the
  // cursor, not as a double click that selects a word.
  Fl::e_clicks = 0;
  Fl::e_is_click = 1;
  Fl::e_state = FL_BUTTON1;
  view->text_editor->handle(FL_PUSH);
  // The button is no longer held when the release arrives, so the state is cleared between the two
  // events.
  Fl::e_state = 0;
  view->text_editor->handle(FL_RELEASE);
}

class LinesTest : public EditorTest {
protected:
  void TearDown() override {
    EditorTest::TearDown();
    // Keyboard focus is global to the toolkit and outlasts a test, so it is cleared once the base
    // fixture has finished, and the next test starts without a focused widget.
    Fl::focus(nullptr);
  }
};

// ---------------------------------------------------------------------------
// Return: the line end and the indentation.

struct ReturnCase {
  // The cursor afterwards is the old one plus the line end plus the blanks copied from the start
  // of the line. With a tab and four spaces before y(); and the cursor at 9, Return inserts 1 + 5
  // characters, giving 15.
  const char *description;
  std::string text;
  int cursor;
  std::string after; // the text after Return
  int cursor_after;
};

// Only blanks to the left of the cursor are copied: at 2 in four spaces, two are carried over and
// the two remaining ones follow them. The line end comes from the first line, even where the
// cursor's own line ends differently, as in the case where an LF is inserted ahead of an existing
// CR LF.
const std::vector<ReturnCase> return_cases = {
    {"tab_and_spaces_carried_on", "\t    y();", 9, "\t    y();\n\t    ", 15},
    {"only_the_blanks_before_the_cursor", "    x;", 2, "  \n    x;", 5},
    {"blanks_up_to_a_cursor_inside_the_line", "  if (a) b;", 8, "  if (a)\n   b;", 11},
    {"no_indentation_no_blanks", "x;\n", 2, "x;\n\n", 3},
    {"the_line_the_cursor_is_in", "a\n\tb\n  c", 4, "a\n\tb\n\t\n  c", 6},
    {"crlf_first_line_gives_crlf", "a\r\n  b\r\n", 6, "a\r\n  b\r\n  \r\n", 10},
    {"lf_first_line_gives_lf", "a\n  b\r\n", 5, "a\n  b\n  \r\n", 8},
    {"no_line_end_yet_gives_lf", "  a", 3, "  a\n  ", 6},
};

class ReturnKey : public LinesTest, public ::testing::WithParamInterface<ReturnCase> {};

TEST_P(ReturnKey, EndsTheLineAsTheDocumentDoesAndKeepsItsIndentation) {
  const ReturnCase &c = GetParam();
  EditorWindow *view = shown_view_on(c.text, c.cursor);
  press(view, FL_Enter, "\r");
  EXPECT_EQ(document_text(), c.after);
  EXPECT_EQ(view->text_editor->insert_position(), c.cursor_after);
  EXPECT_EQ(changed, 1);
  // A single Ctrl+Z has to restore the whole text, so an undo that took back only the blanks and
  // left the line end would fail here.
  press(view, 'z', "\x1a", FL_CTRL);
  EXPECT_EQ(document_text(), c.text) << "the line end and its indentation are one step";
}

INSTANTIATE_TEST_SUITE_P(Cases, ReturnKey, ::testing::ValuesIn(return_cases),
                         NamedBy<&ReturnCase::description>());

TEST_F(LinesTest, ReturnReplacesTheSelectionAndIndentsAsItsLineDid) {
  EditorWindow *view = shown_view_on("\tint a, b;", 6);
  // The characters at 6 and 7 are replaced by a line break and the tab that begins the line, so
  // the cursor ends at 6 + 2 = 8. Removing the selection and inserting the new text must be one
  // undo step, as one Ctrl+Z restores both.
  textbuf->select(6, 8); // ", "
  press(view, FL_Enter, "\r");
  EXPECT_EQ(document_text(), "\tint a\n\tb;");
  EXPECT_EQ(view->text_editor->insert_position(), 8);
  press(view, 'z', "\x1a", FL_CTRL);
  EXPECT_EQ(document_text(), "\tint a, b;");
}

TEST_F(LinesTest, APasteIsNeverIndented) {
  EditorWindow *view = shown_view_on("    x;", 6);
  const char pasted[] = "\ny;\n";
  // The last argument picks the clipboard, which Ctrl+V reads, and not the primary selection.
  Fl::copy(pasted, static_cast<int>(strlen(pasted)), 1);
  press(view, 'v', "\x16", FL_CTRL);
  // Pasted text can reach the editor as a separate event, so pending events are handled before the
  // text is compared.
  Fl::check();
  EXPECT_EQ(document_text(), "    x;\ny;\n");
}

// ---------------------------------------------------------------------------
// Tab and Shift+Tab: the lines a selection covers indented and unindented.

struct IndentCase {
  // A line is covered when the selection reaches past its start: with 0 to 4 in "a\nb\nc\n",
  // position 4 is where c begins, so c is left alone. After indenting, the selection starts at the
  // first line's start and its end moves by the characters added, here 4 + 2 = 6.
  const char *description;
  std::string text;
  int start, end; // the selection; start == end: none, the cursor at end
  int shift;      // 0: Tab, FL_SHIFT: Shift+Tab
  std::string after;
  Selection selected; // the selection afterwards
  int cursor;
};

// Unindenting takes one tab, or leading spaces up to a tab's width: ten spaces lose eight and keep
// two, and two spaces ahead of a tab go while the tab stays. If the selection ends among blanks
// that are removed, its end falls back to the start of what remains of that line, as in 5 becoming
// 2.
const std::vector<IndentCase> indent_cases = {
    {"three_lines_indented", "a\nb\nc\n", 0, 5, 0, "\ta\n\tb\n\tc\n", range(0, 8), 8},
    {"a_line_where_it_ends_at_the_start_is_not", "a\nb\nc\n", 0, 4, 0, "\ta\n\tb\nc\n", range(0, 6),
     6},
    {"the_line_it_starts_inside_is", "ab\ncd\n", 1, 4, 0, "\tab\n\tcd\n", range(0, 6), 6},
    {"crlf_lines", "a\r\nb\r\nc", 0, 7, 0, "\ta\r\n\tb\r\n\tc", range(0, 10), 10},
    {"empty_lines_too", "a\n\nb", 0, 4, 0, "\ta\n\t\n\tb", range(0, 7), 7},
    {"within_one_line_a_tab_replaces_it", "abc\n", 1, 2, 0, "a\tc\n", nothing, 2},
    {"no_selection_a_tab_at_the_cursor", "ab", 1, 1, 0, "a\tb", nothing, 2},
    {"shift_one_tab_from_each", "\ta\n\tb\n", 0, 5, FL_SHIFT, "a\nb\n", range(0, 3), 3},
    {"shift_spaces_up_to_a_tabs_width", "          a\n  b\nc\n", 0, 18, FL_SHIFT, "  a\nb\nc\n",
     range(0, 8), 8},
    {"shift_one_tab_only", "\t\ta\n\t  b", 0, 8, FL_SHIFT, "\ta\n  b", range(0, 6), 6},
    {"shift_spaces_before_a_tab", "  \ta\nb", 0, 6, FL_SHIFT, "\ta\nb", range(0, 4), 4},
    {"shift_crlf_lines", "\ta\r\n\tb\r\n", 0, 8, FL_SHIFT, "a\r\nb\r\n", range(0, 6), 6},
    {"shift_blanks_past_the_selections_end", "\ta\n    b", 0, 5, FL_SHIFT, "a\nb", range(0, 2), 2},
    {"shift_no_selection_the_cursors_line", "a\n    x;", 8, 8, FL_SHIFT, "a\nx;", nothing, 4},
    {"shift_cursor_inside_the_blanks", "    x;", 2, 2, FL_SHIFT, "x;", nothing, 0},
};

class IndentKeys : public LinesTest, public ::testing::WithParamInterface<IndentCase> {};

TEST_P(IndentKeys, IndentTheLinesCoveredAsOneStep) {
  const IndentCase &c = GetParam();
  EditorWindow *view = shown_view_on(c.text, c.end);
  if (c.start != c.end) textbuf->select(c.start, c.end);
  // The count is taken after the text is set up, so only what the key adds is measured.
  const int steps = undo_steps();
  press(view, FL_Tab, "\t", c.shift);
  EXPECT_EQ(document_text(), c.after);
  EXPECT_EQ(selection(), c.selected);
  EXPECT_EQ(view->text_editor->insert_position(), c.cursor);
  EXPECT_EQ(undo_steps(), steps + 1);
  press(view, 'z', "\x1a", FL_CTRL);
  EXPECT_EQ(document_text(), c.text) << "one undo takes it back";
}

INSTANTIATE_TEST_SUITE_P(Cases, IndentKeys, ::testing::ValuesIn(indent_cases),
                         NamedBy<&IndentCase::description>());

TEST_F(LinesTest, ShiftTabWithNothingToTakeChangesNothing) {
  // Two lines selected, and the cursor alone in a line, neither with blanks.
  for (int selected : {1, 0}) {
    SCOPED_TRACE(selected ? "lines selected" : "the cursor's line");
    EditorWindow *view = shown_view_on("a\n b", 1);
    // The selection from 0 to 3 reaches into the second line, whose one space is removed. Without
    // it the cursor at 1 is on the first line, which has no blanks, so the text stays as it was.
    if (selected) textbuf->select(0, 3);
    const int steps = undo_steps();
    press(view, FL_Tab, "\t", FL_SHIFT);
    EXPECT_EQ(document_text(), selected ? "a\nb" : "a\n b");
    // The loop value serves as the expected count too: one undo step and one change with the
    // selection, none without it. The second pass can expect 0 only because the view's setup
    // starts the change count afresh.
    EXPECT_EQ(undo_steps(), steps + selected);
    EXPECT_EQ(changed, selected);
  }
}

TEST_F(LinesTest, TabThenShiftTabGivesTheLinesBackSelected) {
  EditorWindow *view = shown_view_on("int a;\n  int b;\nint c;\n", 0);
  // Position 16 is the start of the third line, so that line is not covered. Three tabs on each of
  // two lines move the end to 16 + 6 = 22, and taking them off brings it back to 16.
  textbuf->select(0, 16);
  view->text_editor->insert_position(0);
  for (int i = 0; i < 3; i++)
    press(view, FL_Tab, "\t");
  EXPECT_EQ(document_text(), "\t\t\tint a;\n\t\t\t  int b;\nint c;\n");
  EXPECT_EQ(selection(), range(0, 22));
  EXPECT_EQ(view->text_editor->insert_position(), 0) << "the cursor stays at the start";
  for (int i = 0; i < 3; i++)
    press(view, FL_Tab, "\t", FL_SHIFT);
  EXPECT_EQ(document_text(), "int a;\n  int b;\nint c;\n");
  EXPECT_EQ(selection(), range(0, 16));
  // A fourth Shift+Tab goes beyond what Tab added: the second line loses its own two spaces, while
  // the other lines have none to lose.
  press(view, FL_Tab, "\t", FL_SHIFT);
  EXPECT_EQ(document_text(), "int a;\nint b;\nint c;\n");
}

// A Shift key extends a selection from where the last one was started. That
// place moves with the text, so that after the text shrank a Shift+End over a
// selection a command made (Find, Replace) stays within the text, and Tab then
// indents the lines it covers.
TEST_F(LinesTest, ASelectionExtendedAfterTheTextShrankStaysWithinIt) {
  const std::string lines = "int a;\nint b;\n";
  std::string text;
  // Forty copies of 14 characters make 560, so the extension below starts at 560 and the text then
  // shrinks to 14. A starting place left at 560 would lie far outside it.
  for (int i = 0; i < 40; i++)
    text += lines;
  EditorWindow *view = shown_view_on(text, static_cast<int>(text.size()));
  press(view, FL_Home, "", FL_SHIFT | FL_CTRL); // started at the end of the text
  press(view, FL_Delete);
  type_keys(view, lines);
  // Set directly on the buffer, as a command would do it, so the editor's own record of where a
  // selection started is not renewed by a key or a click.
  textbuf->select(3, 10);
  view->text_editor->insert_position(10);
  press(view, FL_End, "", FL_SHIFT);
  const Selection selected = selection();
  EXPECT_TRUE(selected.selected);
  EXPECT_LE(selected.end, textbuf->length());
  press(view, FL_Tab, "\t");
  EXPECT_EQ(document_text(), "\tint a;\n\tint b;\n");
}

// ---------------------------------------------------------------------------
// Go to Line.

struct GoCase {
  // Line numbers count from 1, and one past the end goes to the last line. In the four-line text
  // the final line break does not open a fifth line, so "5" goes to 12 as "4" does. The
  // twenty-digit answer exceeds a 64-bit integer and must still count as past the end, not as a
  // refused or wrapped number.
  const char *description;
  const char *answer;
  int cursor_after; // -1: the cursor stays and an alert says why
};

// Lines start at 0, 4, 8 and 12; the text ends with a line break.
const std::string FOUR_LINES = "one\ntwo\nsix\nten\n";

const std::vector<GoCase> go_cases = {
    {"first_line", "1", 0},
    {"fourth_line", "4", 12},
    {"blanks_around_the_number", " 2 ", 4},
    {"past_the_end_is_the_last_line", "5", 12},
    {"far_past_the_end", "99999999999999999999", 12},
    {"zero", "0", -1},
    {"negative", "-3", -1},
    {"empty", "", -1},
    {"words", "four", -1},
    {"number_and_more", "3x", -1},
    {"a_fraction", "2.5", -1},
};

class GoToLine : public LinesTest, public ::testing::WithParamInterface<GoCase> {};

TEST_P(GoToLine, MovesToTheStartOfTheLineOrRefusesTheAnswer) {
  const GoCase &c = GetParam();
  EditorWindow *view = shown_view_on(FOUR_LINES, 5);
  // A selection is made beforehand so that both outcomes show: a refused answer keeps it and the
  // cursor, an accepted one clears it.
  textbuf->select(5, 6);
  // The answer is queued before the key is pressed, because the prompt takes it from the script
  // while the key is being handled.
  script.inputs = {std::string(c.answer)};
  press(view, 'l', "\x0c", FL_CTRL);
  EXPECT_EQ(script.input_labels, std::vector<std::string>{"Go to line:"});
  if (c.cursor_after < 0) {
    // Asserted, not just expected, since the next statement reads the first alert and there must
    // be one.
    ASSERT_EQ(script.alerts.size(), 1u);
    // The alert has to quote the answer as it was typed, for example '3x', and '' for an empty
    // one.
    EXPECT_NE(script.alerts[0].find(std::string("'") + c.answer + "'"), std::string::npos)
        << script.alerts[0];
    EXPECT_EQ(view->text_editor->insert_position(), 5);
    EXPECT_EQ(selection(), range(5, 6));
  } else {
    EXPECT_TRUE(script.alerts.empty());
    EXPECT_EQ(view->text_editor->insert_position(), c.cursor_after);
    EXPECT_EQ(selection(), nothing);
  }
  EXPECT_EQ(document_text(), FOUR_LINES);
  EXPECT_EQ(changed, 0);
}

INSTANTIATE_TEST_SUITE_P(Answers, GoToLine, ::testing::ValuesIn(go_cases),
                         NamedBy<&GoCase::description>());

TEST_F(LinesTest, GoToLineCancelledMovesNothingAndOnlyThatViewMoves) {
  std::string text;
  for (int i = 1; i <= 500; i++)
    text += "line " + std::to_string(i) + "\n";
  EditorWindow *view = shown_view_on(text, 0);
  EditorWindow *other = open_view();
  other->show();
  other->text_editor->insert_position(0);
  // No value stands for a cancelled prompt, unlike the empty string, which is an answer and is
  // refused with an alert.
  script.inputs = {std::nullopt};
  press(view, 'l', "\x0c", FL_CTRL);
  EXPECT_EQ(view->text_editor->insert_position(), 0);

  script.inputs = {std::string("400")};
  press(view, 'l', "\x0c", FL_CTRL);
  const int line_400 = static_cast<int>(text.find("line 400\n"));
  EXPECT_EQ(view->text_editor->insert_position(), line_400);
  EXPECT_EQ(other->text_editor->insert_position(), 0);
  Fl::flush();
  int x, y;
  // position_to_xy returns 0 for a position outside the displayed lines, which makes it a test of
  // whether the line is in view.
  EXPECT_NE(view->text_editor->position_to_xy(line_400, &x, &y), 0) << "scrolled into view";
  EXPECT_EQ(other->text_editor->position_to_xy(line_400, &x, &y), 0) << "the other stays";
}

// A place gone to (a line number, a find, a replacement) that lies outside the
// view comes to about its middle, as far as the text allows; one in view
// stays where it is.
TEST_F(LinesTest, APlaceOutsideTheViewComesToItsMiddle) {
  // Lines 40 and 400 say "find me"; every other says its number.
  std::string text;
  for (int i = 1; i <= 500; i++)
    text += i == 40 || i == 400 ? "find me\n" : "line " + std::to_string(i) + "\n";
  EditorWindow *view = shown_view_on(text, 0);
  Fl_Text_Editor *editor = view->text_editor;
  Fl::flush();
  const int rows = editor->*DisplayMembers::visible_rows;
  // With at least five rows the middle is 2 or more, so half of it is at least 1 and the case that
  // stays in view really moves the cursor to another line.
  ASSERT_GE(rows, 5);
  const int middle = (rows - 1) / 2; // rows above the place brought in
  // How the place is gone to; the line it is on and the top line afterwards.
  const struct {
    const char *description;
    int how; // 0: Go to Line, 1: Find Again, 2: Replace Next
    int line;
    int top;
  } cases[] = {
      // description                       how  line  top afterwards
      {"below the view", 0, 300, 300 - middle},
      {"in view, a few lines on: stays", 0, 300 + middle / 2, 300 - middle},
      {"above the view", 0, 200, 200 - middle},
      {"near the start: as far as it goes", 0, 3, 1},
      {"found below the view", 1, 40, 40 - middle},
      {"replaced far below", 2, 400, 400 - middle},
  };
  // The texts to find and to put in are placed in the view beforehand, so the calls below need no
  // dialog.
  view->repl_find_input->value("find me");
  view->repl_with_input->value("found");
  strcpy(view->search_text, "find me");
  for (const auto &c : cases) {
    SCOPED_TRACE(c.description);
    if (c.how == 0) go_to_line(editor, c.line);
    if (c.how == 1) find_again(view);
    if (c.how == 2) replace_next(view);
    Fl::flush();
    EXPECT_EQ(editor->*DisplayMembers::top_line, c.top);
    // Line breaks before the cursor plus one give its line number, so this checks the place
    // reached separately from the scrolling.
    EXPECT_EQ(count_line_breaks(textbuf, 0, editor->insert_position()) + 1, c.line);
  }
  // The last line: the view ends where the text does, the line in view.
  go_to_line(editor, 500);
  Fl::flush();
  const int top = editor->*DisplayMembers::top_line;
  EXPECT_GT(top, 500 - rows);
  EXPECT_LE(top, 500);
  int x, y;
  EXPECT_NE(editor->position_to_xy(editor->insert_position(), &x, &y), 0);
}

TEST_F(LinesTest, ALastLineWithoutLineBreakIsALine) {
  EditorWindow *view = shown_view_on("a\nb", 0);
  go_to_line(view->text_editor, 2);
  EXPECT_EQ(view->text_editor->insert_position(), 2);
  go_to_line(view->text_editor, 3);
  EXPECT_EQ(view->text_editor->insert_position(), 2);
  set_document("");
  go_to_line(view->text_editor, 7);
  EXPECT_EQ(view->text_editor->insert_position(), 0);
}

// ---------------------------------------------------------------------------
// CR LF line ends.

// Every step a key leaves; "line1\r\nline2\r\n" has its CRs at 5 and 12.
const std::string CRLF = "line1\r\nline2\r\n";

// One key with its modifiers, and the cursor and selection expected right after it. The steps of a
// case build on each other, so a wrong one can make the later ones fail too.
struct KeyStep {
  const char *name;
  int key;
  int state;
  int cursor_after;
  Selection selection_after;
};
struct LineEndCase {
  const char *description;
  std::string text;
  int cursor;
  std::vector<KeyStep> steps;
};

// Moving down keeps the column wanted, not the one reached: from column 8 the short line stops at
// 13, before its CR, and the next Down returns to column 8 at 15 + 8 = 23. A CR without an LF
// takes a step of its own, so in "a\rb\n" Left goes from 3 to 2 and then to 1.
const std::vector<LineEndCase> line_end_cases = {
    {"end_stops_before_the_cr", CRLF, 1, {{"End", FL_End, 0, 5, nothing}}},
    {"right_steps_over_cr_lf",
     CRLF,
     4,
     {{"Right", FL_Right, 0, 5, nothing}, {"Right", FL_Right, 0, 7, nothing}}},
    {"left_steps_back_over_cr_lf",
     CRLF,
     8,
     {{"Left", FL_Left, 0, 7, nothing}, {"Left", FL_Left, 0, 5, nothing}}},
    {"shift_end_selects_up_to_the_cr", CRLF, 2, {{"Shift+End", FL_End, FL_SHIFT, 5, range(2, 5)}}},
    {"shift_right_selects_the_whole_line_end",
     CRLF,
     5,
     {{"Shift+Right", FL_Right, FL_SHIFT, 7, range(5, 7)},
      {"Shift+Left", FL_Left, FL_SHIFT, 5, nothing}}},
    {"down_through_a_shorter_line_stops_before_its_cr_and_keeps_the_column",
     "long line\r\nab\r\nlong line\r\n",
     8,
     {{"Down", FL_Down, 0, 13, nothing}, {"Down", FL_Down, 0, 23, nothing}}},
    {"up_from_the_end_of_a_line", CRLF, 12, {{"Up", FL_Up, 0, 5, nothing}}},
    {"a_lone_cr_is_a_character",
     "a\rb\n",
     0,
     {{"End", FL_End, 0, 3, nothing},
      {"Left", FL_Left, 0, 2, nothing},
      {"Left", FL_Left, 0, 1, nothing}}},
};

class LineEndKeys : public LinesTest, public ::testing::WithParamInterface<LineEndCase> {};

TEST_P(LineEndKeys, TheCursorNeverRestsBetweenCrAndLf) {
  const LineEndCase &c = GetParam();
  EditorWindow *view = shown_view_on(c.text, c.cursor);
  for (const KeyStep &step : c.steps) {
    SCOPED_TRACE(step.name);
    press(view, step.key, "", step.state);
    EXPECT_EQ(view->text_editor->insert_position(), step.cursor_after);
    EXPECT_EQ(selection(), step.selection_after);
  }
  EXPECT_EQ(document_text(), c.text);
}

INSTANTIATE_TEST_SUITE_P(Keys, LineEndKeys, ::testing::ValuesIn(line_end_cases),
                         NamedBy<&LineEndCase::description>());

TEST_F(LinesTest, EndThenTypingThenReturnKeepsEveryLineEndCrLf) {
  EditorWindow *view = shown_view_on("line1\r\n", 0);
  // End must stop before the CR. If it stopped after it, the X would come between CR and LF and
  // break the line end apart.
  press(view, FL_End);
  type_keys(view, "X\nY");
  EXPECT_EQ(document_text(), "line1X\r\nY\r\n");
}

TEST_F(LinesTest, BackSpaceAndDeleteRemoveCrLfAsOne) {
  EditorWindow *view = shown_view_on(CRLF, 7);
  press(view, FL_BackSpace, "\b");
  EXPECT_EQ(document_text(), "line1line2\r\n");
  EXPECT_EQ(view->text_editor->insert_position(), 5);
  // With the first line end gone the remaining CR is at 10, so Delete there has to take the
  // characters at 10 and 11 together.
  view->text_editor->insert_position(10);
  press(view, FL_Delete, "\x7f");
  EXPECT_EQ(document_text(), "line1line2");
  // The two removals are separate undo steps, so two presses are needed to get both line ends
  // back.
  press(view, 'z', "\x1a", FL_CTRL);
  press(view, 'z', "\x1a", FL_CTRL);
  EXPECT_EQ(document_text(), CRLF);
  set_document("a\rb\n");
  view->text_editor->insert_position(2);
  press(view, FL_BackSpace, "\b");
  EXPECT_EQ(document_text(), "ab\n") << "a lone CR goes alone";
}

TEST_F(LinesTest, AClickPastTheEndOfACrLfLinePutsTheCursorBeforeTheCr) {
  EditorWindow *view = shown_view_on(CRLF + "third\r\n", 0);
  Fl_Text_Editor *editor = view->text_editor;
  int x, y;
  // Position 7 is the start of the second line and supplies only its height; the click itself
  // lands near the right edge, well past the text.
  ASSERT_NE(editor->position_to_xy(7, &x, &y), 0);
  click(view, editor->x() + editor->w() - 40, y + 2);
  EXPECT_EQ(editor->insert_position(), 12) << "the second line's end";
}

TEST_F(LinesTest, ADragFromPastALineEndSelectsItsCrWithItsLf) {
  EditorWindow *view = shown_view_on(CRLF + "third\r\n", 0);
  Fl_Text_Editor *editor = view->text_editor;
  int x, y, x2, y2;
  ASSERT_NE(editor->position_to_xy(0, &x, &y), 0);
  // Position 9 is two characters into the second line, so the drag crosses the line end at 5 and
  // 6.
  ASSERT_NE(editor->position_to_xy(9, &x2, &y2), 0);
  Fl::e_x = Fl::e_x_root = editor->x() + editor->w() - 40;
  Fl::e_y = Fl::e_y_root = y + 2;
  Fl::e_keysym = FL_Button + FL_LEFT_MOUSE;
  Fl::e_clicks = 0;
  Fl::e_is_click = 1;
  Fl::e_state = FL_BUTTON1;
  editor->handle(FL_PUSH);
  // The toolkit clears this flag once the mouse has moved too far for a click. It is cleared by
  // hand here, because the events go straight to the editor.
  Fl::e_is_click = 0; // moved beyond a click
  Fl::e_x = Fl::e_x_root = x2 + 1;
  Fl::e_y = Fl::e_y_root = y2 + 2;
  editor->handle(FL_DRAG);
  Fl::e_state = 0;
  editor->handle(FL_RELEASE);
  Selection got = selection();
  EXPECT_EQ(got.selected, 1);
  EXPECT_EQ(got.start, 5) << "from before the CR, got " << got;
  EXPECT_GE(got.end, 9) << "to where the drag went on the next line, got " << got;
}

TEST_F(LinesTest, TheCrOfACrLfLineEndIsNotDrawn) {
  // Installed before the view is shown and drawn, so the pixels compared come from the program's
  // own drawing and not from the toolkit's plain one.
  text_drawing_install(); // the drawing the program has
  EditorWindow *view = shown_view_on("int x;\n", 0);
  Fl_Text_Editor *editor = view->text_editor;
  // Redraws and then reads a strip 14 pixels high from the first character towards the right edge.
  // It is wide enough to include the place where a drawn CR would show after the text.
  auto first_row = [&] {
    Fl::flush();
    int x, y;
    EXPECT_NE(editor->position_to_xy(0, &x, &y), 0);
    return drawn_pixels(view, x, y, editor->w() - 40, 14);
  };
  std::vector<unsigned char> plain = first_row();
  textbuf->text("int x;\r\n");
  // The cursor is put back to 0 after each change of text, so it is drawn at the same place in
  // both pictures and cannot account for a difference.
  editor->insert_position(0);
  EXPECT_EQ(first_row(), plain);
  // A run of another style; upright, since an italic letter's overhang is
  // cleared by the toolkit's fill of the row after it only where it ends the row.
  textbuf->text("#include <a.h>\r\n");
  editor->insert_position(0);
  std::vector<unsigned char> directive = first_row();
  textbuf->text("#include <a.h>\n");
  editor->insert_position(0);
  EXPECT_EQ(first_row(), directive) << "in a directive too";
}

TEST_F(LinesTest, CtrlASelectsTheWholeText) {
  EditorWindow *view = shown_view_on("int a;\nint b;\n", 3);
  press(view, 'a', "\x01", FL_CTRL);
  // The end is 14, the full length, so the last line break is selected too.
  EXPECT_EQ(selection(), range(0, 14));
}

// The result is how many characters of the run to draw. "x;\r" gives 2, leaving out its last
// character, while in "a\rb" the CR is not last and the full 3 remain.
TEST(LineEnds, OnlyTheCrThatEndsARunLosesItsInk) {
  EXPECT_EQ(line_end_ink("x;\r", 3), 2);
  EXPECT_EQ(line_end_ink("\r", 1), 0);
  EXPECT_EQ(line_end_ink("a\rb", 3), 3);
  EXPECT_EQ(line_end_ink("", 0), 0);
}

// The first line end in the text decides, whatever follows it. A text without one gives LF, and so
// does "a\r", since a CR alone does not end a line.
TEST(LineEnds, TheDocumentsLineEndIsItsFirstLinesOwn) {
  const struct {
    const char *text;
    const char *line_end;
  } cases[] = {
      // text                line end
      {"", "\n"},       {"no line end", "\n"}, {"a\r\nb\n", "\r\n"}, {"a\nb\r\n", "\n"},
      {"\r\n", "\r\n"}, {"\n", "\n"},          {"a\r", "\n"},
  };
  Fl_Text_Buffer buffer;
  for (const auto &c : cases) {
    SCOPED_TRACE(c.text);
    buffer.text(c.text);
    EXPECT_STREQ(document_line_end(&buffer), c.line_end);
  }
}

} // namespace
