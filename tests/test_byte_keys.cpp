// Left, Right, BackSpace and Delete in a view over bytes that are not UTF-8:
// each stray byte is one step, valid sequences stay whole, and the toolkit's
// own behaviour is left wherever no stray byte is involved. Each key runs the
// function the view's editor has bound to it, as a key press would.
#include "tests/support.h"

#include "text/byte_keys.h"
#include "app/document.h"
#include "app/editor_window.h"
#include "text/toolkit_members.h"

#include <FL/Enumerations.H>
#include <FL/Fl.H>
#include <FL/Fl_Text_Buffer.H>
#include <FL/Fl_Text_Editor.H>

#include <algorithm>
#include <random>
#include <string>

extern char *fl_selection_buffer[2];
extern int fl_selection_length[2];

namespace {

// The first field is the selected flag, and both positions must read 0 as well, so a case that
// ends with this expects a view that reports no leftover range after a selection is dropped.
constexpr Selection nothing{0, 0, 0};
constexpr Selection range(int start, int end) { return {1, start, end}; }

// Byte offsets matter to the cases: the spaces sit at 4 and 6, so a cursor at 6 has the stray \xe0
// behind it and a cursor at 3 has \xe9 ahead. Both bytes look like the lead of a three-byte
// sequence, but a space follows, so neither starts a valid one.
const std::string LATIN1 = "caf\xe9 \xe0 la cr\xe8me\n";  // é at 3, à at 5
// The space is at 5 and the '!' at 10. Three steps right from 3 therefore pass 5 and 6 and end at
// 10.
const std::string UTF8 = "caf\xc3\xa9 \xf0\x9f\x98\x80!"; // é at 3-4, an emoji at 6-9

struct Key {
  const char *name;
  int key;
  int state;
};
const Key LEFT{"Left", FL_Left, 0}, RIGHT{"Right", FL_Right, 0};
const Key SHIFT_LEFT{"Shift+Left", FL_Left, FL_SHIFT},
    SHIFT_RIGHT{"Shift+Right", FL_Right, FL_SHIFT};
const Key BACKSPACE{"BackSpace", FL_BackSpace, 0},
    SHIFT_BACKSPACE{"Shift+BackSpace", FL_BackSpace, FL_SHIFT};
const Key DELETE{"Delete", FL_Delete, 0};

// The keys run one after another in the same view, and the expected text, cursor and selection
// describe the state after the last of them only.
struct KeyCase {
  const char *description;
  std::string text;
  int cursor;
  std::vector<Key> keys;
  std::string text_after;
  int cursor_after;
  Selection selection_after;
};

// Most cases are arithmetic on byte offsets. In shift_left_then_back_right_shrinks the cursor goes
// 6, 5, 4 and back to 5 while the other end stays at 6, which leaves range(5, 6). In
// "\xc3\xa9\xa9" the first Left goes from 3 to 2, over the stray last byte, and the second from 2
// to 0, over the valid pair. An overlong form such as \xc0\xaf counts as two stray bytes, so
// Delete takes just the first.
std::vector<KeyCase> key_cases() {
  return {
      {"right_over_a_latin1_letter", LATIN1, 3, {RIGHT}, LATIN1, 4, nothing},
      {"right_twice_over_letter_and_space", LATIN1, 3, {RIGHT, RIGHT}, LATIN1, 5, nothing},
      {"left_over_a_latin1_letter", LATIN1, 6, {LEFT, LEFT}, LATIN1, 4, nothing},
      {"delete_removes_one_stray_byte", LATIN1, 3, {DELETE}, "caf \xe0 la cr\xe8me\n", 3, nothing},
      {"backspace_removes_one_stray_byte",
       LATIN1,
       6,
       {BACKSPACE},
       "caf\xe9  la cr\xe8me\n",
       5,
       nothing},
      {"shift_backspace_too", LATIN1, 4, {SHIFT_BACKSPACE}, "caf \xe0 la cr\xe8me\n", 3, nothing},
      {"shift_right_selects_byte_by_byte",
       LATIN1,
       3,
       {SHIFT_RIGHT, SHIFT_RIGHT, SHIFT_RIGHT},
       LATIN1,
       6,
       range(3, 6)},
      {"shift_left_selects_byte_by_byte",
       LATIN1,
       6,
       {SHIFT_LEFT, SHIFT_LEFT},
       LATIN1,
       4,
       range(4, 6)},
      {"shift_left_then_back_right_shrinks",
       LATIN1,
       6,
       {SHIFT_LEFT, SHIFT_LEFT, SHIFT_RIGHT},
       LATIN1,
       5,
       range(5, 6)},
      {"right_drops_the_selection",
       LATIN1,
       2,
       {SHIFT_RIGHT, SHIFT_RIGHT, RIGHT},
       LATIN1,
       5,
       nothing},
      {"backspace_removes_the_selection",
       LATIN1,
       2,
       {SHIFT_RIGHT, SHIFT_RIGHT, BACKSPACE},
       "ca \xe0 la cr\xe8me\n",
       2,
       nothing},
      {"delete_removes_the_selection",
       LATIN1,
       6,
       {SHIFT_LEFT, SHIFT_LEFT, DELETE},
       "caf\xe9 la cr\xe8me\n",
       4,
       nothing},
      {"left_over_stray_continuation_bytes", "a\x80\x80z", 3, {LEFT}, "a\x80\x80z", 2, nothing},
      {"backspace_over_stray_continuation_bytes",
       "a\x80\x80z",
       3,
       {BACKSPACE},
       "a\x80z",
       2,
       nothing},
      {"right_over_a_sequence_cut_short", "\xe2\x82x", 0, {RIGHT}, "\xe2\x82x", 1, nothing},
      {"delete_of_a_sequence_cut_short", "\xe2\x82x", 0, {DELETE}, "\x82x", 0, nothing},
      {"left_over_a_stray_byte_after_a_valid_letter",
       "\xc3\xa9\xa9",
       3,
       {LEFT, LEFT},
       "\xc3\xa9\xa9",
       0,
       nothing},
      {"delete_of_an_overlong_form", "\xc0\xafz", 0, {DELETE}, "\xafz", 0, nothing},
      {"right_over_valid_letters_is_the_toolkits",
       UTF8,
       3,
       {RIGHT, RIGHT, RIGHT},
       UTF8,
       10,
       nothing},
      {"left_over_valid_letters_is_the_toolkits", UTF8, 10, {LEFT, LEFT, LEFT}, UTF8, 3, nothing},
      {"backspace_of_a_valid_letter", UTF8, 10, {BACKSPACE}, "caf\xc3\xa9 !", 6, nothing},
      {"delete_of_a_valid_letter", UTF8, 3, {DELETE}, "caf \xf0\x9f\x98\x80!", 3, nothing},
      {"shift_right_over_a_valid_letter", UTF8, 3, {SHIFT_RIGHT}, UTF8, 5, range(3, 5)},
      {"left_at_the_start_and_right_at_the_end",
       "\xe9",
       0,
       {LEFT, RIGHT, RIGHT},
       "\xe9",
       1,
       nothing},
  };
}

// The fixture base already is a test class, so the parameter comes in through WithParamInterface;
// TestWithParam would bring in a second test base.
class ByteKeysTest : public EditorTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(ByteKeysTest, KeysStepOverWholeCharacters) {
  const KeyCase &c = GetParam();
  set_document(c.text);
  EditorWindow *view = open_view();
  Fl_Text_Editor *editor = view->text_editor;
  editor->insert_position(c.cursor);
  for (const Key &key : c.keys) {
    SCOPED_TRACE(key.name);
    // The modifier only takes part in this lookup. The call below passes the key and the editor,
    // not the state.
    Fl_Text_Editor::Key_Func f = editor->bound_key_function(key.key, key.state);
    // Stops the test before a null pointer is called when a key has no binding.
    ASSERT_NE(f, nullptr);
    f(key.key, editor);
  }
  EXPECT_EQ(document_text(), c.text_after);
  EXPECT_EQ(editor->insert_position(), c.cursor_after);
  EXPECT_EQ(selection(), c.selection_after);
  // Moving and selecting must leave the document unmodified, so the flag is expected only where
  // the text differs.
  EXPECT_EQ(changed, c.text_after != c.text ? 1 : 0);
  // The styles kept up to date edit by edit must equal those of a parse from scratch.
  EXPECT_EQ(style_text(), fresh_parse(document_text()));
}

INSTANTIATE_TEST_SUITE_P(Keys, ByteKeysTest, ::testing::ValuesIn(key_cases()),
                         [](const ::testing::TestParamInfo<KeyCase> &info) {
                           return std::string(info.param.description);
                         });

// Which bytes lead the toolkit over a line break: every byte of 0xC0 or more
// just before one, a lead byte whose length reaches it, and nothing valid.
TEST(ByteKeys, LeadsOverALineBreakWhereTheToolkitSteps) {
  Fl_Text_Buffer buffer;
  for (int b = 1; b < 256; b++) {
    if (b == '\n') continue;
    buffer.text((std::string("x") + static_cast<char>(b) + "\ny").c_str());
    EXPECT_EQ(leads_over_line_break(&buffer, 0, 2), b >= 0xC0) << "byte " << b;
  }
  struct {
    const char *text;
    bool leads;
  } cases[] = {{"\xe2x\ny", true},
               {"\xe2xy\nz", false},
               {"\xc3\xa9\n", false},
               {"\xf0\x9f\x98\x80\n", false},
               {"\xfc\x80\x80\x80\x80\n", true},
               {"\xf8"
                "ab\n",
                true},
               {"ab\xe9", false}};
  for (const auto &c : cases) {
    buffer.text(c.text);
    EXPECT_EQ(leads_over_line_break(&buffer, 0, buffer.length()), c.leads)
        << ::testing::PrintToString(std::string(c.text));
  }
  // Found at every place in a long span of ASCII, which is passed over in blocks.
  for (int at = 0; at < 200; at++) {
    std::string text(300, 'a');
    text.replace(at, 3, "\xe2x\n");
    buffer.text(text.c_str());
    EXPECT_TRUE(leads_over_line_break(&buffer, 0, buffer.length())) << "lead at " << at;
    text.replace(at, 3, "\xc3\xa9\n");
    buffer.text(text.c_str());
    EXPECT_FALSE(leads_over_line_break(&buffer, 0, buffer.length())) << "letter at " << at;
  }
  // Wherever the toolkit reads a line on past its line break, its bytes lead
  // it there: random lines of every kind of byte, across the gap too.
  std::mt19937 random(7);
  std::string text;
  while (text.size() < 20000)
    text += random() % 9 == 0 ? '\n' : static_cast<char>(0x80 + random() % 0x80);
  buffer.text(text.c_str());
  buffer.insert(9000, "gap");
  for (int start = 0; start < buffer.length(); start = buffer.skip_lines(start, 1)) {
    int end = start;
    while (end < buffer.length() && buffer.byte_at(end) != '\n')
      end++;
    if (buffer.line_end(start) != end) {
      EXPECT_TRUE(leads_over_line_break(&buffer, std::max(start, end - 5), end))
          << "line at " << start;
    }
  }
}

// A second view has the same keys, and Shift+Delete stays the toolkit's Cut.
TEST(ByteKeys, EveryViewGetsTheKeysAndShiftDeleteStaysCut) {
  Fl_Text_Editor a(0, 0, 100, 100), b(0, 0, 100, 100);
  byte_keys_install(&a);
  byte_keys_install(&b);
  // Installing twice on one view must be harmless: the checks below hold for it as for the view
  // installed once.
  byte_keys_install(&b);
  EXPECT_EQ(a.bound_key_function(FL_Left, 0), b.bound_key_function(FL_Left, 0));
  // Without this check the equality above would also hold if neither view had received anything
  // new.
  EXPECT_NE(a.bound_key_function(FL_Left, 0), Fl_Text_Editor::kf_move);
  EXPECT_EQ(b.bound_key_function(FL_Delete, FL_SHIFT), Fl_Text_Editor::kf_cut);
  EXPECT_EQ(b.bound_key_function(FL_Left, FL_CTRL), Fl_Text_Editor::kf_ctrl_move);
}

// Every key the toolkit moves with Shift moves, selects and offers the
// selection as the PRIMARY one as the toolkit's own would, from a cursor
// alone and from a selection made before; with Ctrl and Shift it stays the
// toolkit's.
TEST_F(EditorTest, ShiftMovesAreTheToolkitsWithTheirCopyChecked) {
  std::string text;
  for (int i = 0; i < 60; i++)
    text += "int word_" + std::to_string(i) + " = other(i, j);\n";
  set_document(text);
  Fl_Text_Editor *editor = open_view()->text_editor;
  struct State {
    int pos, anchor;
    Selection selected;
    std::string primary;
  };
  auto state = [&] {
    return State{
        editor->insert_position(), editor->*DisplayMembers::selection_anchor, selection(),
        std::string(fl_selection_buffer[0] ? fl_selection_buffer[0] : "", fl_selection_length[0])};
  };
  const int keys[] = {FL_Home, FL_End, FL_Left, FL_Right, FL_Up, FL_Down, FL_Page_Up, FL_Page_Down};
  for (int key : keys)
    for (int from : {700, 1200})
      for (bool selected_before : {false, true}) {
        SCOPED_TRACE("key " + std::to_string(key) + " from " + std::to_string(from) +
                     (selected_before ? " with a selection" : ""));
        State after[2];
        for (int run = 0; run < 2; run++) {
          Fl::copy("", 0, 0);
          textbuf->unselect();
          editor->insert_position(from);
          if (selected_before) {
            editor->*DisplayMembers::selection_anchor = from - 300;
            textbuf->select(from - 300, from);
          }
          Fl_Text_Editor::Key_Func f =
              run ? editor->bound_key_function(key, FL_SHIFT) : Fl_Text_Editor::kf_shift_move;
          f(key, editor);
          after[run] = state();
        }
        EXPECT_NE(editor->bound_key_function(key, FL_SHIFT), Fl_Text_Editor::kf_shift_move);
        EXPECT_EQ(after[1].pos, after[0].pos);
        EXPECT_EQ(after[1].anchor, after[0].anchor);
        EXPECT_EQ(after[1].selected, after[0].selected);
        EXPECT_EQ(after[1].primary, after[0].primary);
        EXPECT_TRUE(after[1].selected.selected);
        // Ctrl+End's own are the toolkit's with the count of lines kept (LongLines.*).
        if (key != FL_End) {
          EXPECT_EQ(editor->bound_key_function(key, FL_SHIFT | FL_CTRL),
                    Fl_Text_Editor::kf_c_s_move);
        }
      }
}

} // namespace
