// What every in-process test shares: a scripted stand-in for the dialogs and
// the file chooser, and a fixture that starts each test on an empty, untitled
// document with no views.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

class EditorWindow;

// Answers for the dialogs, taken in order, and a record of what they were shown.
// An answer the script lacks fails the test and counts as Cancel.
struct DialogScript {
  std::deque<int> choices;                       // 0 Cancel, 1 Save, 2 Discard
  std::deque<std::optional<std::string>> inputs; // nullopt: Cancel
  std::deque<std::optional<std::string>> files;  // nullopt: chooser cancelled
  std::vector<std::string> questions;            // every fl_choice question
  std::vector<std::string> input_labels;         // every fl_input label
  std::vector<std::string> alerts;               // every fl_alert text, formatted
  std::vector<std::string> messages;             // every fl_message text, formatted
  std::vector<std::string> chooser_titles;       // every chooser title
  std::vector<std::string> chooser_starts;       // the starting file of each
};
extern DialogScript script;

// Sets textbuf's text without any notification reaching the views' flags:
// the document ends up untitled and unmodified, styled from scratch, with a
// new, empty history.
void set_document(const std::string &text);

// The whole text of textbuf, or of stylebuf.
std::string document_text();
std::string style_text();

// A fresh parse of the whole text, started in 'A'.
std::string fresh_parse(const std::string &text);

// The document's selection, comparable and printable in test failures.
struct Selection {
  int selected, start, end;
  bool operator==(const Selection &o) const {
    return selected == o.selected && (!selected || (start == o.start && end == o.end));
  }
};
Selection selection();
std::ostream &operator<<(std::ostream &out, const Selection &s);

// Opens a view (not shown) that the fixture closes at the end of the test.
EditorWindow *open_view();
// Sets the document to text as set_document does and opens a view on it,
// shown and drawn, its insert position at pos.
EditorWindow *shown_view_on(const std::string &text, int pos);
// Closes a view the way Close View does, without ending the process, and
// deletes it at once.
void close_view(EditorWindow *view);

// Sends one key to the view's editor as the toolkit delivers it from the X
// server: keysym, its text and the modifier state. The view gets the focus.
void press(EditorWindow *view, int keysym, const char *text = "", int state = 0);
// Types text key by key through press; a newline is Return. after_each, when
// given, runs after every key (a test's clock moving on).
void type_keys(EditorWindow *view, const std::string &text, void (*after_each)() = nullptr);
// Every view opened by open_view and not yet closed.
std::vector<EditorWindow *> &open_views();

// Forgets every open view's pending redraw range (nothing is drawn meanwhile),
// and tells whether the view's editor was since asked to redraw all of start
// to end.
void forget_damage();
bool redrawn(EditorWindow *view, int start, int end);

// The pixels (RGB) of the rectangle at x, y of a shown view's window, its
// editor drawn whole into a pixmap of its own: the tests running beside this
// one may put their windows over it on the screen.
std::vector<unsigned char> drawn_pixels(EditorWindow *view, int x, int y, int w, int h);

// A file in a fresh temporary folder of the test; returns its path.
std::string temp_path(const std::string &name);
std::string write_temp_file(const std::string &name, const std::string &bytes);
std::string read_file(const std::string &path);

// The name of a table row's case, for gtest and CTest: its description with
// every byte that is not an ASCII letter or digit made '_'.
std::string case_name(const std::string &description);

// Names each case of a value-parameterized test after one field of its row:
//   INSTANTIATE_TEST_SUITE_P(Cases, Test, ::testing::ValuesIn(rows), NamedBy<&Row::what>());
template <auto field> struct NamedBy {
  template <class Row> std::string operator()(const ::testing::TestParamInfo<Row> &info) const {
    return case_name(info.param.*field);
  }
};

// Starts each test on an empty, untitled, unmodified document, the dialogs
// scripted, no views; closes its views at the end.
class EditorTest : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;
};
