// Find, Find Again and Delete on the shared document, with the dialogs scripted.
// The clipboard commands need a real clipboard: tests/e2e/edit_*.sh cover them.
#include "tests/support.h"

#include "app/dialogs.h"
#include "app/document.h"
#include "app/edit_commands.h"
#include "app/editor_window.h"

#include <FL/Fl_Text_Buffer.H>
#include <FL/Fl_Text_Editor.H>
#include <string.h>

namespace {

// Compares equal only when all three fields are zero, so expecting it also demands that no stale
// start and end are left behind.
constexpr Selection nothing{0, 0, 0};
// The end is exclusive: range(0, 2) covers the bytes at 0 and 1.
constexpr Selection range(int start, int end) { return {1, start, end}; }

// One view on text, its insert position at start.
EditorWindow *view_on(const std::string &text, int start) {
  set_document(text);
  EditorWindow *view = open_view();
  view->text_editor->insert_position(start);
  return view;
}

using FindCommands = EditorTest;

// In "aaaa" the string "aa" occurs at 0, 1 and 2. Each search resumes at the insert position,
// which a hit leaves at its end, so after 0..2 the next hit is 2..4 and the one at 1 is passed
// over.
TEST_F(FindCommands, WalksThroughOverlappingOccurrencesWithoutRepeatingOne) {
  EditorWindow *view = view_on("aaaa", 0);
  script.inputs = {std::string("aa")};
  find_cb(nullptr, view);
  EXPECT_EQ(selection(), range(0, 2));
  EXPECT_EQ(view->text_editor->insert_position(), 2);

  // No scripted input is left here; the string has to come from the view's search_text, and the
  // single label checked at the end confirms that nothing asked again.
  find2_cb(nullptr, view);
  EXPECT_EQ(selection(), range(2, 4));
  EXPECT_EQ(view->text_editor->insert_position(), 4);

  // The insert position is now 4, the end of the text. The search does not wrap round to the hit
  // at 0.
  find2_cb(nullptr, view);
  EXPECT_EQ(script.alerts, std::vector<std::string>{"No occurrences of 'aa' found!"});
  EXPECT_EQ(selection(), range(2, 4)) << "a failed search left the selection alone";
  EXPECT_EQ(view->text_editor->insert_position(), 4);
  EXPECT_EQ(script.input_labels, std::vector<std::string>{"Search String:"});
}

TEST_F(FindCommands, FindAgainInAViewThatNeverSearchedAsksFirst) {
  EditorWindow *view = view_on("int main() {}\n", 0);
  // Upper case against the text's "main": the match ignores case, while search_text keeps the
  // entry as typed.
  script.inputs = {std::string("MAIN")};
  find2_cb(nullptr, view);
  EXPECT_EQ(script.input_labels, std::vector<std::string>{"Search String:"});
  EXPECT_STREQ(view->search_text, "MAIN");
  EXPECT_EQ(selection(), range(4, 8));
  EXPECT_EQ(view->text_editor->insert_position(), 8);
}

TEST_F(FindCommands, EmptyEntryAsksAgainAndCancelChangesNothing) {
  EditorWindow *view = view_on("int main;\n", 3);
  textbuf->select(0, 3);
  // An empty string is a confirmed but empty entry and asks again; nullopt is Cancel and ends the
  // loop, hence three prompts.
  script.inputs = {std::string(""), std::string(""), std::nullopt};
  find2_cb(nullptr, view);
  EXPECT_EQ(script.input_labels.size(), 3u);
  EXPECT_EQ(script.alerts, std::vector<std::string>{});
  EXPECT_EQ(selection(), range(0, 3));
  EXPECT_EQ(view->text_editor->insert_position(), 3);
  EXPECT_STREQ(view->search_text, "");
}

TEST_F(FindCommands, CancelKeepsTheLastSearchString) {
  EditorWindow *view = view_on("main main", 0);
  // Stands in for an earlier search by filling the view's own buffer directly.
  strcpy(view->search_text, "main");
  script.inputs = {std::nullopt};
  find_cb(nullptr, view);
  EXPECT_STREQ(view->search_text, "main");
  // "main" occurs at 0, so a search run in spite of the cancel would show up as range(0, 4).
  EXPECT_EQ(selection(), nothing);
  EXPECT_EQ(view->text_editor->insert_position(), 0);
}

TEST_F(FindCommands, AConfirmedStringIsKeptEvenWhenNotFound) {
  EditorWindow *view = view_on("int x;\n", 0);
  // The old string does occur in the text, so searching for it by mistake would select 0..3 and
  // raise no alert.
  strcpy(view->search_text, "int");
  script.inputs = {std::string("float")};
  find_cb(nullptr, view);
  EXPECT_STREQ(view->search_text, "float");
  EXPECT_EQ(script.alerts, std::vector<std::string>{"No occurrences of 'float' found!"});
}

TEST_F(FindCommands, SelectsTheHitInEveryViewAndMovesOnlyTheSearchingView) {
  EditorWindow *first = view_on("one two one two\n", 0);
  EditorWindow *second = open_view();
  second->text_editor->insert_position(1);
  script.inputs = {std::string("TWO")};
  find_cb(nullptr, second);
  EXPECT_EQ(selection(), range(4, 7));
  EXPECT_EQ(second->text_editor->insert_position(), 7);
  EXPECT_EQ(first->text_editor->insert_position(), 0);
  // The selection is the document's, so both views draw the same highlight.
  EXPECT_EQ(first->text_editor->buffer(), second->text_editor->buffer());
  EXPECT_STREQ(first->search_text, "") << "the search string is the view's own";
}

// The search includes the character at its starting point: "y" is at 4, exactly where the cursor
// stands.
TEST_F(FindCommands, FindsAnOccurrenceRightAtTheInsertPosition) {
  EditorWindow *view = view_on("x = y;", 4);
  script.inputs = {std::string("y")};
  find_cb(nullptr, view);
  EXPECT_EQ(selection(), range(4, 5));
}

TEST_F(FindCommands, ShowsTheSearchStringLiterallyInTheAlert) {
  EditorWindow *view = view_on("printf(\"%d\");\n", 0);
  // If the string were itself used as a printf format, these would be read as conversions, and %n
  // would even write to memory.
  script.inputs = {std::string("%s%n%x")};
  find_cb(nullptr, view);
  EXPECT_EQ(script.alerts, std::vector<std::string>{"No occurrences of '%s%n%x' found!"});
}

TEST_F(FindCommands, StoresAndFindsA255CharacterString) {
  std::string key(255, 'k');
  EditorWindow *view = view_on("ab" + key + "\n", 0);
  script.inputs = {key};
  find_cb(nullptr, view);
  EXPECT_EQ(std::string(view->search_text), key);
  // The key starts after "ab", at 2, and ends at 2 + 255 = 257.
  EXPECT_EQ(selection(), range(2, 257));
  EXPECT_EQ(view->text_editor->insert_position(), 257);
}

TEST_F(FindCommands, RefusesALongerStringAndOffersItAgainToShorten) {
  std::string key(255, 'k');
  EditorWindow *view = view_on("ab" + key + "\n", 0);
  // "ab" occurs at 0, so a search that fell back to the old string would select 0..2 instead of
  // 2..257.
  strcpy(view->search_text, "ab");
  // Records each preset, then answers from the script as usual.
  static std::vector<std::string> presets;
  // Static, like presets, so that the lambda can use both without capturing anything.
  static DialogHooks scripted;
  // Statics outlive the test body, so a repeated run in the same process would otherwise begin
  // with old entries.
  presets.clear();
  // The copy must be taken before input is replaced, or the lambda would end up calling itself.
  scripted = dialog_hooks;
  dialog_hooks.input = [](const char *label, const char *preset) {
    presets.push_back(preset);
    return scripted.input(label, preset);
  };
  // 256 characters, one over the limit, and then the 255 that just fit.
  script.inputs = {key + "k", key};
  find_cb(nullptr, view);
  EXPECT_EQ(presets, (std::vector<std::string>{"ab", key + "k"}));
  EXPECT_EQ(script.alerts,
            std::vector<std::string>{"The search string is too long: at most 255 characters."});
  EXPECT_EQ(script.input_labels.size(), 2u);
  EXPECT_EQ(std::string(view->search_text), key);
  EXPECT_EQ(selection(), range(2, 257));
}

TEST_F(FindCommands, ARefusedStringThenCancelKeepsTheOldOne) {
  EditorWindow *view = view_on("abc", 0);
  strcpy(view->search_text, "b");
  script.inputs = {std::string(1000, 'z'), std::nullopt};
  find_cb(nullptr, view);
  EXPECT_STREQ(view->search_text, "b");
  EXPECT_EQ(selection(), nothing);
}

using DeleteCommand = EditorTest;

TEST_F(DeleteCommand, RemovesTheSelectionAndMarksTheDocument) {
  EditorWindow *view = view_on("int x;\n", 0);
  // The range 3..5 is the space and the "x".
  textbuf->select(3, 5);
  delete_cb(nullptr, view);
  EXPECT_EQ(document_text(), "int;\n");
  EXPECT_EQ(selection(), nothing);
  EXPECT_EQ(changed, 1);
}

TEST_F(DeleteCommand, DoesNothingWithoutASelection) {
  // The cursor stands inside the text, so a delete that fell back to the character beside it would
  // be noticed.
  EditorWindow *view = view_on("int x;\n", 2);
  delete_cb(nullptr, view);
  EXPECT_EQ(document_text(), "int x;\n");
  EXPECT_EQ(changed, 0);
  EXPECT_EQ(view->text_editor->insert_position(), 2);
}

} // namespace
