// Views on the one document: how each is built and registered on textbuf, the
// count of open views, the shared title, the menu table and its per-view
// copies, and the ends of the process.
#include "tests/support.h"

#include "app/document.h"
#include "app/edit_commands.h"
#include "app/editor_window.h"
#include "app/menu.h"
#include "app/replace.h"
#include "app/views.h"
#include "styling/style_buffer.h"
#include "text/layout_hold.h"
#include "text/text_drawing.h"
#include "text/toolkit_members.h"

#include <FL/Fl.H>
#include <FL/Fl_Menu_Bar.H>
#include <FL/Fl_Text_Buffer.H>
#include <FL/Fl_Text_Editor.H>
#include <FL/x.H>
#include <algorithm>
#include <string.h>

namespace {

struct Registration {
  Fl_Text_Modify_Cb proc;
  void *arg;
  bool operator==(const Registration &o) const { return proc == o.proc && arg == o.arg; }
};

// textbuf's modify callbacks in the order the buffer calls them.
std::vector<Registration> registrations() {
  std::vector<Registration> list;
  for (int i = 0; i < textbuf->*BufferMembers::modify_count; i++)
    list.push_back(
        {(textbuf->*BufferMembers::modify_procs)[i], (textbuf->*BufferMembers::modify_args)[i]});
  return list;
}

// What one view registers, in the order of the calls: changed_cb first, then
// the style upkeep, then the editor's own redraw.
std::vector<Registration> view_registrations(EditorWindow *view) {
  void *editor = static_cast<Fl_Text_Display *>(view->text_editor);
  return {{changed_cb, view}, {style_update, editor}, {DisplayMembers::redraw_cb, editor}};
}

// The expected list for views opened in the given order: the newest served first.
std::vector<Registration> expected_registrations(const std::vector<EditorWindow *> &views) {
  std::vector<Registration> list;
  for (auto v = views.rbegin(); v != views.rend(); ++v) {
    std::vector<Registration> own = view_registrations(*v);
    list.insert(list.end(), own.begin(), own.end());
  }
  return list;
}

bool is_shown_window(const Fl_Window *window) {
  for (Fl_Window *w = Fl::first_window(); w; w = Fl::next_window(w))
    if (w == window) return true;
  return false;
}

void expect_every_label_is_the_title(const std::string &expected) {
  EXPECT_EQ(title, expected);
  for (EditorWindow *view : open_views())
    EXPECT_EQ(static_cast<const void *>(view->label()), static_cast<const void *>(title))
        << "a view's label is the shared title itself, not a copy";
}

using ViewTest = EditorTest;

TEST_F(ViewTest, EachViewRegistersItsThreeCallbacksNewestViewFirst) {
  EditorWindow *a = open_view();
  EXPECT_EQ(registrations(), expected_registrations({a}));
  EditorWindow *b = open_view();
  EditorWindow *c = open_view();
  EXPECT_EQ(registrations(), expected_registrations({a, b, c}));

  close_view(b);
  EXPECT_EQ(registrations(), expected_registrations({a, c})) << "all three of b's are gone";
  close_view(c);
  EXPECT_EQ(registrations(), expected_registrations({a}));
}

TEST_F(ViewTest, NumWindowsCountsTheOpenViews) {
  EXPECT_EQ(num_windows, 0);
  EditorWindow *a = open_view();
  EditorWindow *b = open_view();
  EXPECT_EQ(num_windows, 2);
  close_view(a);
  EXPECT_EQ(num_windows, 1);
  EditorWindow *c = open_view();
  EditorWindow *d = open_view();
  EXPECT_EQ(num_windows, 3);
  close_view(d);
  close_view(b);
  EXPECT_EQ(num_windows, 1);
  EXPECT_EQ(open_views(), std::vector<EditorWindow *>{c});
  EXPECT_EQ(static_cast<int>(registrations().size()), 3 * num_windows);
}

TEST_F(ViewTest, AViewIsBuiltAsTheLayoutSays) {
  EditorWindow *view = open_view();
  EXPECT_EQ(Fl_Group::current(), nullptr) << "no group left open for new widgets";
  EXPECT_EQ(view->w(), 660);
  EXPECT_EQ(view->h(), 400);
  EXPECT_FALSE(view->shown()) << "new_view does not show the view";
  ASSERT_EQ(view->children(), 2);
  Fl_Menu_Bar *menu = dynamic_cast<Fl_Menu_Bar *>(view->child(0));
  ASSERT_NE(menu, nullptr) << "the menu bar is the first child";
  EXPECT_EQ(menu->x(), 0);
  EXPECT_EQ(menu->y(), 0);
  EXPECT_EQ(menu->w(), 660);
  EXPECT_EQ(menu->h(), 30);
  ASSERT_EQ(view->child(1), view->text_editor) << "the text editor is the second child";
  EXPECT_EQ(view->text_editor->x(), 0);
  EXPECT_EQ(view->text_editor->y(), 30);
  EXPECT_EQ(view->text_editor->w(), 660);
  EXPECT_EQ(view->text_editor->h(), 370);
  EXPECT_EQ(view->text_editor->buffer(), textbuf);
  EXPECT_EQ(view->text_editor->textfont(), FL_COURIER);
  EXPECT_EQ(view->resizable(), view->text_editor);
  EXPECT_EQ(view->callback(), close_cb) << "the frame's close button and Escape close the view";
  EXPECT_EQ(view->user_data(), view);
  EXPECT_STREQ(view->search_text, "");
  ASSERT_NE(view->repl_window, nullptr);
  EXPECT_EQ(view->repl_window->parent(), nullptr) << "the replace dialog is a window of its own";
  EXPECT_FALSE(view->repl_window->shown());
}

TEST_F(ViewTest, TheFieldsOfAViewAreInTheirOrder) {
  EditorWindow *view = open_view();
  const void *fields[] = {&view->repl_window,      &view->repl_find_input,
                          &view->repl_with_input,  &view->repl_all_button,
                          &view->repl_next_button, &view->repl_cancel_button,
                          &view->text_editor,      &view->search_text};
  for (size_t i = 1; i < sizeof fields / sizeof fields[0]; i++)
    EXPECT_LT(fields[i - 1], fields[i]) << "field " << i + 1;
  EXPECT_EQ(sizeof view->search_text, 256u);
}

TEST_F(ViewTest, TheConstructorLeavesNoGroupOpen) {
  EditorWindow *window = new EditorWindow(100, 50, "probe");
  EXPECT_EQ(Fl_Group::current(), nullptr);
  EXPECT_EQ(window->text_editor, nullptr);
  EXPECT_EQ(window->children(), 0);
  delete window;
}

TEST_F(ViewTest, AChangeInOneViewRetitlesEveryView) {
  EditorWindow *a = open_view();
  EditorWindow *b = open_view();
  open_view();
  expect_every_label_is_the_title("Untitled");
  b->text_editor->insert("int x;");
  expect_every_label_is_the_title("Untitled (modified)");
  EXPECT_EQ(changed, 1);

  std::string path = temp_path("views.c");
  save_file(path.c_str());
  expect_every_label_is_the_title("views.c");
  a->text_editor->insert_position(0);
  a->text_editor->insert("/");
  expect_every_label_is_the_title("views.c (modified)");
  EXPECT_EQ(document_text(), "/int x;");
}

// The title the X server holds for a shown window.
std::string server_title(Fl_Window *window) {
  char *name = nullptr;
  XFetchName(fl_display, fl_xid(window), &name);
  std::string text = name ? name : "";
  if (name) XFree(name);
  return text;
}

TEST_F(ViewTest, ShownViewsCarryTheNewTitleOnTheServer) {
  EditorWindow *a = open_view();
  EditorWindow *b = open_view();
  EditorWindow *hidden = open_view();
  a->show();
  b->show();
  EXPECT_EQ(server_title(a), "Untitled");
  b->text_editor->insert("x");
  EXPECT_EQ(server_title(a), "Untitled (modified)");
  EXPECT_EQ(server_title(b), "Untitled (modified)");
  save_file(temp_path("shown.c").c_str());
  EXPECT_EQ(server_title(a), "shown.c");
  EXPECT_EQ(server_title(b), "shown.c");
  hidden->show();
  EXPECT_EQ(server_title(hidden), "shown.c") << "a view shown later gets the current title";
}

TEST_F(ViewTest, NewViewWhileModifiedShowsTheSameTitleAndKeepsTheMark) {
  open_view();
  textbuf->insert(0, "abc");
  strcpy(title, "stale");
  EditorWindow *b = open_view();
  expect_every_label_is_the_title("Untitled (modified)");
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(b->text_editor->buffer(), textbuf);
}

TEST_F(ViewTest, ViewCommandShowsANewViewOnTheDocument) {
  open_view()->show();
  textbuf->insert(0, "shared");
  view_cb(nullptr, nullptr);
  EditorWindow *shown = dynamic_cast<EditorWindow *>(Fl::first_window());
  ASSERT_NE(shown, nullptr);
  ASSERT_EQ(std::count(open_views().begin(), open_views().end(), shown), 0) << "a new window";
  open_views().push_back(shown); // the fixture closes it
  EXPECT_EQ(num_windows, 2);
  EXPECT_TRUE(shown->shown());
  EXPECT_EQ(shown->text_editor->buffer(), textbuf);
  EXPECT_STREQ(shown->search_text, "");
  EXPECT_FALSE(shown->repl_window->shown());
  expect_every_label_is_the_title("Untitled (modified)");
}

TEST_F(ViewTest, ClosingOneOfSeveralViewsAsksNothingAndLeavesTheRest) {
  EditorWindow *a = open_view();
  EditorWindow *b = open_view();
  a->show();
  b->show();
  b->repl_window->show();
  Fl_Window *dialog = b->repl_window;
  textbuf->insert(0, "unsaved");
  close_view(b); // the script holds no answer: a question would fail the test
  EXPECT_TRUE(script.questions.empty());
  EXPECT_FALSE(is_shown_window(dialog)) << "the replace dialog went with its view";
  EXPECT_TRUE(a->shown());
  EXPECT_EQ(changed, 1);
  a->text_editor->insert("!");
  expect_every_label_is_the_title("Untitled (modified)");
  EXPECT_EQ(document_text(), "!unsaved");
}

// --- The menu ---

struct MenuRecord {
  const char *label;
  int shortcut;
  int flags;
  Fl_Callback *callback;
};

// Keep in the order of the menu table; one row per record.
const MenuRecord expected_menu[MENU_RECORDS] = {
    // label  shortcut  flags  callback
    {"&File", 0, FL_SUBMENU, nullptr},
    {"&New File", 0, 0, new_cb},
    {"&Open File...", FL_CTRL + 'o', 0, open_cb},
    {"&Insert File...", FL_CTRL + 'i', FL_MENU_DIVIDER, insert_cb},
    {"&Save File", FL_CTRL + 's', 0, static_cast<Fl_Callback *>(save_cb)},
    {"Save File &As...", FL_CTRL + FL_SHIFT + 's', FL_MENU_DIVIDER,
     static_cast<Fl_Callback *>(saveas_cb)},
    {"New &View", FL_ALT + 'v', 0, view_cb},
    {"&Close View", FL_CTRL + 'w', FL_MENU_DIVIDER, close_cb},
    {"E&xit", FL_CTRL + 'q', 0, quit_cb},
    {nullptr, 0, 0, nullptr},
    {"&Edit", 0, FL_SUBMENU, nullptr},
    {"Cu&t", FL_CTRL + 'x', 0, cut_cb},
    {"&Copy", FL_CTRL + 'c', 0, copy_cb},
    {"&Paste", FL_CTRL + 'v', 0, paste_cb},
    {"&Delete", 0, 0, delete_cb},
    {nullptr, 0, 0, nullptr},
    {"&Search", 0, FL_SUBMENU, nullptr},
    {"&Find...", FL_CTRL + 'f', 0, find_cb},
    {"F&ind Again", FL_CTRL + 'g', 0, find2_cb},
    {"&Replace...", FL_CTRL + 'r', 0, replace_cb},
    {"Re&place Again", FL_CTRL + 't', 0, replace2_cb},
    {nullptr, 0, 0, nullptr},
    {nullptr, 0, 0, nullptr},
};

TEST(MenuTable, HoldsTheTwentyThreeRecords) {
  ASSERT_EQ(sizeof menuitems / sizeof menuitems[0], 23u);
  for (int i = 0; i < MENU_RECORDS; i++) {
    const MenuRecord &want = expected_menu[i];
    const Fl_Menu_Item &got = menuitems[i];
    SCOPED_TRACE("record " + std::to_string(i + 1) + " " + (want.label ? want.label : "(end)"));
    if (want.label)
      EXPECT_STREQ(got.text, want.label);
    else
      EXPECT_EQ(got.text, nullptr);
    EXPECT_EQ(got.shortcut_, want.shortcut);
    EXPECT_EQ(got.flags, want.flags);
    EXPECT_EQ(got.callback_, want.callback);
    EXPECT_EQ(got.user_data_, nullptr);
    EXPECT_EQ(got.labeltype_, 0);
    EXPECT_EQ(got.labelfont_, 0);
    EXPECT_EQ(got.labelsize_, 0);
    EXPECT_EQ(got.labelcolor_, 0u);
  }
}

TEST_F(ViewTest, EachViewsMenuIsItsOwnCopyDeliveringThatView) {
  EditorWindow *a = open_view();
  EditorWindow *b = open_view();
  const Fl_Menu_Item *items_a = static_cast<Fl_Menu_Bar *>(a->child(0))->menu();
  const Fl_Menu_Item *items_b = static_cast<Fl_Menu_Bar *>(b->child(0))->menu();
  EXPECT_NE(items_a, menuitems);
  EXPECT_NE(items_a, items_b);
  for (EditorWindow *view : {a, b}) {
    const Fl_Menu_Item *items = view == a ? items_a : items_b;
    for (int i = 0; i < MENU_RECORDS; i++) {
      SCOPED_TRACE("record " + std::to_string(i + 1));
      const char *want = menuitems[i].text;
      if (want)
        EXPECT_STREQ(items[i].text, want);
      else
        EXPECT_EQ(items[i].text, nullptr);
      EXPECT_EQ(items[i].shortcut_, menuitems[i].shortcut_);
      EXPECT_EQ(items[i].flags, menuitems[i].flags);
      EXPECT_EQ(items[i].callback_, menuitems[i].callback_);
      EXPECT_EQ(items[i].user_data_, menuitems[i].callback_ ? view : nullptr);
    }
  }
}

TEST_F(ViewTest, CommandsActOnTheViewWhoseMenuDeliveredThem) {
  EditorWindow *a = open_view();
  EditorWindow *b = open_view();
  set_document("AB");
  a->text_editor->insert_position(0);
  b->text_editor->insert_position(2);
  std::string path = write_temp_file("piece.h", "xy");
  script.files = {path};
  Fl_Menu_Bar *menu_b = static_cast<Fl_Menu_Bar *>(b->child(0));
  menu_b->picked(menu_b->find_item(insert_cb));
  EXPECT_EQ(document_text(), "ABxy") << "inserted at b's cursor";

  menu_b->picked(menu_b->find_item(close_cb));
  open_views().erase(std::find(open_views().begin(), open_views().end(), b));
  Fl::do_widget_deletion();
  EXPECT_EQ(num_windows, 1);
  EXPECT_EQ(registrations(), expected_registrations({a}));
}

// --- The ends of the process ---

class EndTest : public EditorTest {
protected:
  void SetUp() override {
    // A fresh process for each death test: the views hold an X connection.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EditorTest::SetUp();
  }
};

TEST_F(EndTest, ClosingTheLastUnmodifiedViewEndsAtOnce) {
  EditorWindow *view = open_view();
  EXPECT_EXIT(close_cb(nullptr, view), ::testing::ExitedWithCode(0), "");
}

TEST_F(EndTest, ClosingTheLastModifiedViewEndsAfterDiscard) {
  EditorWindow *view = open_view();
  textbuf->insert(0, "x");
  script.choices = {2};
  EXPECT_EXIT(close_cb(nullptr, view), ::testing::ExitedWithCode(0), "");
  script.choices.clear(); // answered in the child
}

TEST_F(EndTest, ClosingTheLastModifiedViewEndsAfterASaveThatWorked) {
  EditorWindow *view = open_view();
  textbuf->insert(0, "x");
  script.choices = {1};
  script.files = {temp_path("last.c")};
  EXPECT_EXIT(close_cb(nullptr, view), ::testing::ExitedWithCode(0), "");
  script.files.clear(); // answered in the child
  script.choices.clear();
}

TEST_F(EndTest, ExitWithSeveralViewsAsksOnceThenEnds) {
  open_view();
  EditorWindow *b = open_view();
  open_view();
  textbuf->insert(0, "x");
  script.choices = {2}; // a second question would get Cancel and the process would stay
  EXPECT_EXIT(quit_cb(nullptr, b), ::testing::ExitedWithCode(0), "");
  script.choices.clear();
}

TEST_F(EndTest, ExitWithoutUnsavedChangesEndsAtOnce) {
  open_view();
  open_view();
  EXPECT_EXIT(quit_cb(nullptr, nullptr), ::testing::ExitedWithCode(0), "");
}

// Cancel, or a save that did not happen, keeps the last view open and the
// document as it was.
TEST_F(EndTest, TheLastViewStaysWhenTheQuestionIsNotAnsweredWithGoOn) {
  struct Row {
    const char *what;
    int answer;
    std::optional<std::string> chosen;
    void (*command)(Fl_Widget *, void *);
  } rows[] = {
      {"Close View, Cancel", 0, std::nullopt, close_cb},
      {"Close View, Save with the chooser cancelled", 1, std::nullopt, close_cb},
      {"Close View, Save to a full device", 1, std::string("/dev/full"), close_cb},
      {"Exit, Cancel", 0, std::nullopt, quit_cb},
      {"Exit, Save to a full device", 1, std::string("/dev/full"), quit_cb},
  };
  EditorWindow *view = open_view();
  view->show();
  for (const Row &row : rows) {
    SCOPED_TRACE(row.what);
    set_document("text");
    textbuf->insert(4, "!");
    script = DialogScript();
    script.choices = {row.answer};
    if (row.answer == 1) script.files = {row.chosen};
    row.command(nullptr, view);
    EXPECT_EQ(script.questions.size(), 1u);
    EXPECT_EQ(num_windows, 1);
    EXPECT_TRUE(view->shown());
    EXPECT_EQ(document_text(), "text!");
    EXPECT_EQ(changed, 1);
    EXPECT_STREQ(title, "Untitled (modified)");
  }
}

} // namespace

