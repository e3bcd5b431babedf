// The style upkeep: after every change, in any view and with any number of
// views, stylebuf equals a fresh parse of the whole text; a change parses the
// lines it touched and goes on past them only while what a line hands on to the
// next differs from before; every view's editor is asked to redraw what was
// parsed; selection changes and refreshes change no letter.
#include "tests/support.h"

#include "app/document.h"
#include "app/editor_window.h"
#include "app/undo.h"
#include "app/views.h"
#include "styling/style_buffer.h"
#include "text/buffer_access.h"
#include "text/toolkit_members.h"

#include <FL/Fl_Text_Buffer.H>
#include <FL/Fl_Text_Editor.H>

#include <random>
#include <string>
#include <vector>

namespace {

// Checks the one rule: stylebuf is as long as the text and equals a fresh parse.
void expect_fresh(const char *when) {
  SCOPED_TRACE(when);
  std::string text = document_text();
  ASSERT_EQ(stylebuf->length(), textbuf->length());
  ASSERT_EQ(style_text(), fresh_parse(text)) << "text:\n" << text;
}

// The bytes parsed by whatever the function does.
template <class F> long long parsed_by(F change) {
  long long before = style_parsed_bytes;
  change();
  return style_parsed_bytes - before;
}

// A long, realistic C text: functions of plain lines, comments, strings and
// directives, every line at most 40 bytes.
std::string large_text(int functions) {
  std::string text = "#include <stdio.h>\n/* a file of many functions */\n";
  for (int i = 0; i < functions; i++) {
    std::string n = std::to_string(i);
    text += "static int function_" + n + "(int x) {\n";
    text += "  // doubles x, then adds " + n + "\n";
    text += "  int y = x * 2 + " + n + ";\n";
    text += "  printf(\"%d \\\" done\\n\", y);\n";
    text += "  return y;\n";
    text += "}\n";
  }
  return text;
}

// The position of the first occurrence of what after from; fails if absent.
int find(const std::string &text, const std::string &what, size_t from = 0) {
  size_t at = text.find(what, from);
  EXPECT_NE(at, std::string::npos) << what;
  return static_cast<int>(at);
}

} // namespace

// ---------------------------------------------------------------------------
// Named edits: the letters after each, and how much each parses.

struct Edit {
  const char *description;
  std::string text;   // the document before the edit
  std::string anchor; // the edit happens at the first occurrence of this...
  int offset;         // ...plus this
  int deleted;        // bytes removed there
  std::string inserted;
  long long most_parsed; // bound on the bytes parsed; 0 for no bound
};

void PrintTo(const Edit &e, std::ostream *out) { *out << e.description; }

class StyleEdit : public EditorTest, public ::testing::WithParamInterface<Edit> {};

TEST_P(StyleEdit, LettersEqualAFreshParseAndTheParseStaysNearTheChange) {
  const Edit &e = GetParam();
  set_document(e.text);
  open_view();
  int pos = find(e.text, e.anchor) + e.offset;
  long long parsed = parsed_by([&] {
    if (e.deleted && e.inserted.empty())
      textbuf->remove(pos, pos + e.deleted);
    else
      textbuf->replace(pos, pos + e.deleted, e.inserted.c_str());
  });
  expect_fresh("after the edit");
  if (e.most_parsed) {
    EXPECT_LE(parsed, e.most_parsed);
  }
}

const std::string later_lines = "int a;\nchar *b = \"x\";\n// c\n#define D 1\nreturn a;\n";

