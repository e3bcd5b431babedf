// Clipboard transfers of any size between a shown view and another X client,
// played here on a second connection to the same X server: pastes that come
// incrementally whatever their INCR property says, pastes that stop halfway or
// bring pieces that are not text (an alert through the dialog seam, the text
// unchanged), and copies too large for one X request, read incrementally. A
// paste that hangs is given up through x_selection_stall_now once the other
// client has fallen silent, in place of waiting for the stall's seconds.
#include "tests/support.h"

#include "app/document.h"
#include "app/edit_commands.h"
#include "app/editor_window.h"
#include "app/paste_arrival.h"
#include "app/undo.h"
#include "styling/style_buffer.h"
#include "text/line_search.h"
#include "text/toolkit_members.h"
#include "text/x_selection.h"

#include <FL/Fl.H>
#include <FL/Fl_Text_Buffer.H>
#include <FL/Fl_Text_Editor.H>
#include <FL/x.H>
#include <chrono>
#include <limits.h>
#include <string>

namespace {

// How another program answers a request for the clipboard's text.
struct Answer {
  const char *name;
  long bytes;        // the text's length
  bool incremental;  // false: the whole text in one property
  long incr_value;   // what the INCR property holds; NO_SIZE: nothing
  long piece;        // bytes per piece
  long stop;         // pieces stop after this many bytes; -1: never
  int format;        // of the pieces: 8, or 16 for a piece that is not text
  std::string alert; // expected alert; empty: the text arrives whole
  int answered = -1; // requests answered before the owner falls silent; -1: all
};
constexpr long NO_SIZE = -1;

void PrintTo(const Answer &answer, std::ostream *out) { *out << answer.name; }

// Numbered lines, no two alike, so that a lost or repeated piece shows.
std::string numbered_text(long bytes) {
  std::string text;
  char line[64];
  for (long n = 0; static_cast<long>(text.size()) < bytes; n++)
    text.append(line, snprintf(line, sizeof line, "line %09ld of the pasted text\n", n));
  text.resize(bytes);
  return text;
}

// Another X client on a connection of its own.
class OtherClient {
public:
  OtherClient() {
    display = XOpenDisplay(nullptr);
    window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    XSelectInput(display, window, PropertyChangeMask);
    clipboard = atom("CLIPBOARD");
    incr = atom("INCR");
    utf8 = atom("UTF8_STRING");
  }
  ~OtherClient() { XCloseDisplay(display); }
  Atom atom(const char *name) { return XInternAtom(display, name, False); }

  // Owns the clipboard with text, answering as answer says.
  void own(const std::string &owned, const Answer &how) {
    text = owned;
    answer = how;
    XSetSelectionOwner(display, clipboard, window, CurrentTime);
    XSync(display, False);
  }

  // Answers the next requests as how says.
  void answer_with(const Answer &how) { answer = how; }

  // Sends the rest of a paste whose pieces stopped (Answer::stop).
  void resume() {
    answer.stop = -1;
    stopped_and_taken = false;
    send_piece();
  }

  // Answers, late, the last request left unanswered; false when there is none.
  bool answer_late() {
    if (!has_unanswered) return false;
    has_unanswered = false;
    answer_request(unanswered);
    return true;
  }

  // Asks for the clipboard's text into our window's property "GOT".
  void request() {
    received.clear();
    receiving = true;
    got_incr = false;
    XConvertSelection(display, clipboard, utf8, atom("GOT"), window, CurrentTime);
    XFlush(display);
  }

  // Waits until the X server has handled everything sent on this connection.
  void sync() { XSync(display, False); }

  // Whether this client has fallen silent on a paste: it holds a request
  // unanswered, or the requestor has taken the last piece it will send.
  bool silent() const { return has_unanswered || stopped_and_taken; }