namespace {

// --- A load lays each view out once, and ends where a layout per piece would ---

// What a user sees of one scroll bar.
struct Bar {
  bool shown;
  int value;
  double maximum;
  bool operator==(const Bar &o) const {
    return shown == o.shown && value == o.value && maximum == o.maximum;
  }
};

// Where an editor stands in the text: what a user sees of its scrolling and
// what a command reads of its cursor.
struct Placement {
  int top_line;
  int horizontal_offset;
  int insert_position;
  Bar vertical, horizontal;
  bool operator==(const Placement &o) const {
    return top_line == o.top_line && horizontal_offset == o.horizontal_offset &&
           insert_position == o.insert_position && vertical == o.vertical &&
           horizontal == o.horizontal;
  }
};

std::ostream &operator<<(std::ostream &out, const Bar &b) {
  return out << (b.shown ? "shown" : "hidden") << " at " << b.value << " of " << b.maximum;
}

std::ostream &operator<<(std::ostream &out, const Placement &p) {
  return out << "top line " << p.top_line << ", offset " << p.horizontal_offset << ", cursor "
             << p.insert_position << ", vertical bar " << p.vertical << ", horizontal bar "
             << p.horizontal;
}

Bar bar_of(const Fl_Scrollbar *bar) { return {bar->visible() != 0, bar->value(), bar->maximum()}; }

Placement placement_of(const Fl_Text_Editor *editor) {
  return {editor->*DisplayMembers::top_line, editor->*DisplayMembers::horizontal_offset,
          editor->insert_position(), bar_of(editor->*DisplayMembers::vertical_bar),
          bar_of(editor->*DisplayMembers::horizontal_bar)};
}

// changed_cb's scroll for the reference editor: while a file loads, every
// notification without a deletion brings the cursor into view.
void follow_cursor_while_loading(int, int, int deleted, int, const char *, void *editor) {
  if (loading && !deleted) static_cast<Fl_Text_Editor *>(editor)->show_insert_position();
}

// Counts the notifications of a load that found the view's layout held.
int held_while_loading;
void count_held(int, int, int, int, const char *, void *editor) {
  if (loading && static_cast<ViewEditor *>(editor)->layout_held) held_while_loading++;
}

// The file's several pieces: plain C lines, or a few lines around one line
// longer than two pieces, near enough to the top to be seen.
std::string c_lines(size_t size) {
  std::string text;
  while (text.size() < size)
    text += "static int value_" + std::to_string(text.size()) + " = 0; /* note */\n";
  return text;
}

std::string one_long_line() {
  std::string line = "const char *long_line = \"";
  while (line.size() < 300 * 1000)
    line += "abcdefghij ";
  return c_lines(80) + line + "\";\n" + c_lines(4000);
}

enum class Cursor { top, middle, end };

struct HoldCase {
  const char *name;
  bool long_line; // the file holds one line of 300 KB; otherwise 600 KB of short lines
  bool open;      // Open; otherwise Insert at the view's cursor
  Cursor cursor;  // where the view's cursor and scroll stand before the load
};

std::ostream &operator<<(std::ostream &out, const HoldCase &c) { return out << c.name; }

// A shown view beside a plain toolkit editor in a window of its own, on the
// same text with the same size, font and styling, registered on textbuf as a
// view's editor is. The plain editor is never held: it lays itself out after
// every piece of a load, which is what the held view must end up agreeing with.
class LayoutHoldTest : public EditorTest, public ::testing::WithParamInterface<HoldCase> {
protected:
  void SetUp() override {
    EditorTest::SetUp();
    // As main does: the long line's width would not fit Xft's 16 bits otherwise.
    text_drawing_install();
    set_document(c_lines(250 * 1000));
    view = open_view();
    view->show();
    reference_window = new Fl_Double_Window(660, 400, "reference");
    reference = new Fl_Text_Editor(0, 30, 660, 370);
    reference_window->end();
    reference_window->resizable(reference);
    reference->buffer(textbuf);
    reference->textfont(FL_COURIER);
    style_show(reference);
    style_watch(reference);
    textbuf->add_modify_callback(follow_cursor_while_loading, reference);
    reference_window->show();
    Fl::check();
  }