INSTANTIATE_TEST_SUITE_P(
    StyleScenarios, StyleEdit,
    ::testing::Values(
        Edit{"OpeningACommentNearTheTopRestylesUpToItsEnd",
             "int a;\nint b;\nchar c;\nlong d; */ int e;\nint f;\n", "int b", 0, 0, "/*", 0},
        Edit{"ClosingTheCommentAgainRestylesTheRest",
             "int a;\n/*int b;\nchar c;\nlong d; */ int e;\nint f;\n", "/*", 0, 2, "", 0},
        Edit{"DeletingTheOpeningQuoteThatEndsALineRestoresTheLaterLines", "x = \"\n" + later_lines,
             "\"", 0, 1, "", 0},
        Edit{"TypingAQuoteAtTheEndOfALineMakesTheRestAString", "x = \n" + later_lines, "\n", 0, 0,
             "\"", 0},
        Edit{"EmptyingALineThatOpenedAStringRestylesWhatFollows", "a;\n\"\n" + later_lines, "\"", 0,
             1, "", 0},
        Edit{"EmptyingALineThatOpenedACommentRestylesWhatFollows", "/*\n" + later_lines, "/*", 0, 2,
             "", 0},
        Edit{"DeletingTheWholeText", "/* a */\n" + later_lines, "/*", 0,
             static_cast<int>(8 + later_lines.size()), "", 1},
        Edit{"JoiningALineThatEndsInAStringWithTheNext", "s = \"a\nb\";\n" + later_lines, "\nb", 0,
             1, "", 0},
        Edit{"AnEditOnALineThatStartsWithAQuoteStartsFromTheLineBefore",
             "int a;\n\"text\" int b;\nint c;\n", "text", 1, 0, "x", 0},
        Edit{"APastedBlockThatLeavesAStringOpen", later_lines, "char", 0, 0,
             "int x;\n/* c */\ns = \"", 0},
        Edit{"APastedBlockEndingInANewline", later_lines, "// c", 0, 0, "/* one\ntwo */\n", 0},
        Edit{"TypingAtTheEndOfALineComment", "// note\n" + later_lines, "\n", 0, 0, "x", 9},
        Edit{"TypingAtTheEndOfADirective", "#include <a.h>\n" + later_lines, "\n", 0, 0, ";", 16},
        Edit{"TypingAtTheEndOfALineEndingInABrace", "int f() {\n" + later_lines, "\n", 0, 0, " ",
             11},
        Edit{"TypingAtTheEndOfTheText", later_lines + "int", "n a;\nint", 8, 0, "s", 5},
        Edit{"AnEscapedQuoteTypedInAString", "s = \"ab\";\n" + later_lines, "b", 0, 0, "\\\"", 0},
        Edit{"ANewlineTypedInsideADirective", "#define X 1\n" + later_lines, "X", 0, 0, "\n", 0}),
    NamedBy<&Edit::description>());

// ---------------------------------------------------------------------------
// Cost in a large text, counted in bytes parsed.

TEST_F(EditorTest, TypingInALargeTextParsesNoMoreThanTheLineTyped) {
  std::string text = large_text(3000);
  set_document(text);
  open_view();
  struct Place {
    const char *description;
    int pos; // where a byte is typed
  };
  int middle = static_cast<int>(text.size() / 2);
  const Place places[] = {
      {"the middle of a plain line", find(text, "  int y = x * 2", middle) + 8},
      {"the end of a line comment", find(text, "\n", find(text, "  // doubles", middle))},
      {"the end of a directive", find(text, "\n")},
      {"the end of a line ending in a brace", find(text, "{\n", middle) + 1},
      {"inside a string", find(text, "done", middle)},
      {"the start of a line", find(text, "  return", middle)},
  };
  for (const Place &p : places) {
    SCOPED_TRACE(p.description);
    int start = textbuf->line_start(p.pos);
    int line = textbuf->line_end(p.pos) - start + 1; // with its newline
    long long typed = parsed_by([&] { textbuf->insert(p.pos, "x"); });
    EXPECT_TRUE(typed > 0 && typed <= line + 1) << typed << " bytes parsed";
    long long deleted = parsed_by([&] { textbuf->remove(p.pos, p.pos + 1); });
    EXPECT_TRUE(deleted > 0 && deleted <= line) << deleted << " bytes parsed";
    expect_fresh("after typing and deleting");
  }
}