  // Handles whatever has arrived, without waiting.
  void pump() {
    while (XPending(display)) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type == SelectionRequest)
        answer_request(event.xselectionrequest);
      else if (event.type == SelectionNotify)
        read_answer(event.xselection);
      else if (event.type == PropertyNotify)
        property_changed(event.xproperty);
    }
  }

  std::string received;   // what request() has gathered
  bool receiving = false; // until the whole text (or a refusal) is in
  bool got_incr = false;  // the text came incrementally

private:
  void answer_request(const XSelectionRequestEvent &request) {
    if (answer.answered == 0) {
      unanswered = request;
      has_unanswered = true;
      return;
    }
    if (answer.answered > 0) answer.answered--;
    XSelectionEvent reply = {};
    reply.type = SelectionNotify;
    reply.requestor = request.requestor;
    reply.selection = request.selection;
    reply.target = request.target;
    reply.time = request.time;
    reply.property = request.property;
    if (request.target == atom("TARGETS")) {
      Atom targets[] = {utf8};
      XChangeProperty(display, request.requestor, request.property, XA_ATOM, 32, PropModeReplace,
                      reinterpret_cast<unsigned char *>(targets), 1);
    } else if (!answer.incremental) {
      XChangeProperty(display, request.requestor, request.property, utf8, 8, PropModeReplace,
                      reinterpret_cast<const unsigned char *>(text.data()),
                      static_cast<int>(text.size()));
    } else {
      XSelectInput(display, request.requestor, PropertyChangeMask);
      XChangeProperty(display, request.requestor, request.property, incr, 32, PropModeReplace,
                      reinterpret_cast<unsigned char *>(&answer.incr_value),
                      answer.incr_value == NO_SIZE ? 0 : 1);
      sending_to = request.requestor;
      sending_property = request.property;
      sent = 0;
    }
    XSendEvent(display, request.requestor, False, NoEventMask, reinterpret_cast<XEvent *>(&reply));
    XFlush(display);
  }

  void property_changed(const XPropertyEvent &event) {
    if (event.window == sending_to && event.atom == sending_property &&
        event.state == PropertyDelete) {
      if (answer.stop >= 0 && sent >= answer.stop) stopped_and_taken = true;
      send_piece();
    } else if (event.window == window && event.state == PropertyNewValue && got_incr)
      read_property();
  }

  void send_piece() {
    if (answer.stop >= 0 && sent >= answer.stop) return;
    long n = std::min(answer.piece, static_cast<long>(text.size()) - sent);
    if (answer.format == 16) n /= 2;
    XChangeProperty(display, sending_to, sending_property, utf8, answer.format, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(text.data() + sent),
                    static_cast<int>(n));
    sent += answer.format == 16 ? n * 2 : n;
    if (n == 0) sending_to = None;
    XFlush(display);
  }

  void read_answer(const XSelectionEvent &event) {
    if (event.property == None) {
      receiving = false;
      return;
    }
    read_property();
  }

  // Our property holds the whole text, a piece, the empty piece, or INCR.
  void read_property() {
    Atom type;
    int format;
    unsigned long items, after;
    unsigned char *data = nullptr;
    XGetWindowProperty(display, window, atom("GOT"), 0, LONG_MAX / 4, True, AnyPropertyType, &type,
                       &format, &items, &after, &data);
    if (type == incr) {
      got_incr = true;
    } else if (type != None) {
      received.append(reinterpret_cast<char *>(data), items);
      if (!got_incr || items == 0) receiving = false;
    }
    if (data) XFree(data);
    XFlush(display);
  }

  Display *display;
  Window window;
  Atom clipboard, incr, utf8;
  std::string text;
  Answer answer = {};
  Window sending_to = None;
  Atom sending_property = None;
  long sent = 0;
  XSelectionRequestEvent unanswered = {};
  bool has_unanswered = false;
  bool stopped_and_taken = false;
};

// Runs both sides until done() holds or seconds have passed; returns done().
template <typename Done> bool run_until(OtherClient &other, double seconds, Done done) {
  auto start = std::chrono::steady_clock::now();
  while (!done() &&
         std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() <
             seconds) {
    other.pump();
    Fl::wait(0.002);
  }
  return done();
}

