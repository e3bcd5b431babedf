// A tab among the bytes that a stray lead byte announces (a Latin-1 letter
// before a tab, say "Gr\xf6\xdf" "e\t") is spread to its tab stop and drawn
// blank, the letter drawn as itself: the columns of the line are those of its
// bytes. The oracles are the bytes and twins of the line that the toolkit
// draws and places right: the same line with the stray byte spelled in UTF-8
// (drawn alike, pixel for pixel), and with a plain letter in its place (drawn
// alike but in that letter's cell, and with the same columns for every byte).
#include "tests/support.h"

#include "app/document.h"
#include "app/editor_window.h"
#include "text/byte_keys.h"
#include "text/long_lines.h"
#include "text/text_drawing.h"
#include "text/toolkit_members.h"
#include "text/view_state.h"

#include <FL/Enumerations.H>
#include <FL/Fl.H>
#include <FL/Fl_Text_Buffer.H>
#include <FL/Fl_Text_Editor.H>

#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using D = DisplayMembers;

void settle() {
  for (int i = 0; i < 3; i++)
    Fl::check();
}

// Whether a stray lead byte, with the bytes between it and a tab, leads the
// toolkit over the tab or a line break; each case of every announced length.
TEST(TabLeadsFound, ByTheLengthTheByteAnnounces) {
  const struct {
    const char *bytes;
    bool over_tab, misleads;
  } cases[] = {
      {"a\xc4\tb\n", true, true},           {"a\xc4x\tb\n", false, false},
      {"a\xe4\tb\n", true, true},           {"a\xe4x\tb\n", true, true},
      {"a\xe4xy\tb\n", false, false},       {"a\xf6\tbcd\n", true, true},
      {"a\xf6x\tbc\n", true, true},         {"a\xf6xy\tb\n", true, true},
      {"a\xf6xyz\tb\n", false, false},      {"a\xc3\xa4\tb\n", false, false},
      {"a\xe2\x82\xac\tb\n", false, false}, {"\xe4\n\tb", true, true},
      {"a\tb\xe4\n", false, true},          {"\xf6\r\n\tb", true, true},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.bytes);
    Fl_Text_Buffer buffer;
    buffer.text(c.bytes);
    const int n = buffer.length();
    EXPECT_EQ(leads_over_tab(&buffer, 0, n), c.over_tab);
    EXPECT_EQ(misleads_toolkit(&buffer, 0, n), c.misleads);
    EXPECT_EQ(bytes_mislead_toolkit(c.bytes, n), c.misleads);
  }
}

struct LeadCase {
  const char *description;
  std::string lead; // a stray lead byte
  std::string gap;  // the bytes between it and the tab
  std::string eol;  // how each line ends
  bool long_rows;   // each line of LONG_ROW bytes or more
};

std::vector<LeadCase> lead_cases() {
  std::vector<LeadCase> cases;
  const struct {
    const char *name, *lead;
    std::vector<std::string> gaps; // each within what the byte announces
  } leads[] = {{"one more", "\xc4", {""}},
               {"two more", "\xe4", {"", "x"}},
               {"three more", "\xf6", {"", "x", "xy"}}};
  static std::vector<std::string> names;
  for (const auto &lead : leads)
    for (const std::string &gap : lead.gaps)
      for (const char *eol : {"\n", "\r\n"})
        for (bool long_rows : {false, true}) {
          names.push_back(std::string("a lead announcing ") + lead.name + ", the tab " +
                          std::to_string(gap.size()) + " later, " +
                          (eol[0] == '\r' ? "CR LF" : "LF") + (long_rows ? ", long rows" : ""));
          cases.push_back({nullptr, lead.lead, gap, eol, long_rows});
        }
  for (size_t i = 0; i < cases.size(); i++)
    cases[i].description = names[i].c_str();
  return cases;
}

// Where the stray byte stands in each line: from the start, within a tab
// stop's columns, just before one, at one.
const char *const PREFIXES[] = {"", "ab", "abcdefg", "abcdefgh"};
constexpr int LINES_EACH = 3; // the plain twin, the line, the UTF-8 twin

class TabLeads : public EditorTest, public ::testing::WithParamInterface<LeadCase> {
protected:
  std::string text;
  std::vector<int> starts; // of every line
  EditorWindow *view = nullptr;
  Fl_Text_Editor *editor = nullptr;
  int advance = 0, row_height = 0;

  // For each prefix: the line with a plain 'x' for the stray byte, the line
  // itself, the line with the stray byte's Latin-1 letter in UTF-8.
  void SetUp() override {
    EditorTest::SetUp();
    const LeadCase &c = GetParam();
    const unsigned char byte = static_cast<unsigned char>(c.lead[0]);
    const std::string utf8 = {static_cast<char>(0xC0 | byte >> 6),
                              static_cast<char>(0x80 | (byte & 0x3F))};
    for (const char *prefix : PREFIXES)
      for (const std::string &letter : {std::string("x"), c.lead, utf8}) {
        starts.push_back(static_cast<int>(text.size()));
        text += prefix + letter + c.gap + "\tYz\tW" + std::string(c.long_rows ? LONG_ROW : 0, 'q') +
                c.eol;
      }
    text_drawing_install();
    view = shown_view_on(text, 0);
    editor = view->text_editor;
    editor->hide_cursor();
    settle();
    advance = view_metrics(static_cast<ViewEditor *>(editor)).advance;
    row_height = editor->*D::row_height;
    ASSERT_GT(advance, 0);
    ASSERT_GE(editor->*D::visible_rows, static_cast<int>(starts.size()));
    for (size_t row = 0; row < starts.size(); row++)
      ASSERT_EQ((editor->*D::line_starts)[row], starts[row]) << "row " << row;
  }
  void TearDown() override {
    if (view) view->hide();
    EditorTest::TearDown();
  }

