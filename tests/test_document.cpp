// The document and its File commands: the title rule, the state after every
// event with two views open, the unsaved-changes question with each answer,
// and the files that cannot be read or written.
#include "tests/support.h"

#include "app/document.h"
#include "app/editor_window.h"
#include "app/memory_check.h"

#include <FL/Fl.H>
#include <FL/Fl_Text_Buffer.H>
#include <FL/Fl_Text_Editor.H>
#include <algorithm>
#include <errno.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Compared whole with what the script recorded, so the wording and the line break must match the
// question the program asks byte for byte.
const char QUESTION[] = "The current file has not been saved.\nWould you like to save it now?";

std::string modified(const std::string &t) { return t + " (modified)"; }

// A count of zero or less gives an empty string, since n is tested before each copy.
std::string repeat(const std::string &s, int n) {
  std::string out;
  while (n-- > 0)
    out += s;
  return out;
}

// The closing full stop is added here, so the reasons in the tables below, and those from
// strerror, are written without one.
std::string read_error(const std::string &path, const std::string &reason) {
  return "Error reading from file '" + path + "':\n" + reason + ".";
}

std::string write_error(const std::string &path, const std::string &reason) {
  return "Error writing to file '" + path + "':\n" + reason + ".";
}

// True when text is well-formed UTF-8 (no sequence cut short).
bool whole_utf8(const std::string &text) {
  // Walks from lead byte to lead byte. i moves on by a whole sequence each time, so a continuation
  // byte met at i is a stray one and fails.
  for (size_t i = 0; i < text.size();) {
    unsigned char c = text[i];
    // The top bits of the lead byte give the length: 0xC3 >> 5 is 6, two bytes; 0xE2 >> 4 is 14,
    // three; 0xF0 >> 3 is 30, four. A byte such as 0x80 matches none and gets 0, which the next
    // line refuses; without that the loop would not advance.
    size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    // The length is checked against the end of the text before the loop below reads the
    // continuation bytes, so a sequence cut short at the end is reported instead of read past.
    if (n == 0 || i + n > text.size()) return false;
    for (size_t k = 1; k < n; k++)
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    i += n;
  }
  return true;
}

// Two views on the document, and a file to open.
class DocumentTest : public EditorTest {
protected:
  // The file is written but not loaded: a test starts on the empty, untitled document and calls
  // open_file when it wants a named one.
  void SetUp() override {
    EditorTest::SetUp();
    first = open_view();
    second = open_view();
    file = write_temp_file("prog.c", "int main(void)\n{\n  return 0;\n}\n");
  }

  // Opens the test's file as the document, unmodified.
  void open_file() {
    // Position -1 replaces the document with the file, as Open does; a position of 0 or more
    // inserts there instead. The ASSERTs below leave only this helper when they fail, so the
    // calling test still runs on.
    load_file(file.c_str(), -1);
    ASSERT_EQ(filename, file);
    ASSERT_EQ(changed, 0);
  }

  // The document holds text, belongs to name, has the modified flag, and every
  // view shows the title expected.
  void expect_state(const std::string &text, const std::string &name, int modified_flag,
                    const std::string &expected_title) {
    EXPECT_EQ(document_text(), text);
    EXPECT_EQ(filename, name);
    EXPECT_EQ(changed, modified_flag);
    EXPECT_EQ(title, expected_title);
    // Both sides are character pointers, so this compares addresses and not text: each label must
    // be the shared title buffer itself. The title's text was checked just above.
    for (EditorWindow *view : open_views())
      EXPECT_EQ(view->label(), title) << "every view's label is the shared title";
  }

  EditorWindow *first = nullptr;
  EditorWindow *second = nullptr;
  std::string file;
  const std::string file_text = "int main(void)\n{\n  return 0;\n}\n";
};

// --- The title rule ---

TEST_F(DocumentTest, TitleIsTheBaseNameAfterTheLastSlashThenBackslash) {
  // A slash wins over a backslash: "C:\a/b\c.c" is cut after its slash and keeps the later
  // backslash, giving "b\c.c". Only a path with no slash is cut at a backslash. An empty path is
  // "Untitled", while "dir/" has a path but an empty base name.
  struct Row {
    const char *path;
    const char *base;
  } rows[] = {
      {"/home/a/b.c", "b.c"}, {"C:\\a\\b.c", "b.c"}, {"C:\\a/b\\c.c", "b\\c.c"}, {"b.c", "b.c"},
      {"", "Untitled"},       {"dir/", ""},          {"/a/b.dir\\x/y.c", "y.c"},
  };
  for (const Row &row : rows) {
    for (int flag : {0, 1}) {
      SCOPED_TRACE(std::string("path '") + row.path + "', changed " + std::to_string(flag));
      // The name and the flag are set by hand, so that set_title alone is tested, with no load or
      // edit that would compose the title too.
      strcpy(filename, row.path);
      changed = flag;
      set_title(first);
      EXPECT_EQ(title, flag ? modified(row.base) : std::string(row.base));
      EXPECT_EQ(first->label(), title);
    }
  }
}