// Runs both sides until every request and answer between them has been
// handled, however many round trips that takes, with no wait on the clock.
void settle(OtherClient &other) {
  for (int round = 0; round < 8; round++) {
    other.pump();
    other.sync();
    XSync(fl_display, False);
    Fl::check();
  }
}

// Runs both sides until the other client falls silent on the paste, then ends
// the paste's wait as its stall would, and runs until the alert is shown.
bool stall_until_alert(OtherClient &other) {
  run_until(other, 20, [&] { return other.silent() || !script.alerts.empty(); });
  x_selection_stall_now();
  return run_until(other, 20, [] { return !script.alerts.empty(); });
}

// A shown view, the clipboard handled as the editor handles it.
class ClipboardView : public EditorTest {
protected:
  void SetUp() override {
    EditorTest::SetUp();
    x_selection_install(paste_failed);
    paste_arrival_install();
    view = open_view();
    view->show();
    Fl::check();
  }
  EditorWindow *view = nullptr;
};

class ClipboardPaste : public ClipboardView, public ::testing::WithParamInterface<Answer> {};

const std::string STALLED =
    "The paste did not arrive: the program holding the text stopped sending "
    "it\nafter 150000 bytes. Nothing was pasted.";
const std::string NEVER_ANSWERED =
    "The paste did not arrive: the program holding the text stopped sending "
    "it\nafter 0 bytes. Nothing was pasted.";
const std::string NOT_TEXT =
    "The paste did not arrive: the program holding the text sent something "
    "that\nis not text (after 0 bytes). Nothing was pasted.";

// name  bytes  incremental  INCR value  piece  stop  format  alert
const Answer answers[] = {
    {"NoSize1MiBPlus1", 1048577, true, NO_SIZE, 65536, -1, 8, ""},
    {"NoSize50K", 50000, true, NO_SIZE, 4096, -1, 8, ""},
    {"SizeTooSmall", 300000, true, 1000, 65536, -1, 8, ""},
    {"SizeZero", 300000, true, 0, 65536, -1, 8, ""},
    {"SizeTooLarge", 300000, true, 90000000, 65536, -1, 8, ""},
    {"ExactSizeTinyPieces", 100000, true, 100000, 1000, -1, 8, ""},
    {"OneProperty3MB", 3000000, false, 0, 0, -1, 8, ""},
    {"StopsHalfway", 300000, true, NO_SIZE, 50000, 150000, 8, STALLED},
    {"PiecesNotText", 300000, true, NO_SIZE, 50000, -1, 16, NOT_TEXT},
    {"NothingAnswered", 300000, true, NO_SIZE, 50000, -1, 8, NEVER_ANSWERED, 0},
    {"OnlyTheTargetsAnswered", 300000, false, 0, 0, -1, 8, NEVER_ANSWERED, 1},
};

TEST_P(ClipboardPaste, ArrivesWholeOrNotAtAllWithAnAlert) {
  const Answer &answer = GetParam();
  set_document("kept");
  view->text_editor->insert_position(4);
  OtherClient other;
  std::string text = numbered_text(answer.bytes);
  other.own(text, answer);
  // The toolkit hears that it no longer owns the clipboard, as it would long
  // before a user's next key.
  XSync(fl_display, False);
  Fl::check();
  paste_key(0, view->text_editor);
  if (answer.alert.empty()) {
    EXPECT_TRUE(run_until(other, 20, [] { return textbuf->length() > 4; })) << "nothing was pasted";
    std::string got = document_text();
    EXPECT_EQ(got.size(), text.size() + 4);
    EXPECT_TRUE(got == "kept" + text) << "the pasted text differs";
    EXPECT_EQ(script.alerts, std::vector<std::string>{});
  } else {
    EXPECT_TRUE(stall_until_alert(other));
    EXPECT_EQ(script.alerts, std::vector<std::string>{answer.alert});
    EXPECT_EQ(document_text(), "kept");
    EXPECT_FALSE(changed);
  }
  EXPECT_FALSE(x_selection_receiving());
}
INSTANTIATE_TEST_SUITE_P(Answers, ClipboardPaste, ::testing::ValuesIn(answers),
                         NamedBy<&Answer::name>());