// Typing within a line of a megabyte parses what is near the keys, wherever
// on the line they go, and what they open runs on to where it closes.
TEST_F(EditorTest, TypingInALongLineParsesNearTheKeys) {
  std::string line;
  for (int i = 0; line.size() < (1 << 20); i++)
    line += "count = scan(\"a\\\"b\", 7); /* n */ if (x) return ' '; #x\t/ y(" +
            std::to_string(i % 10) + "); ";
  set_document("int a;\n" + line + "\nint b;\n");
  open_view();
  struct Keys {
    const char *description;
    const char *keys;
    int at;         // along the line, in bytes
    long long most; // bytes parsed at most
  };
  const int middle = static_cast<int>(line.size() / 2);
  const Keys cases[] = {
      {"a letter in the middle", "x", middle, 16384},
      {"a keyword completed", "int ", middle, 16384},
      {"a '#' after a blank", "#", static_cast<int>(line.find(" #x", middle)) + 1, 16384},
      {"a string opened", "\"", middle, 2 << 20},
      {"a comment opened", "/*", middle, 2 << 20},
      {"a line comment opened", "//", middle, 2 << 20},
      {"inside a comment", "x", static_cast<int>(line.find("/* n", middle)) + 3, 16384},
      {"inside a string", "x", static_cast<int>(line.find("\"a", middle)) + 2, 16384},
      {"a quote inside a string", "\"", static_cast<int>(line.find("\"a", middle)) + 2, 2 << 20},
      {"near the start", "y", 3, 16384},
      {"at the end", ";", static_cast<int>(line.size()), 16384},
  };
  for (const Keys &k : cases) {
    SCOPED_TRACE(k.description);
    int pos = 7 + k.at;
    int n = static_cast<int>(strlen(k.keys));
    EXPECT_LE(parsed_by([&] { textbuf->insert(pos, k.keys); }), k.most);
    expect_fresh("after typing");
    EXPECT_LE(parsed_by([&] { textbuf->remove(pos, pos + n); }), k.most);
    expect_fresh("after deleting");
  }
}

TEST_F(EditorTest, OpeningACommentInALargeTextParsesOnlyUpToItsEnd) {
  std::string head = large_text(20);
  std::string text = head + "end of the comment */\n" + large_text(3000);
  set_document(text);
  open_view();
  int pos = find(text, "  return");
  long long distance = head.size() + 22 - pos; // to the end of the closing line
  long long parsed = parsed_by([&] { textbuf->insert(pos, "/*"); });
  expect_fresh("after opening the comment");
  EXPECT_GE(parsed, distance);
  // The chunks past the changed lines double, so at most about twice as far again.
  EXPECT_LE(parsed, 3 * distance + 8192);
  EXPECT_EQ(stylebuf->byte_at(pos + 2 + static_cast<int>(distance)),
            'E'); // the "#include" after it
  parsed = parsed_by([&] { textbuf->remove(pos, pos + 2); });
  expect_fresh("after closing it again");
  EXPECT_LE(parsed, 3 * distance + 8192);
}

// A line of a megabyte that is all one string, one block comment (of letters
// or of stars), one line comment, one directive or one number: typing in its
// middle parses what is near the keys.
TEST_F(EditorTest, TypingInsideALongStringCommentOrDirectiveParsesNearTheKeys) {
  const std::string body(1 << 20, 'q');
  for (const std::string &line :
       {"\"" + body, "/*" + body, "/*" + std::string(1 << 20, '*'), "// " + body,
        "#define X " + body, "N = 0x" + std::string(1 << 20, 'F')}) {
    SCOPED_TRACE(line.substr(0, 3));
    set_document("int a;\n" + line + "\nint b;\n");
    open_view();
    int pos = 7 + static_cast<int>(line.size() / 2);
    EXPECT_LE(parsed_by([&] { textbuf->insert(pos, "x y"); }), 16384);
    expect_fresh("after typing");
    EXPECT_LE(parsed_by([&] { textbuf->remove(pos, pos + 3); }), 16384);
    expect_fresh("after deleting");
  }
}

// ---------------------------------------------------------------------------
// Several views, and views closed between changes.