// The room for a name is the same with and without the mark: 244 bytes plus the 11 of "
// (modified)" make 255, and 245 bytes are cut even when the flag is 0. The multi-byte rows put a
// character across the cut, which must then fall before that character.
TEST_F(DocumentTest, LongBaseNameIsCutVisiblyAndKeepsTheModifiedMark) {
  struct Row {
    const char *what;
    std::string base;
    bool cut;
  } rows[] = {
      {"244 bytes fits exactly", std::string(244, 'x'), false},
      {"245 bytes", std::string(245, 'x'), true},
      {"1000 bytes", std::string(1000, 'y'), true},
      {"two-byte characters across the cut", repeat("\xc3\xa9", 150), true},
      {"three-byte characters across the cut", repeat("\xe2\x82\xac", 100), true},
      {"four-byte characters across the cut", "zz" + repeat("\xf0\x9f\x98\x80", 70), true},
  };
  for (const Row &row : rows) {
    for (int flag : {0, 1}) {
      SCOPED_TRACE(std::string(row.what) + ", changed " + std::to_string(flag));
      std::string path = "/some/dir/" + row.base;
      ASSERT_LT(path.size(), sizeof filename);
      strcpy(filename, path.c_str());
      changed = flag;
      set_title(first);
      std::string shown = title;
      ASSERT_LE(shown.size(), static_cast<size_t>(TITLE_SIZE - 1));
      EXPECT_TRUE(whole_utf8(shown)) << shown;
      std::string name = shown;
      if (flag) {
        ASSERT_GE(name.size(), 11u);
        EXPECT_EQ(name.substr(name.size() - 11), " (modified)");
        // Takes off the 11 bytes of " (modified)", so that the checks below see the same name for
        // both values of the flag.
        name.resize(name.size() - 11);
      }
      if (!row.cut) {
        EXPECT_EQ(name, row.base);
      } else {
        ASSERT_GE(name.size(), 3u);
        EXPECT_EQ(name.substr(name.size() - 3), "...");
        name.resize(name.size() - 3);
        // What is left after the mark and the dots must be a prefix of the base name. With 3 of
        // the 244 bytes spent on the dots, 241 remain: the two-byte and three-byte rows can fill
        // 240 of them, and "zz" with four-byte characters 2 + 59 * 4 = 238, hence the bound of 236
        // below.
        EXPECT_EQ(row.base.compare(0, name.size(), name), 0) << "the start of the base name";
        EXPECT_GT(name.size(), 236u) << "cut no more than a character short of the room";
      }
    }
  }
}

TEST_F(DocumentTest, ALongPathWithAShortBaseNameIsTitledByTheBaseName) {
  // One slash, FILENAME_SIZE - 10 letters and the 4 bytes of "/b.c" make FILENAME_SIZE - 5 bytes,
  // close to the longest path but with room for the terminating NUL. The length of the folder must
  // not count against the title.
  std::string path = "/" + std::string(FILENAME_SIZE - 10, 'd') + "/b.c";
  ASSERT_LT(path.size(), sizeof filename);
  strcpy(filename, path.c_str());
  set_title(first);
  EXPECT_STREQ(title, "b.c");
}

// --- The state after each event, with two views open ---

// As the program starts: an empty document, no view yet and no title ever
// composed. The first view composes it, and opening a view marks nothing.
using StartTest = EditorTest;
TEST_F(StartTest, TheFirstViewIsTitledUntitledAndLeavesTheDocumentUnmodified) {
  // Clears what earlier work may have left in the title, so that "Untitled" below can only come
  // from opening the view.
  title[0] = '\0';
  EditorWindow *view = open_view();
  EXPECT_STREQ(view->label(), "Untitled");
  EXPECT_EQ(view->label(), title) << "the label is the shared title";
  EXPECT_EQ(changed, 0);
  EXPECT_EQ(document_text(), "");
}

TEST_F(DocumentTest, InsertionOrDeletionOutsideALoadMarksTheDocumentModified) {
  textbuf->insert(0, "abc");
  expect_state("abc", "", 1, "Untitled (modified)");

  open_file();
  expect_state(file_text, file, 0, "prog.c");
  // Removes "int " from the start of the file, which is why the expected text is file_text from
  // its fifth byte on.
  textbuf->remove(0, 4);
  expect_state(file_text.substr(4), file, 1, "prog.c (modified)");
}

TEST_F(DocumentTest, ChangingTheSelectionAloneLeavesTheFlagButRetitles) {
  open_file();
  // A wrong title is planted so that the check after the selection passes only if that
  // notification composed the title again, although no text changed and the flag stays 0.
  strcpy(title, "stale");
  textbuf->select(0, 3);
  expect_state(file_text, file, 0, "prog.c");
  textbuf->unselect();
  expect_state(file_text, file, 0, "prog.c");
}

TEST_F(DocumentTest, NewOnAnUnmodifiedDocumentAsksNothingAndEmptiesIt) {
  open_file();
  new_cb(nullptr, nullptr);
  EXPECT_TRUE(script.questions.empty());
  expect_state("", "", 0, "Untitled");
}

TEST_F(DocumentTest, NewAfterDiscardLeavesAnEmptyUntitledDocument) {
  open_file();
  textbuf->insert(0, "x");
  // Answer 2 is Discard. The test scripts no chooser answer, so a Save As chooser coming up here
  // would fail it.
  script.choices = {2};
  new_cb(nullptr, nullptr);
  EXPECT_EQ(script.questions, std::vector<std::string>{QUESTION});
  expect_state("", "", 0, "Untitled");
}

TEST_F(DocumentTest, NewCancelledChangesNothing) {
  open_file();
  textbuf->insert(0, "x");
  script.choices = {0};
  new_cb(nullptr, nullptr);
  expect_state("x" + file_text, file, 1, "prog.c (modified)");
}

TEST_F(DocumentTest, OpenReadsTheWholeFileAndNamesTheDocument) {
  // set_document leaves the document unmodified, so Open must go straight to the chooser; no
  // answer is scripted for a question.
  set_document("old text");
  script.files = {file};
  open_cb(nullptr, nullptr);
  EXPECT_EQ(script.chooser_titles, std::vector<std::string>{"Open File?"});
  EXPECT_TRUE(script.alerts.empty());
  expect_state(file_text, file, 0, "prog.c");
}

TEST_F(DocumentTest, OpenOfAFileLongerThanOnePieceIsNeverMarkedModified) {
  std::string big;
  // Each line carries the size reached so far, so no two lines are alike and a piece lost,
  // repeated or out of order shows in the comparison. The text ends more than 17 bytes past three
  // pieces or just at that point, so the load needs at least four.
  while (big.size() < 3 * FILE_PIECE + 17)
    big += "static int value_" + std::to_string(big.size()) + ";\n";
  std::string path = write_temp_file("big.c", big);
  load_file(path.c_str(), -1);
  expect_state(big, path, 0, "big.c");
}