// A paste asked for again while the first one hangs: the second arrives, alone.
TEST_F(ClipboardPaste, AskedAgainWhileOneHangsTheNewOneArrives) {
  set_document("kept");
  view->text_editor->insert_position(4);
  OtherClient other;
  std::string text = numbered_text(300000);
  other.own(text, {"hangs", 300000, true, NO_SIZE, 50000, 0, 8, ""});
  XSync(fl_display, False);
  Fl::check();
  Fl_Text_Editor::kf_paste(0, view->text_editor);
  EXPECT_TRUE(run_until(other, 5, [] { return x_selection_receiving(); }));
  other.answer_with({"one property", 300000, false, 0, 0, -1, 8, ""});
  Fl_Text_Editor::kf_paste(0, view->text_editor);
  EXPECT_TRUE(run_until(other, 20, [] { return textbuf->length() > 4; }));
  EXPECT_TRUE(document_text() == "kept" + text) << "the second paste did not arrive alone";
  EXPECT_FALSE(x_selection_receiving());
  EXPECT_EQ(script.alerts, std::vector<std::string>{});
}

// A paste holding a NUL byte, in one property or incrementally, inserts
// nothing and says so, as a file holding one is refused.
TEST_F(ClipboardPaste, HoldingANulByteInsertsNothingWithAnAlert) {
  const Answer ways[] = {{"one property", 0, false, 0, 0, -1, 8, ""},
                         {"incremental", 0, true, NO_SIZE, 65536, -1, 8, ""}};
  for (const Answer &way : ways) {
    SCOPED_TRACE(way.name);
    script.alerts.clear();
    set_document("kept");
    view->text_editor->insert_position(4);
    OtherClient other;
    std::string text = numbered_text(way.incremental ? 2000000 : 100);
    text[text.size() / 2] = '\0';
    other.own(text, way);
    XSync(fl_display, False);
    Fl::check();
    paste_key(0, view->text_editor);
    EXPECT_TRUE(run_until(other, 20, [] { return !script.alerts.empty(); }));
    EXPECT_EQ(script.alerts, std::vector<std::string>{"The paste holds NUL bytes, which the "
                                                      "editor cannot keep.\nNothing was pasted."});
    EXPECT_EQ(document_text(), "kept");
    EXPECT_FALSE(changed);
  }
}

// A paste given up for want of an answer stays given up when the answer comes
// late; the next paste asked for arrives.
TEST_F(ClipboardPaste, AnAnswerAfterThePasteWasGivenUpIsDropped) {
  set_document("kept");
  view->text_editor->insert_position(4);
  OtherClient other;
  std::string text = numbered_text(1000);
  other.own(text, {"silent", 1000, false, 0, 0, -1, 8, "", 0});
  XSync(fl_display, False);
  Fl::check();
  paste_key(0, view->text_editor);
  EXPECT_TRUE(stall_until_alert(other));
  EXPECT_EQ(script.alerts, std::vector<std::string>{NEVER_ANSWERED});
  other.answer_with({"one property", 1000, false, 0, 0, -1, 8, ""});
  ASSERT_TRUE(other.answer_late());
  settle(other);
  EXPECT_EQ(document_text(), "kept");
  paste_key(0, view->text_editor);
  EXPECT_TRUE(run_until(other, 20, [] { return textbuf->length() > 4; }));
  EXPECT_TRUE(document_text() == "kept" + text) << "the next paste did not arrive";
  EXPECT_EQ(script.alerts.size(), 1u);
}

