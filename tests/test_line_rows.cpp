// The rows of a view are the lines of the bytes, whatever the bytes: a byte
// that begins no UTF-8 sequence just before a line break (a Latin-1 letter, a
// sequence cut short, a lead byte with too few bytes after it) never joins two
// lines. The oracle is memchr on the text, not the toolkit, whose own stepping
// takes such a byte and the line break after it as one character. And End on
// a line that ends with CR LF always stops before the CR.
#include "tests/support.h"

#include "app/document.h"
#include "app/edit_commands.h"
#include "app/editor_window.h"
#include "app/lines.h"
#include "text/long_lines.h"
#include "text/text_drawing.h"
#include "text/toolkit_members.h"

#include <FL/Enumerations.H>
#include <FL/Fl.H>
#include <FL/Fl_Text_Buffer.H>
#include <FL/Fl_Text_Editor.H>
#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using D = DisplayMembers;

void settle() {
  for (int i = 0; i < 3; i++)
    Fl::check();
}

// The position after the line break that ends the line holding pos, or -1
// when that line ends the text: found in the bytes alone.
int next_line_start(const std::string &text, int pos) {
  const void *newline = memchr(text.data() + pos, '\n', text.size() - pos);
  return newline ? static_cast<int>(static_cast<const char *>(newline) - text.data()) + 1 : -1;
}

// The end of the line holding pos, before a CR that ends it with its LF.
int line_end_before_cr(const std::string &text, int pos) {
  int next = next_line_start(text, pos);
  int end = next < 0 ? static_cast<int>(text.size()) : next - 1;
  return next >= 0 && end > 0 && text[end - 1] == '\r' && end - 1 >= pos ? end - 1 : end;
}

int line_start_of(const std::string &text, int pos) {
  int start = pos;
  while (start > 0 && text[start - 1] != '\n')
    start--;
  return start;
}

// What the view's rows should be, from the bytes: its first row starts its
// top line, and each next row the line after, as long as the text goes on
// (an empty last line after a final line break is a row).
std::string rows_of_bytes(Fl_Text_Editor *editor, const std::string &text) {
  std::ostringstream out;
  int first = editor->*D::first_char;
  int top = 1 + static_cast<int>(std::count(text.begin(), text.begin() + first, '\n'));
  out << "top " << top << " starts";
  int start = line_start_of(text, first);
  for (int row = 0; row < editor->*D::visible_rows; row++) {
    out << " " << start;
    if (start >= 0)
      start = start < static_cast<int>(text.size()) ? next_line_start(text, start) : -1;
  }
  return out.str();
}

// The rows the view shows.
std::string rows_shown(Fl_Text_Editor *editor) {
  std::ostringstream out;
  out << "top " << editor->*D::top_line << " starts";
  for (int row = 0; row < editor->*D::visible_rows; row++)
    out << " " << (editor->*D::line_starts)[row];
  return out.str();
}

// Every kind of byte the toolkit may take for the start of a longer character.
const char *const ODD[] = {
    "\xe7",     "\xe9",         "\xf1",
    "\xc3",     "\xe2\x82",     "\xf0\x9f\x98",
    "\xc0\xaf", "\xe0\x80\xaf", "\xf0\x80\x80\xaf",
    "\x80",     "\xbf",         "\xff",
    "\xfe",     "\xf8",         "\xfc",
    "\xfb\xbf",
};
constexpr int ODD_KINDS = sizeof ODD / sizeof ODD[0];

// A random text of lines, each ending in LF or CR LF, many with an odd byte
// just before their end or in their middle, a few thousands of bytes long.
std::string random_text(std::mt19937 &random, int lines) {
  std::string text;
  for (int i = 0; i < lines; i++) {
    int length = random() % 8 == 0 ? 4100 + random() % 3000 : random() % 40;
    for (int j = 0; j < length; j++) {
      unsigned pick = random() % 32;
      text += pick == 0 ? std::string(ODD[random() % ODD_KINDS]) : std::string(1, 'a' + pick % 26);
    }
    if (random() % 3 != 0) text += ODD[random() % ODD_KINDS];
    text += random() % 4 == 0 ? "\r\n" : "\n";
  }
  if (random() % 2) text += ODD[random() % ODD_KINDS];
  return text;
}

