// The text drawing: a word far along a line is drawn with the same pixels as
// the same word at the start of a line, whatever the offset, up to the end of
// a line of 10 MB; every byte that begins no UTF-8 sequence is drawn as a
// mark of its own, one cell wide; and a UTF-8 letter stays one letter.
#include "tests/support.h"

#include "app/editor_window.h"
#include "text/text_drawing.h"
#include "text/toolkit_members.h"

#include <FL/Fl.H>
#include <FL/Fl_Text_Buffer.H>
#include <FL/Fl_Text_Editor.H>
#include <FL/fl_draw.H>
#include <FL/x.H>

#include <string>
#include <vector>

namespace {

// A word of several style runs: a type word, plain code, a string and a comment.
const std::string WORD = "int needle = 42; \"str\" /* c */ x";

// The pixels of a shown view's editor over width pixels and one line's
// height from where pos is drawn, which it gives in *x.
std::vector<unsigned char> row_pixels(EditorWindow *view, int pos, int width, int *x) {
  int y = 0;
  EXPECT_TRUE(view->text_editor->position_to_xy(pos, x, &y));
  return drawn_pixels(view, *x, y, width, fl_height(FL_COURIER, 14));
}

// Lets the view lay itself out.
void settle() {
  for (int i = 0; i < 3; i++)
    Fl::check();
}

// A shown view of text with its cursor hidden, laid out, and the font of
// plain code set for measuring.
EditorWindow *shown_without_cursor(const std::string &text) {
  set_document(text);
  EditorWindow *view = open_view();
  view->show();
  view->text_editor->hide_cursor();
  settle();
  fl_font(FL_COURIER, 14);
  return view;
}

// The line the word is put far along: 10 MB, but 2 MB under the sanitizers,
// which make each layout of the line many times slower.
#ifdef CED_SANITIZE
constexpr size_t LINE_BYTES = 2 << 20;
#else
constexpr size_t LINE_BYTES = 10 << 20;
#endif

class TextDrawing : public EditorTest {};

TEST_F(TextDrawing, AWordFarAlongALineIsDrawnAsAtItsStart) {
  text_drawing_install();
  // The filler is code of its own, so that the word starts in the plain state.
  const std::string filler_piece = "total = scan_limit(\"x\\ty\", 7); /* slot */ ";
  const size_t piece = filler_piece.size();
  std::string line;
  while (line.size() + piece <= LINE_BYTES)
    line += filler_piece;
  const size_t line_bytes = line.size();
  // Each copy replaces filler from the start of a piece on, near the line's end last.
  const std::vector<size_t> offsets = {piece * 30, piece * 2000, (1 << 19) / piece * piece,
                                       line_bytes - 3 * piece};
  for (size_t at : offsets)
    line.replace(at, WORD.size(), WORD);
  const int first_line = 0, second_line = static_cast<int>(WORD.size()) + 1;
  EditorWindow *view = shown_without_cursor(WORD + "\n" + line + "\n");
  Fl_Text_Editor *editor = view->text_editor;
  int width = static_cast<int>(fl_width(WORD.c_str(), static_cast<int>(WORD.size())));
  ASSERT_GT(width, 0);
  int x0 = 0;
  std::vector<unsigned char> expected = row_pixels(view, first_line, width, &x0);
  for (size_t at : offsets) {
    SCOPED_TRACE("word at byte " + std::to_string(at) + " of the line");
    int pos = second_line + static_cast<int>(at);
    // Scrolled sideways so that the word starts where the first line's copy does.
    editor->scroll(1, 0);
    int x = 0, y = 0;
    ASSERT_TRUE(editor->position_to_xy(pos, &x, &y));
    editor->scroll(1, x - x0);
    settle();
    std::vector<unsigned char> got = row_pixels(view, pos, width, &x);
    EXPECT_TRUE(got == expected) << "the word is drawn differently at x " << x;
  }
  view->hide();
}

// Every byte from 0x80 on, alone between spaces, each line ending with one:
// each takes one cell, and the cell holds ink (its letter, or a box).
TEST_F(TextDrawing, EveryStrayByteIsAMarkOfOneCell) {
  text_drawing_install();
  std::string text;
  for (int b = 0x80; b < 0x100; b++)
    text += std::string(1, static_cast<char>(b)) + ((b & 15) == 15 ? "\n" : " ");
  EditorWindow *view = shown_without_cursor(text);
  Fl_Text_Editor *editor = view->text_editor;
  const int cell = static_cast<int>(fl_width("x", 1));
  const int height = fl_height(FL_COURIER, 14);
  for (int b = 0x80; b < 0x100; b++) {
    SCOPED_TRACE("byte " + std::to_string(b));
    const int pos = 2 * (b - 0x80);
    int x = 0, y = 0, after = 0;
    ASSERT_TRUE(editor->position_to_xy(pos, &x, &y));
    ASSERT_TRUE(editor->position_to_xy(pos + 1, &after, &y));
    EXPECT_EQ(after - x, cell);
    std::vector<unsigned char> pixels = drawn_pixels(view, x, y, cell, height);
    bool ink = false;
    for (unsigned char channel : pixels)
      ink = ink || channel < 160;
    EXPECT_TRUE(ink) << "nothing drawn";
  }
  view->hide();
}

// A UTF-8 letter whose last byte, alone, would be drawn as a box (0x81, 0x8D,
// 0x8F, 0x90, 0x9D, 0xA0, 0xAD) is drawn as the same letter in Latin-1, and
// so is the word after it: the two rows hold the same pixels.
TEST_F(TextDrawing, AUtf8LetterIsDrawnAsItsLatin1Twin) {
  text_drawing_install();
  const struct {
    const char *utf8, *latin1;
  } letters[] = {{"\xc3\x81", "\xc1"}, {"\xc3\x8d", "\xcd"}, {"\xc3\x8f", "\xcf"},
                 {"\xc3\x90", "\xd0"}, {"\xc3\x9d", "\xdd"}, {"\xc3\xa0", "\xe0"},
                 {"\xc3\xad", "\xed"}};
  std::string text;
  for (const auto &letter : letters)
    text += std::string("x") + letter.utf8 + "needle\nx" + letter.latin1 + "needle\n";
  EditorWindow *view = shown_without_cursor(text);
  Fl_Text_Editor *editor = view->text_editor;
  const int width = static_cast<int>(fl_width("x", 1)) * 10;
  const int height = fl_height(FL_COURIER, 14);
  Fl_Text_Buffer *buffer = editor->buffer();
  int line = 0;
  for (const auto &letter : letters) {
    SCOPED_TRACE(std::string("letter ") + letter.utf8);
    int x = 0, y = 0, twin_y = 0;
    ASSERT_TRUE(editor->position_to_xy(buffer->skip_lines(0, line), &x, &y));
    ASSERT_TRUE(editor->position_to_xy(buffer->skip_lines(0, line + 1), &x, &twin_y));
    EXPECT_TRUE(drawn_pixels(view, x, y, width, height) ==
                drawn_pixels(view, x, twin_y, width, height));
    line += 2;
  }
  view->hide();
}

} // namespace
