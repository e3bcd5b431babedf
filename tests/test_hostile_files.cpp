// Files that try to break the editor, each opened and inserted: odd contents,
// odd paths, and saves that cannot succeed (the files it refuses to read are
// in test_document.cpp). Whatever the
// file, the editor must keep running, keep the user's text and tell the truth.
#include "tests/support.h"

#include "app/dialogs.h"
#include "app/document.h"
#include "app/edit_commands.h"
#include "app/editor_window.h"
#include "styling/style_buffer.h"
#include "text/text_drawing.h"

#include <FL/Fl.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Window.H>
#include <FL/Fl_Text_Buffer.H>
#include <FL/Fl_Text_Editor.H>
#include <algorithm>
#include <errno.h>
#include <fstream>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The read-error alert as the user sees it for path, up to its reason.
std::string read_error_prefix(const std::string &path) {
  return "Error reading from file '" + path + "':\n";
}

std::string write_error_prefix(const std::string &path) {
  return "Error writing to file '" + path + "':\n";
}

bool starts_with(const std::string &text, const std::string &prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

// The bytes 1 to 255, each once, then a few control and high bytes again.
std::string binary_bytes() {
  std::string bytes;
  for (int b = 1; b < 256; b++)
    bytes += static_cast<char>(b);
  return bytes + "\x7f\x1b[0m\xff\xfe\x01";
}

// Opens path through Open File as a user would (nothing to save first).
void open_through_menu(const std::string &path) {
  script.files.push_back(path);
  open_cb(nullptr, nullptr);
}

// Inserts path through Insert File at the cursor of view.
void insert_through_menu(EditorWindow *view, const std::string &path) {
  script.files.push_back(path);
  insert_cb(nullptr, view);
}

// The longest line of the readable files: 10 MB, but 1 MB under the
// sanitizers, which make the style upkeep's parse of every piece some thirty
// times slower.
#ifdef CED_SANITIZE
constexpr int LONG_LINE_BYTES = 1 << 20;
#else
constexpr int LONG_LINE_BYTES = 10 << 20;
#endif

// Files the editor reads whole, byte for byte, whatever their encoding.
struct ReadableFile {
  const char *description;
  std::string bytes;
};

class ReadableFiles : public EditorTest, public ::testing::WithParamInterface<ReadableFile> {};

TEST_P(ReadableFiles, OpenReadsThemWholeAndNamesTheDocument) {
  const ReadableFile &file = GetParam();
  std::string path = write_temp_file("file.c", file.bytes);
  open_view();
  open_through_menu(path);
  EXPECT_EQ(filename, path);
  EXPECT_EQ(changed, 0);
  EXPECT_STREQ(title, "file.c");
  EXPECT_TRUE(script.alerts.empty()) << script.alerts[0];
  EXPECT_TRUE(document_text() == file.bytes) << "the document differs from the file";
  EXPECT_TRUE(style_text() == fresh_parse(document_text()));
}

TEST_P(ReadableFiles, InsertPutsThemAtTheCursor) {
  const ReadableFile &file = GetParam();
  std::string path = write_temp_file("file.c", file.bytes);
  EditorWindow *view = open_view();
  set_document("{}");
  view->text_editor->insert_position(1);
  insert_through_menu(view, path);
  EXPECT_EQ(filename, std::string());
  EXPECT_EQ(changed, 1);
  EXPECT_TRUE(script.alerts.empty()) << script.alerts[0];
  EXPECT_TRUE(document_text() == "{" + file.bytes + "}") << "the document differs";
  EXPECT_TRUE(style_text() == fresh_parse(document_text()));
}

INSTANTIATE_TEST_SUITE_P(
    Hostile, ReadableFiles,
    ::testing::Values(ReadableFile{"empty", ""}, ReadableFile{"no_final_newline", "int x;\nint y;"},
                      ReadableFile{"crlf", "int x;\r\n/* a\r\n b */\r\n"},
                      ReadableFile{"latin1", "caf\xe9 /* \xe0 */\n"},
                      ReadableFile{"binary", binary_bytes()},
                      ReadableFile{"line_of_1MB", std::string(1 << 20, 'x') + "\n"},
                      ReadableFile{"longest_line", std::string(LONG_LINE_BYTES, '"')}),
    NamedBy<&ReadableFile::description>());

// The files the editor refuses are one table, with the other read errors, in
// test_document.cpp.

using HostileFiles = EditorTest;

TEST_F(HostileFiles, CrlfBytesAreSavedAsTheyWere) {
  const std::string bytes = "int x;\r\n\r\n// c\r\nlast\r";
  open_through_menu(write_temp_file("crlf.c", bytes));
  std::string copy = temp_path("copy.c");
  save_file(copy.c_str());
  EXPECT_TRUE(script.alerts.empty());
  EXPECT_EQ(read_file(copy), bytes);
}

TEST_F(HostileFiles, HundredMegabyteFileOpensAndSavesWhole) {
  std::string line = "int value = 42; /* a comment */ \"a string\"\n";
  std::string bytes;
  bytes.reserve((100 << 20) + line.size());
  while (bytes.size() < 100u << 20)
    bytes += line;
  std::string path = write_temp_file("big.c", bytes);
  open_through_menu(path);
  EXPECT_TRUE(script.alerts.empty());
  EXPECT_EQ(textbuf->length(), static_cast<int>(bytes.size()));
  EXPECT_EQ(changed, 0);
  std::string copy = temp_path("big-copy.c");
  save_file(copy.c_str());
  EXPECT_TRUE(read_file(copy) == bytes) << "the saved copy differs";
}

// Nested folders make a path of about 4,000 bytes, close to the system's limit.
std::string long_path(const std::string &file) {
  std::string path = temp_path("");
  while (path.size() + 201 + file.size() < 4090) {
    path += std::string(200, 'd') + "/";
    mkdir(path.c_str(), 0755);
  }
  return path + file;
}

TEST_F(HostileFiles, PathOfFourThousandBytesOpensAndSavesBack) {
  std::string path = long_path("deep.c");
  ASSERT_GT(path.size(), 3900u);
  std::ofstream(path) << "int deep;\n";
  open_view();
  open_through_menu(path);
  EXPECT_TRUE(script.alerts.empty());
  EXPECT_EQ(filename, path);
  EXPECT_STREQ(title, "deep.c");
  textbuf->append("int more;\n");
  save_cb();
  EXPECT_TRUE(script.alerts.empty());
  EXPECT_EQ(read_file(path), "int deep;\nint more;\n");
  EXPECT_EQ(changed, 0);
}

TEST_F(HostileFiles, NameWithSpacesQuotesPercentAndLettersIsShownAsItIs) {
  const std::string name = "my 'quoted' \"file\" 100%s %n%d \xc3\xa9t\xc3\xa9.c";
  std::string path = write_temp_file(name, "int x;\n");
  open_view();
  open_through_menu(path);
  EXPECT_TRUE(script.alerts.empty());
  EXPECT_EQ(filename, path);
  EXPECT_EQ(title, name);
  textbuf->append("y");
  EXPECT_EQ(title, name + " (modified)");
  save_cb();
  EXPECT_EQ(read_file(path), "int x;\ny");
}

// Saves that fail: the write-error alert naming the path; the text, the name
// and the modified mark stay as they were, so that nothing is lost.
TEST_F(HostileFiles, FailedSaveKeepsTextNameAndModifiedMark) {
  const char *targets[] = {"/nonexistent-folder-of-ced/x.c", "/dev/full", "/proc/version"};
  for (const char *target : targets) {
    SCOPED_TRACE(target);
    for (int named = 0; named < 2; named++) {
      SCOPED_TRACE(named ? "named document" : "untitled document");
      script = DialogScript();
      set_document("int unsaved;\n");
      std::string name = named ? write_temp_file("mine.c", "old") : "";
      strcpy(filename, name.c_str());
      changed = 1;
      save_file(target);
      ASSERT_EQ(script.alerts.size(), 1u);
      EXPECT_TRUE(starts_with(script.alerts[0], write_error_prefix(target))) << script.alerts[0];
      EXPECT_EQ(document_text(), "int unsaved;\n");
      EXPECT_EQ(filename, name);
      EXPECT_EQ(changed, 1);
      if (named) {
        EXPECT_EQ(read_file(name), "old");
      }
    }
  }
}

// Every label in group and the groups within it, in order.
void collect_labels(Fl_Group *group, std::vector<std::string> *labels) {
  for (int i = 0; i < group->children(); i++) {
    Fl_Widget *child = group->child(i);
    if (child->label()) labels->push_back(child->label());
    if (Fl_Group *inner = child->as_group()) collect_labels(inner, labels);
  }
}

// What the toolkit's own alert showed: read off the dialog as soon as it is
// up, which is then closed as its button would close it.
std::vector<std::string> dialog_labels;
void read_and_close_dialog(void *) {
  Fl_Window *dialog = Fl::modal();
  if (!dialog) {
    Fl::repeat_timeout(0.01, read_and_close_dialog);
    return;
  }
  collect_labels(dialog, &dialog_labels);
  dialog->hide();
}

// Nothing stands in for the dialogs: the alert goes through show_alert to the
// toolkit's own dialog, so a path used as a format anywhere on the way shows.
TEST_F(HostileFiles, PercentInAPathReachesTheToolkitsAlertLiterally) {
  dialog_hooks.alert = nullptr;
  std::string path = temp_path("missing 100%% done %d.c");
  dialog_labels.clear();
  Fl::add_timeout(0.0, read_and_close_dialog);
  load_file(path.c_str(), -1);
  Fl::remove_timeout(read_and_close_dialog);
  std::string expected = read_error_prefix(path) + strerror(ENOENT) + ".";
  std::string shown;
  for (const std::string &label : dialog_labels)
    shown += "[" + label + "] ";
  EXPECT_NE(std::find(dialog_labels.begin(), dialog_labels.end(), expected), dialog_labels.end())
      << "the dialog showed " << shown;
}

TEST_F(HostileFiles, PercentInASearchStringIsShownLiterally) {
  EditorWindow *view = open_view();
  set_document("nothing to find here");
  script.inputs.push_back(std::string("%s%n%d"));
  find_cb(nullptr, view);
  ASSERT_EQ(script.alerts.size(), 1u);
  EXPECT_EQ(script.alerts[0], "No occurrences of '%s%n%d' found!");
}

// The view is shown and drawn: the line goes to the X server in short pieces,
// never as one over-long request (which aborted the process).
TEST_F(HostileFiles, ShownViewDrawsALineOfTenMegabytes) {
  text_drawing_install();
  EditorWindow *view = open_view();
  std::string line(10 << 20, 'x');
  set_document(line);
  view->show();
  Fl::flush();
  view->text_editor->insert_position(textbuf->length());
  view->text_editor->show_insert_position();
  view->redraw();
  Fl::flush();
  for (int i = 0; i < 5; i++)
    Fl::check();
  EXPECT_TRUE(document_text() == line);
  EXPECT_EQ(style_text(), std::string(line.size(), 'A'));
}

} // namespace