TEST_F(EditorTest, WithTwoViewsAChangeIsMirroredOnceAndBothEditorsRedraw) {
  std::string text = "int a;\nint b;\nchar c;\nlong d; */ int e;\nint f;\n";
  set_document(text);
  EditorWindow *first = open_view();
  EditorWindow *second = open_view();
  int comment_end = find(text, "int e");
  struct Insertion {
    std::string bytes;
    int reach; // the end of what must be redrawn, in the text before
  };
  // "xint" is no type word: the letters change up to its end.
  const Insertion insertions[] = {{"x", 10}, {"/*", comment_end}, {"/* abc\n", comment_end}};
  for (const Insertion &i : insertions) {
    SCOPED_TRACE(i.bytes);
    int k = static_cast<int>(i.bytes.size());
    int before = stylebuf->length();
    forget_damage();
    textbuf->insert(7, i.bytes.c_str());
    EXPECT_EQ(stylebuf->length(), before + k);
    expect_fresh("after the insertion");
    EXPECT_TRUE(redrawn(first, 7, i.reach + k));
    EXPECT_TRUE(redrawn(second, 7, i.reach + k));
    forget_damage();
    textbuf->remove(7, 7 + k);
    EXPECT_EQ(stylebuf->length(), before);
    expect_fresh("after the deletion");
    EXPECT_TRUE(redrawn(first, 7, i.reach));
    EXPECT_TRUE(redrawn(second, 7, i.reach));
  }
}

TEST_F(EditorTest, AClosedViewIsNeverCalledAgainAndTheOthersStillFollow) {
  std::string text = "int a;\n\"s\";\nchar c;\n";
  set_document(text);
  EditorWindow *first = open_view();
  EditorWindow *middle = open_view();
  EditorWindow *last = open_view();
  close_view(middle);
  // The same deletion twice, and the same insertion twice: each is a change of
  // its own, served once in each of the two views left.
  for (int round = 0; round < 2; round++) {
    forget_damage();
    textbuf->remove(7, 8); // the opening quote
    expect_fresh("after deleting the quote");
    EXPECT_TRUE(redrawn(first, 7, 7 + 3));
    EXPECT_TRUE(redrawn(last, 7, 7 + 3));
    forget_damage();
    textbuf->insert(7, "\"");
    expect_fresh("after typing the quote");
    EXPECT_TRUE(redrawn(first, 7, 7 + 4));
    EXPECT_TRUE(redrawn(last, 7, 7 + 4));
  }
  close_view(first);
  textbuf->insert(0, "/*");
  expect_fresh("with one view left");
  EditorWindow *again = open_view();
  forget_damage();
  textbuf->remove(0, 2);
  expect_fresh("with a view opened again");
  EXPECT_TRUE(redrawn(again, 0, 7));
  EXPECT_TRUE(redrawn(last, 0, 7));
}

TEST_F(EditorTest, SelectionChangesAndRefreshesChangeNoLetterAndClearTheSelection) {
  set_document("/* a */ int x = \"s\";\n");
  open_view();
  open_view();
  textbuf->insert(3, "abc");
  int start = 0, end = 0;
  EXPECT_TRUE(stylebuf->selection_position(&start, &end));
  EXPECT_EQ(start, 3);
  EXPECT_EQ(end, 6);
  std::string letters = style_text();
  long long parsed = parsed_by([] {
    textbuf->select(2, 9);
    EXPECT_FALSE(stylebuf->selected()) << "after a selection change";
    textbuf->insert(0, "");
    textbuf->unselect();
    textbuf->call_modify_callbacks();
  });
  EXPECT_FALSE(stylebuf->selected()) << "after a refresh";
  EXPECT_EQ(parsed, 0);
  EXPECT_EQ(style_text(), letters);
  // A deletion selects the deleted count's length ending at its position, and
  // never anything before the text.
  textbuf->remove(4, 6);
  EXPECT_TRUE(stylebuf->selection_position(&start, &end));
  EXPECT_EQ(start, 2);
  EXPECT_EQ(end, 4);
  textbuf->remove(1, 5);
  EXPECT_TRUE(stylebuf->selection_position(&start, &end));
  EXPECT_EQ(start, 0);
  EXPECT_EQ(end, 1);
  expect_fresh("after the deletions");
}

// ---------------------------------------------------------------------------
// A file read in pieces: stylebuf grows with textbuf, not by 1 KiB per piece.