// Checks both views' rows against the bytes.
void expect_rows(const std::vector<EditorWindow *> &views) {
  const std::string text = document_text();
  for (EditorWindow *view : views) {
    SCOPED_TRACE(view == views[0] ? "first view" : "second view");
    ASSERT_EQ(rows_shown(view->text_editor), rows_of_bytes(view->text_editor, text));
  }
}

class LineRows : public EditorTest {};

// Random texts and random edits, the rows checked in two views after each;
// every few steps, End and a letter typed on a line shown lands at its end,
// Down from there goes to the next line, Up and Home back to its start and
// Page Down a page on;
// a press or a drag leaves the cursor on the line of the row under the mouse.
TEST_F(LineRows, RowsAreTheBytesLinesThroughRandomEditsInTwoViews) {
  text_drawing_install();
  std::vector<EditorWindow *> views{open_view(), open_view()};
  for (unsigned seed = 1; seed <= 8; seed++) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    set_document(random_text(random, 60));
    views[0]->resize(0, 0, 660, 400);
    views[1]->resize(0, 0, 400 + random() % 300, 150 + random() % 300);
    for (EditorWindow *view : views)
      view->show();
    settle();
    for (int step = 0; step < 120; step++) {
      SCOPED_TRACE("step " + std::to_string(step));
      const int length = textbuf->length();
      const int pos = static_cast<int>(random() % (length + 1));
      EditorWindow *view = views[random() % 2];
      Fl_Text_Editor *editor = view->text_editor;
      switch (random() % 7) {
      case 0: {
        // An odd byte put just before a line end, or at the text's end.
        const std::string text = document_text();
        int next = next_line_start(text, pos);
        int at = next < 0 ? length : next - 1;
        textbuf->insert(at, ODD[random() % ODD_KINDS]);
        break;
      }
      case 1: {
        const char *pieces[] = {"\n", "\r\n", "x", "int y;\n", "\xe9\n", "\xe2\x82\n\xc3"};
        textbuf->insert(pos, pieces[random() % 6]);
        break;
      }
      case 2:
        textbuf->remove(pos, std::min(length, pos + 1 + static_cast<int>(random() % 6)));
        break;
      case 3:
        editor->insert_position(pos);
        editor->show_insert_position();
        break;
      case 4:
        editor->scroll(1 + random() % 70, 0);
        break;
      case 5: {
        // A press, perhaps a drag to another row, and a release: the cursor
        // ends on the line of the row under the mouse. (A double or triple
        // press there selects a word or a line, the line break with it.)
        auto &area = editor->*D::area;
        const int clicks = random() % 3;
        const bool drags = random() % 2;
        // The line of the row under the mouse, before the event scrolls.
        auto row_line = [&] {
          const int row = (Fl::e_y - area.y) / (editor->*D::row_height);
          return row < editor->*D::visible_rows ? (editor->*D::line_starts)[row] : -1;
        };
        textbuf->unselect();
        Fl::e_clicks = clicks;
        Fl::e_is_click = 1;
        Fl::e_keysym = FL_Button + FL_LEFT_MOUSE;
        Fl::e_state = FL_BUTTON1;
        Fl::e_x = area.x + static_cast<int>(random() % area.w);
        Fl::e_y = area.y + static_cast<int>(random() % area.h);
        int start = row_line();
        editor->handle(FL_PUSH);
        if (drags) {
          Fl::e_is_click = 0;
          Fl::e_x = area.x + static_cast<int>(random() % area.w);
          Fl::e_y = area.y + static_cast<int>(random() % area.h);
          start = row_line();
          editor->handle(FL_DRAG);
        }
        const std::string text = document_text();
        // A drag back from further down selects from the character after
        // the one under the mouse: past the line's end, its line break too.
        const int cursor = editor->insert_position();
        const int after = drags ? next_line_start(text, start) : -1;
        if (start >= 0 && clicks == 0 && cursor != after) {
          EXPECT_EQ(line_start_of(text, cursor), start)
              << (drags ? "a drag to " : "a press at ") << Fl::e_x << "," << Fl::e_y;
        }
        // A double or a triple press picks a word or the line there, its
        // line break perhaps with it, never more.
        const int next = start >= 0 ? next_line_start(text, start) : -1;
        const int line_end = next < 0 ? length : next;
        int from, to;
        if (start >= 0 && clicks > 0 && !drags && textbuf->selection_position(&from, &to)) {
          EXPECT_TRUE(from >= start && to <= line_end)
              << "a press of " << clicks + 1 << " at " << Fl::e_x << "," << Fl::e_y << " picked "
              << from << "-" << to << " on the line " << start << "-" << line_end;
        }
        editor->handle(FL_RELEASE);
        Fl::e_clicks = 0;
        Fl::e_state = 0;
        break;
      }
      default: {
        // End on a line shown, a letter, then Down.
        int rows = editor->*D::visible_rows;
        int start = (editor->*D::line_starts)[random() % rows];
        if (start < 0) break;
        const std::string text = document_text();
        int end = line_end_before_cr(text, start);
        editor->insert_position(start + static_cast<int>(random() % (end - start + 1)));
        press(view, FL_End);
        press(view, 'Q', "Q");
        ASSERT_TRUE(document_text() == text.substr(0, end) + "Q" + text.substr(end))
            << "End then a letter, on the line from " << start << ", typed at "
            << editor->insert_position() - 1 << ", not at " << end;
        const std::string typed = document_text();
        int below = next_line_start(typed, start);
        press(view, FL_Down);
        if (below >= 0) {
          EXPECT_EQ(line_start_of(typed, editor->insert_position()), below)
              << "Down from the line at " << start;
          press(view, FL_Up);
          EXPECT_EQ(line_start_of(typed, editor->insert_position()), start)
              << "Up from the line at " << below;
          press(view, FL_Home);
          EXPECT_EQ(editor->insert_position(), start) << "Home on the line at " << start;
        }
        // A page down goes as many lines on as the view has rows but one.
        int pages_line = start;
        for (int i = 0; i < editor->*D::visible_rows - 1; i++)
          if (next_line_start(typed, pages_line) >= 0)
            pages_line = next_line_start(typed, pages_line);
        editor->insert_position(start);
        press(view, FL_Page_Down);
        EXPECT_EQ(line_start_of(typed, editor->insert_position()), pages_line)
            << "Page Down from the line at " << start;
        break;
      }
      }
      settle();
      expect_rows(views);
      if (HasFatalFailure()) return;
    }
  }
  for (EditorWindow *view : views)
    view->hide();
}

