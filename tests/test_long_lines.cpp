// Views laid out here, long lines among what they show, end each step in the
// state and with the pixels the toolkit's own layout gives a view beside
// them: the same line starts, scroll, insert position, scroll bars and
// drawing, through edits, scrolls, selections and resizes.
#include "tests/support.h"

#include "app/document.h"
#include "app/edit_commands.h"
#include "app/editor_window.h"
#include "app/replace.h"
#include "app/undo.h"
#include "text/long_lines.h"
#include "text/view_editor.h"
#include "text/text_drawing.h"
#include "text/toolkit_members.h"

#include <FL/Fl.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Scrollbar.H>
#include <FL/Fl_Text_Buffer.H>
#include <FL/fl_draw.H>
#include <FL/x.H>

#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <sstream>
#include <string.h>
#include <string>
#include <vector>

// The toolkit's copy of the PRIMARY selection ([0]) and the CLIPBOARD ([1]).
extern char *fl_selection_buffer[2];
extern int fl_selection_length[2];

namespace {

// The start of the character at or after at in textbuf. The random steps act
// only there: a byte sequence that is no UTF-8 is not measured as the toolkit
// measures it.
int character_start_at(int at) {
  const int length = textbuf->length();
  while (at < length && (textbuf->byte_at(at) & 0xC0) == 0x80)
    at++;
  return at;
}

using D = DisplayMembers;

// A line of generated code of about bytes, with tabs and every style.
std::string long_line(size_t bytes, int seed) {
  const char *pieces[] = {"count = scan(\"a\\tb\", 7);\t", "/* note */ ", "if (x) return 'q'; ",
                          "\tint y = 0x1f;", " // no, still code\t"};
  std::string line;
  for (unsigned i = seed; line.size() < bytes; i = i * 7 + 3)
    line += pieces[i % 5];
  return line;
}

std::string document() {
  std::string text = "int first;\n" + long_line(30000, 1) + "\n";
  for (int i = 0; i < 60; i++)
    text += "\tshort_line(" + std::to_string(i) + ");\n";
  return text + long_line(20000, 2) + "\n" + "int last;\n";
}

// What a view's layout holds, as text for the failure message.
std::string layout(Fl_Text_Editor *editor) {
  std::ostringstream out;
  auto &area = editor->*D::area;
  Fl_Scrollbar *h = editor->*D::horizontal_bar, *v = editor->*D::vertical_bar;
  out << "top " << editor->*D::top_line << " first " << editor->*D::first_char << " last "
      << editor->*D::last_char << " offset " << editor->*D::horizontal_offset << " cursor "
      << editor->insert_position() << " lines " << editor->*D::buffer_lines << " area " << area.x
      << "," << area.y << "," << area.w << "," << area.h << " rows " << editor->*D::visible_rows
      << " anchor " << editor->*D::selection_anchor << " selection "
      << editor->buffer()->primary_selection()->start() << "-"
      << editor->buffer()->primary_selection()->end() << " starts";
  for (int i = 0; i < editor->*D::visible_rows; i++)
    out << " " << (editor->*D::line_starts)[i];
  out << " hbar " << h->visible() << " " << h->value() << " " << h->minimum() << " " << h->maximum()
      << " " << h->slider_size() << " " << h->x() << "," << h->y() << "," << h->w() << ","
      << h->h();
  out << " vbar " << v->visible() << " " << v->value() << " " << v->maximum() << " " << v->x()
      << "," << v->y() << "," << v->w() << "," << v->h();
  return out.str();
}

// The pixels of a view's editor, with the focus (and so the cursor) on it.
std::vector<unsigned char> pixels(EditorWindow *view) {
  Fl_Text_Editor *editor = view->text_editor;
  Fl::focus(editor);
  return drawn_pixels(view, editor->x(), editor->y(), editor->w(), editor->h());
}

void settle() {
  for (int i = 0; i < 3; i++)
    Fl::check();
}

// Shows two views of the document, one in the same place as the other: one
// laid out here, one by the toolkit alone.
void show_pair(EditorWindow **ours, EditorWindow **toolkit) {
  *ours = open_view();
  *toolkit = open_view();
  static_cast<ViewEditor *>((*toolkit)->text_editor)->toolkit_layout = true;
  for (EditorWindow *view : {*ours, *toolkit}) {
    view->position(0, 0);
    view->show();
  }
  settle();
}

struct Step {
  const char *name;
  void (*change)();                     // of the text, heard by both views
  void (*move)(Fl_Text_Editor *editor); // done in each view
};

int long_middle() { return 11 + 15000; }

// Sends a key with no text to the editor, as the toolkit delivers it.
void press(Fl_Text_Editor *editor, int key) {
  Fl::e_keysym = key;
  Fl::e_state = 0;
  Fl::e_text = const_cast<char *>("");
  Fl::e_length = 0;
  editor->handle(FL_KEYBOARD);
}

void show_at(Fl_Text_Editor *editor, int pos) {
  editor->insert_position(pos);
  editor->show_insert_position();
}

// About bytes of short lines of code.
std::string short_lines(size_t bytes) {
  std::string text;
  while (text.size() < bytes)
    text += "\tcount += step; /* " + std::to_string(text.size()) + " */\n";
  return text;
}

const Step STEPS[] = {
    {"shown", nullptr, nullptr},
    {"to the middle of the long line", nullptr,
     [](Fl_Text_Editor *e) { show_at(e, long_middle()); }},
    {"a letter typed", [] { textbuf->insert(long_middle(), "x"); },
     [](Fl_Text_Editor *e) { show_at(e, long_middle() + 1); }},
    {"a tab typed", [] { textbuf->insert(long_middle() + 1, "\t"); },
     [](Fl_Text_Editor *e) { show_at(e, long_middle() + 2); }},
    {"a letter deleted", [] { textbuf->remove(long_middle(), long_middle() + 1); },
     [](Fl_Text_Editor *e) { show_at(e, long_middle()); }},
    {"to the end of the long line", nullptr,
     [](Fl_Text_Editor *e) { show_at(e, textbuf->line_end(11)); }},
    {"typed at its end", [] { textbuf->insert(textbuf->line_end(11), "abc"); },
     [](Fl_Text_Editor *e) { show_at(e, textbuf->line_end(11)); }},
    {"back to its start", nullptr, [](Fl_Text_Editor *e) { show_at(e, 11); }},
    {"down from the middle of the long line", nullptr,
     [](Fl_Text_Editor *e) {
       show_at(e, long_middle());
       press(e, FL_Down);
     }},
    {"up to it again", nullptr, [](Fl_Text_Editor *e) { press(e, FL_Up); }},
    {"a page down", nullptr, [](Fl_Text_Editor *e) { press(e, FL_Page_Down); }},
    {"a click far along the long line", nullptr,
     [](Fl_Text_Editor *e) {
       show_at(e, long_middle());
       int x = 0, y = 0;
       e->position_to_xy(long_middle(), &x, &y);
       Fl::e_x = x + 30;
       Fl::e_y = y + 2;
       Fl::e_clicks = 0;
       Fl::e_is_click = 1;
       e->handle(FL_PUSH);
       e->handle(FL_RELEASE);
     }},
    {"scrolled sideways", nullptr, [](Fl_Text_Editor *e) { e->scroll(1, 5000); }},
    {"a selection across lines", [] { textbuf->select(long_middle() - 40, long_middle() + 16000); },
     nullptr},
    {"scrolled down", nullptr, [](Fl_Text_Editor *e) { e->scroll(4, 5000); }},
    {"a line break typed in the long line", [] { textbuf->insert(long_middle(), "\n"); },
     [](Fl_Text_Editor *e) { show_at(e, long_middle() + 1); }},
    {"the line break taken out", [] { textbuf->remove(long_middle(), long_middle() + 1); },
     [](Fl_Text_Editor *e) { show_at(e, long_middle()); }},
    {"a long paste", [] { textbuf->insert(long_middle(), long_line(6000, 3).c_str()); },
     [](Fl_Text_Editor *e) { show_at(e, long_middle() + 6000); }},
    {"lines deleted across the view",
     [] { textbuf->remove(long_middle() - 100, textbuf->line_end(long_middle() + 20000) - 10); },
     [](Fl_Text_Editor *e) { e->show_insert_position(); }},
    {"the window made smaller", nullptr,
     [](Fl_Text_Editor *e) { e->window()->resize(e->window()->x(), e->window()->y(), 500, 300); }},
    {"scrolled to the last line", nullptr, [](Fl_Text_Editor *e) { e->scroll(1000, 0); }},
    {"up to the top", nullptr, [](Fl_Text_Editor *e) { e->scroll(1, 0); }},
    {"a paste of many short lines at the end, shown",
     [] { textbuf->insert(textbuf->length(), short_lines(300000).c_str()); },
     [](Fl_Text_Editor *e) { show_at(e, textbuf->length()); }},
    {"the same before the last 100 kB, shown",
     [] { textbuf->insert(textbuf->length() - 100000, short_lines(300000).c_str()); },
     [](Fl_Text_Editor *e) { show_at(e, textbuf->length() - 100000); }},
    {"the same near the start, shown", [] { textbuf->insert(10, short_lines(300000).c_str()); },
     [](Fl_Text_Editor *e) { show_at(e, 300010); }},
    {"a new text", [] { textbuf->text(long_line(40000, 4).c_str()); },
     [](Fl_Text_Editor *e) { show_at(e, 20000); }},
};

// The selection, as text for the failure message.
std::string selection_text() {
  const Fl_Text_Selection *selection = textbuf->primary_selection();
  return std::to_string(selection->selected()) + " " + std::to_string(selection->start()) + "-" +
         std::to_string(selection->end());
}

// Does act in each of the two views, each from the selection there was before:
// the selection is the text's, and what one view does to it would change
// what the other does. Both must leave the same selection.
template <typename F> void in_each_view(EditorWindow *ours, EditorWindow *toolkit, F act) {
  const Fl_Text_Selection *selection = textbuf->primary_selection();
  const bool had = selection->selected();
  const int from = selection->start(), to = selection->end();
  std::string left[2];
  for (EditorWindow *view : {ours, toolkit}) {
    textbuf->select(from, to);
    if (!had) textbuf->unselect();
    act(view->text_editor);
    left[view == toolkit] = selection_text();
  }
  // The first view heard the selection put back after it acted: the toolkit
  // lays a view out again on every notification, and may scroll it then.
  textbuf->call_modify_callbacks();
  EXPECT_EQ(left[0], left[1]) << "the selection left";
}

class LongLines : public EditorTest {};

TEST_F(LongLines, ViewsEndEachStepAsTheToolkitLeavesThem) {
  text_drawing_install();
  set_document(document());
  EditorWindow *ours, *toolkit;
  show_pair(&ours, &toolkit);
  for (const Step &step : STEPS) {
    SCOPED_TRACE(step.name);
    if (step.change) step.change();
    if (step.move) {
      step.move(ours->text_editor);
      step.move(toolkit->text_editor);
    }
    settle();
    ASSERT_EQ(layout(ours->text_editor), layout(toolkit->text_editor));
    EXPECT_TRUE(pixels(ours) == pixels(toolkit)) << "drawn differently";
  }
  ours->hide();
  toolkit->hide();
}

// A row wider than an int can count in pixels (40 MiB of tabs, some 335
// million columns) is scrolled only as far as the toolkit's int offsets
// reach, but every step of the way stays in range (the sanitizers' build
// catches a measure that overflows): gone to its end and then back to its
// start, the view shows the start where a short row's would be.
TEST_F(LongLines, ARowWiderThanAnIntOfPixelsScrollsBackToItsStart) {
  text_drawing_install();
  set_document(std::string(40 << 20, '\t') + "end\nnext\n");
  EditorWindow *view = open_view();
  view->show();
  Fl_Text_Editor *editor = view->text_editor;
  settle();
  int start_x = 0, start_y = 0;
  ASSERT_TRUE(editor->position_to_xy(0, &start_x, &start_y));
  for (int pos : {(40 << 20) + 3, 0}) {
    editor->insert_position(pos);
    editor->show_insert_position();
    settle();
  }
  int x = 0, y = 0;
  ASSERT_TRUE(editor->position_to_xy(0, &x, &y));
  EXPECT_EQ(x, start_x);
  EXPECT_EQ(y, start_y);
  EXPECT_EQ(editor->*D::horizontal_offset, 0);
  view->hide();
}

// A view that scrolls left to its insert position shows what comes before it
// on its line: the line from its start when the position then fits in the
// view with room to spare, the position in the middle otherwise; judged by
// the position's column in its line, in a view laid out here and in one the
// toolkit lays out, which end alike.
TEST_F(LongLines, AScrollLeftShowsWhatComesBeforeTheInsertPosition) {
  text_drawing_install();
  const std::string code = long_line(30000, 2);
  set_document("tiny\n" + std::string(300, 'a') + "\n" + code + "\n");
  const int code_start = 5 + 301;
  struct Case {
    const char *name;
    void (*move)(Fl_Text_Editor *editor);
    bool from_line_start; // else the insert position in the middle
  };
  static int far_back;
  far_back = code_start + static_cast<int>(code.rfind('\t', code.size() - 8000)) + 1;
  const Case cases[] = {
      {"up from a long line's end onto a short line",
       [](Fl_Text_Editor *e) {
         show_at(e, 5 + 300);
         press(e, FL_Up);
       },
       true},
      {"a place far back on a long row",
       [](Fl_Text_Editor *e) {
         show_at(e, textbuf->length() - 1);
         show_at(e, far_back);
       },
       false},
      {"the start of the long row from its end",
       [](Fl_Text_Editor *e) {
         show_at(e, textbuf->length() - 1);
         press(e, FL_Home);
       },
       true},
  };
  EditorWindow *ours, *toolkit;
  show_pair(&ours, &toolkit);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    for (EditorWindow *view : {ours, toolkit}) {
      Fl_Text_Editor *editor = view->text_editor;
      c.move(editor);
      settle();
      const int pos = editor->insert_position();
      const int start = textbuf->line_start(pos);
      fl_font(editor->textfont(), editor->textsize());
      const int advance = static_cast<int>(fl_width("m")), width = (editor->*D::area).w;
      int x = 0, y = 0;
      ASSERT_TRUE(editor->position_to_xy(pos, &x, &y));
      const int in_view = x - (editor->*D::area).x;
      if (c.from_line_start) {
        EXPECT_EQ(editor->*D::horizontal_offset, 0);
      } else {
        EXPECT_GE(in_view, width / 2 - advance);
        EXPECT_LE(in_view, width / 2 + advance);
      }
      // Its column, counted in its bytes (tabs to the next multiple of 8).
      int column = 0;
      for (int i = start; i < pos; i++)
        column = textbuf->byte_at(i) == '\t' ? (column / 8 + 1) * 8 : column + 1;
      EXPECT_EQ(in_view + editor->*D::horizontal_offset, column * advance);
    }
    EXPECT_EQ(layout(ours->text_editor), layout(toolkit->text_editor));
  }
  ours->hide();
  toolkit->hide();
}