TEST_F(EditorTest, StyleBufferGrowsOnceForAFileReadInPieces) {
  open_view();
  std::string piece = large_text(1000).substr(0, 128 * 1024);
  constexpr int PIECES = 40;
  const int previous = buffer_growth(textbuf);
  buffer_set_growth(textbuf, std::max(previous, PIECES * static_cast<int>(piece.size()) + 1024));
  int growths = 0;
  for (int i = 0; i < PIECES; i++) {
    int capacity = buffer_capacity(stylebuf);
    textbuf->insert(textbuf->length(), piece.c_str());
    if (buffer_capacity(stylebuf) != capacity) growths++;
  }
  buffer_set_growth(textbuf, previous);
  EXPECT_LE(growths, 2);
  EXPECT_LE(buffer_capacity(stylebuf), buffer_capacity(textbuf) + 1024);
  expect_fresh("after the last piece");
}

// ---------------------------------------------------------------------------
// Random edit sequences, compared after every change with a fresh parse.

struct Sequence {
  const char *description;
  unsigned seed;
  int views;  // open at the start
  bool churn; // views opened and closed between changes
};

void PrintTo(const Sequence &s, std::ostream *out) { *out << s.description; }

class StyleSequence : public EditorTest, public ::testing::WithParamInterface<Sequence> {};

// Fragments heavy in what changes the state a line hands on.
const char *const fragments[] = {
    "\"",
    "\\\"",
    "\\",
    "//",
    "/*",
    "*/",
    "*",
    "/",
    "#",
    "\n",
    "\n#",
    "{",
    "}",
    "int ",
    "char",
    "return",
    "if",
    "x",
    " ",
    "ab",
    "\n\n",
    "#include <x.h>\n",
    "// c\n",
    "/* c */",
    "s = \"a\\\"b\";",
    "static void",
    "\"\n",
};
const char *const blocks[] = {
    "int main(void) {\n  /* start\n  still */\n  return 0;\n}\n",
    "#define S \"x\"\nchar *s = \"open\n\"; // end\n",
    "/*\n * a block\n",
    "  printf(\"%d\\\"\\n\", x);\n  // done\n}\n",
    "\"\n\"\n\"\n",
    "*/ int y;\n#if 0\n#endif\n",
};

// Each change is also one step of the history, undone and redone in some view:
// texts[i] is the text after the i-th step that can be undone, texts[0] the
// one set.
TEST_P(StyleSequence, EveryChangeLeavesAFreshParse) {
  const Sequence &s = GetParam();
  std::mt19937 random(s.seed);
  auto below = [&](int n) { return n <= 0 ? 0 : static_cast<int>(random() % n); };
  set_document("int a;\n/* b */\nchar *c = \"d\";\n#define E 1\n");
  for (int v = 0; v < s.views; v++)
    open_view();
  std::vector<std::string> texts = {document_text()};
  for (int step = 0; step < 1500; step++) {
    SCOPED_TRACE(step);
    int length = textbuf->length();
    int pos = below(length + 1);
    int op = below(24);
    if (length > 3000) op = 8; // keep the text small enough to compare often
    std::string what = op < 4 ? blocks[below(6)] : fragments[below(27)];
    size_t done = undo_steps();
    if (op >= 20) { // undo or redo, in some view
      Fl_Text_Editor *editor =
          open_views()[below(static_cast<int>(open_views().size()))]->text_editor;
      if (op < 22 ? undo(editor) : redo(editor)) {
        ASSERT_LT(static_cast<size_t>(undo_steps()), texts.size());
        ASSERT_EQ(document_text(), texts[undo_steps()]);
      }
      expect_fresh("after an undo or a redo");
      if (HasFatalFailure()) return;
      continue;
    }
    {
      UndoStep one_step;
      if (op < 8) { // insert a fragment, or paste a block
        int before = stylebuf->length();
        textbuf->insert(pos, what.c_str());
        ASSERT_EQ(stylebuf->length(), before + static_cast<int>(what.size()));
      } else if (op < 12) { // delete a few bytes, or a few lines
        int end = std::min(length, pos + (op == 8 ? below(200) : below(4) + 1));
        textbuf->remove(pos, end);
      } else if (op < 15) { // replace a span
        int end = std::min(length, pos + below(6));
        textbuf->replace(pos, end, what.c_str());
      } else if (op < 17) { // change the selection, in some view
        bool was_selected = textbuf->selected();
        textbuf->select(pos, below(length + 1));
        // The toolkit tells nobody when the selection stays empty.
        if (was_selected || textbuf->selected()) {
          ASSERT_FALSE(stylebuf->selected());
        }
      } else if (s.churn && op == 17 && open_views().size() < 3) {
        open_view();
      } else if (s.churn && op == 18 && open_views().size() > 1) {
        close_view(open_views()[below(static_cast<int>(open_views().size()))]);
      } else {
        textbuf->call_modify_callbacks();
        ASSERT_FALSE(stylebuf->selected());
      }
    }
    if (static_cast<size_t>(undo_steps()) == done + 1) { // the change was a step
      texts.resize(done + 1);
      texts.push_back(document_text());
    }
    ASSERT_EQ(texts.size(), static_cast<size_t>(undo_steps() + redo_steps()) + 1);
    expect_fresh("after a random change");
    if (HasFatalFailure()) return;
  }
}