// Go to Line and Find scroll to the line the bytes say, every line of the text
// ending in a stray byte, and the rows shown are still the lines.
TEST_F(LineRows, GoToLineAndFindReachTheBytesLines) {
  text_drawing_install();
  std::string text;
  std::vector<int> starts;
  for (int i = 1; i <= 300; i++) {
    starts.push_back(static_cast<int>(text.size()));
    text += "line " + std::to_string(i) + " ends " + ODD[i % ODD_KINDS] + "\n";
  }
  EditorWindow *view = shown_view_on(text, 0);
  Fl_Text_Editor *editor = view->text_editor;
  settle();
  auto shows = [&](int line) {
    int row;
    return (editor->*(D::position_row))(starts[line - 1], &row) &&
           (editor->*D::line_starts)[row] == starts[line - 1];
  };
  go_to_line(editor, 150);
  settle();
  EXPECT_EQ(editor->insert_position(), starts[149]);
  EXPECT_TRUE(shows(150));
  EXPECT_EQ(rows_shown(editor), rows_of_bytes(editor, text));
  snprintf(view->search_text, sizeof view->search_text, "%s", "line 270 ");
  find_again(view);
  settle();
  EXPECT_EQ(line_start_of(text, editor->insert_position()), starts[269]);
  EXPECT_TRUE(shows(270));
  EXPECT_EQ(rows_shown(editor), rows_of_bytes(editor, text));
  view->hide();
}