// Ctrl+End and Ctrl+Shift+End, which know the count of the text's lines,
// leave a view as the toolkit's own moves leave another, in the state, the
// selection and the pixels: texts ending with a line break or without, on a
// long line, from the top or a view scrolled down and sideways, with a
// selection and without.
TEST_F(LongLines, CtrlEndEndsAsTheToolkitsOwn) {
  text_drawing_install();
  const std::string lines = short_lines(20000);
  struct Case {
    const char *name;
    std::string text;
    int from;    // the insert position before
    bool select; // a selection before
  };
  const Case cases[] = {
      {"short lines", lines, 0, false},
      {"no line break at the end", lines + "int last;", 0, false},
      {"a long last line", lines + long_line(9000, 3), 100, false},
      {"from far along a long line, selected", long_line(9000, 1) + "\n" + lines, 8000, true},
      {"an empty text", "", 0, false},
      {"one line", "int x;", 2, true},
  };
  EditorWindow *ours = open_view(), *toolkit = open_view();
  for (EditorWindow *view : {ours, toolkit}) {
    view->position(0, 0);
    view->show();
  }
  for (const Case &c : cases)
    for (int state : {FL_CTRL, FL_CTRL | FL_SHIFT}) {
      SCOPED_TRACE(std::string(c.name) + (state & FL_SHIFT ? ", with Shift" : ""));
      set_document(c.text);
      settle();
      std::string left[2];
      std::vector<unsigned char> drawn[2];
      for (EditorWindow *view : {ours, toolkit}) {
        Fl_Text_Editor *e = view->text_editor;
        textbuf->unselect();
        if (c.select) textbuf->select(c.from / 2, c.from);
        show_at(e, c.from);
        settle();
        Fl::copy("offered before", 14, 0);
        Fl::e_keysym = FL_End;
        Fl::e_state = state;
        if (view == ours)
          e->bound_key_function(FL_End, state)(FL_End, e);
        else if (state & FL_SHIFT)
          Fl_Text_Editor::kf_c_s_move(FL_End, e);
        else
          Fl_Text_Editor::kf_ctrl_move(FL_End, e);
        settle();
        left[view == toolkit] =
            layout(e) + " offered " + std::string(fl_selection_buffer[0], fl_selection_length[0]);
        drawn[view == toolkit] = pixels(view);
      }
      EXPECT_EQ(left[0], left[1]);
      EXPECT_TRUE(drawn[0] == drawn[1]) << "drawn differently";
    }
  ours->hide();
  toolkit->hide();
}

