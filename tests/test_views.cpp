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
#include "text/view_editor.h"
#include "text/long_lines.h"
#include "text/text_drawing.h"
#include "text/toolkit_members.h"

#include <FL/Fl.H>
#include <FL/Fl_Menu_Bar.H>
#include <FL/Fl_Text_Buffer.H>
#include <FL/Fl_Text_Editor.H>
#include <FL/x.H>
#include <algorithm>
#include <iterator>
#include <map>
#include <string.h>

namespace {

// The callbacks on textbuf: one of each kind, whatever the views.
void expect_one_callback_of_each_kind(const char *when) {
  EXPECT_EQ(textbuf->*BufferMembers::modify_count, 1) << when;
  EXPECT_EQ(textbuf->*BufferMembers::predelete_count, 1) << when;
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

TEST_F(ViewTest, ViewsComeAndGoWithoutRegisteringOnTheText) {
  expect_one_callback_of_each_kind("before any view");
  EditorWindow *a = open_view();
  EditorWindow *b = open_view();
  EditorWindow *c = open_view();
  expect_one_callback_of_each_kind("three views");
  close_view(b);
  expect_one_callback_of_each_kind("b closed");
  // The views left still follow the text, the one closed no longer does.
  textbuf->insert(0, "int x;\n");
  EXPECT_EQ(title, std::string("Untitled (modified)"));
  for (EditorWindow *view : {a, c})
    EXPECT_EQ(static_cast<int>(view->text_editor->*DisplayMembers::buffer_lines), 1);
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
  expect_one_callback_of_each_kind("three views left");
}

TEST_F(ViewTest, AViewIsAMenuBarOverAnEditorOnTheDocumentThatTakesEveryResize) {
  EditorWindow *view = open_view();
  EXPECT_EQ(Fl_Group::current(), nullptr) << "no group left open for new widgets";
  EXPECT_FALSE(view->shown()) << "new_view does not show the view";
  ASSERT_EQ(view->children(), 2);
  Fl_Menu_Bar *menu = dynamic_cast<Fl_Menu_Bar *>(view->child(0));
  ASSERT_NE(menu, nullptr) << "the menu bar is the first child";
  Fl_Text_Editor *editor = view->text_editor;
  ASSERT_EQ(view->child(1), editor) << "the text editor is the second child";
  const int menu_height = menu->h();
  EXPECT_GT(menu_height, 0);
  for (int grow : {0, 240}) {
    SCOPED_TRACE("window grown by " + std::to_string(grow));
    view->size(view->w() + grow, view->h() + grow);
    EXPECT_EQ(menu->x(), 0);
    EXPECT_EQ(menu->y(), 0);
    EXPECT_EQ(menu->w(), view->w()) << "the menu bar spans the window";
    EXPECT_EQ(menu->h(), menu_height) << "only the editor grows downwards";
    EXPECT_EQ(editor->x(), 0);
    EXPECT_EQ(editor->y(), menu_height) << "the editor starts under the menu bar";
    EXPECT_EQ(editor->w(), view->w());
    EXPECT_EQ(editor->y() + editor->h(), view->h()) << "and fills the rest";
  }
  EXPECT_EQ(editor->buffer(), textbuf);
  EXPECT_EQ(editor->textfont(), FL_COURIER);
  EXPECT_EQ(view->callback(), close_cb) << "the frame's close button and Escape close the view";
  EXPECT_EQ(view->user_data(), view);
  EXPECT_STREQ(view->search_text, "");
  ASSERT_NE(view->repl_window, nullptr);
  EXPECT_EQ(view->repl_window->parent(), nullptr) << "the replace dialog is a window of its own";
  EXPECT_FALSE(view->repl_window->shown());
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

// Every command of the menu as a user finds it: the item's path, the key that
// picks it (0 for none) and the command it reaches.
struct MenuCommand {
  const char *path;
  int shortcut;
  Fl_Callback *command;
};
const MenuCommand menu_commands[] = {
    // path  shortcut  command
    {"&File/&New File", 0, new_cb},
    {"&File/&Open File...", FL_CTRL + 'o', open_cb},
    {"&File/&Insert File...", FL_CTRL + 'i', insert_cb},
    {"&File/&Save File", FL_CTRL + 's', static_cast<Fl_Callback *>(save_cb)},
    {"&File/Save File &As...", FL_CTRL + FL_SHIFT + 's', static_cast<Fl_Callback *>(saveas_cb)},
    {"&File/New &View", FL_ALT + 'v', view_cb},
    {"&File/&Close View", FL_CTRL + 'w', close_cb},
    {"&File/E&xit", FL_CTRL + 'q', quit_cb},
    {"&Edit/Cu&t", FL_CTRL + 'x', cut_cb},
    {"&Edit/&Copy", FL_CTRL + 'c', copy_cb},
    {"&Edit/&Paste", FL_CTRL + 'v', paste_cb},
    {"&Edit/&Delete", 0, delete_cb},
    {"&Search/&Find...", FL_CTRL + 'f', find_cb},
    {"&Search/F&ind Again", FL_CTRL + 'g', find2_cb},
    {"&Search/&Replace...", FL_CTRL + 'r', replace_cb},
    {"&Search/Re&place Again", FL_CTRL + 't', replace2_cb},
};

// The item and the user data of the last command a menu delivered.
const Fl_Menu_Item *delivered_item;
void *delivered_data;
void record_delivery(Fl_Widget *menu, void *data) {
  delivered_item = static_cast<Fl_Menu_Bar *>(menu)->mvalue();
  delivered_data = data;
}

// Offers the menu bar a key press of shortcut (a key and its modifiers) as the
// toolkit offers a key that no widget took; returns whether it used it.
bool press(Fl_Menu_Bar *menu, int shortcut) {
  static char no_text[] = "";
  Fl::e_keysym = shortcut & FL_KEY_MASK;
  Fl::e_state = shortcut & ~FL_KEY_MASK;
  Fl::e_text = no_text;
  Fl::e_length = 0;
  return menu->handle(FL_SHORTCUT) != 0;
}

// The table's length is fixed by its declaration, so a record left out would
// leave an empty one at its end: the toolkit's own walk of the table must end
// on its last record, through the three menus in order.
TEST(MenuTable, TheToolkitWalksAllTwentyThreeRecordsAsThreeMenus) {
  EXPECT_EQ(menuitems[0].size(), MENU_RECORDS) << "a record missing, or a menu not closed";
  std::vector<std::string> menus;
  for (const Fl_Menu_Item *menu = menuitems; menu->label(); menu = menu->next())
    menus.push_back(menu->label());
  EXPECT_EQ(menus, (std::vector<std::string>{"&File", "&Edit", "&Search"}));
}

// In each of two views, every item picked by its key is the item of its name
// and reaches its command with that view. The commands are recorded in place
// of being run.
TEST_F(ViewTest, EveryItemPickedByItsShortcutReachesItsCommandWithItsView) {
  EditorWindow *views[] = {open_view(), open_view()};
  for (EditorWindow *view : views) {
    SCOPED_TRACE(view == views[0] ? "first view" : "second view");
    view->show(); // a menu bar hears keys only while it is shown
    Fl_Menu_Bar *menu = static_cast<Fl_Menu_Bar *>(view->child(0));
    std::map<const Fl_Menu_Item *, Fl_Callback *> commands;         // what each item would run
    Fl_Menu_Item *items = const_cast<Fl_Menu_Item *>(menu->menu()); // the view's own copy
    for (int i = 0; i < menu->size(); i++)
      if (items[i].callback()) {
        commands[&items[i]] = items[i].callback();
        items[i].callback(record_delivery);
      }
    EXPECT_EQ(commands.size(), std::size(menu_commands)) << "a command missing from the table";
    for (const MenuCommand &row : menu_commands) {
      SCOPED_TRACE(row.path);
      const Fl_Menu_Item *item = menu->find_item(row.path);
      ASSERT_NE(item, nullptr) << "no item of that name";
      delivered_item = nullptr;
      delivered_data = nullptr;
      if (row.shortcut)
        EXPECT_TRUE(press(menu, row.shortcut));
      else
        menu->picked(item);
      EXPECT_EQ(delivered_item, item);
      EXPECT_EQ(commands[delivered_item], row.command);
      EXPECT_EQ(delivered_data, view);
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
  EXPECT_EQ(view_list, std::vector<EditorWindow *>{a});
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

// The held view counts the lines of pieces appended one after another once,
// at the end; changes that break such a run (a deletion across it, an
// insertion inside it, a deletion from it into the text after it) must leave
// the same count and layout as an editor that heard each change.
TEST_P(LayoutHoldTest, ChangesThatBreakARunOfPiecesEndAsHeardOneByOne) {
  const int pos = view->text_editor->insert_position();
  const std::string piece = c_lines(3000);
  loading = 1;
  {
    LayoutHold hold(textbuf);
    textbuf->insert(pos, piece.c_str());
    textbuf->insert(pos + static_cast<int>(piece.size()), piece.c_str());
    textbuf->remove(pos + 3, pos + static_cast<int>(piece.size()) + 5); // across both pieces
    textbuf->insert(pos + static_cast<int>(piece.size()) / 2, "x\ny\n\n");
    textbuf->insert(pos + static_cast<int>(piece.size()) / 2 + 5, piece.c_str());
    const int run_end =
        pos + static_cast<int>(piece.size()) / 2 + 5 + static_cast<int>(piece.size());
    textbuf->remove(run_end - 40, std::min(textbuf->length(), run_end + 700)); // past the run
    textbuf->insert(textbuf->length(), piece.c_str());
  }
  loading = 0;
  textbuf->call_modify_callbacks();
  EXPECT_EQ(placement_of(view->text_editor), placement_of(reference)) << "as the hold ends";
  Fl::check();
  EXPECT_EQ(placement_of(view->text_editor), placement_of(reference)) << "once drawn";
  EXPECT_EQ(view->text_editor->*DisplayMembers::buffer_lines,
            textbuf->count_lines(0, textbuf->length()));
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
    NamedBy<&HoldCase::name>());

} // namespace