TEST_F(DocumentTest, OpenStartsTheChooserAtTheCurrentFile) {
  open_file();
  script.files = {std::nullopt};
  open_cb(nullptr, nullptr);
  EXPECT_EQ(script.chooser_starts, std::vector<std::string>{file});
  expect_state(file_text, file, 0, "prog.c");
}

TEST_F(DocumentTest, DiscardInOpenThenCancellingTheChooserKeepsTextAndMark) {
  textbuf->insert(0, "unsaved");
  // Discard only lets Open go on to the chooser. The old text is given up once a file has been
  // chosen, so cancelling there must leave both the text and the modified mark.
  script.choices = {2};
  script.files = {std::nullopt};
  open_cb(nullptr, nullptr);
  expect_state("unsaved", "", 1, "Untitled (modified)");
}

TEST_F(DocumentTest, InsertPutsTheFileAtTheCursorOfTheViewWhoseMenuWasUsed) {
  set_document("AB");
  // The two cursors differ so that the result tells which view was used: the first view's would
  // give the file before "AB", the second's gives it between the letters. The view is handed to
  // insert_cb as its second argument.
  first->text_editor->insert_position(0);
  second->text_editor->insert_position(1);
  script.files = {file};
  insert_cb(nullptr, second);
  EXPECT_TRUE(script.questions.empty()) << "Insert never asks";
  EXPECT_EQ(script.chooser_titles, std::vector<std::string>{"Insert File?"});
  expect_state("A" + file_text + "B", "", 1, "Untitled (modified)");
}

TEST_F(DocumentTest, InsertIntoANamedDocumentKeepsItsName) {
  open_file();
  std::string other = write_temp_file("other.h", "#define X 1\n");
  // The cursor is set at the end of the text, so the inserted line must follow the whole file.
  // Insert takes neither the name of the file it reads nor its unmodified state.
  second->text_editor->insert_position(static_cast<int>(file_text.size()));
  script.files = {other};
  insert_cb(nullptr, second);
  EXPECT_EQ(script.chooser_starts, std::vector<std::string>{file});
  expect_state(file_text + "#define X 1\n", file, 1, "prog.c (modified)");
}

TEST_F(DocumentTest, InsertWithTheChooserCancelledChangesNothing) {
  open_file();
  script.files = {std::nullopt};
  insert_cb(nullptr, first);
  expect_state(file_text, file, 0, "prog.c");
}

TEST_F(DocumentTest, SaveWritesTheWholeTextToTheFileWithoutAChooser) {
  open_file();
  // An edit in the middle leaves the text on both sides of the buffer's gap.
  textbuf->insert(5, "/* new */");
  std::string text = document_text();
  save_cb();
  EXPECT_TRUE(script.chooser_titles.empty());
  EXPECT_EQ(read_file(file), text);
  expect_state(text, file, 0, "prog.c");
}

TEST_F(DocumentTest, SaveOfAnUnmodifiedDocumentStillWrites) {
  open_file();
  // The file on disk now differs from the document, so only a real write can bring the old text
  // back. A save that was skipped because the flag is 0 would fail here.
  write_temp_file("prog.c", "changed on disk");
  save_cb(nullptr, nullptr);
  EXPECT_EQ(read_file(file), file_text);
}

TEST_F(DocumentTest, SaveOfAnUntitledDocumentAsksForAPath) {
  textbuf->insert(0, "int x;\n");
  std::string path = temp_path("new.c");
  script.files = {path};
  save_cb(nullptr, nullptr);
  EXPECT_EQ(script.chooser_titles, std::vector<std::string>{"Save File As?"});
  // An untitled document has no file to start from, so the chooser starts at an empty name.
  EXPECT_EQ(script.chooser_starts, std::vector<std::string>{""});
  EXPECT_EQ(read_file(path), "int x;\n");
  expect_state("int x;\n", path, 0, "new.c");
}

TEST_F(DocumentTest, SaveAsToANewPathRetitlesEveryView) {
  open_file();
  std::string path = temp_path("copy.cpp");
  script.files = {path};
  saveas_cb(nullptr, nullptr);
  EXPECT_EQ(script.chooser_starts, std::vector<std::string>{file});
  EXPECT_EQ(read_file(path), file_text);
  expect_state(file_text, path, 0, "copy.cpp");
}

TEST_F(DocumentTest, SaveAsWithTheChooserCancelledChangesNothing) {
  open_file();
  textbuf->insert(0, "x");
  script.files = {std::nullopt};
  saveas_cb();
  expect_state("x" + file_text, file, 1, "prog.c (modified)");
}

TEST_F(DocumentTest, SaveOfALargeTextWritesEveryByte) {
  std::string big;
  while (big.size() < 5 * FILE_PIECE)
    big += "long long counter_" + std::to_string(big.size()) + ";\n";
  set_document(big);
  // The edit just past the first piece splits the text at the buffer's gap there, so the writer
  // must join the two sides at a place that is not a piece boundary. The same edit in big keeps
  // the expected bytes in step, and it sets the modified flag, which the save must clear.
  textbuf->insert(FILE_PIECE + 3, "@");
  big.insert(FILE_PIECE + 3, "@");
  std::string path = temp_path("large.c");
  save_file(path.c_str());
  EXPECT_EQ(read_file(path), big);
  EXPECT_EQ(changed, 0);
}

// With no reader, a blocking open for writing would wait for ever and hang the test. The expected
// ENXIO is what a non-blocking open gets.
std::string fifo_path() {
  std::string path = temp_path("write-pipe");
  mkfifo(path.c_str(), 0644);
  return path;
}

