// Views laid out here, long lines among what they show, end each step in the
// state and with the pixels the toolkit's own layout gives a view beside
// them: the same line starts, scroll, insert position, scroll bars and
// drawing, through edits, scrolls, selections and resizes.
#include "tests/support.h"

#include "app/document.h"
#include "app/editor_window.h"
#include "text/layout_hold.h"
#include "text/long_lines.h"
#include "text/text_drawing.h"
#include "text/toolkit_members.h"

#include <FL/Fl.H>
#include <FL/Fl_Scrollbar.H>
#include <FL/Fl_Text_Buffer.H>
#include <FL/fl_draw.H>
#include <FL/x.H>

#include <sstream>
#include <string.h>
#include <string>
#include <vector>

namespace {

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
    // Never inside a character: a byte sequence that is no UTF-8 is not
    // measured as the toolkit measures it.
    auto character_start = [&](int at) {
      while (at < length && (textbuf->byte_at(at) & 0xC0) == 0x80)
        at++;
      return at;
    };
    int pos = character_start(next(length + 1));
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
      int end = character_start(std::min(length, pos + 1 + next(next(2) ? 8 : 12000)));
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
      textbuf->select(pos, character_start(std::min(length, pos + next(30000))));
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

} // namespace