struct Key {
  int keysym;
  const char *text;
  int state;
};
const Key END{FL_End, "", 0}, SHIFT_END{FL_End, "", FL_SHIFT}, DOWN{FL_Down, "", 0},
    UP{FL_Up, "", 0}, RIGHT{FL_Right, "", 0}, LETTER{'Q', "Q", 0},
    SHIFT_DOWN{FL_Down, "", FL_SHIFT};

struct KeysCase {
  const char *description;
  std::string text;
  int cursor;
  std::vector<Key> keys;
  int rows;           // the rows the text shows, a final empty line among them
  std::string after;  // the text after the keys
  Selection selected; // the selection after the keys
};

constexpr Selection NOTHING{0, 0, 0};

const std::string FRENCH = "/* Fran\xe7"
                           "ais */\nint x; // caf\xe9\nint y; // a\xf1o\nint w;\nint v;\n";

std::string nine_odd_lines() {
  std::string text;
  for (int i = 0; i < 9; i++)
    text += "line " + std::to_string(i) + " " + ODD[i] + "\n";
  return text;
}

std::string nine_odd_lines_typed() {
  std::string text;
  for (int i = 0; i < 9; i++)
    text += "line " + std::to_string(i) + " " + ODD[i] + "Q\n";
  return text;
}

std::vector<Key> end_letter_down(int lines) {
  std::vector<Key> keys;
  for (int i = 0; i < lines; i++)
    keys.insert(keys.end(), {END, LETTER, DOWN});
  return keys;
}