// A failed write shows the reason and leaves text, name and mark as they were.
TEST_F(DocumentTest, FailedWritesChangeNothing) {
  // The rows are built once, before the loop, so the pipe exists by the time its row is used.
  // /dev/full can be opened and fails at the write; temp_path("") names the test's folder itself;
  // the last path is longer than filename can hold.
  struct Row {
    const char *what;
    std::string path;
    std::string reason;
  } rows[] = {
      {"full device", "/dev/full", strerror(ENOSPC)},
      {"missing folder", temp_path("no/such/dir.c"), strerror(ENOENT)},
      {"a folder", temp_path(""), strerror(EISDIR)},
      {"FIFO that nobody reads", fifo_path(), strerror(ENXIO)},
      {"longer than any path", "/" + std::string(FILENAME_SIZE + 10, 'p'), strerror(ENAMETOOLONG)},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.what);
    // Drops the edit, the name and the mark of the row before, so that each row starts from a
    // freshly opened file.
    set_document("");
    open_file();
    textbuf->insert(0, "edit ");
    script.alerts.clear();
    save_file(row.path.c_str());
    EXPECT_EQ(script.alerts, std::vector<std::string>{write_error(row.path, row.reason)});
    expect_state("edit " + file_text, file, 1, "prog.c (modified)");
    // A write that failed elsewhere must not have touched the document's own file, which still
    // holds the text without the edit.
    EXPECT_EQ(read_file(file), file_text);
  }
}

// --- Files that cannot be read whole ---

struct Unreadable {
  // make is a function and not a path because the table is built before any test runs, when the
  // test's temporary folder does not exist yet.
  const char *name;
  std::string (*make)(); // creates the file and returns its path
  const char *reason;
};

// A path used as a format string would have its percent signs taken as conversions. The expected
// alert holds them literally.
std::string missing_file() { return temp_path("missing 100%s%n%d.c"); }
std::string directory() {
  std::string path = temp_path("folder");
  mkdir(path.c_str(), 0755);
  return path;
}
// The length is given because a string built from the literal alone would end at its NUL: 6 bytes
// of "int a;", the NUL and 7 bytes of "int b;\n" make 14.
std::string nul_file() { return write_temp_file("nul.c", std::string("int a;\0int b;\n", 14)); }
std::string nul_in_second_piece() {
  // The first FILE_PIECE bytes are good and the NUL is 50 bytes into the second piece, so the
  // error can come when part of the file is already in the buffer. The tests then expect none of
  // it to be left.
  std::string bytes(FILE_PIECE + 100, 'x');
  bytes[FILE_PIECE + 50] = '\0';
  return write_temp_file("nul2.c", bytes);
}
std::string nul_far_in() { // large enough to be read ahead
  std::string bytes(8 * FILE_PIECE + 100, 'x');
  bytes[8 * FILE_PIECE + 50] = '\0';
  return write_temp_file("nul3.c", bytes);
}
// Nobody writes to this pipe, so a reader that opened it blocking would hang; it has to be refused
// for its kind.
std::string fifo() {
  std::string path = temp_path("pipe");
  mkfifo(path.c_str(), 0644);
  return path;
}
// A sparse file, which takes no room on the disk: its size alone refuses it.
std::string sparse_file(const char *name, long long size) {
  // truncate extends the empty file without storing data. Its bytes would read as NULs, so a
  // reason that speaks of the size shows that the size was judged before the content.
  std::string path = write_temp_file(name, "");
  if (truncate(path.c_str(), size) != 0) ADD_FAILURE() << "cannot size " << path;
  return path;
}
// One byte past the limit is the smallest size to be refused. The table below spells the limit out
// in digits, so a change to text_size_limit must change that reason too.
std::string larger_than_the_editor_holds() { return sparse_file("huge.c", text_size_limit() + 1); }
std::string device() { return "/dev/zero"; }
std::string read_fails() { return "/proc/self/mem"; } // opens, then every read at 0 fails

const Unreadable unreadable_files[] = {
    {"missing_file_named_with_percent_signs", missing_file, "No such file or directory"},
    {"directory", directory, "Is a directory"},
    {"nul_byte", nul_file, "It holds NUL bytes, which the editor cannot keep"},
    {"nul_byte_after_the_first_piece", nul_in_second_piece,
     "It holds NUL bytes, which the editor cannot keep"},
    {"nul_byte_a_megabyte_in", nul_far_in, "It holds NUL bytes, which the editor cannot keep"},
    {"fifo", fifo, "It is not a regular file"},
    {"device", device, "It is not a regular file"},
    {"read_error", read_fails, "Input/output error"},
    {"larger_than_the_editor_holds", larger_than_the_editor_holds,
     "It is larger than 2130706431 bytes, the most the editor can hold"},
};

class UnreadableTest : public DocumentTest, public ::testing::WithParamInterface<Unreadable> {};

TEST_P(UnreadableTest, OpenShowsTheReadErrorAndLeavesAnEmptyUntitledDocument) {
  std::string path = GetParam().make();
  // The document gets a name, a text and then an edit, so that the test shows all three gone after
  // the failure: a failed Open does not bring the old document back.
  open_file();
  textbuf->insert(0, "unsaved ");
  script.choices = {2};
  script.files = {path};
  open_cb(nullptr, nullptr);
  EXPECT_EQ(script.alerts, std::vector<std::string>{read_error(path, GetParam().reason)});
  expect_state("", "", 0, "Untitled");
  // A loading flag left set would make later edits pass for part of a load, so it must be clear on
  // the failing path as well.
  EXPECT_EQ(loading, 0);
  EXPECT_EQ(style_text(), fresh_parse(document_text()));
}

TEST_P(UnreadableTest, InsertShowsTheReadErrorAndLeavesTheTextModified) {
  if (GetParam().make == larger_than_the_editor_holds)
    GTEST_SKIP() << "refused before the read (InsertOfAFileTheTextLeavesNoRoomForIsRefused)";
  std::string path = GetParam().make();
  open_file();
  first->text_editor->insert_position(3);
  script.files = {path};
  insert_cb(nullptr, first);
  EXPECT_EQ(script.alerts, std::vector<std::string>{read_error(path, GetParam().reason)});
  // The text is as it was, yet the mark is set: once the read has been tried, Insert counts the
  // document as modified. Inserts refused beforehand, for want of room or for too long a path,
  // leave the flag alone.
  expect_state(file_text, file, 1, "prog.c (modified)");
  EXPECT_EQ(loading, 0);
}