INSTANTIATE_TEST_SUITE_P(StyleSeeds, StyleSequence,
                         ::testing::Values(Sequence{"OneView", 1, 1, false},
                                           Sequence{"OneViewAgain", 7, 1, false},
                                           Sequence{"TwoViews", 2, 2, false},
                                           Sequence{"ThreeViews", 3, 3, false},
                                           Sequence{"ViewsOpenedAndClosed", 4, 2, true},
                                           Sequence{"ViewsOpenedAndClosedAgain", 5, 1, true}),
                         NamedBy<&Sequence::description>());

// Lines far longer than a parse looks back, one of each kind, edited near
// their middles with what changes the state: after every edit the letters
// equal a fresh parse, and an edit that leaves what follows as it was parses
// what is near it.
TEST_F(EditorTest, EditsInTheMiddleOfLongLinesOfEveryKindLeaveAFreshParse) {
  std::string body;
  for (int i = 0; body.size() < 40000; i++)
    body += "count = scan(x, " + std::to_string(i % 97) + ") ** 2; ";
  std::string quoted = body;
  for (char &c : quoted)
    if (c == '*') c = '"';
  const std::string lines[] = {"// " + body,
                               "/* " + body + " */",
                               "s = \"" + quoted + "\";",
                               "#define LONG " + body,
                               body,
                               "/*" + std::string(40000, '*') + "*/"};
  std::string text = "int a;\n";
  for (const std::string &line : lines)
    text += line + "\n";
  text += "int b;\n";
  set_document(text);
  open_view();
  std::mt19937 random(32);
  auto below = [&](int n) { return static_cast<int>(random() % n); };
  const int count = static_cast<int>(sizeof fragments / sizeof *fragments);
  for (int step = 0; step < 600; step++) {
    SCOPED_TRACE(step);
    // Near the middle of one of the long lines, wherever the edits moved it.
    const int start = textbuf->skip_lines(0, 1 + below(6));
    const int pos = std::min(textbuf->length(),
                             std::max(0, (start + textbuf->line_end(start)) / 2 + below(64) - 32));
    const std::string what = step % 5 == 4 ? "x" : fragments[below(count)];
    const int n = static_cast<int>(what.size());
    long long parsed = 0;
    if (step % 3 == 0) {
      parsed = parsed_by([&] { textbuf->insert(pos, what.c_str()); });
      expect_fresh("after inserting");
      if (HasFatalFailure()) return;
      parsed += parsed_by([&] { textbuf->remove(pos, pos + n); });
      if (what == "x") {
        EXPECT_LE(parsed, 16384) << "a letter typed and taken out";
      }
    } else {
      int end = std::min(textbuf->length(), pos + below(4));
      if (step % 3 == 1)
        textbuf->replace(pos, end, what.c_str());
      else
        textbuf->remove(pos, end);
    }
    expect_fresh("after the edit");
    if (HasFatalFailure()) return;
  }
}