std::vector<KeysCase> keys_cases() {
  return {
      {"latin1 comments keep their lines", FRENCH, 0, {}, 6, FRENCH, NOTHING},
      {"end on the second line of latin1 comments",
       FRENCH,
       16,
       {END, LETTER},
       6,
       "/* Fran\xe7"
       "ais */\nint x; // caf\xe9Q\nint y; // a\xf1o\nint w;\nint v;\n",
       NOTHING},
      {"down from the first line then end",
       FRENCH,
       3,
       {DOWN, END, LETTER},
       6,
       "/* Fran\xe7"
       "ais */\nint x; // caf\xe9Q\nint y; // a\xf1o\nint w;\nint v;\n",
       NOTHING},
      {"up from the third line keeps its line",
       FRENCH,
       40,
       {UP, END, LETTER},
       6,
       "/* Fran\xe7"
       "ais */\nint x; // caf\xe9Q\nint y; // a\xf1o\nint w;\nint v;\n",
       NOTHING},
      {"nine odd line ends, end letter down on each", nine_odd_lines(), 0, end_letter_down(9), 10,
       nine_odd_lines_typed(), NOTHING},
      {"a lead byte two bytes before the line end",
       "ab\xe2x\ncd\n",
       0,
       {END, LETTER},
       3,
       "ab\xe2xQ\ncd\n",
       NOTHING},
      {"a sequence cut short before the line end",
       "ab\xf0\x9f\x98\ncd\n",
       0,
       {DOWN, END, LETTER},
       3,
       "ab\xf0\x9f\x98\ncdQ\n",
       NOTHING},
      {"an odd byte ending the text",
       "ab\ncd\xe9",
       0,
       {DOWN, END, LETTER},
       2,
       "ab\ncd\xe9Q",
       NOTHING},
      {"end twice on a cr lf line",
       "ab\r\ncd\r\n",
       0,
       {END, END, LETTER},
       3,
       "abQ\r\ncd\r\n",
       NOTHING},
      {"right right end on a cr lf line",
       "ab\r\ncd\r\n",
       0,
       {RIGHT, RIGHT, END, LETTER},
       3,
       "abQ\r\ncd\r\n",
       NOTHING},
      {"down onto the column before the cr, then end",
       "abc\r\ncd\r\nef\r\n",
       3,
       {DOWN, END, LETTER},
       4,
       "abc\r\ncdQ\r\nef\r\n",
       NOTHING},
      {"end after down on a cr lf line",
       "ab\r\ncd\r\n",
       1,
       {END, DOWN, END, END, LETTER},
       3,
       "ab\r\ncdQ\r\n",
       NOTHING},
      {"shift end from before the cr selects nothing more",
       "ab\r\ncd\r\n",
       0,
       {SHIFT_END, SHIFT_END},
       3,
       "ab\r\ncd\r\n",
       Selection{1, 0, 2}},
      {"shift end on an odd line end selects its line",
       "ab\xe9\ncd\n",
       1,
       {SHIFT_END},
       3,
       "ab\xe9\ncd\n",
       Selection{1, 1, 3}},
      // Up and Down keep the column, counted in the bytes, past tabs too.
      {"down from after a tab onto the same line",
       "x\tYz\tW\nx\tYz\tW\n",
       0,
       {RIGHT, RIGHT, DOWN, LETTER},
       3,
       "x\tYz\tW\nx\tQYz\tW\n",
       NOTHING},
      {"down from after a leading tab",
       "\tint a;\n\tint b;\n",
       0,
       {RIGHT, DOWN, LETTER},
       3,
       "\tint a;\n\tQint b;\n",
       NOTHING},
      {"up from after two leading tabs",
       "\t\tint a;\n\t\tint b;\n",
       11,
       {UP, LETTER},
       3,
       "\t\tQint a;\n\t\tint b;\n",
       NOTHING},
      {"a line's end down onto one as long with a tab",
       "int\ta;\nint\tb;\n",
       0,
       {END, DOWN, LETTER},
       3,
       "int\ta;\nint\tb;Q\n",
       NOTHING},
      {"down into a tab's columns stops before it",
       "abcdef\nab\tcd\n",
       5,
       {DOWN, LETTER},
       3,
       "abcdef\nabQ\tcd\n",
       NOTHING},
      {"down past two tabs",
       "abcdefghijklmnop\nab\tcd\tef\n",
       16,
       {DOWN, LETTER},
       3,
       "abcdefghijklmnop\nab\tcd\tQef\n",
       NOTHING},
      {"shift down from after a tab selects to after the next",
       "\tint a;\n\tint b;\n",
       1,
       {SHIFT_DOWN},
       3,
       "\tint a;\n\tint b;\n",
       Selection{1, 1, 9}},
      {"down from after a tab on a cr lf line",
       "\tx\r\n\ty\r\n",
       0,
       {END, DOWN, LETTER},
       3,
       "\tx\r\n\tyQ\r\n",
       NOTHING},
      {"cr lf after an odd byte",
       "ab\xe9\r\ncd\r\n",
       0,
       {END, END, LETTER, DOWN, END, LETTER},
       3,
       "ab\xe9Q\r\ncdQ\r\n",
       NOTHING},
  };
}

class LineKeys : public EditorTest, public ::testing::WithParamInterface<KeysCase> {};

TEST_P(LineKeys, KeysFollowTheBytesLines) {
  const KeysCase &c = GetParam();
  text_drawing_install();
  EditorWindow *view = shown_view_on(c.text, c.cursor);
  Fl_Text_Editor *editor = view->text_editor;
  settle();
  int rows = 0;
  while (rows < editor->*D::visible_rows && (editor->*D::line_starts)[rows] != -1)
    rows++;
  EXPECT_EQ(rows, c.rows);
  EXPECT_EQ(rows_shown(editor), rows_of_bytes(editor, c.text));
  for (const Key &key : c.keys)
    press(view, key.keysym, key.text, key.state);
  EXPECT_EQ(document_text(), c.after);
  EXPECT_EQ(selection(), c.selected);
  settle();
  EXPECT_EQ(rows_shown(editor), rows_of_bytes(editor, document_text()));
  view->hide();
}

INSTANTIATE_TEST_SUITE_P(Cases, LineKeys, ::testing::ValuesIn(keys_cases()),
                         NamedBy<&KeysCase::description>());

} // namespace