// The file named on the command line is read ahead into the empty document.
TEST_P(UnreadableTest, OpenOfAFileReadAheadShowsTheSameReadError) {
  std::string path = GetParam().make();
  set_document("");
  // The order matters: the read ahead starts on the empty document, and load_file then takes up
  // the same path. Exactly one alert is expected after both, so an error met while reading ahead
  // must not be shown twice.
  load_file_ahead(path.c_str());
  load_file(path.c_str(), -1);
  EXPECT_EQ(script.alerts, std::vector<std::string>{read_error(path, GetParam().reason)});
  expect_state("", "", 0, "Untitled");
}

INSTANTIATE_TEST_SUITE_P(Files, UnreadableTest, ::testing::ValuesIn(unreadable_files),
                         NamedBy<&Unreadable::name>());

// A file that fits alone but not beside the text already there is refused by
// Insert, which leaves the text as it was.
TEST_F(DocumentTest, InsertOfAFileTheTextLeavesNoRoomForIsRefused) {
  open_file();
  // One byte more than fits beside the text. The opened file has 31 bytes, so with the limit of
  // 2130706431 the new one gets 2130706401: it would fit alone, but the two together make
  // 2130706432.
  const long long length = text_size_limit() - textbuf->length() + 1;
  const std::string path = sparse_file("nearly.c", length);
  script.files = {path};
  insert_cb(nullptr, first);
  ASSERT_EQ(script.alerts.size(), 1u);
  // A result of 0 from find means the alert begins with these words; the rest of its text is left
  // open.
  EXPECT_EQ(script.alerts[0].find("The result would be too large"), 0u) << script.alerts[0];
  expect_state(file_text, file, 0, "prog.c");
}

// Root reads any file whatever its permissions, so the attempt runs in a
// child process of its own that gives up root while it tries.
TEST_F(DocumentTest, AFileWithoutReadPermissionIsAReadError) {
  // In this style the child starts the test program afresh and runs this test from its SetUp,
  // instead of going on from a fork that shares the parent's connection to the display.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  auto attempt = [this] {
    std::string path = write_temp_file("secret.c", "int s;\n");
    // The file loses every permission, while its folder is opened to all: without search
    // permission on the folder the unprivileged user could not reach the file at all. The test's
    // own file is loaded before root is given up, so its permissions play no part.
    chmod(path.c_str(), 0);
    chmod(temp_path("").c_str(), 0755);
    open_file();
    const bool root = geteuid() == 0;
    // Exit code 2 means the user could not be switched and 1 that a command behaved wrongly. Only
    // 0 passes, so either one fails the test.
    if (root && seteuid(65534) != 0) exit(2);
    std::vector<std::string> alert{read_error(path, strerror(EACCES))};
    script.files = {path};
    insert_cb(nullptr, first);
    bool insert_ok = script.alerts == alert && document_text() == file_text && filename == file &&
                     changed == 1 && std::string(title) == "prog.c (modified)";
    script.alerts.clear();
    // The failed Insert left the document marked as modified, so Open asks its question first and
    // needs the Discard answer.
    script.choices = {2};
    script.files = {path};
    open_cb(nullptr, nullptr);
    bool open_ok = script.alerts == alert && document_text().empty() && !filename[0] &&
                   changed == 0 && std::string(title) == "Untitled";
    if (root && seteuid(0) != 0) exit(2); // back to root to clean up the test's folder
    exit(insert_ok && open_ok ? 0 : 1);
  };
  EXPECT_EXIT(attempt(), ::testing::ExitedWithCode(0), "");
}

// A path longer than filename can hold is refused before anything changes.
TEST_F(DocumentTest, AnOverLongPathToReadChangesNothing) {
  // The slash and FILENAME_SIZE letters make one byte more than FILENAME_SIZE. Unlike a file that
  // cannot be read, this path leaves the text, the name and the mark alone even after Discard was
  // answered.
  std::string path = "/" + std::string(FILENAME_SIZE, 'n');
  std::vector<std::string> alert{read_error(path, strerror(ENAMETOOLONG))};
  open_file();
  textbuf->insert(0, "kept ");
  script.choices = {2};
  script.files = {path};
  open_cb(nullptr, nullptr);
  EXPECT_EQ(script.alerts, alert);
  expect_state("kept " + file_text, file, 1, "prog.c (modified)");

  // Saving clears the mark, so the Insert below can show that a refused path does not set it
  // again.
  save_cb();
  script.alerts.clear();
  script.files = {path};
  insert_cb(nullptr, first);
  EXPECT_EQ(script.alerts, alert);
  expect_state("kept " + file_text, file, 0, "prog.c");
  EXPECT_EQ(loading, 0);
}

TEST_F(DocumentTest, TheReadErrorShowsAPathHoldingPercentSignsLiterally) {
  std::string path = temp_path("100%s %d.c");
  load_file(path.c_str(), -1);
  EXPECT_EQ(script.alerts, std::vector<std::string>{read_error(path, "No such file or directory")});
}

// --- What the views see while a file loads ---

struct Seen {
  int inserted;
  int deleted;
  int loading;
  int changed;
  std::string title;
};
// Shared by every test in the process, so a fixture that records must clear it first.
std::vector<Seen> seen;

// Runs before the views hear of a change: each event's title, the one every
// view's changed_cb gave it, is taken when the next event comes, and the last
// one's once the command returns (seen_title).
void record(int, int inserted, int deleted, int, const char *, void *) {
  if (!seen.empty()) seen.back().title = title;
  seen.push_back({inserted, deleted, loading, changed, ""});
}
void seen_title() {
  if (!seen.empty()) seen.back().title = title;
}