// Random edits, moves and scrolls on a text of long and short lines: after
// each, both views hold the same layout; every few, the same pixels.
TEST_F(LongLines, RandomStepsEndAsTheToolkitLeavesThem) {
  text_drawing_install();
  set_document(document() + long_line(9000, 5) + "\n\n" + long_line(5000, 6));
  EditorWindow *ours, *toolkit;
  show_pair(&ours, &toolkit);
  unsigned seed = 17;
  auto next = [&](int n) {
    seed = seed * 1103515245 + 12345;
    return static_cast<int>((seed >> 8) % static_cast<unsigned>(n));
  };
  const char *snippets[] = {"x", "\t", "\n", "int y;", "/*", "\"", "\n\n\t", "é"};
  for (int step = 0; step < 300; step++) {
    int length = textbuf->length();
    int pos = character_start_at(next(length + 1));
    std::string what;
    switch (next(8)) {
    case 0:
    case 1: {
      const char *snippet = snippets[next(8)];
      what = std::string("insert ") + snippet;
      textbuf->insert(pos, snippet);
      for (EditorWindow *view : {ours, toolkit})
        show_at(view->text_editor, pos + static_cast<int>(strlen(snippet)));
      break;
    }
    case 2: {
      int end = character_start_at(std::min(length, pos + 1 + next(next(2) ? 8 : 12000)));
      what = "delete";
      textbuf->remove(pos, end);
      for (EditorWindow *view : {ours, toolkit})
        view->text_editor->show_insert_position();
      break;
    }
    case 3:
      what = "move";
      for (EditorWindow *view : {ours, toolkit})
        show_at(view->text_editor, pos);
      break;
    case 4: {
      int top = 1 + next(80), offset = next(4) ? next(300000) : 0;
      what = "scroll";
      for (EditorWindow *view : {ours, toolkit})
        view->text_editor->scroll(top, offset);
      break;
    }
    case 5: {
      const int keys[] = {FL_Up, FL_Down, FL_Page_Up, FL_Page_Down, FL_Home, FL_End};
      int key = keys[next(6)];
      what = "key " + std::to_string(key);
      in_each_view(ours, toolkit, [&](Fl_Text_Editor *editor) { press(editor, key); });
      break;
    }
    case 6: {
      // A press, perhaps a drag, and a release, the same in both views.
      Fl_Text_Editor *any = ours->text_editor;
      int x = any->x() + next(any->w()), y = any->y() + next(any->h());
      int clicks = next(3), shift = next(4) == 0 ? FL_SHIFT : 0;
      int drag_x = any->x() + next(any->w());
      bool drags = next(2);
      what =
          "click " + std::to_string(clicks) + " at " + std::to_string(x) + "," + std::to_string(y);
      in_each_view(ours, toolkit, [&](Fl_Text_Editor *editor) {
        Fl::e_state = shift;
        Fl::e_clicks = clicks;
        Fl::e_is_click = 1;
        Fl::e_x = x;
        Fl::e_y = y;
        editor->handle(FL_PUSH);
        if (drags) {
          Fl::e_is_click = 0;
          Fl::e_x = drag_x;
          editor->handle(FL_DRAG);
        }
        editor->handle(FL_RELEASE);
        Fl::e_state = 0;
      });
      break;
    }
    default:
      what = "select";
      textbuf->select(pos, character_start_at(std::min(length, pos + next(30000))));
      break;
    }
    SCOPED_TRACE("step " + std::to_string(step) + ": " + what + " at " + std::to_string(pos));
    settle();
    ASSERT_EQ(layout(ours->text_editor), layout(toolkit->text_editor));
    if (step % 10 == 0) {
      ASSERT_TRUE(pixels(ours) == pixels(toolkit)) << "drawn differently";
    }
  }
  ours->hide();
  toolkit->hide();
}