  // The pixels of a row, over columns columns from the text area's left.
  std::vector<unsigned char> row_pixels(int row, int from_column, int columns) {
    auto &area = editor->*D::area;
    return drawn_pixels(view, area.x + from_column * advance, area.y + row * row_height,
                        columns * advance, row_height);
  }

  // Puts the cursor at pos, as a move other than Up and Down leaves it.
  void place_cursor(int pos) {
    editor->insert_position(pos);
    editor->*D::preferred_x = -1;
  }

  // A press at x pixels from the text area's left on a row, and its release.
  int press_at(int row, int x) {
    auto &area = editor->*D::area;
    Fl::e_x = area.x + x;
    Fl::e_y = area.y + row * row_height + row_height / 2;
    Fl::e_clicks = 0;
    Fl::e_is_click = 0;
    editor->handle(FL_PUSH);
    editor->handle(FL_RELEASE);
    return editor->insert_position();
  }
};

// The line is drawn as its UTF-8 twin, and as its plain twin but in the
// stray byte's cell and the next.
TEST_P(TabLeads, DrawnAsItsTwins) {
  const int columns = (editor->*D::area).w / advance; // the whole row shown
  for (int k = 0; k < 4; k++) {
    SCOPED_TRACE(std::string("after \"") + PREFIXES[k] + "\"");
    const int row = k * LINES_EACH;
    const int cell = static_cast<int>(strlen(PREFIXES[k]));
    EXPECT_TRUE(row_pixels(row + 1, 0, columns) == row_pixels(row + 2, 0, columns))
        << "not drawn as the UTF-8 twin";
    if (cell > 0) {
      EXPECT_TRUE(row_pixels(row + 1, 0, cell) == row_pixels(row, 0, cell));
    }
    // A letter's ink may reach a pixel into the cell beside it.
    EXPECT_TRUE(row_pixels(row + 1, cell + 2, columns - cell - 2) ==
                row_pixels(row, cell + 2, columns - cell - 2))
        << "the columns after the stray byte differ from the plain twin's";
    EXPECT_FALSE(row_pixels(row + 1, cell, 1) == row_pixels(row, cell, 1))
        << "the stray byte is drawn as a plain letter";
  }
}

// A press anywhere along the line lands on the byte a press on its plain twin
// lands on, and Up and Down onto it keep the column.
TEST_P(TabLeads, PressesAndLineMovesLandOnTheTwinsBytes) {
  const int width = 30 * advance;
  for (int k = 0; k < 4; k++) {
    SCOPED_TRACE(std::string("after \"") + PREFIXES[k] + "\"");
    const int row = k * LINES_EACH;
    for (int x = 0; x < width; x += std::max(1, advance / 3)) {
      const int plain = press_at(row, x) - starts[row];
      EXPECT_EQ(press_at(row + 1, x) - starts[row + 1], plain) << "press at x " << x;
    }
    const int length = starts[row + 1] - starts[row] - static_cast<int>(GetParam().eol.size());
    // Onto the line from its plain twin above and its UTF-8 twin below (the
    // toolkit's own moves onto a line with tabs may land a character short).
    const int cell = static_cast<int>(strlen(PREFIXES[k]));
    for (int at = 0; at <= length; at = at < 24 ? at + 1 : std::max(at + 1, length)) {
      SCOPED_TRACE("at byte " + std::to_string(at));
      place_cursor(starts[row] + at);
      press(view, FL_Down);
      EXPECT_EQ(editor->insert_position(), starts[row + 1] + at) << "down";
      if (at == cell + 1) continue; // within the UTF-8 letter
      place_cursor(starts[row + 2] + at + (at > cell ? 1 : 0));
      press(view, FL_Up);
      EXPECT_EQ(editor->insert_position(), starts[row + 1] + at) << "up";
    }
  }
}

// Right steps a byte at a time along the line, a letter typed after a press
// just after the tab goes after it, and End goes to the line's end (before a
// CR).
TEST_P(TabLeads, KeysStepTheBytes) {
  const int row = 2 * LINES_EACH + 1;
  const int length = starts[row + 1] - starts[row] - static_cast<int>(GetParam().eol.size());
  editor->insert_position(starts[row]);
  for (int at = 1; at <= std::min(length, 24); at++) {
    press(view, FL_Right);
    EXPECT_EQ(editor->insert_position(), starts[row] + at);
  }
  const int tab = static_cast<int>(text.find('\t', starts[row]));
  const int tab_column = (tab - starts[row]) / 8 * 8 + 8; // where the tab ends
  press_at(row, tab_column * advance + advance / 4);
  EXPECT_EQ(editor->insert_position(), tab + 1) << "a press just after the tab";
  press(view, 'Q', "Q");
  EXPECT_EQ(document_text().substr(tab, 3), "\tQY");
  place_cursor(starts[row]);
  press(view, FL_End);
  EXPECT_EQ(editor->insert_position(), starts[row] + length + 1);
}

INSTANTIATE_TEST_SUITE_P(Leads, TabLeads, ::testing::ValuesIn(lead_cases()),
                         NamedBy<&LeadCase::description>());

} // namespace
