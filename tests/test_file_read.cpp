// Files that are not UTF-8 come back byte for byte: opened, edited next to
// their odd bytes with the view's own keys, inserted and saved, without a
// warning and without a byte changed; and a load of such a file notifies as
// any load does, one deletion in open mode, then the pieces.
#include "tests/support.h"

#include "app/document.h"
#include "app/editor_window.h"
#include "app/file_read.h"
#include "text/buffer_access.h"
#include "text/byte_keys.h"
#include "text/line_search.h"
#include "text/worker_threads.h"

#include <FL/Enumerations.H>
#include <FL/Fl_Text_Buffer.H>
#include <FL/Fl_Text_Editor.H>

namespace {

struct OddFile {
  const char *description;
  std::string bytes;
  int odd; // offset of a byte that begins no UTF-8 sequence, edited around
};

std::string all_bytes() {
  std::string bytes;
  for (int b = 1; b < 256; b++)
    bytes += static_cast<char>(b);
  return bytes;
}

const OddFile odd_files[] = {
    {"latin1", "caf\xe9 \xe0 la cr\xe8me\n", 3},
    {"cp1252_quotes", "/* \x93quoted\x94 */\n", 3},
    {"stray_continuation_bytes", "a\x80\x80z\n", 1},
    {"sequence_cut_short", "x\xe2\x82\n", 1},
    {"overlong_slash", "#include \xc0\xaf\n", 9},
    {"valid_letter_then_stray_byte", "\xc3\xa9\xa9;\n", 2},
    {"lead_byte_at_the_end", "int x; \xf0", 7},
    {"every_byte_but_nul", all_bytes(), 0x80},
};

class OddBytes : public EditorTest, public ::testing::WithParamInterface<OddFile> {};

// Runs the function the editor binds to the key, as a key press would.
void press(Fl_Text_Editor *editor, int key) { editor->bound_key_function(key, 0)(key, editor); }

TEST_P(OddBytes, OpenEditInsertAndSaveKeepEveryByte) {
  const OddFile &file = GetParam();
  EditorWindow *view = open_view();
  Fl_Text_Editor *editor = view->text_editor;
  std::string path = write_temp_file("odd.c", file.bytes);
  script.files = {path};
  open_cb(nullptr, nullptr);
  EXPECT_TRUE(script.alerts.empty()) << "no warning and no error on opening";
  ASSERT_TRUE(document_text() == file.bytes) << "the document differs from the file";
  EXPECT_EQ(changed, 0);

  // Brackets typed around the odd byte, the cursor stepping over it with
  // Right and Left; Delete and BackSpace take it out alone, and it is typed
  // back each time.
  const std::string odd(1, file.bytes[file.odd]);
  const std::string before = file.bytes.substr(0, file.odd),
                    after = file.bytes.substr(file.odd + 1);
  editor->insert_position(file.odd);
  editor->insert("<");
  press(editor, FL_Right);
  editor->insert(">");
  ASSERT_TRUE(document_text() == before + "<" + odd + ">" + after) << "Right stepped one byte";
  press(editor, FL_Left);
  press(editor, FL_Left);
  press(editor, FL_Delete);
  ASSERT_TRUE(document_text() == before + "<>" + after) << "Left stepped one byte each";
  editor->insert(odd.c_str());
  press(editor, FL_BackSpace);
  ASSERT_TRUE(document_text() == before + "<>" + after) << "BackSpace took the odd byte alone";
  editor->insert(odd.c_str());
  std::string edited = before + "<" + odd + ">" + after;
  ASSERT_TRUE(document_text() == edited);
  EXPECT_EQ(changed, 1);

  // The file inserted again at the end.
  editor->insert_position(textbuf->length());
  script.files = {path};
  insert_cb(nullptr, view);
  EXPECT_TRUE(script.alerts.empty());
  edited += file.bytes;
  ASSERT_TRUE(document_text() == edited);
  EXPECT_EQ(style_text(), fresh_parse(edited));

  std::string copy = temp_path("saved.c");
  script.files = {copy};
  saveas_cb();
  EXPECT_TRUE(script.alerts.empty());
  EXPECT_TRUE(read_file(copy) == edited) << "the saved bytes differ";

  script.files = {copy};
  open_cb(nullptr, nullptr);
  EXPECT_TRUE(script.alerts.empty());
  EXPECT_TRUE(document_text() == edited);
}

INSTANTIATE_TEST_SUITE_P(Files, OddBytes, ::testing::ValuesIn(odd_files),
                         [](const ::testing::TestParamInfo<OddFile> &info) {
                           return std::string(info.param.description);
                         });

// --- What the modify callbacks see ---

struct Change {
  int pos, inserted, deleted;
};
std::vector<Change> changes;
std::string inserted_bytes;

void note_change(int pos, int inserted, int deleted, int, const char *, void *) {
  if (!inserted && !deleted) return;
  changes.push_back({pos, inserted, deleted});
  char *text = textbuf->text_range(pos, pos + inserted);
  inserted_bytes += text;
  free(text);
}

using OddBytesLoad = EditorTest;

TEST_F(OddBytesLoad, OneDeletionThenPiecesOfATransferEach) {
  std::string bytes;
  while (bytes.size() < 3 * FILE_PIECE + 77)
    bytes += "char *s = \"caf\xe9\"; /* \x80\xff */\n";
  std::string path = write_temp_file("latin1.c", bytes);
  open_view();
  for (bool open : {true, false}) {
    SCOPED_TRACE(open ? "Open" : "Insert");
    set_document("int before;\nint after;\n");
    const int pos = open ? 0 : 12;
    changes.clear();
    inserted_bytes.clear();
    textbuf->add_modify_callback(note_change, nullptr);
    load_file(path.c_str(), open ? -1 : pos);
    textbuf->remove_modify_callback(note_change, nullptr);
    EXPECT_TRUE(script.alerts.empty());
    ASSERT_FALSE(changes.empty());
    size_t first = 0;
    if (open) {
      EXPECT_EQ(changes[0].deleted, 23) << "one deletion of the old text";
      EXPECT_EQ(changes[0].inserted, 0);
      first = 1;
    }
    int at = pos;
    for (size_t i = first; i < changes.size(); i++) {
      SCOPED_TRACE(i);
      EXPECT_EQ(changes[i].pos, at);
      EXPECT_EQ(changes[i].deleted, 0);
      EXPECT_LE(changes[i].inserted, FILE_PIECE);
      at += changes[i].inserted;
    }
    EXPECT_EQ(changes.size() - first, 4u);
    EXPECT_TRUE(inserted_bytes == bytes) << "the pieces are the file's bytes";
  }
}

// The file named on the command line, read ahead while the display opens,
// comes in as any file opened: the same pieces, the same bytes, the letters of
// a fresh parse. What was appended to it since is read as well; another file
// opened instead is read as ever.
TEST_F(OddBytesLoad, AFileReadAheadComesInAsAnyOther) {
  std::string bytes; // large enough to be read ahead, and not whole pieces
  while (bytes.size() < 8 * FILE_PIECE + 77)
    bytes += "char *s = \"caf\xe9\"; /* \x80\xff */\n";
  const std::string path = write_temp_file("ahead.c", bytes);
  const std::string other = write_temp_file("other.c", "int other;\n");
  const std::string appended = "int appended; /* after the read ahead */\n";
  struct {
    const char *name;
    bool append;     // the file grows after the read ahead began
    bool open_other; // another file is opened instead
  } cases[] = {{"as_it_was", false, false}, {"grown_since", true, false}, {"another", false, true}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    write_temp_file("ahead.c", bytes);
    set_document("");
    open_view();
    const long long taken = file_read_ahead_taken;
    load_file_ahead(path.c_str());
    if (c.append) {
      FILE *f = fopen(path.c_str(), "a");
      fputs(appended.c_str(), f);
      fclose(f);
    }
    changes.clear();
    inserted_bytes.clear();
    textbuf->add_modify_callback(note_change, nullptr);
    load_file((c.open_other ? other : path).c_str(), -1);
    textbuf->remove_modify_callback(note_change, nullptr);
    EXPECT_TRUE(script.alerts.empty());
    const std::string expected = c.open_other ? "int other;\n"
                                 : c.append   ? bytes + appended
                                              : bytes;
    EXPECT_TRUE(document_text() == expected);
    EXPECT_TRUE(inserted_bytes == expected) << "the pieces are the file's bytes";
    int at = 0;
    for (const Change &change : changes) {
      EXPECT_EQ(change.pos, at);
      EXPECT_EQ(change.deleted, 0);
      EXPECT_LE(change.inserted, FILE_PIECE);
      at += change.inserted;
    }
    EXPECT_EQ(file_read_ahead_taken - taken,
              c.open_other ? 0 : static_cast<long long>(bytes.size()));
    EXPECT_EQ(style_text(), fresh_parse(expected));
  }
}

// A file's lines are counted, and its bytes looked at for one that leads the
// toolkit over a line break or a tab, as its bytes come in: a step at a time by the threads
// that read it ahead, each thread its part, and a piece at a time by the read
// itself, which takes up from them for what came since. What they find is
// what a look at the whole file finds, with such a byte close before the end
// of a step, a part, a piece or the bytes read ahead, or none at all.
TEST_F(OddBytesLoad, WhatTheReadFindsAsItGoesIsWhatTheBytesHold) {
  std::string plain;
  while (plain.size() < 12 * FILE_PIECE)
    plain += "char *s = \"caf\xc3\xa9\"; /* \xe2\x82\xac */\n";
  const int parts = worker_threads(MAPPING_THREADS_MOST);
  std::vector<long long> ends = {FILE_PIECE, 1 << 18}; // a piece, a step of a thread
  for (int i = 1; i < parts; i++)
    ends.push_back(static_cast<long long>(plain.size()) * i / parts);
  struct Case {
    std::string bytes, appended; // appended once the read ahead began
    bool leads;
  };
  std::vector<Case> cases = {{plain, "", false}, {plain, "int more;\n", false}};
  for (long long end : ends)
    for (int before : {1, 5}) {
      // A six-byte lead, its line break past the end of the step or part.
      std::string bytes = plain;
      bytes.replace(end - before, 6,
                    "\xfc"
                    "abcd\n");
      cases.push_back({bytes, "", true});
      // A four-byte lead, its tab past the end of the step or part.
      bytes = plain;
      bytes.replace(end - before, 4,
                    "\xf6"
                    "ab\t");
      cases.push_back({bytes, "", true});
    }
  cases.push_back({plain + "\xfc"
                           "ab",
                   "cd\n", true}); // across the end of the read ahead
  for (const Case &c : cases)
    for (bool ahead : {true, false}) {
      const std::string path = write_temp_file("scanned.c", c.bytes);
      Fl_Text_Buffer buffer;
      const long long taken = file_read_ahead_taken;
      if (ahead) file_read_ahead(&buffer, path.c_str());
      FILE *f = fopen(path.c_str(), "a");
      fputs(c.appended.c_str(), f);
      fclose(f);
      ASSERT_EQ(file_read(&buffer, path.c_str(), 0, true), nullptr);
      EXPECT_EQ(file_read_ahead_taken - taken, ahead ? static_cast<long long>(c.bytes.size()) : 0);
      const std::string bytes = c.bytes + c.appended;
      ASSERT_EQ(buffer.length(), static_cast<int>(bytes.size()));
      const LineScan *scan = line_scan_of(&buffer, 0, buffer.length());
      ASSERT_NE(scan, nullptr);
      const int n = static_cast<int>(bytes.size());
      EXPECT_EQ(scan->breaks, count_line_breaks(bytes.data(), n));
      EXPECT_EQ(scan->misleads, bytes_mislead_toolkit(bytes.data(), n));
      EXPECT_EQ(scan->misleads, c.leads);
      line_scan_forget();
    }
}

} // namespace