// The toolkit's complaints: it reports a view whose layout lost track of its
// text (a line start of -1 where the text goes on) through Fl::error.
std::vector<std::string> complaints;
void record_complaint(const char *format, ...) {
  char text[512];
  va_list args;
  va_start(args, format);
  vsnprintf(text, sizeof text, format, args);
  va_end(args);
  complaints.push_back(text);
}

// A view and its twin, laid out by the toolkit alone, at the same place and size.
struct Twins {
  EditorWindow *ours, *toolkit;
};

Twins open_twins(int w, int h) {
  Twins twins{open_view(), nullptr};
  editors_toolkit_only = true;
  twins.toolkit = open_view();
  editors_toolkit_only = false;
  for (EditorWindow *view : {twins.ours, twins.toolkit}) {
    view->resize(0, 0, w, h);
    view->show();
  }
  return twins;
}

// What the users' commands meet: code indented with tabs, lines of thousands
// of bytes with tabs among them, UTF-8, empty lines, and no line break at the end.
std::string mixed_document(unsigned seed) {
  std::string text;
  for (int i = 0; i < 40; i++)
    text += "\tif (key" + std::to_string(i) + ") {\n\t\tcount += 1; /* key */\n\t}\n";
  text += long_line(6000 + seed % 3000, static_cast<int>(seed)) + "\n\n";
  text += "\t\"\xC3\xA9t\xC3\xA9 key\";\n";
  text += long_line(5000, static_cast<int>(seed) + 1) + " key\n";
  for (int i = 0; i < 30; i++)
    text += "short_" + std::to_string(i) + ";\n";
  return text + long_line(4500, static_cast<int>(seed) + 2);
}