// Text that is not plain ASCII (UTF-8 of several lengths, stray bytes that
// are not UTF-8, carriage returns alone and before a newline) pastes the same whether it comes in
// one property or in pieces, large enough to need them.
TEST_F(ClipboardPaste, IncrementalPasteEqualsOnePropertyPaste) {
  std::string text;
  const char samples[] =
      "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80 \xff\xfe\x80 x\r\n\t\"s\" \r\r\n\n\r.\r";
  while (text.size() < 2100000)
    text += samples;
  const Answer ways[] = {{"one property", 0, false, 0, 0, -1, 8, ""},
                         {"pieces", 0, true, static_cast<long>(text.size()), 65536, -1, 8, ""}};
  std::string pasted[2];
  for (int i = 0; i < 2; i++) {
    SCOPED_TRACE(ways[i].name);
    set_document("");
    OtherClient other;
    other.own(text, ways[i]);
    XSync(fl_display, False);
    Fl::check();
    Fl_Text_Editor::kf_paste(0, view->text_editor);
    EXPECT_TRUE(run_until(other, 20, [] { return textbuf->length() > 0; }));
    pasted[i] = document_text();
  }
  EXPECT_EQ(pasted[0].size(), pasted[1].size());
  EXPECT_TRUE(pasted[0] == pasted[1]) << "the two ways paste different text";
  EXPECT_EQ(script.alerts, std::vector<std::string>{});
}

using ClipboardCopy = ClipboardPaste;

// A copy that fits in one X request goes out as the toolkit sends it, one
// that does not goes out incrementally; either way it arrives whole.
TEST_F(ClipboardCopy, ReachesAnotherClientWholeAtAnySize) {
  for (long bytes : {1000L, 6L * 1024 * 1024, 20L * 1000 * 1000}) {
    SCOPED_TRACE(bytes);
    OtherClient other;
    long words = XExtendedMaxRequestSize(fl_display);
    long one_request = (words ? words : XMaxRequestSize(fl_display)) * 4;
    std::string text = numbered_text(bytes);
    Fl::copy(text.data(), static_cast<int>(text.size()), 1);
    XSync(fl_display, False); // the toolkit owns the clipboard before the request
    other.request();
    EXPECT_TRUE(run_until(other, 20, [&] { return !other.receiving; }));
    EXPECT_EQ(other.received.size(), text.size());
    EXPECT_TRUE(other.received == text) << "the copied text differs";
    EXPECT_EQ(other.got_incr, bytes > one_request - 4096);
  }
}

// A paste that arrives in pieces into a shown view goes where the toolkit's
// paste goes, in place of the selection, as one step of the history, and
// leaves the letters a fresh parse of the whole text gives, wherever it lands
// (inside a word, a comment, a string, a directive) and however it ends; a
// second view hears of it as the first does.
struct InPlace {
  const char *name;
  const char *before, *after; // the document around the paste point
  int selected;               // bytes after the paste point selected, replaced
  const char *head, *tail;    // the paste's first and last bytes
  long piece;                 // bytes per piece
};

// name  before  after  selected  head  tail  piece
const InPlace in_place[] = {
    {"IntoEmptyText", "", "", 0, "", "", 65536},
    {"AtALineStartHash", "int a;\n", "int b;\n", 0, "#define X 1\n", "", 65536},
    {"JoiningAWord", "x = in", "\nint c;\n", 0, "t y;\n", "in", 65536},
    {"HashMidLine", "int a; ", "\n", 0, "# not a directive\n", "", 65536},
    {"InsideABlockComment", "/* one\n two ", " three */\nint x;\n", 0, "", "", 65536},
    {"ClosingABlockComment", "/* one\n two ", " three */\nint x;\n", 0, "*/ int q;\n", "/*", 65536},
    {"InsideAString", "char *s = \"ab", "cd\";\nint x;\n", 0, "", "", 65536},
    {"InsideALineComment", "// a comment ", " goes on\nint x;\n", 0, "", "", 65536},
    {"InsideADirective", "#include <a", "b.h>\nint x;\n", 0, "", "", 65536},
    {"EndingInAnOpenComment", "int a;\n", "int b;\nint c;\n", 0, "", "/* open", 65536},
    {"OverASelection", "int a;\n", "/* gone */ int b;\n", 10, "", "", 65536},
    {"OverASelectionInAComment", "/* a ", "xx */ int b;\n", 2, "", "", 65536},
    {"ReturnsAcrossPieces", "", "", 0, "", "\r", 4096},
    {"StrayByteBeforeANewline", "", "", 0, "", "\xc3\nint z;\n", 65536},
};

