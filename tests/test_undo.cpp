// The document's history: what a step is, what undo and redo put back, where
// they leave the cursor and the selection, what clears the history, and its
// memory bound. Keys go through the toolkit's real event handling into a view's
// editor; commands are the real menu and dialog callbacks.
#include "tests/support.h"

#include "app/document.h"
#include "app/edit_commands.h"
#include "app/editor_window.h"
#include "app/replace.h"
#include "app/undo.h"
#include "styling/style_buffer.h"

#include <FL/Fl.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Text_Buffer.H>
#include <FL/Fl_Text_Editor.H>
#include <string.h>

#include <string>
#include <vector>

namespace {

// What selection() has to return when nothing is selected; the tests on cursor places compare with
// it after an undo or a redo.
constexpr Selection nothing{0, 0, 0};

// A clock the tests move by hand.
double now;
// The fixture installs this as undo_clock, so the history sees time pass only where a test adds to
// now, and a pause between two edits costs no real waiting.
double test_clock() { return now; }

// Types text key by key, a tenth of a second apart; a newline is Return.
void type(EditorWindow *view, const std::string &text) {
  // The clock moves on by 0.1 with the keys, a gap short enough for the letters of one word to
  // join in a single step.
  type_keys(view, text, [] { now += 0.1; });
}

// The clock moves after the press, so the first key falls at the current time and whatever follows
// comes at least 0.1 after the last key. Run together like this, the presses form steps by word,
// not by key.
void backspace(EditorWindow *view, int times) {
  for (int i = 0; i < times; i++, now += 0.1)
    press(view, FL_BackSpace, "\b");
}

void forward_delete(EditorWindow *view, int times) {
  for (int i = 0; i < times; i++, now += 0.1)
    press(view, FL_Delete, "\x7f");
}

// The text sent with the key is the control character a keyboard gives for it: z is the 26th
// letter, so 0x1a, and y the 25th, so 0x19. Undo and the first form of redo differ in the Shift
// bit alone.
void ctrl_z(EditorWindow *view) { press(view, 'z', "\x1a", FL_CTRL); }
void ctrl_shift_z(EditorWindow *view) { press(view, 'z', "\x1a", FL_CTRL | FL_SHIFT); }
void ctrl_y(EditorWindow *view) { press(view, 'y', "\x19", FL_CTRL); }

// Puts text on the clipboard, owned by this process, so that a paste takes it at once.
void clipboard(const std::string &text) {
  // The last argument picks the clipboard, which the Paste command reads, and not the selection
  // buffer that a middle click pastes from.
  Fl::copy(text.c_str(), static_cast<int>(text.size()), 1);
}

// The fixture behind all the history tests, also under the names UndoPlace, SavePoint, NewHistory
// and UndoMemory. It adds a clock that stands still to the editor set-up, so that whether two
// edits join in a step depends on the test alone and not on the speed of the machine.
class UndoTest : public EditorTest {
protected:
  void SetUp() override {
    EditorTest::SetUp();
    undo_clock = test_clock;
    // Time added by an earlier test is forgotten, so a test gives the same steps alone or after
    // others.
    now = 1000;
  }
  void TearDown() override {
    EditorTest::TearDown();
    // The toolkit's keyboard focus is global and outlives a test; cleared here, it cannot carry
    // over into the next one.
    Fl::focus(nullptr);
  }
};

// Compares the letters kept up change by change with those of a parse of the whole text from
// nothing. An undo that puts back the right bytes but stale styles fails here and not in the
// comparison of texts.
void expect_styles_fresh() { EXPECT_EQ(style_text(), fresh_parse(document_text())); }

// ---------------------------------------------------------------------------
// Edit scripts: after each action, the whole text.

enum Act {
  TYPE,      // text typed at the cursor
  BACKSPACE, // count times
  DELETE,    // the Delete key, count times
  MOVE,      // the cursor to count
  SELECT,    // count .. count + text's length, typed as that text
  PAUSE,     // longer than the pause that ends a typed group
  CUT,       // the Cut command
  PASTE,     // the Paste command, with text on the clipboard
  REMOVE,    // the Delete command
  NEXT,      // Replace Next of "a" by text ("Find:" field "a")
  ALL,       // Replace All of "a" by text
  UNDO,      // Ctrl+Z
  REDO,      // Ctrl+Y
  REDO_ALT,  // Ctrl+Shift+Z
};
// One step of a script. The text expected afterwards is given for actions that change nothing too,
// such as MOVE or an undo with no step left, so that an unwanted edit shows at the action that
// made it.
struct Action {
  Act act;
  const char *text;
  int count;
  const char *after; // the whole text after the action
  int view = 0;      // 0 or 1: the view that acts
};
struct Script {
  const char *description;
  const char *start;
  std::vector<Action> actions;
};
// The test framework finds this by the parameter's type and prints the description when a script
// fails; without it the report would show the bytes of the struct.
void PrintTo(const Script &s, std::ostream *out) { *out << s.description; }

// The scripts pin down what one step is. Typing "int a b" makes three, "int ", "a " and "b": a
// blank belongs to the word before it. Five backspaces from the end of "one two" make two: "two"
// with its blank, then the "e", so the first undo gives "one" and the next "one two". An undo or
// redo with nothing left appears as an action that leaves the text alone. In OneHistoryForTwoViews
// the views take turns, and an undo in one takes back the latest edit even when the other made it.
const Script scripts[] = {
    {"TypedWordsUndoOneByOneAndRedo",
     "x\n",
     {{MOVE, "", 1, "x\n"},
      {TYPE, "int a b", 0, "xint a b\n"},
      {UNDO, "", 0, "xint a \n"},
      {UNDO, "", 0, "xint \n"},
      {UNDO, "", 0, "x\n"},
      {UNDO, "", 0, "x\n"},
      {REDO, "", 0, "xint \n"},
      {REDO_ALT, "", 0, "xint a \n"},
      {REDO, "", 0, "xint a b\n"},
      {REDO, "", 0, "xint a b\n"}}},
    {"ANewlineEndsAGroup",
     "",
     {{TYPE, "ab\ncd", 0, "ab\ncd"}, {UNDO, "", 0, "ab\n"}, {UNDO, "", 0, ""}}},
    {"APauseEndsAGroup",
     "",
     {{TYPE, "ab", 0, "ab"},
      {PAUSE, "", 0, "ab"},
      {TYPE, "cd", 0, "abcd"},
      {UNDO, "", 0, "ab"},
      {UNDO, "", 0, ""}}},
    {"ACursorMoveEndsAGroup",
     "()",
     {{MOVE, "", 1, "()"},
      {TYPE, "ab", 0, "(ab)"},
      {MOVE, "", 0, "(ab)"},
      {TYPE, "x", 0, "x(ab)"},
      {MOVE, "", 4, "x(ab)"},
      {TYPE, "c", 0, "x(abc)"},
      {UNDO, "", 0, "x(ab)"},
      {UNDO, "", 0, "(ab)"},
      {UNDO, "", 0, "()"}}},
    {"BackspaceRunsAreWords",
     "one two\n",
     {{MOVE, "", 7, "one two\n"},
      {BACKSPACE, "", 5, "on\n"},
      {UNDO, "", 0, "one\n"},
      {UNDO, "", 0, "one two\n"},
      {REDO, "", 0, "one\n"},
      {REDO, "", 0, "on\n"}}},
    {"DeleteRunsAreWords",
     "one two\n",
     {{MOVE, "", 0, "one two\n"},
      {DELETE, "", 5, "wo\n"},
      {UNDO, "", 0, "two\n"},
      {UNDO, "", 0, "one two\n"}}},
    {"TypingAfterBackspaceIsANewGroup",
     "",
     {{TYPE, "abc", 0, "abc"},
      {BACKSPACE, "", 1, "ab"},
      {TYPE, "d", 0, "abd"},
      {UNDO, "", 0, "ab"},
      {UNDO, "", 0, "abc"},
      {UNDO, "", 0, ""}}},
    {"TypingOverASelectionIsOneGroup",
     "int main;\n",
     {{SELECT, "main", 4, "int main;\n"},
      {TYPE, "foo", 0, "int foo;\n"},
      {UNDO, "", 0, "int main;\n"},
      {REDO, "", 0, "int foo;\n"}}},
    {"PasteCutAndDeleteAreOneStepEach",
     "abc",
     {{MOVE, "", 3, "abc"},      {TYPE, "d", 0, "abcd"},      {PASTE, "e", 0, "abcde"},
      {TYPE, "f", 0, "abcdef"},  {SELECT, "bc", 1, "abcdef"}, {CUT, "", 0, "adef"},
      {SELECT, "d", 1, "adef"},  {REMOVE, "", 0, "aef"},      {SELECT, "ef", 1, "aef"},
      {PASTE, "XYZ", 0, "aXYZ"}, {UNDO, "", 0, "aef"},        {UNDO, "", 0, "adef"},
      {UNDO, "", 0, "abcdef"},   {UNDO, "", 0, "abcde"},      {UNDO, "", 0, "abcd"},
      {UNDO, "", 0, "abc"},      {REDO, "", 0, "abcd"},       {REDO, "", 0, "abcde"},
      {REDO, "", 0, "abcdef"},   {REDO, "", 0, "adef"},       {REDO, "", 0, "aef"},
      {REDO, "", 0, "aXYZ"}}},
    {"ReplaceNextAndReplaceAllAreOneStepEach",
     "a b a b a\n",
     {{NEXT, "xy", 0, "xy b a b a\n"},
      {ALL, "", 0, "xy b  b \n"},
      {UNDO, "", 0, "xy b a b a\n"},
      {UNDO, "", 0, "a b a b a\n"},
      {REDO, "", 0, "xy b a b a\n"},
      {REDO, "", 0, "xy b  b \n"}}},
    {"ANewEditDropsWhatCouldBeRedone",
     "",
     {{TYPE, "ab cd", 0, "ab cd"},
      {UNDO, "", 0, "ab "},
      {TYPE, "x", 0, "ab x"},
      {REDO, "", 0, "ab x"},
      {UNDO, "", 0, "ab "},
      {UNDO, "", 0, ""},
      {REDO, "", 0, "ab "}}},
    {"OneHistoryForTwoViews",
     "0123456789\n",
     {{MOVE, "", 2, "0123456789\n", 0},
      {MOVE, "", 8, "0123456789\n", 1},
      {TYPE, "a", 0, "01a23456789\n", 0},
      {TYPE, "b", 0, "01a234567b89\n", 1},
      {TYPE, "c", 0, "01ac234567b89\n", 0},
      {UNDO, "", 0, "01a234567b89\n", 1},
      {UNDO, "", 0, "01a23456789\n", 0},
      {UNDO, "", 0, "0123456789\n", 1},
      {REDO, "", 0, "01a23456789\n", 0},
      {REDO, "", 0, "01a234567b89\n", 1}}},
};

class EditScript : public UndoTest, public ::testing::WithParamInterface<Script> {};

// Runs one script against two views of the same text. The history is shared, so the view that acts
// decides where the cursor is and which editor gets the keys, but not which step is undone.
TEST_P(EditScript, LeavesTheTextExpectedAfterEachAction) {
  const Script &s = GetParam();
  // Braced initialisers run from left to right, so the text is set before the second view is
  // opened on it.
  EditorWindow *views[2] = {shown_view_on(s.start, 0), open_view()};
  views[1]->show();
  for (size_t i = 0; i < s.actions.size(); i++) {
    const Action &a = s.actions[i];
    // Names the action in a failure; several actions of a script can expect the same text, which
    // would not tell them apart.
    SCOPED_TRACE("action " + std::to_string(i));
    EditorWindow *view = views[a.view];
    Fl_Text_Editor *editor = view->text_editor;
    switch (a.act) {
    case TYPE:
      type(view, a.text);
      break;
    case BACKSPACE:
      backspace(view, a.count);
      break;
    case DELETE:
      forward_delete(view, a.count);
      break;
    case MOVE:
      // The cursor is set directly, with no key or mouse event, so a typed group has to end
      // without an event to announce the move.
      editor->insert_position(a.count);
      break;
    case SELECT:
      // Only the length of the text counts here; the characters are not compared with the
      // document. SELECT "bc" at 1 selects from 1 to 3.
      textbuf->select(a.count, a.count + static_cast<int>(strlen(a.text)));
      // The cursor goes to the end of the selection, where a drag to the right would leave it, so
      // the typing or paste that follows starts from a realistic state.
      editor->insert_position(a.count + static_cast<int>(strlen(a.text)));
      break;
    case PAUSE:
      // The half second puts the gap clearly past the limit, so the script does not depend on
      // whether a gap equal to UNDO_PAUSE still joins.
      now += UNDO_PAUSE + 0.5;
      break;
    case CUT:
      // The menu callbacks are given the view as their data and no widget.
      cut_cb(nullptr, view);
      break;
    case PASTE:
      // The clipboard has to be filled first, since the command takes what it finds there. An
      // earlier CUT in the same script may have left its own text on it.
      clipboard(a.text);
      paste_cb(nullptr, view);
      break;
    case REMOVE:
      delete_cb(nullptr, view);
      break;
    case NEXT:
    case ALL:
      // Both replace commands read the key and the replacement from the view's input fields, so
      // these are filled before the call. An empty text is a valid replacement: ALL with "" turns
      // "xy b a b a" into "xy b  b ".
      view->repl_find_input->value("a");
      view->repl_with_input->value(a.text);
      if (a.act == NEXT)
        replace_next(view);
      else
        replace_all(view);
      break;
    case UNDO:
      ctrl_z(view);
      break;
    case REDO:
      ctrl_y(view);
      break;
    case REDO_ALT:
      ctrl_shift_z(view);
      break;
    }
    // A short gap after the action, far from a pause: two actions in a row that make separate
    // steps do so because of what they are, not because of the time between them.
    now += 0.1;
    // The script stops at the first wrong text, since the later actions count their positions in
    // the expected one.
    ASSERT_EQ(document_text(), a.after);
    expect_styles_fresh();
  }
}

INSTANTIATE_TEST_SUITE_P(Undo, EditScript, ::testing::ValuesIn(scripts),
                         [](const ::testing::TestParamInfo<Script> &info) {
                           // The description becomes part of the test's name, which may hold only
                           // letters, digits and underscores; hence the descriptions without
                           // blanks.
                           return std::string(info.param.description);
                         });

// ---------------------------------------------------------------------------
// Where undo and redo leave the cursor and the selection.

using UndoPlace = UndoTest;

// "count" fills 4 to 9. Five backspaces take it out as one step and leave the cursor at 4; the
// undo moves it to 9, behind the word put back, and the redo returns it to 4.
TEST_F(UndoPlace, AnUndoneDeletionLeavesTheCursorAfterItAndNothingSelected) {
  EditorWindow *view = shown_view_on("int count;\n", 9);
  backspace(view, 5);
  EXPECT_EQ(document_text(), "int ;\n");
  ctrl_z(view);
  EXPECT_EQ(selection(), nothing);
  EXPECT_EQ(view->text_editor->insert_position(), 9);
  ctrl_y(view);
  EXPECT_EQ(selection(), nothing);
  EXPECT_EQ(view->text_editor->insert_position(), 4);
}

TEST_F(UndoPlace, AnUndoneInsertionLeavesTheCursorWhereItWas) {
  EditorWindow *view = shown_view_on("int ;\n", 4);
  type(view, "count");
  // Moved away on purpose: if the cursor stayed at the end of the typed word, it would reach 4 and
  // 9 by following the text, and the test would not show that undo and redo place it.
  view->text_editor->insert_position(0);
  ctrl_z(view);
  EXPECT_EQ(selection(), nothing);
  EXPECT_EQ(view->text_editor->insert_position(), 4);
  ctrl_y(view);
  EXPECT_EQ(selection(), nothing) << "what a redo puts back is not selected";
  EXPECT_EQ(view->text_editor->insert_position(), 9);
}

// "abc def" is two steps, "abc " and "def", so two undos empty the text and one redo brings back
// "abc ". Were the restored text left selected, the "x" would replace it and the result would be
// "x" alone.
TEST_F(UndoPlace, TypingAfterARedoKeepsWhatTheRedoPutBack) {
  EditorWindow *view = shown_view_on("", 0);
  type(view, "abc def");
  ctrl_z(view);
  ctrl_z(view);
  EXPECT_EQ(document_text(), "");
  ctrl_shift_z(view);
  type(view, "x");
  EXPECT_EQ(document_text(), "abc x");
  // Takes back only the "x", which is a step of its own and did not join the redone "abc ".
  ctrl_z(view);
  type(view, "y");
  EXPECT_EQ(document_text(), "abc y") << "nor after an undo";
}

TEST_F(UndoPlace, AReplaceAllUndoneSelectsNothingAndLeavesTheCursorAtTheFirstOccurrence) {
  EditorWindow *view = shown_view_on("a b a b a\n", 0);
  view->repl_find_input->value("a");
  view->repl_with_input->value("xyz");
  replace_all(view);
  ctrl_z(view);
  EXPECT_EQ(document_text(), "a b a b a\n");
  EXPECT_EQ(selection(), nothing) << "the text between the occurrences was not put back";
  EXPECT_EQ(view->text_editor->insert_position(), 0);
  // Shows the cursor and the selection by their effect: the key lands in front of the first "a",
  // and nothing is replaced by it.
  type(view, "#");
  EXPECT_EQ(document_text(), "#a b a b a\n") << "typing after the undo replaces nothing";
}

TEST_F(UndoPlace, AnUndonePasteOverASelectionPutsTheCursorAfterWhatItReplaced) {
  EditorWindow *view = shown_view_on("int count;\n", 0);
  textbuf->select(4, 9);
  {
    // Makes the removal and the insertion one step, which is closed at the end of the block and so
    // before the undo. One Ctrl+Z then has to take out the "n" and bring back "count".
    UndoStep step;
    textbuf->remove_selection();
    textbuf->insert(4, "n");
  }
  EXPECT_EQ(document_text(), "int n;\n");
  ctrl_z(view);
  EXPECT_EQ(document_text(), "int count;\n");
  EXPECT_EQ(selection(), nothing);
  // Behind the restored "count", 4 plus its 5 letters, and not at 4, where the "n" was taken out.
  EXPECT_EQ(view->text_editor->insert_position(), 9);
}

// A paste far longer than the pieces its letters and its record are made in,
// into a comment it ends, with a string left open across the gap: the letters
// equal a fresh parse after the paste, its undo and its redo, and the undo
// puts the text back byte for byte.
TEST_F(UndoPlace, ALargePasteIsStyledAndUndoneExactly) {
  const std::string before = "int a; /* open\nstill open\nint b = 1;\n";
  EditorWindow *view = shown_view_on(before, 15);
  std::string pasted = "*/ char *s = \"x\";\n";
  // Grows the paste to at least 614,400 bytes. It ends in a quote and a backslash before the line
  // break, so the state it hands to "still open" is that of a string carried over the line.
  while (pasted.size() < (600u << 10))
    pasted += "static int f(void) { return 'q' + 2; } // done\n\"a\\\n";
  clipboard(pasted);
  paste_cb(nullptr, view);
  const std::string after = before.substr(0, 15) + pasted + before.substr(15);
  ASSERT_EQ(document_text(), after);
  expect_styles_fresh();
  ctrl_z(view);
  // Compared inside EXPECT_TRUE, so a failure prints the message and not both texts, one of which
  // may be over 600 kB.
  EXPECT_TRUE(document_text() == before) << "the undo left other bytes";
  expect_styles_fresh();
  ctrl_y(view);
  EXPECT_TRUE(document_text() == after) << "the redo left other bytes";
  expect_styles_fresh();
}

TEST_F(UndoPlace, TheUndoingViewScrollsThereAndTheOtherKeepsItsPlace) {
  std::string text;
  for (int i = 0; i < 400; i++)
    text += "line " + std::to_string(i) + "\n";
  EditorWindow *a = shown_view_on(text, 0);
  EditorWindow *b = open_view();
  b->show();
  // Two characters before the final line break, in the last of the 400 lines, far below what a
  // view at the top shows.
  int far = static_cast<int>(text.size()) - 3;
  a->text_editor->insert_position(far);
  type(a, "x");
  // Typing at the end brought the end into view, so this view is sent back to the top before the
  // other one undoes.
  a->text_editor->insert_position(0);
  a->text_editor->show_insert_position();
  Fl::flush();
  int x, y;
  // position_to_xy gives 0 for a position that is not displayed. Were the place still visible
  // here, the last check, that this view stays where it is, would prove nothing.
  ASSERT_EQ(a->text_editor->position_to_xy(far, &x, &y), 0) << "the typing is out of view";
  // The undo comes from the view that did not type: the one that gets the key scrolls, not the one
  // that made the edit.
  ctrl_z(b);
  // Drawing brings the view's layout up to date with the scrolling, so the positions asked for
  // next are those on the screen.
  Fl::flush();
  EXPECT_NE(b->text_editor->position_to_xy(far, &x, &y), 0) << "the undoing view shows it";
  EXPECT_EQ(a->text_editor->position_to_xy(far, &x, &y), 0) << "the other view stays";
}

TEST_F(UndoPlace, UndoAndRedoAreEditsButNothingToUndoIsNone) {
  std::string path = write_temp_file("saved.c", "int x;\n");
  EditorWindow *view = shown_view_on("", 0);
  // A line or position of -1 opens the file as the document, with a new history, where other
  // values insert it into the text. The undo that follows therefore finds no step.
  load_file(path.c_str(), -1);
  ctrl_z(view);
  EXPECT_EQ(changed, 0) << "nothing to undo changes nothing";
  view->text_editor->insert_position(6);
  type(view, "y");
  save_file(path.c_str());
  EXPECT_EQ(changed, 0);
  // The step typed before the save can still be undone. The text is then "int x;" while the file
  // holds "int x;y", so the undo sets the flag, and the redo clears it again.
  ctrl_z(view);
  EXPECT_EQ(document_text(), "int x;\n") << "a save leaves the history alone";
  EXPECT_EQ(changed, 1) << "the file now holds the y";
  EXPECT_EQ(title, std::string("saved.c (modified)"));
  ctrl_y(view);
  EXPECT_EQ(document_text(), "int x;y\n");
  EXPECT_EQ(changed, 0) << "back at what was saved";
}

// ---------------------------------------------------------------------------
// The save point: the modified flag follows whether the text is the file's.

using SavePoint = UndoTest;

TEST_F(SavePoint, UndoingBackToTheLoadedTextClearsTheMarkInEveryViewAndNothingIsAsked) {
  std::string path = write_temp_file("kept.c", "int x;\n");
  EditorWindow *view = shown_view_on("", 0);
  EditorWindow *other = open_view();
  load_file(path.c_str(), -1);
  view->text_editor->insert_position(6);
  // Two steps, "y " and "z". The first undo leaves "y " in the text, so the flag must stay set;
  // only the second reaches the loaded text.
  type(view, "y z");
  EXPECT_EQ(title, std::string("kept.c (modified)"));
  ctrl_z(view);
  EXPECT_EQ(changed, 1) << "one word is still typed";
  // Undone from the other view: the save point belongs to the document, so titles and labels have
  // to change in both.
  ctrl_z(other);
  EXPECT_EQ(document_text(), "int x;\n");
  EXPECT_EQ(changed, 0);
  EXPECT_EQ(title, std::string("kept.c"));
  EXPECT_STREQ(view->label(), "kept.c");
  EXPECT_STREQ(other->label(), "kept.c");
  // A result other than 0 lets the calling command go on. It has to come first, because the list
  // of questions checked next is filled while it runs.
  EXPECT_NE(check_save(), 0);
  EXPECT_TRUE(script.questions.empty()) << "the text is the file's: nothing to ask";
  ctrl_y(view);
  EXPECT_EQ(changed, 1) << "a redo away from it sets the mark again";
  EXPECT_STREQ(other->label(), "kept.c (modified)");
}

// A save ends the typed group. If "c" joined "ab", one undo would go from "abc" straight to the
// empty text, and the saved "ab" could not be reached by undoing.
TEST_F(SavePoint, TypingGoesOnAfterASaveInAStepOfItsOwn) {
  std::string path = write_temp_file("typed.c", "");
  EditorWindow *view = shown_view_on("", 0);
  load_file(path.c_str(), -1);
  type(view, "ab");
  save_file(path.c_str());
  type(view, "c"); // soon after, where the typing ended: it would have joined
  EXPECT_EQ(changed, 1);
  ctrl_z(view);
  EXPECT_EQ(document_text(), "ab");
  EXPECT_EQ(changed, 0);
  ctrl_z(view);
  EXPECT_EQ(document_text(), "");
  EXPECT_EQ(changed, 1) << "the file holds ab";
}

TEST_F(SavePoint, AFailedSaveLeavesTheMarkAndTheSavePointAsTheyWere) {
  std::string path = write_temp_file("failed.c", "int x;\n");
  EditorWindow *view = shown_view_on("", 0);
  load_file(path.c_str(), -1);
  type(view, "a");
  // The folder does not exist, so the file cannot be written and an alert is raised. The save
  // point must move only after a save that worked; moved here, it would make the undo below report
  // a change although the text equals the file's.
  save_file(temp_path("no/such/folder/failed.c").c_str());
  ASSERT_EQ(script.alerts.size(), 1u);
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(title, std::string("failed.c (modified)"));
  ctrl_z(view);
  EXPECT_EQ(changed, 0) << "the loaded text is still the file's";
}

TEST_F(SavePoint, IsLostWithTheStepsThatCouldHaveRedoneIt) {
  std::string path = write_temp_file("lost.c", "");
  EditorWindow *view = shown_view_on("", 0);
  load_file(path.c_str(), -1);
  type(view, "a");
  save_file(path.c_str());
  ctrl_z(view);
  // After this "b" the history is again one step deep, as it was at the save, but it leads to
  // another text. Comparing the number of steps alone would take "b" for the saved "a", so the
  // save point has to be forgotten along with the dropped step.
  type(view, "b"); // drops the step that led to the saved text
  ctrl_z(view);
  EXPECT_EQ(document_text(), "");
  EXPECT_EQ(changed, 1) << "the file holds a";
  ctrl_y(view);
  EXPECT_EQ(document_text(), "b");
  EXPECT_EQ(changed, 1);
}

TEST_F(SavePoint, InsertFileUndoneIsBackAtTheFile) {
  std::string path = write_temp_file("base.c", "{}");
  std::string part = write_temp_file("part.c", "int y;");
  EditorWindow *view = shown_view_on("", 0);
  load_file(path.c_str(), -1);
  // Stands for the user's choice in the file dialog that the command opens.
  script.files = {part};
  view->text_editor->insert_position(1);
  insert_cb(nullptr, view);
  EXPECT_EQ(changed, 1);
  // The inserted file is an ordinary step: undone, it leaves "{}", which is what the open file
  // holds, so the flag clears.
  ctrl_z(view);
  EXPECT_EQ(document_text(), "{}");
  EXPECT_EQ(changed, 0);
}

// ---------------------------------------------------------------------------
// What starts a new history, and what a file command is.

using NewHistory = UndoTest;

TEST_F(NewHistory, AnOpenedFileCannotBeUndoneAndTheOldTextIsOutOfReach) {
  std::string first = write_temp_file("first.c", "int first;\n");
  std::string second = write_temp_file("second.c", "int second;\n");
  EditorWindow *view = shown_view_on("", 0);
  type(view, "scratch");
  // The text has been typed into, so the command asks before it gives it up; this answer lets the
  // opening go ahead.
  script.choices = {2};
  script.files = {first};
  open_cb(nullptr, view);
  // undo gives 0 when there was no step to undo; called directly here, so that this result can be
  // checked and not just the text.
  EXPECT_EQ(undo(view->text_editor), 0);
  EXPECT_EQ(document_text(), "int first;\n");
  type(view, "x");
  load_file(second.c_str(), -1);
  // Two undos, so that a history left from before the load would have had the chance to show the
  // "x" or something older.
  ctrl_z(view);
  ctrl_z(view);
  EXPECT_EQ(document_text(), "int second;\n");
  EXPECT_EQ(changed, 0);
}

TEST_F(NewHistory, NewAndAFailedOpenForgetEveryStep) {
  EditorWindow *view = shown_view_on("int x;\n", 0);
  type(view, "a b");
  script.choices = {2};
  new_cb(nullptr, view);
  // The "a b" typed before made two steps, so 0 shows that they were dropped, not that there were
  // none.
  EXPECT_EQ(undo_steps(), 0);
  ctrl_z(view);
  EXPECT_EQ(document_text(), "");

  type(view, "c d");
  // Opening a missing file raises one alert and ends with an empty text. The old steps hold
  // positions in a text that is gone, so both the undo and the redo side must be empty too.
  load_file(temp_path("missing.c").c_str(), -1);
  ASSERT_EQ(script.alerts.size(), 1u);
  EXPECT_EQ(undo_steps(), 0);
  EXPECT_EQ(redo_steps(), 0);
  ctrl_z(view);
  EXPECT_EQ(document_text(), "");
}

TEST_F(NewHistory, AnInsertedFileOfManyPiecesIsOneStep) {
  // Three full pieces and a part of one, so the step has to span the borders between pieces as
  // well as a last piece that is not full.
  std::string piece(3 * FILE_PIECE + 17, 'x');
  std::string path = write_temp_file("piece.c", piece);
  EditorWindow *view = shown_view_on("{}", 1);
  type(view, "a");
  script.files = {path};
  insert_cb(nullptr, view);
  EXPECT_EQ(document_text(), "{a" + piece + "}");
  // One undo takes out the whole file and leaves the "a" typed just before it, so the insertion
  // neither falls apart into pieces nor joins the typing.
  ctrl_z(view);
  EXPECT_EQ(document_text(), "{a}");
  ctrl_z(view);
  EXPECT_EQ(document_text(), "{}");
  ctrl_y(view);
  ctrl_y(view);
  EXPECT_EQ(document_text(), "{a" + piece + "}");
  expect_styles_fresh();
}

// ---------------------------------------------------------------------------
// A Replace All is one step, undone and redone as one change of the text.

// What a modify callback registered after the views hears: one line per change.
std::vector<std::string> heard;
// The toolkit also calls modify callbacks when only the selection or the styles change, with
// nothing inserted or deleted. Those calls are left out, so the number of entries is the number of
// changes to the text.
void hear(int pos, int inserted, int deleted, int, const char *, void *) {
  if (inserted || deleted)
    heard.push_back(std::to_string(pos) + " +" + std::to_string(inserted) + " -" +
                    std::to_string(deleted));
}

// One Replace All and what it does to the cursor of a second view. The place after the undo is
// given apart from the first one because a cursor inside an occurrence does not come back to the
// same spot.
struct ReplacedCase {
  const char *what;
  std::string text;
  const char *find, *with;
  std::string replaced;
  int other, other_replaced, other_undone; // the other view's insert position, before and after
};

// Gives count words with count - 1 gaps between them. spaced(40, 20, "key") has words starting at
// 0, 43, 86 and so on; with "k" they start at 0, 41, 82.
std::string spaced(int spaces, int count, const char *word) {
  std::string text = word;
  for (int i = 1; i < count; i++)
    text += std::string(spaces, ' ') + word;
  return text;
}

// In the last case the other cursor is at 44, inside the second "key", which fills 43 to 46.
// Replaced, that word starts at 41 and the cursor goes to its start; undone, the start is at 43
// again, so the cursor ends there and not at 44. In the case before it, 50 lies in the gap after
// two occurrences: each loses 2 bytes, giving 46, and the undo gives 50 back. The keys "A" and
// "KEY" find lower-case text, so the search ignores case.
const ReplacedCase replaced_cases[] = {
    {"a longer replacement", "int a;\nint b;\n", "int", "long long", "long long a;\nlong long b;\n",
     14, 26, 14},
    {"a shorter one", "value + value\n", "value", "v", "v + v\n", 14, 6, 14},
    {"nothing in their place", "x,y,z", ",", "", "xyz", 5, 3, 5},
    {"at the very start and end", "ab-ab", "ab", "c", "c-c", 0, 0, 0},
    {"line breaks in both", "a\nb;a\nb;", "a\nb", "{\n}\n", "{\n}\n;{\n}\n;", 8, 10, 8},
    {"the replacement holds the key", "aXa;", "a", "aa", "aaXaa;", 4, 6, 4},
    {"occurrences close together", std::string(64, 'a') + ";", "A", "b", std::string(64, 'b') + ";",
     65, 65, 65},
    {"occurrences far apart", spaced(40, 20, "key"), "KEY", "k", spaced(40, 20, "k"), 50, 46, 50},
    {"occurrences far apart, the other view in one", spaced(40, 20, "key"), "key", "k",
     spaced(40, 20, "k"), 44, 41, 43},
};

class UndoReplaceAll : public UndoTest, public ::testing::WithParamInterface<ReplacedCase> {};

TEST_P(UndoReplaceAll, IsOneStepUndoneAndRedoneAsOneChange) {
  const ReplacedCase &c = GetParam();
  EditorWindow *view = shown_view_on(c.text, 0);
  EditorWindow *other = open_view();
  other->text_editor->insert_position(c.other);
  view->repl_find_input->value(c.find);
  view->repl_with_input->value(c.with);
  heard.clear();
  // Registered only once the text is set and both views are open, so that the set-up is not
  // counted among the changes.
  textbuf->add_modify_callback(hear, nullptr);
  replace_all(view);
  EXPECT_EQ(document_text(), c.replaced);
  EXPECT_EQ(undo_steps(), 1);
  EXPECT_EQ(other->text_editor->insert_position(), c.other_replaced);
  ctrl_z(view);
  EXPECT_EQ(document_text(), c.text);
  expect_styles_fresh();
  EXPECT_EQ(other->text_editor->insert_position(), c.other_undone);
  EXPECT_EQ(selection(), nothing);
  ctrl_y(view);
  EXPECT_EQ(document_text(), c.replaced);
  expect_styles_fresh();
  EXPECT_EQ(other->text_editor->insert_position(), c.other_replaced);
  // Taken off before the last undo, so that exactly three operations have been heard: the
  // replacement, its undo and its redo.
  textbuf->remove_modify_callback(hear, nullptr);
  EXPECT_EQ(heard.size(), 3u) << "Replace All, undo and redo: one change each";
  ctrl_z(view);
  EXPECT_EQ(document_text(), c.text) << "undone again";
  EXPECT_EQ(undo_steps(), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, UndoReplaceAll, ::testing::ValuesIn(replaced_cases),
                         NamedBy<&ReplacedCase::what>());

// Undone, each replacement gives way to its occurrence as a change of its own
// would: an insert position just after a replacement ends just after the
// occurrence put back.
TEST_F(UndoPlace, AnotherViewsInsertPositionMovesAsIfEachReplacementWereUndoneAlone) {
  // Keys start 43 apart in the original and 41 apart once replaced by "k". The undo reaches the
  // text as one change over the whole span, so a cursor within the span has to be placed by
  // counting occurrences: the end of the second "k", 42, becomes the end of the second "key", 46.
  const std::string text = spaced(40, 20, "key");
  EditorWindow *view = shown_view_on(text, 0);
  EditorWindow *other = open_view();
  view->repl_find_input->value("key");
  view->repl_with_input->value("k");
  replace_all(view);
  other->text_editor->insert_position(42); // just after the second "k"
  ctrl_z(view);
  EXPECT_EQ(other->text_editor->insert_position(), 46) << "just after the second \"key\"";
  ctrl_y(view);
  EXPECT_EQ(other->text_editor->insert_position(), 42);
}

// ---------------------------------------------------------------------------
// The memory bound.

using UndoMemory = UndoTest;

TEST_F(UndoMemory, DropsTheOldestStepsBeyondTheBound) {
  // 70 steps that each delete 1 MB of a 70 MB text: 70 MB kept in all, the
  // text empty in the end.
  const int block = 1 << 20;
  std::string line = "int value = 42; /* a line of C */\n", text;
  while (text.size() < 70u * block)
    text += line;
  // Cut to exactly 70 blocks with a line break as the last byte, so the 70 removals below use up
  // the text with nothing left over.
  text.resize(70u * block - 1);
  text += '\n';
  set_document(text);
  for (int i = 0; i < 70; i++) {
    // Opened and closed within one pass of the loop, so that the removals, all made at position 0,
    // count as 70 steps and not as one.
    UndoStep step;
    textbuf->remove(0, block);
  }
  EXPECT_LE(undo_memory(), UNDO_MEMORY);
  // The lower limit catches a history that drops more than it must: no more than two blocks of the
  // allowance may stay unused.
  EXPECT_GE(undo_memory(), UNDO_MEMORY - 2 * block);
  // 64 deletions would be a few bytes more than 64 MB.
  EXPECT_EQ(undo_steps(), 63) << "the newest 63 deletions fit";
  EditorWindow *view = open_view();
  // Undoes until undo reports that no step is left.
  while (undo(view->text_editor)) {
  }
  EXPECT_EQ(textbuf->length(), 63 * block) << "undo stops where the oldest kept step began";
  // Of 70 steps the oldest 7 were dropped, so the first 7 blocks of the text cannot come back and
  // the other 63 stand in their old order.
  EXPECT_EQ(document_text(), text.substr(7u * block));
}

TEST_F(UndoMemory, AnInsertionIsKeptByTheTextUntilItIsUndone) {
  // A paste of 20 MB: the history holds what the text does not.
  std::string text;
  while (text.size() < 20u << 20)
    text += "static const char *name = \"a line of C\";\n";
  EditorWindow *view = open_view();
  {
    UndoStep step;
    textbuf->insert(0, text.c_str());
  }
  // An insertion can be undone from its place and length, as the bytes are in the text itself.
  // Under 1000 bytes for a paste of 20 MB shows that no copy was made.
  EXPECT_LT(undo_memory(), 1000u) << "no copy of the pasted text";
  ctrl_z(view);
  EXPECT_EQ(textbuf->length(), 0);
  // The undo takes the bytes out of the text, so the history must hold them for a redo; the redo
  // then gives them up again. Whichever side has the text, there is one copy and not two.
  EXPECT_GE(undo_memory(), text.size()) << "undone, the text is the history's to keep";
  ctrl_y(view);
  EXPECT_EQ(document_text(), text);
  EXPECT_LT(undo_memory(), 1000u) << "redone, the text holds it again";
  ctrl_z(view);
  EXPECT_EQ(textbuf->length(), 0);
}

TEST_F(UndoMemory, KeepsTheNewestStepWholeEvenAboveTheBound) {
  // Larger than the bound: the step that deleted it all is still undone.
  std::string text;
  // Stops just past the bound, so the single deletion below needs more memory than the history may
  // normally use. Dropping steps until the bound is met would drop this one too and make the
  // deletion final.
  while (text.size() <= UNDO_MEMORY)
    text += "char *name = \"a line of C\";\n";
  set_document(text);
  EditorWindow *view = open_view();
  view->show();
  textbuf->select(0, textbuf->length());
  delete_cb(nullptr, view);
  EXPECT_EQ(textbuf->length(), 0);
  ctrl_z(view);
  EXPECT_EQ(textbuf->length(), static_cast<int>(text.size()));
}

TEST_F(UndoMemory, AReplaceAllOfFewOccurrencesHoldsLittleMoreThanThem) {
  // 100 keys with 99 gaps of 10,000 blanks, 990,300 bytes in all. The limit below allows about 100
  // bytes for an occurrence, far too little if the gaps were stored as well.
  std::string text = spaced(10000, 100, "key");
  EditorWindow *view = shown_view_on(text, 0);
  view->repl_find_input->value("key");
  view->repl_with_input->value("other");
  EXPECT_EQ(replace_all(view), 100);
  EXPECT_LT(undo_memory(), 10000u) << "not the million bytes between the first and the last";
  ctrl_z(view);
  EXPECT_EQ(document_text(), text);
}

// An undo of a Replace All puts back the letters it kept, parsing only the
// span's edges, and the letters still equal a fresh parse of the whole text
// after each undo and redo, whatever the replacement did to what follows.
struct KeptLettersCase {
  const char *name;
  const char *find, *with;
};

class KeptLetters : public UndoTest, public testing::WithParamInterface<KeptLettersCase> {};

// Replaces, then undoes and redoes twice. The second undo follows a redo, so the letters have to
// survive being handed back and forth between the history and the style buffer.
TEST_P(KeptLetters, UndoPutsThemBackAndParsesOnlyTheEdges) {
  const KeptLettersCase &c = GetParam();
  // Dense occurrences in a span of some 200 kB, a comment and code after it.
  std::string text;
  for (int i = 0; i < 4000; i++)
    text += "int key = \"key\"; /* key */ // key\n";
  text += "after(); /* closed */ \"str\"\n";
  EditorWindow *view = shown_view_on(text, 0);
  view->repl_find_input->value(c.find);
  view->repl_with_input->value(c.with);
  // If the key were not found there would be no step, and the undo checks below would run on an
  // unchanged text.
  ASSERT_GT(replace_all(view), 0);
  expect_styles_fresh();
  const std::string replaced = document_text();
  for (int round = 0; round < 2; round++) {
    // Taken just before the undo, so that the difference counts the undo's own parsing. The full
    // parse made for comparison does not add to this counter.
    const long long parsed = style_parsed_bytes;
    ctrl_z(view);
    EXPECT_EQ(document_text(), text);
    expect_styles_fresh();
    if (round == 0) {
      // A line is 34 bytes, so the 4000 lines hold 136,000; parsing the span again would go over
      // the limit. Only the first round is measured; the second checks the text and its letters.
      EXPECT_LT(style_parsed_bytes - parsed, 100000) << "the span is not parsed again";
    }
    ctrl_y(view);
    EXPECT_EQ(document_text(), replaced);
    expect_styles_fresh();
  }
}

// clang-format off
const KeptLettersCase kept_letters_cases[] = {
    // name                        find     with
    {"a word for another",         "key",   "value"},
    {"one that opens a comment",   "key",   "/*"},
    {"one that opens a string",    "key",   "\""},
    {"comments closed early",      "*/",    "x"},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Cases, KeptLetters, testing::ValuesIn(kept_letters_cases),
                         [](const testing::TestParamInfo<KeptLettersCase> &info) {
                           // Test names may not hold blanks, so these become underscores: "a word
                           // for another" turns into "a_word_for_another".
                           std::string name = info.param.name;
                           for (char &ch : name)
                             if (ch == ' ') ch = '_';
                           return name;
                         });

} // namespace