class LoadingTest : public EditorTest {
protected:
  void SetUp() override {
    EditorTest::SetUp();
    seen.clear();
    // Added before the views are opened and kept for the whole test, so work done before the load
    // under test is recorded too; the tests clear seen just before they call load_file.
    textbuf->add_modify_callback(record, nullptr);
    open_view();
    open_view();
    std::string text;
    while (text.size() < 3 * FILE_PIECE + 17)
      text += "char line_" + std::to_string(text.size()) + ";\n";
    big = text;
    path = write_temp_file("pieces.c", big);
  }
  void TearDown() override {
    // textbuf outlives the test, so a callback left on it would go on recording in later tests. It
    // comes off before the views are closed.
    textbuf->remove_modify_callback(record, nullptr);
    EditorTest::TearDown();
  }

  // Every event of the load came in pieces of at most FILE_PIECE bytes, with
  // loading set and the title given, and a refresh with loading clear ended it.
  void expect_pieces(const std::string &loading_title, int loading_changed) {
    // The file is at least three pieces and 17 bytes long, so it needs four insertions or more,
    // and the closing refresh makes five events. The check also keeps seen.back() below from
    // reading an empty vector.
    ASSERT_GE(seen.size(), 5u);
    size_t total = 0;
    // Stops before the last event, the refresh, which is checked on its own because loading is
    // clear by then.
    for (size_t i = 0; i + 1 < seen.size(); i++) {
      SCOPED_TRACE("event " + std::to_string(i));
      EXPECT_EQ(seen[i].loading, 1);
      EXPECT_EQ(seen[i].changed, loading_changed);
      EXPECT_EQ(seen[i].title, loading_title);
      EXPECT_LE(seen[i].inserted, FILE_PIECE);
      total += seen[i].inserted;
    }
    // A deletion adds nothing to the sum, so this holds for Open, which first removes the old
    // text, as well as for Insert.
    EXPECT_EQ(total, big.size());
    const Seen &last = seen.back();
    EXPECT_EQ(last.inserted + last.deleted, 0) << "the final refresh";
    EXPECT_EQ(last.loading, 0);
  }

  std::string big;
  std::string path;
};

TEST_F(LoadingTest, OpenShowsUntitledWhileItLoadsAndNeverMarksTheDocument) {
  set_document("old");
  seen.clear();
  load_file(path.c_str(), -1);
  seen_title();
  // Finds the first event that removed text and the first that brought some in, so their order can
  // be compared.
  auto deletion = std::find_if(seen.begin(), seen.end(), [](const Seen &e) { return e.deleted; });
  auto insertion = std::find_if(seen.begin(), seen.end(), [](const Seen &e) { return e.inserted; });
  ASSERT_NE(deletion, seen.end());
  EXPECT_EQ(deletion->deleted, 3) << "the old text goes in one deletion";
  EXPECT_LT(deletion, insertion) << "before the file comes in";
  expect_pieces("Untitled", 0);
  // The new name appears only with the final refresh; until then the views show "Untitled", as
  // expect_pieces has just checked.
  EXPECT_EQ(seen.back().title, "pieces.c");
}

TEST_F(LoadingTest, InsertShowsTheModifiedMarkWhileItLoads) {
  // The document is named and unmodified before the Insert, so the mark seen during the load comes
  // from the Insert itself. Position 1 lies between the two braces, where the file must end up.
  std::string named = write_temp_file("host.c", "{}");
  load_file(named.c_str(), -1);
  seen.clear();
  load_file(path.c_str(), 1);
  seen_title();
  expect_pieces("host.c (modified)", 1);
  EXPECT_EQ(seen.back().title, "host.c (modified)");
  EXPECT_EQ(document_text(), "{" + big + "}");
}

// --- The unsaved-changes question ---

struct SaveAnswer {
  const char *name;
  const char *document;              // "" untitled, "file" the test's file, or a path
  int answer;                        // 0 Cancel, 1 Save, 2 Discard
  std::optional<std::string> chosen; // the Save As chooser's answer, when it comes up
  bool chooser;                      // whether the Save As chooser comes up
  int result;                        // check_save's result
  int changed_after;
  const char *alert_reason; // the write error's reason, or null
};

// Result and mark go together: a save that succeeds gives 1 and clears the mark, Discard gives 1
// and leaves it set, and Cancel, a cancelled chooser or a failed write give 0 and leave it set.
// The caller must stop on 0.
const SaveAnswer save_answers[] = {
    {"cancel", "file", 0, std::nullopt, false, 0, 1, nullptr},
    {"save_named", "file", 1, std::nullopt, false, 1, 0, nullptr},
    {"save_untitled_chooser_cancelled", "", 1, std::nullopt, true, 0, 1, nullptr},
    {"save_untitled_to_a_path", "", 1, std::string("@saved.c"), true, 1, 0, nullptr},
    {"save_that_fails", "/dev/full", 1, std::nullopt, false, 0, 1, "No space left on device"},
    {"save_untitled_to_a_full_device", "", 1, std::string("/dev/full"), true, 0, 1,
     "No space left on device"},
    {"discard", "file", 2, std::nullopt, false, 1, 1, nullptr},
};

class CheckSaveTest : public DocumentTest, public ::testing::WithParamInterface<SaveAnswer> {
protected:
  // The path a row names: "@x" is x in the test's folder, "file" the test's file.
  std::string resolve(const std::string &name) {
    // The table is built before the test's folder exists, so its rows hold short names that are
    // turned into paths here. Anything else, such as "/dev/full" or an empty name, is used as it
    // stands.
    if (name == "file") return file;
    if (!name.empty() && name[0] == '@') return temp_path(name.substr(1));
    return name;
  }
};