  void TearDown() override {
    textbuf->remove_modify_callback(follow_cursor_while_loading, reference);
    style_unwatch(reference);
    delete reference_window;
    EditorTest::TearDown();
  }

  // Scrolls both editors so that top_line is their first line, then puts their
  // cursor at pos and brings it into view.
  void place_cursors(int top_line, int pos) {
    for (Fl_Text_Editor *editor : {view->text_editor, reference}) {
      editor->scroll(top_line, 0);
      editor->insert_position(pos);
      editor->show_insert_position();
    }
    Fl::check();
  }

  EditorWindow *view = nullptr;
  Fl_Double_Window *reference_window = nullptr;
  Fl_Text_Editor *reference = nullptr;
};

TEST_P(LayoutHoldTest, TheViewEndsWhereAnEditorLaidOutAfterEveryPieceEnds) {
  const HoldCase &c = GetParam();
  static const std::string lines_path = write_temp_file("lines.c", c_lines(600 * 1000));
  static const std::string long_path = write_temp_file("long_line.c", one_long_line());
  // In the middle the cursor stands a few lines below the top, so that the
  // first lines of the file inserted there are seen.
  const int middle = textbuf->line_start(textbuf->length() / 2);
  const int middle_line = textbuf->count_lines(0, middle) + 1;
  const struct {
    int top_line, pos;
  } placed[] = {{1, 0}, {middle_line - 5, middle}, {middle_line, textbuf->length()}};
  const int at = static_cast<int>(c.cursor);
  place_cursors(placed[at].top_line, placed[at].pos);
  ASSERT_EQ(placement_of(view->text_editor), placement_of(reference)) << "before the load";
  if (c.cursor == Cursor::middle) {
    ASSERT_GT(placement_of(reference).top_line, 1) << "the view is scrolled";
  }

  const std::string &path = c.long_line ? long_path : lines_path;
  held_while_loading = 0;
  textbuf->add_modify_callback(count_held, view->text_editor);
  load_file(path.c_str(), c.open ? -1 : view->text_editor->insert_position());
  textbuf->remove_modify_callback(count_held, view->text_editor);
  ASSERT_TRUE(script.alerts.empty());
  EXPECT_GE(held_while_loading, 2) << "the view was held while the pieces came in";
  EXPECT_EQ(placement_of(view->text_editor), placement_of(reference)) << "as load_file returns";
  Fl::check();
  EXPECT_EQ(placement_of(view->text_editor), placement_of(reference)) << "once drawn";
}

INSTANTIATE_TEST_SUITE_P(
    Loads, LayoutHoldTest,
    ::testing::Values(HoldCase{"OpenLinesAtTheTop", false, true, Cursor::top},
                      HoldCase{"OpenLongLineAtTheTop", true, true, Cursor::top},
                      HoldCase{"InsertLinesAtTheTop", false, false, Cursor::top},
                      HoldCase{"InsertLongLineAtTheTop", true, false, Cursor::top},
                      HoldCase{"OpenLinesFromTheMiddle", false, true, Cursor::middle},
                      HoldCase{"InsertLinesInTheMiddle", false, false, Cursor::middle},
                      HoldCase{"InsertLongLineInTheMiddle", true, false, Cursor::middle},
                      HoldCase{"OpenLinesFromTheEnd", false, true, Cursor::end},
                      HoldCase{"OpenLongLineFromTheEnd", true, true, Cursor::end},
                      HoldCase{"InsertLinesAtTheEnd", false, false, Cursor::end},
                      HoldCase{"InsertLongLineAtTheEnd", true, false, Cursor::end}),
    [](const ::testing::TestParamInfo<HoldCase> &info) { return std::string(info.param.name); });

} // namespace