// Lines of C of every kind, no two alike, about bytes long.
std::string c_text(long bytes) {
  std::string text;
  char line[160];
  static const char *const forms[] = {
      "int value_%ld = %ld; // a line comment\n",
      "/* a block comment %ld\n   over two lines %ld */\n",
      "static const char *s%ld = \"a \\\" string %ld\";\n",
      "#define MACRO_%ld(x) ((x) + %ld)\n",
      "struct s%ld { unsigned long f; } v%ld;\r\n",
      "\tif (x) { return %ld; } else while (y) y -= %ld;\r\r\n",
  };
  for (long n = 0; static_cast<long>(text.size()) < bytes; n++)
    text.append(line, snprintf(line, sizeof line, forms[n % 6], n, n));
  // A carriage return ends every piece of 4096 bytes, a newline or a letter
  // starting the next.
  for (size_t at = 4095; at + 1 < text.size(); at += 4096) {
    text[at] = '\r';
    if (at % 3 == 0) text[at + 1] = '\n';
  }
  return text;
}

// What the toolkit makes of a pasted text: carriage returns before newlines dropped.
std::string without_returns_before_newlines(const std::string &text) {
  std::string out;
  for (size_t i = 0; i < text.size(); i++)
    if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) out += text[i];
  return out;
}

// Whether view's display numbers its top line as the text's newlines say,
// and starts each row it shows just past the newline that ends the one before.
::testing::AssertionResult lines_agree(EditorWindow *view) {
  Fl_Text_Editor *editor = view->text_editor;
  const int first = editor->*DisplayMembers::first_char;
  const int top = editor->*DisplayMembers::top_line;
  const int counted = 1 + count_line_breaks(textbuf, 0, first);
  if (top != counted)
    return ::testing::AssertionFailure() << "top line " << top << ", counted " << counted;
  const int *starts = editor->*DisplayMembers::line_starts;
  for (int row = 0; row + 1 < editor->*DisplayMembers::visible_rows && starts[row + 1] != -1;
       row++) {
    const int next = line_end_at(textbuf, starts[row]) + 1;
    if (starts[row + 1] != next)
      return ::testing::AssertionFailure()
             << "row " << row + 1 << " starts at " << starts[row + 1] << ", its line at " << next;
  }
  return ::testing::AssertionSuccess();
}

void PrintTo(const InPlace &c, std::ostream *out) { *out << c.name; }

class ClipboardPasteInPlace : public ClipboardView,
                              public ::testing::WithParamInterface<InPlace> {};

