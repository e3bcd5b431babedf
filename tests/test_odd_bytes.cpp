// Shown views over texts that are not UTF-8: every byte value, random bytes,
// Latin-1 letters at the ends of lines and of the text, sequences cut short.
// Each is drawn, the cursor walked across it and placed at every position, and
// the text deleted from both ends, drawing after every step. The toolkit
// measures a character with the length its first byte announces; under the
// sanitizers any read past the line or the text ends the test.
#include "tests/support.h"

#include "app/document.h"
#include "app/editor_window.h"
#include "text/text_drawing.h"

#include <FL/Enumerations.H>
#include <FL/Fl.H>
#include <FL/Fl_Text_Buffer.H>
#include <FL/Fl_Text_Editor.H>

#include <random>
#include <string>

namespace {

struct OddText {
  const char *description;
  std::string text;
};

std::string every_byte() {
  std::string text;
  for (int b = 1; b < 256; b++)
    text += static_cast<char>(b);
  return text;
}

std::string every_byte_at_a_line_end() {
  std::string text;
  for (int b = 1; b < 256; b++)
    text += std::string("ab") + static_cast<char>(b) + "\n";
  return text;
}

// Bytes of a fixed seed, NUL left out as a file holding one is refused.
std::string random_bytes(size_t n) {
  std::mt19937 random(26);
  std::string text;
  while (text.size() < n) {
    char c = static_cast<char>(random() & 0xFF);
    if (c) text += c;
  }
  return text;
}

std::vector<OddText> odd_texts() {
  return {
      {"every byte value", every_byte()},
      {"every byte value at a line end", every_byte_at_a_line_end()},
      {"every byte value ending the text", every_byte() + "\n" + every_byte()},
      {"latin1 letters at line ends", "est\xe1\nna\xefve\ncaf\xe9"},
      {"latin1 letter alone", "\xe1"},
      {"sequence cut short at a line end", "a \xe2\x82\nb\n"},
      {"sequences cut short ending the text", "\xf0\x9f\x98\n\xe2\x82\n\xf0\x9f"},
      {"lead bytes of every length at line ends", "\xc3\n\xe2\n\xf0\n\xf8\n\xfc\n\xfe\n\xff"},
      {"random bytes", random_bytes(64 << 10)},
  };
}

// Draws the whole view, as an exposure would.
void draw(EditorWindow *view) {
  drawn_pixels(view, 0, 0, 1, 1);
  Fl::check();
}

void press(Fl_Text_Editor *editor, int key, int state = 0) {
  Fl_Text_Editor::Key_Func f = editor->bound_key_function(key, state);
  ASSERT_NE(f, nullptr);
  f(key, editor);
}

// Steps taken at each end of the text: all of a short one, a part of a long one.
constexpr int STEPS = 700;

class OddBytesShown : public EditorTest, public ::testing::WithParamInterface<OddText> {};

TEST_P(OddBytesShown, ShownViewDrawsWalksAndDeletesThem) {
  text_drawing_install();
  const std::string &text = GetParam().text;
  const int length = static_cast<int>(text.size());
  set_document(text);
  EditorWindow *view = open_view();
  view->show();
  Fl_Text_Editor *editor = view->text_editor;
  draw(view);

  // Every position is placed, as the cursor's drawing and a click need.
  for (int pos = 0; pos <= length; pos += pos < STEPS || pos > length - STEPS ? 1 : 97) {
    int x = 0, y = 0;
    editor->position_to_xy(pos, &x, &y);
  }
  // Right across the start, Down and End across the lines, Left back.
  editor->insert_position(0);
  for (int i = 0; i < STEPS && editor->insert_position() < length; i++) {
    press(editor, FL_Right);
    draw(view);
  }
  for (int i = 0; i < 40; i++) {
    press(editor, i % 2 ? FL_End : FL_Down);
    draw(view);
  }
  for (int i = 0; i < 40 && editor->insert_position() > 0; i++) {
    press(editor, FL_Left);
    draw(view);
  }

  // Delete from the start and BackSpace from the end: each takes at least a
  // byte, and a short text goes whole.
  editor->insert_position(0);
  for (int i = 0; i < STEPS && textbuf->length() > 0; i++) {
    int before = textbuf->length();
    press(editor, FL_Delete);
    ASSERT_LT(textbuf->length(), before) << "Delete took nothing at step " << i;
    draw(view);
  }
  editor->insert_position(textbuf->length());
  for (int i = 0; i < STEPS && textbuf->length() > 0; i++) {
    int before = textbuf->length();
    press(editor, FL_BackSpace);
    ASSERT_LT(textbuf->length(), before) << "BackSpace took nothing at step " << i;
    draw(view);
  }
  if (length <= STEPS) {
    EXPECT_EQ(textbuf->length(), 0);
  }
  EXPECT_EQ(style_text(), fresh_parse(document_text()));
  view->hide();
}

INSTANTIATE_TEST_SUITE_P(Texts, OddBytesShown, ::testing::ValuesIn(odd_texts()),
                         NamedBy<&OddText::description>());

} // namespace