TEST_P(CheckSaveTest, ReturnsWhetherTheCallerMayGoOn) {
  const SaveAnswer &row = GetParam();
  std::string name = resolve(row.document);
  set_document("edited text\n");
  strcpy(filename, name.c_str());
  changed = 1;
  // The name and the flag were set by hand, which no view hears of. This sends a notification
  // without a change of text, so the titles are composed from the new values.
  textbuf->call_modify_callbacks();
  script.choices = {row.answer};
  // A chooser answer is scripted only where a chooser is expected. An empty optional inside the
  // list stands for a cancelled chooser, which differs from an empty list, where a chooser that
  // comes up fails the test.
  if (row.chooser) script.files = {row.chosen ? std::optional(resolve(*row.chosen)) : std::nullopt};

  EXPECT_EQ(check_save(), row.result);

  EXPECT_EQ(script.questions, std::vector<std::string>{QUESTION});
  EXPECT_EQ(script.chooser_titles.size(), row.chooser ? 1u : 0u);
  // Where a save would go: the chosen path if there is one, otherwise the document's own name.
  // After a cancelled chooser it is empty and not used, because the mark stays set.
  std::string written = row.chosen ? resolve(*row.chosen) : name;
  if (row.alert_reason) {
    EXPECT_EQ(script.alerts, std::vector<std::string>{write_error(written, row.alert_reason)});
  } else {
    EXPECT_TRUE(script.alerts.empty());
  }
  // The document takes the chosen name only when the save succeeded. For the untitled document
  // sent to "/dev/full" the write fails, so the name stays empty and the title "Untitled
  // (modified)".
  std::string after = row.changed_after == 0 ? written : name;
  std::string base = after.empty() ? "Untitled" : after.substr(after.rfind('/') + 1);
  expect_state("edited text\n", after, row.changed_after,
               row.changed_after ? modified(base) : base);
  if (row.result && row.changed_after == 0) {
    EXPECT_EQ(read_file(written), "edited text\n");
  }
  if (row.answer != 1 && name == file) {
    EXPECT_EQ(read_file(file), file_text) << "nothing written";
  }
}

INSTANTIATE_TEST_SUITE_P(Answers, CheckSaveTest, ::testing::ValuesIn(save_answers),
                         NamedBy<&SaveAnswer::name>());

TEST_F(DocumentTest, CheckSaveOnAnUnmodifiedDocumentAsksNothing) {
  open_file();
  EXPECT_EQ(check_save(), 1);
  EXPECT_TRUE(script.questions.empty());
}

TEST_F(DocumentTest, OpenAbandonedWhenTheSaveItAskedForFails) {
  set_document("keep me");
  strcpy(filename, "/dev/full");
  changed = 1;
  // Save is answered, but the write to the full device fails, so check_save tells Open to stop. No
  // chooser answer is scripted, which would make a chooser fail the test by itself.
  script.choices = {1};
  open_cb(nullptr, nullptr);
  EXPECT_TRUE(script.chooser_titles.empty()) << "the Open chooser never comes up";
  EXPECT_EQ(script.alerts.size(), 1u);
  expect_state("keep me", "/dev/full", 1, "full (modified)");
}

TEST_F(DocumentTest, OpenAfterSavingGoesOnToTheChooser) {
  open_file();
  textbuf->insert(0, "// top\n");
  std::string other = write_temp_file("other.c", "int other;\n");
  script.choices = {1};
  script.files = {other};
  open_cb(nullptr, nullptr);
  // The edit must have reached the old file before the new one replaced the text in the buffer.
  EXPECT_EQ(read_file(file), "// top\n" + file_text);
  expect_state("int other;\n", other, 0, "other.c");
}

} // namespace

namespace {

// Opening a file while a shown view sits at the end of a long text: the views
// learn of the deletion of the old text one after another, and none may be
// asked to scroll to a cursor the text no longer holds.
TEST_F(DocumentTest, OpenWhileScrolledToTheEndOfALongTextKeepsEveryViewWhole) {
  // The text must be far longer than the file opened afterwards, so that the cursors and scroll
  // positions at its end lie well outside the new text.
  std::string lines;
  for (int i = 0; i < 20000; i++)
    lines += "int line" + std::to_string(i) + ";\n";
  set_document(lines);
  for (EditorWindow *view : {first, second}) {
    view->show();
    view->text_editor->insert_position(textbuf->length());
    view->text_editor->show_insert_position();
  }
  // Lets the toolkit show and lay out the windows before the load, so that both views are really
  // scrolled to the end when the old text is deleted.
  Fl::check();
  load_file(file.c_str(), -1);
  Fl::check();
  EXPECT_EQ(document_text(), "int main(void)\n{\n  return 0;\n}\n");
  for (EditorWindow *view : {first, second})
    EXPECT_LE(view->text_editor->insert_position(), textbuf->length());
}

} // namespace