struct RandomCase {
  const char *what;
  unsigned seed;
  int steps;
};

// A random run of what users do, in one to three views, each beside its twin;
// after every step (and the toolkit's handling of what it queued) each view
// holds its twin's layout and the toolkit never complained; every few steps,
// the same pixels.
class RandomUse : public EditorTest, public ::testing::WithParamInterface<RandomCase> {};

TEST_P(RandomUse, ViewsEndEveryStepAsTheirTwinsAndTheToolkitNeverComplains) {
  const RandomCase &c = GetParam();
  text_drawing_install();
  unsigned seed = c.seed;
  auto next = [&](int n) {
    seed = seed * 1103515245 + 12345;
    return static_cast<int>((seed >> 8) % static_cast<unsigned>(n));
  };
  set_document(mixed_document(c.seed));
  const std::string inserted_path = write_temp_file(
      "inserted.c", "\tint inserted;\n" + long_line(4200, 9) + "\n\tinserted = 1;\n");
  struct Listening {
    void (*error)(const char *, ...) = Fl::error;
    void (*warning)(const char *, ...) = Fl::warning;
    Listening() {
      complaints.clear();
      Fl::error = Fl::warning = record_complaint;
    }
    ~Listening() {
      Fl::error = error;
      Fl::warning = warning;
    }
  } listening;
  std::vector<Twins> twins{open_twins(660, 370)};
  settle();
  const char *keys[] = {"key", "\n", "\t", "count", "\n\t", "x", "\xC3\xA9"};
  const char *replacements[] = {"KEY", "\"", "", "\n", "tab\ttab", "\n\n", "k"};
  const int moves[] = {FL_Up, FL_Down, FL_Page_Up, FL_Page_Down, FL_Home, FL_End, FL_Left};
  std::string clip = "pasted\n\ttext";
  // Shows the insert position a command left in ours in both views of the
  // pair; in the twin alone after a command that showed it in ours. The
  // toolkit may take two such calls to reach the place one call reaches from
  // elsewhere: each view has as many. A place brought to the middle of ours
  // (in_middle) is brought to the middle of the twin.
  auto mirror = [](const Twins &t, bool shown = false, bool in_middle = false) {
    int pos = t.ours->text_editor->insert_position();
    for (EditorWindow *view : {t.ours, t.toolkit}) {
      if (shown && view == t.ours) continue;
      view->text_editor->insert_position(pos);
      if (shown && in_middle)
        view_editor_show_in_middle(view->text_editor);
      else
        view->text_editor->show_insert_position();
    }
  };
  for (int step = 0; step < c.steps; step++) {
    Twins &t = twins[next(static_cast<int>(twins.size()))];
    Fl_Text_Editor *editor = t.ours->text_editor;
    int length = textbuf->length();
    int pos = character_start_at(next(length + 1));
    // Where a command acts in ours, the twin's insert position is too.
    auto place_both = [&](int at) {
      for (EditorWindow *view : {t.ours, t.toolkit})
        view->text_editor->insert_position(at);
    };
    std::string what;
    switch (next(14)) {
    case 0: {
      const char *key = keys[next(7)];
      what = std::string("find ") + key;
      in_each_view(t.ours, t.toolkit, [&](Fl_Text_Editor *e) {
        EditorWindow *view = e == editor ? t.ours : t.toolkit;
        snprintf(view->search_text, sizeof view->search_text, "%s", key);
        find_again(view);
      });
      break;
    }
    case 1:
    case 2: {
      const char *key = keys[next(7)], *with = replacements[next(7)];
      bool all = next(3) == 0;
      what = std::string(all ? "replace all " : "replace next ") + key + " by " + with;
      t.ours->repl_find_input->value(key);
      t.ours->repl_with_input->value(with);
      bool shown;
      if (all) {
        shown = replace_all(t.ours) > 0;
      } else {
        place_both(pos);
        shown = replace_next(t.ours) > 0;
      }
      mirror(t, shown, !all);
      break;
    }
    case 3:
      what = "insert file";
      place_both(pos);
      load_file(inserted_path.c_str(), pos);
      mirror(t);
      break;
    case 4: {
      what = "cut";
      textbuf->select(pos, character_start_at(std::min(length, pos + next(next(2) ? 40 : 9000))));
      char *cut_text = textbuf->selection_text();
      clip = cut_text;
      free(cut_text);
      {
        UndoStep cut;
        textbuf->remove_selection();
      }
      editor->insert_position(pos);
      mirror(t);
      break;
    }
    case 5:
      what = "paste";
      place_both(pos);
      {
        UndoStep paste;
        textbuf->insert(pos, clip.c_str());
      }
      editor->insert_position(pos + static_cast<int>(clip.size()));
      mirror(t);
      break;
    case 6:
      what = next(3) ? "undo" : "redo";
      mirror(t, (what == "undo" ? undo(editor) : redo(editor)) != 0);
      break;
    case 7:
      if (twins.size() < 3) {
        what = "new view";
        twins.push_back(open_twins(300 + next(500), 100 + next(400)));
      } else {
        what = "close view";
        Twins gone = twins[next(3)];
        twins.erase(std::find_if(twins.begin(), twins.end(),
                                 [&](const Twins &o) { return o.ours == gone.ours; }));
        close_view(gone.ours);
        close_view(gone.toolkit);
      }
      break;
    case 8: {
      int w = 200 + next(700), h = 60 + next(500);
      what = "resize to " + std::to_string(w) + "x" + std::to_string(h);
      for (EditorWindow *view : {t.ours, t.toolkit})
        view->resize(0, 0, w, h);
      break;
    }
    case 9: {
      int top = 1 + next(120), offset = next(3) ? next(60000) : 0;
      what = "scroll to " + std::to_string(top) + "," + std::to_string(offset);
      for (EditorWindow *view : {t.ours, t.toolkit})
        view->text_editor->scroll(top, offset);
      break;
    }
    case 10: {
      const char *snippet = keys[next(7)];
      what = std::string("type ") + snippet;
      place_both(pos);
      textbuf->insert(pos, snippet);
      editor->insert_position(pos + static_cast<int>(strlen(snippet)));
      mirror(t);
      break;
    }
    case 11: {
      int key = moves[next(7)];
      what = "key " + std::to_string(key);
      in_each_view(t.ours, t.toolkit, [&](Fl_Text_Editor *e) { press(e, key); });
      break;
    }
    case 12:
      what = "move";
      editor->insert_position(pos);
      mirror(t);
      break;
    default:
      what = "select";
      textbuf->select(pos, character_start_at(std::min(length, pos + next(20000))));
      break;
    }
    if (textbuf->length() > 30000) {
      what += ", then a fresh document";
      set_document(mixed_document(seed));
    }
    SCOPED_TRACE("step " + std::to_string(step) + ": " + what + " at " + std::to_string(pos) +
                 " in view " + std::to_string(&t - twins.data()));
    for (int i = 0; i < 2; i++)
      Fl::check();
    ASSERT_TRUE(complaints.empty()) << complaints.front();
    for (const Twins &pair : twins)
      ASSERT_EQ(layout(pair.ours->text_editor), layout(pair.toolkit->text_editor));
    if (step % 97 != 0) continue;
    for (const Twins &pair : twins)
      ASSERT_TRUE(pixels(pair.ours) == pixels(pair.toolkit)) << "drawn differently";
  }
}

// The twins lay out long rows the toolkit's way, a character at a time: the
// sanitizers make that many times slower, and take fewer steps.
#ifdef CED_SANITIZE
constexpr int RANDOM_STEPS = 400;
#else
constexpr int RANDOM_STEPS = 1000;
#endif
const RandomCase random_cases[] = {
    {"seed 1", 1, RANDOM_STEPS},
    {"seed 2", 2, RANDOM_STEPS},
    {"seed 3", 3, RANDOM_STEPS},
    {"seed 4", 4, RANDOM_STEPS},
};
INSTANTIATE_TEST_SUITE_P(Seeds, RandomUse, ::testing::ValuesIn(random_cases),
                         NamedBy<&RandomCase::what>());

} // namespace