TEST_P(ClipboardPasteInPlace, GoesInAsTheToolkitsPasteWithTheLettersOfAFreshParse) {
  const InPlace &c = GetParam();
  const std::string before = c.before, after = c.after;
  const std::string original = before + after;
  set_document(original);
  EditorWindow *other_view = open_view();
  other_view->show();
  const int paste_at = static_cast<int>(before.size());
  other_view->text_editor->insert_position(static_cast<int>(original.size()));
  view->text_editor->insert_position(paste_at);
  if (c.selected) textbuf->select(paste_at, paste_at + c.selected);
  Fl::check();
  std::string text = c.head + c_text(1200000) + c.tail;
  OtherClient other;
  other.own(text, {"pieces", 0, true, NO_SIZE, c.piece, -1, 8, ""});
  XSync(fl_display, False);
  Fl::check();
  const std::string pasted = without_returns_before_newlines(text);
  const std::string expected = before + pasted + after.substr(c.selected);
  const int steps = undo_steps();
  paste_key(0, view->text_editor);
  ASSERT_TRUE(run_until(other, 20, [&] {
    return textbuf->length() == static_cast<int>(expected.size()) || !script.alerts.empty();
  }));
  EXPECT_FALSE(paste_arriving());
  const std::string got = document_text();
  ASSERT_EQ(got.size(), expected.size());
  EXPECT_TRUE(got == expected) << "the pasted text differs";
  style_finish();
  EXPECT_TRUE(style_text() == fresh_parse(expected)) << "the letters differ from a fresh parse";
  EXPECT_EQ(view->text_editor->insert_position(), paste_at + static_cast<int>(pasted.size()));
  // The other view's cursor, at the text's end, moves on with the text after
  // the paste point, as the toolkit moves it.
  const int end = static_cast<int>(original.size());
  EXPECT_EQ(other_view->text_editor->insert_position(),
            end > paste_at ? static_cast<int>(expected.size()) : end);
  Fl::check();
  EXPECT_TRUE(lines_agree(view));
  EXPECT_TRUE(lines_agree(other_view));
  EXPECT_EQ(script.alerts, std::vector<std::string>{});
  // One step: the selection it replaced comes back with the undo.
  EXPECT_EQ(undo_steps(), steps + 1);
  // A change at its end, which the toolkit may lay out, finds the rows there
  // as the bytes say.
  textbuf->insert(textbuf->length(), "x");
  Fl::check();
  EXPECT_TRUE(lines_agree(view));
  undo(view->text_editor);
  undo(view->text_editor);
  EXPECT_TRUE(document_text() == original);
  style_finish();
  EXPECT_TRUE(style_text() == fresh_parse(original));
}
INSTANTIATE_TEST_SUITE_P(Cases, ClipboardPasteInPlace, ::testing::ValuesIn(in_place),
                         NamedBy<&InPlace::name>());

// A paste over a selection whose owner stops sending halfway leaves the text
// and the selection as they were.
TEST_F(ClipboardPaste, StoppedHalfwayOverASelectionLeavesItAsItWas) {
  set_document("int a;\n/* selected */\nint b;\n");
  view->text_editor->insert_position(7);
  textbuf->select(7, 21);
  const std::string letters = style_text();
  OtherClient other;
  other.own(c_text(600000), {"stops", 0, true, NO_SIZE, 65536, 300000, 8, ""});
  XSync(fl_display, False);
  Fl::check();
  paste_key(0, view->text_editor);
  EXPECT_TRUE(stall_until_alert(other));
  EXPECT_EQ(script.alerts.size(), 1u);
  EXPECT_EQ(document_text(), "int a;\n/* selected */\nint b;\n");
  EXPECT_EQ(selection(), (Selection{1, 7, 21}));
  EXPECT_EQ(style_text(), letters);
  EXPECT_FALSE(changed);
  EXPECT_FALSE(paste_arriving());
}

// The text changed while a paste arrived (a key before the paste point, the
// cursor moved on by it): the paste goes where the cursor is now, with the
// letters of a fresh parse.
TEST_F(ClipboardPaste, TextChangedWhileItArrivesGoesWhereTheCursorIsNow) {
  set_document("int a;\nint b;\n");
  view->text_editor->insert_position(7);
  OtherClient other;
  const std::string text = c_text(600000);
  other.own(text, {"pauses", 0, true, NO_SIZE, 65536, 131072, 8, ""});
  XSync(fl_display, False);
  Fl::check();
  paste_key(0, view->text_editor);
  ASSERT_TRUE(run_until(other, 20, [&] { return other.silent(); }));
  textbuf->insert(0, "/* ");
  EXPECT_EQ(view->text_editor->insert_position(), 10);
  other.resume();
  const std::string expected = "/* int a;\n" + without_returns_before_newlines(text) + "int b;\n";
  ASSERT_TRUE(run_until(other, 20, [&] {
    return textbuf->length() == static_cast<int>(expected.size()) || !script.alerts.empty();
  }));
  EXPECT_TRUE(document_text() == expected) << "the pasted text differs";
  style_finish();
  EXPECT_TRUE(style_text() == fresh_parse(expected)) << "the letters differ from a fresh parse";
}

} // namespace