namespace {

// --- Reading an ASCII file notifies exactly as the toolkit's reader does ---

// One notification as a callback sees it, with the text it can read.
struct Notice {
  // Holds copies of all a callback can see, taken while it runs: the deleted text and the buffer's
  // state are not kept for later. Two readers agree only if their lists of these are equal item by
  // item.
  bool predelete; // from the predelete callbacks; otherwise a modify notification
  int pos, inserted, deleted, restyled;
  bool has_deleted_text;
  std::string deleted_text;
  std::string inserted_text; // the buffer's bytes at pos..pos+inserted, read in the callback
  int length;                // the buffer's length then
  bool operator==(const Notice &o) const {
    return predelete == o.predelete && pos == o.pos && inserted == o.inserted &&
           deleted == o.deleted && restyled == o.restyled &&
           has_deleted_text == o.has_deleted_text && deleted_text == o.deleted_text &&
           inserted_text == o.inserted_text && length == o.length;
  }
};

std::ostream &operator<<(std::ostream &out, const Notice &n) {
  // Prints the sizes of the texts and not the texts, since one notification can carry a whole
  // piece of a file.
  return out << (n.predelete ? "predelete" : "modify") << " at " << n.pos << ": +" << n.inserted
             << " (" << n.inserted_text.size() << " bytes read) -" << n.deleted << " ("
             << (n.has_deleted_text ? std::to_string(n.deleted_text.size()) + " bytes given"
                                    : std::string("none given"))
             << ") restyled " << n.restyled << ", length " << n.length;
}

std::vector<Notice> notices;

void note_change(int pos, int inserted, int deleted, int restyled, const char *deleted_text,
                 void *) {
  // text_range returns an allocated copy, which is freed below once the notice holds its own
  // string. Reading it inside the callback checks that the inserted bytes are in the buffer by the
  // time the views hear of them.
  char *text = textbuf->text_range(pos, pos + inserted);
  // A notification without deleted text passes null, from which no string may be built;
  // has_deleted_text keeps that apart from an empty text.
  notices.push_back({false, pos, inserted, deleted, restyled, deleted_text != nullptr,
                     deleted_text ? std::string(deleted_text, deleted) : std::string(), text,
                     textbuf->length()});
  free(text);
}

void note_predelete(int pos, int deleted, void *) {
  // Runs before the text is removed, so the length recorded still counts the bytes about to go.
  notices.push_back({true, pos, 0, deleted, 0, false, "", "", textbuf->length()});
}

std::string c_source(size_t size) {
  std::string text;
  // Whole lines are added until the size is reached, so the result can run past it by part of a
  // line.
  while (text.size() < size)
    text += "int count_" + std::to_string(text.size()) + " = 1; // ascii only\n";
  return text;
}

struct ReadCase {
  std::string name;
  std::string bytes; // the file: ASCII, no NUL
  bool open;         // Open; otherwise Insert in the middle of the text
};

std::ostream &operator<<(std::ostream &out, const ReadCase &c) { return out << c.name; }

std::vector<ReadCase> read_cases() {
  std::string controls;
  // Mixes lone carriage returns, CR LF pairs, tabs, form feeds and other control bytes, so that a
  // reader which changed or dropped one of them would differ from the toolkit's.
  while (controls.size() < 400 * 1000)
    controls += "\tchar c = '\\x1b';\r\n\f\v\x01\x7f x;\r";
  const struct {
    const char *name;
    std::string bytes;
  } files[] = {
      {"FourHundredKilobytesOfC", c_source(400 * 1000)},
      {"ExactlyThreeTransfers", std::string(3 * FILE_PIECE, 'x')},
      {"OneByteShortOfATransfer", std::string(FILE_PIECE - 1, 'y')},
      {"OneByteOverATransfer", std::string(FILE_PIECE + 1, 'z')},
      {"CarriageReturnsTabsAndControls", controls},
      {"NoNewlineAtTheEnd", "int last = 0;"},
      {"Empty", ""},
  };
  std::vector<ReadCase> cases;
  // Each of the seven files is read once by Open and once by Insert, giving 14 cases with names
  // such as OpenEmpty and InsertEmpty.
  for (const auto &file : files)
    for (bool open : {true, false})
      cases.push_back({std::string(open ? "Open" : "Insert") + file.name, file.bytes, open});
  return cases;
}

// One view on a text of several lines, and the notifications recorded from
// the start of each read.
class ReadingPathTest : public EditorTest, public ::testing::WithParamInterface<ReadCase> {
protected:
  void SetUp() override {
    EditorTest::SetUp();
    open_view();
    for (int i = 0; i < 1000; i++)
      start += "long before_" + std::to_string(i) + ";\n";
  }

  // Sets the starting text and records every notification of read().
  template <class Read> std::vector<Notice> record(Read read) {
    // The starting text is set before the callbacks are added, so both readers begin from the same
    // text and that change is not among the notifications returned.
    set_document(start);
    textbuf->unselect();
    notices.clear();
    textbuf->add_modify_callback(note_change, nullptr);
    textbuf->add_predelete_callback(note_predelete, nullptr);
    read();
    textbuf->remove_predelete_callback(note_predelete, nullptr);
    textbuf->remove_modify_callback(note_change, nullptr);
    // Returns a copy, because the next call clears the shared list while the caller still holds
    // the first result.
    return notices;
  }

  std::string start;
};

TEST_P(ReadingPathTest, LoadFileNotifiesAsTheToolkitsReaderDoes) {
  const ReadCase &c = GetParam();
  const std::string path = write_temp_file("ascii.c", c.bytes);
  // The start of the line that holds the middle of the text: the last line break at or before the
  // middle, plus one. Open is asked for with -1.
  const int pos = c.open ? -1 : static_cast<int>(start.rfind('\n', start.size() / 2)) + 1;

  std::vector<Notice> ours = record([&] { load_file(path.c_str(), pos); });
  const std::string our_text = document_text();
  ASSERT_TRUE(script.alerts.empty());
  EXPECT_EQ(textbuf->input_file_was_transcoded, 0);
  ASSERT_FALSE(ours.empty());
  // Built before the toolkit's run, while the buffer still has the length that load_file left.
  const Notice refresh{false, 0, 0, 0, 0, false, "", "", textbuf->length()};
  EXPECT_EQ(ours.back(), refresh) << "load_file ends with one all-zero refresh";
  // The toolkit's reader sends no such refresh, so it is taken off before the two lists are
  // compared.
  ours.pop_back();

  std::vector<Notice> toolkit = record([&] {
    // The transfer size of 0x20000 bytes, 131072, has to match the pieces load_file reads; with
    // another size the same text would come in a different number of notifications.
    int result = c.open ? textbuf->loadfile(path.c_str(), 0x20000)
                        : textbuf->insertfile(path.c_str(), pos, 0x20000);
    EXPECT_EQ(result, 0);
  });
  EXPECT_EQ(textbuf->input_file_was_transcoded, 0);
  // Compared as a plain condition so that a failure does not print two texts of several hundred
  // kilobytes.
  EXPECT_TRUE(our_text == document_text()) << "the same text";
  EXPECT_EQ(ours.size(), toolkit.size());
  // Goes up to the shorter list, so a difference in count, reported just above, does not lead to a
  // read past the end of either.
  for (size_t i = 0; i < std::min(ours.size(), toolkit.size()); i++) {
    SCOPED_TRACE("notification " + std::to_string(i));
    EXPECT_EQ(ours[i], toolkit[i]);
  }
}

INSTANTIATE_TEST_SUITE_P(Files, ReadingPathTest, ::testing::ValuesIn(read_cases()),
                         NamedBy<&ReadCase::name>());

} // namespace
