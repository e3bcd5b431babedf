// Commands when the memory runs short: in a child process whose address space
// is bounded (setrlimit), or whose allocator fails the n-th large request
// (tests/memory_seam.h), a document with unsaved edits is offered more than
// the memory leaves room for. Each command is refused with its alert, and the
// text, its modified mark, its name and its history stay as they were, and
// save whole; or, where the memory is there, it is done whole. What fits
// under the same bound still goes in.
#include "tests/support.h"
#include "tests/memory_seam.h"

#include "app/document.h"
#include "app/edit_commands.h"
#include "app/editor_window.h"
#include "app/file_read.h"
#include "app/replace.h"
#include "app/views.h"
#include "app/undo.h"
#include "text/toolkit_members.h"

#include <FL/Enumerations.H>
#include <FL/Fl.H>
#include <FL/Fl_Text_Buffer.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Text_Editor.H>
#include <stdio.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <tuple>
#include <string>

namespace {

// Room the bound leaves above what the process holds when the child starts.
constexpr long long HEADROOM = 96 << 20;
// Too large for that room (the text and its style letters alone take twice
// this); and small enough to go in under it.
constexpr long long TOO_LARGE = HEADROOM;
constexpr long long FITS = 4 << 20;

// The address space the process holds, in bytes.
long long address_space() {
  long long pages = 0;
  FILE *statm = fopen("/proc/self/statm", "r");
  if (statm) {
    if (fscanf(statm, "%lld", &pages) != 1) pages = 0;
    fclose(statm);
  }
  return pages * sysconf(_SC_PAGESIZE);
}

// Runs body in a child process bounded to HEADROOM more address space than it
// holds; the test fails when any check of body fails there or the child dies.
// The child touches no window: it shares the parent's X connection.
void in_bounded_child(const std::function<void()> &body, long long headroom = HEADROOM,
                      const std::function<void()> &unbounded = nullptr) {
  fflush(stdout);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    struct rlimit bound;
    getrlimit(RLIMIT_AS, &bound);
    const rlim_t hard = bound.rlim_max;
    bound.rlim_cur = address_space() + headroom;
    if (setrlimit(RLIMIT_AS, &bound) != 0) _exit(2);
    // Whatever happens, the child ends here: it must never go on to the
    // tests that follow, which are the parent's.
    try {
      body();
    } catch (const std::exception &e) {
      ADD_FAILURE() << "the command threw " << e.what();
    }
    // The checks that follow copy the text: the bound is lifted for them.
    bound.rlim_cur = hard;
    if (unbounded && setrlimit(RLIMIT_AS, &bound) == 0) unbounded();
    fflush(stdout);
    _exit(::testing::Test::HasFailure() ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "the child died of signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0) << "a check failed in the child (see its output above)";
}

std::string file_of(const std::string &name, long long bytes) {
  std::string path = temp_path(name);
  std::ofstream out(path, std::ios::binary);
  const std::string line = "int value = compute(alpha, beta) + 42; /* a note */\n";
  for (long long n = 0; n < bytes; n += line.size())
    out << line;
  return path;
}

// Pastes bytes into editor, as the toolkit does when the clipboard's text arrives.
void paste_into(Fl_Text_Editor *editor, const std::string &bytes) {
  Fl::e_text = const_cast<char *>(bytes.data());
  Fl::e_length = static_cast<int>(bytes.size());
  editor->handle(FL_PASTE);
  Fl::e_text = nullptr;
  Fl::e_length = 0;
}

class MemoryLimits : public EditorTest {
protected:
  void SetUp() override {
    EditorTest::SetUp();
#ifdef CED_SANITIZE
    GTEST_SKIP() << "the sanitizers reserve more address space than any bound leaves";
#endif
    // The text's room as small as a fresh start leaves it: the room an
    // earlier test's large text left would be grown into by the letters.
    textbuf->text("");
    // A named document with an unsaved edit of one undo step.
    path = write_temp_file("kept.c", "int kept = 1;\n");
    script.files.push_back(path);
    open_cb(nullptr, nullptr);
    view = open_view();
    view->text_editor->insert_position(0);
    textbuf->insert(0, "/* unsaved */ ");
    edited = document_text();
  }

  // The document as the edit left it, which saves whole.
  void expect_edits_intact() {
    EXPECT_EQ(document_text(), edited);
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(std::string(filename), path);
    EXPECT_EQ(undo_steps(), 1);
    EXPECT_EQ(style_text(), fresh_parse(edited));
    save_file(filename);
    EXPECT_EQ(read_file(path), edited);
    EXPECT_EQ(changed, 0);
  }

  std::string path, edited;
  EditorWindow *view = nullptr;
};

TEST_F(MemoryLimits, OpenOfTooLargeAFileIsRefused) {
  std::string big = file_of("big.c", TOO_LARGE);
  in_bounded_child([&] {
    script.choices.push_back(2); // discard the edits
    script.files.push_back(big);
    open_cb(nullptr, nullptr);
    ASSERT_EQ(script.alerts.size(), 1u);
    EXPECT_EQ(script.alerts[0], "Not enough memory to open '" + big + "'.");
    expect_edits_intact();
  });
}

TEST_F(MemoryLimits, InsertOfTooLargeAFileIsRefused) {
  std::string big = file_of("big.c", TOO_LARGE);
  in_bounded_child([&] {
    script.files.push_back(big);
    insert_cb(nullptr, view);
    ASSERT_EQ(script.alerts.size(), 1u);
    EXPECT_EQ(script.alerts[0], "Not enough memory to insert '" + big + "'.");
    expect_edits_intact();
  });
}

TEST_F(MemoryLimits, PasteOfTooMuchIsRefused) {
  const std::string big(TOO_LARGE, 'x');
  in_bounded_child([&] {
    paste_into(view->text_editor, big);
    ASSERT_EQ(script.alerts.size(), 1u);
    EXPECT_EQ(script.alerts[0], "Not enough memory to paste.");
    expect_edits_intact();
  });
}

// The file named on the command line is read ahead only with room left for
// the start-up that goes on meanwhile; else it is read as any file opened.
TEST_F(MemoryLimits, AFileIsReadAheadOnlyWithRoomForTheStartUp) {
  std::string fits = file_of("ahead.c", FITS);
  in_bounded_child([&] {
    set_document("");
    const long long taken = file_read_ahead_taken;
    load_file_ahead(fits.c_str());
    load_file(fits.c_str(), -1);
    EXPECT_TRUE(script.alerts.empty());
    EXPECT_EQ(std::string(filename), fits);
    EXPECT_TRUE(document_text() == read_file(fits));
    EXPECT_EQ(file_read_ahead_taken, taken) << "read ahead with no room for the start-up";
  });
}

TEST_F(MemoryLimits, WhatFitsGoesIn) {
  std::string fits = file_of("fits.c", FITS);
  const std::string pasted(FITS, 'y');
  in_bounded_child([&] {
    script.files.push_back(fits);
    insert_cb(nullptr, view);
    paste_into(view->text_editor, pasted);
    EXPECT_TRUE(script.alerts.empty());
    EXPECT_EQ(textbuf->length(), static_cast<int>(edited.size() + read_file(fits).size() + FITS));
    EXPECT_EQ(undo_steps(), 3);
  });
}

TEST_F(MemoryLimits, UndoOfALargeStepIsRefused) {
  const std::string big(TOO_LARGE, 'x');
  int end = textbuf->length();
  {
    UndoStep step;
    textbuf->insert(end, big.c_str());
  }
  {
    UndoStep step;
    textbuf->remove(end, textbuf->length());
  }
  // The history may have given up its older steps to hold the large one.
  const int steps = undo_steps();
  in_bounded_child([&] {
    undo(view->text_editor); // would put the large text back
    ASSERT_EQ(script.alerts.size(), 1u);
    EXPECT_EQ(script.alerts[0], "Not enough memory to undo.");
    EXPECT_EQ(undo_steps(), steps);
    EXPECT_EQ(redo_steps(), 0);
    EXPECT_EQ(document_text(), edited);
  });
}

TEST_F(MemoryLimits, ReplaceAllOfTooMuchIsRefused) {
  textbuf->insert(textbuf->length(), std::string(FITS, 'x').c_str());
  edited = document_text();
  view->repl_find_input->value("x");
  view->repl_with_input->value("a replacement much longer than what it replaces");
  in_bounded_child([&] {
    EXPECT_EQ(replace_all(view), 0);
    ASSERT_EQ(script.alerts.size(), 1u);
    EXPECT_EQ(script.alerts[0], "Not enough memory to replace all.");
    EXPECT_EQ(document_text(), edited);
    EXPECT_EQ(undo_steps(), 2);
  });
}

// The commands of a view on a large text, each with what it is refused with
// when the memory cannot be had (null: it needs none to speak of and is done).
struct CommandCase {
  const char *what;
  void (*prepare)(EditorWindow *view); // before the bound: a selection, the fields
  void (*command)(EditorWindow *view);
  const char *alert;
  const char *told; // what it tells when done, if anything
  // Done, it changes the text as one step: what takes it back (undo, or for
  // a redo an undo, for an undo a redo); null when it changes nothing.
  int (*back)(Fl_Text_Editor *editor);
  // A key that selects: the selection runs from the text's start to the
  // insert position after it; else -1.
  int selects_from = -1;
};

void select_all(EditorWindow *view) { select_all_key(0, view->text_editor); }
void fill_fields(EditorWindow *view) {
  view->repl_find_input->value("x");
  view->repl_with_input->value("yy");
}
void large_step_undone(EditorWindow *view) { undo(view->text_editor); }
void search_for_nothing(EditorWindow *view) { strcpy(view->search_text, "nowhere"); }
void nothing(EditorWindow *) {}
// A key as the editor gets it, without the X server, which a child shares
// with its parent and must not talk to.
void key(EditorWindow *view, int keysym, const char *text, int state = 0) {
  Fl::e_keysym = keysym;
  Fl::e_state = state;
  Fl::e_text = const_cast<char *>(text);
  Fl::e_length = static_cast<int>(strlen(text));
  view->text_editor->handle(FL_KEYBOARD);
}

// The whole text but its last line selected with the keys, from its start:
// the next Shift key extends it from there.
void selected_from_start(EditorWindow *view) {
  Fl_Text_Editor *editor = view->text_editor;
  const int last_line = textbuf->line_start(textbuf->length() - 1);
  editor->insert_position(0);
  editor->*DisplayMembers::selection_anchor = 0;
  editor->insert_position(last_line + 3);
  textbuf->select(0, last_line + 3);
}
// Shift (and Ctrl) with a key, a moving key that extends the selection.
template <int KEY, int STATE = FL_SHIFT> void shift_key(EditorWindow *view) {
  key(view, KEY, "", STATE);
}

const CommandCase command_cases[] = {
    // what, prepare, command, alert when refused, told when done, what takes it back
    {"Select All", nothing, select_all, nullptr, nullptr, nullptr},
    {"Delete", select_all, [](EditorWindow *v) { delete_cb(nullptr, v); },
     "Not enough memory to delete.", nullptr, undo},
    {"a letter typed over the selection", select_all, [](EditorWindow *v) { key(v, 'a', "a"); },
     "Not enough memory to delete.", nullptr, undo},
    {"BackSpace over the selection", select_all,
     [](EditorWindow *v) { key(v, FL_BackSpace, "\b"); }, "Not enough memory to delete.", nullptr,
     undo},
    {"Cut", select_all, [](EditorWindow *v) { cut_cb(nullptr, v); }, "Not enough memory to cut.",
     nullptr, undo},
    {"Copy", select_all, [](EditorWindow *v) { copy_cb(nullptr, v); }, "Not enough memory to copy.",
     nullptr, nullptr},
    {"Replace All", fill_fields, [](EditorWindow *v) { replace_all(v); },
     "Not enough memory to replace all.", nullptr, undo},
    {"Undo", nothing, [](EditorWindow *v) { undo(v->text_editor); }, "Not enough memory to undo.",
     nullptr, redo},
    {"Redo", large_step_undone, [](EditorWindow *v) { redo(v->text_editor); },
     "Not enough memory to redo.", nullptr, undo},
    {"Find", search_for_nothing, [](EditorWindow *v) { find_again(v); }, nullptr,
     "No occurrences of 'nowhere' found!", nullptr},
    {"New View", nothing, [](EditorWindow *) { open_view(); }, nullptr, nullptr, nullptr},
    {"Save", nothing, [](EditorWindow *) { save_file(filename); }, nullptr, nullptr, nullptr},
    // A selection made with a Shift key is offered as the PRIMARY selection
    // only with the memory for it; no alert.
    {"Shift+Home", selected_from_start, shift_key<FL_Home>, nullptr, nullptr, nullptr, 0},
    {"Shift+End", selected_from_start, shift_key<FL_End>, nullptr, nullptr, nullptr, 0},
    {"Shift+Left", selected_from_start, shift_key<FL_Left>, nullptr, nullptr, nullptr, 0},
    {"Shift+Down", selected_from_start, shift_key<FL_Down>, nullptr, nullptr, nullptr, 0},
    {"Shift+Page Up", selected_from_start, shift_key<FL_Page_Up>, nullptr, nullptr, nullptr, 0},
    {"Shift+Page Down", selected_from_start, shift_key<FL_Page_Down>, nullptr, nullptr, nullptr, 0},
    {"Ctrl+Shift+End", nothing, shift_key<FL_End, FL_SHIFT | FL_CTRL>, nullptr, nullptr, nullptr,
     0},
    {"Ctrl+Shift+Left", selected_from_start, shift_key<FL_Left, FL_SHIFT | FL_CTRL>, nullptr,
     nullptr, nullptr, 0},
    // Over a selection of a few bytes: taken out in place, then typed.
    {"a letter typed over a small selection", [](EditorWindow *) { textbuf->select(0, 2); },
     [](EditorWindow *v) { key(v, 'a', "a"); }, nullptr, nullptr, undo},
};

void PrintTo(const CommandCase &c, std::ostream *out) { *out << c.what; }

// The selection a selecting key made, whether offered or not.
void expect_selection(const CommandCase &c, EditorWindow *view) {
  if (c.selects_from < 0) return;
  int start = -1, end = -1;
  EXPECT_TRUE(textbuf->selection_position(&start, &end));
  EXPECT_EQ(start, c.selects_from);
  EXPECT_EQ(end, view->text_editor->insert_position());
  EXPECT_GT(end, textbuf->length() / 2);
}

// The bounds a command is tried under: one that leaves no room for a change
// of the large text (a removal of it needs more than half its size beside it,
// for the history's copy), one that leaves room for it.
struct Bound {
  const char *what;
  long long headroom;
  bool room;
};
void PrintTo(const Bound &b, std::ostream *out) { *out << b.what; }
const Bound bounds[] = {{"no room", 32 << 20, false}, {"room", 1536LL << 20, true}};

// The large text: lines of 99 letters x after the small edited document.
constexpr long long LARGE = 64 << 20;

class CommandsUnderBounds : public MemoryLimits,
                            public ::testing::WithParamInterface<std::tuple<CommandCase, Bound>> {
protected:
  void SetUp() override {
    MemoryLimits::SetUp();
    if (IsSkipped()) return;
    std::string line(99, 'x');
    line += '\n';
    std::string large;
    large.reserve(LARGE);
    while (static_cast<long long>(large.size()) < LARGE)
      large += line;
    UndoStep step;
    textbuf->insert(textbuf->length(), large.c_str());
  }
};

TEST_P(CommandsUnderBounds, AreRefusedWithTheirAlertOrDoneWhole) {
  const CommandCase &c = std::get<0>(GetParam());
  const Bound &b = std::get<1>(GetParam());
  c.prepare(view);
  const std::string before = document_text();
  const int steps = undo_steps(), undone = redo_steps();
  in_bounded_child([&] { c.command(view); }, b.headroom,
                   [&] {
                     const bool refused =
                         c.alert && !script.alerts.empty() && script.alerts[0] == c.alert;
                     if (c.alert && !b.room)
                       EXPECT_EQ(script.alerts, std::vector<std::string>{c.alert});
                     else if (c.told)
                       EXPECT_EQ(script.alerts, std::vector<std::string>{c.told});
                     else
                       EXPECT_EQ(script.alerts, std::vector<std::string>{});
                     if (refused || !c.back) {
                       // As it was: the text and its history.
                       EXPECT_TRUE(document_text() == before);
                       EXPECT_EQ(undo_steps(), steps);
                       EXPECT_EQ(redo_steps(), undone);
                     } else {
                       // Done whole, as one step that undo (or redo) takes back.
                       EXPECT_FALSE(document_text() == before);
                       c.back(view->text_editor);
                       EXPECT_TRUE(document_text() == before);
                       EXPECT_GE(c.back == redo ? undo_steps() : redo_steps(), 1);
                     }
                     expect_selection(c, view);
                     EXPECT_EQ(changed, strcmp(c.what, "Save") != 0); // a save clears the mark
                     EXPECT_TRUE(style_text() == fresh_parse(before));
                     save_file(filename);
                     EXPECT_TRUE(read_file(path) == before);
                   });
}

INSTANTIATE_TEST_SUITE_P(Table, CommandsUnderBounds,
                         ::testing::Combine(::testing::ValuesIn(command_cases),
                                            ::testing::ValuesIn(bounds)),
                         [](const ::testing::TestParamInfo<std::tuple<CommandCase, Bound>> &info) {
                           return case_name(std::string(std::get<0>(info.param).what) + " " +
                                            std::get<1>(info.param).what);
                         });

// The same commands when the memory runs out after their check has passed:
// the allocator fails the first large request, then the second, and so on,
// until the command makes no more. Each time the editor lives on, and the
// command is refused with its alert, its text and history as they were, or
// is done whole.
class CommandsWithAFailingRequest : public CommandsUnderBounds {};

TEST_P(CommandsWithAFailingRequest, AreRefusedWithTheirAlertOrDoneWhole) {
  if (!memory_seam_present()) GTEST_SKIP() << "no allocator seam in this build";
  const CommandCase &c = std::get<0>(GetParam());
  c.prepare(view);
  const std::string before = document_text();
  const int steps = undo_steps(), undone = redo_steps();
  constexpr int NOT_REACHED = 3; // the child's status when the request failed was not made
  for (long n = 1; n <= 64; n++) {
    SCOPED_TRACE("the large request failed: " + std::to_string(n));
    fflush(stdout);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      memory_seam_fail(n);
      try {
        c.command(view);
      } catch (const std::exception &e) {
        ADD_FAILURE() << "the command threw " << e.what();
      }
      const bool reached = memory_seam_left() == 0;
      memory_seam_fail(0);
      const bool refused = !script.alerts.empty() && c.alert && script.alerts[0] == c.alert;
      if (refused || !c.back) {
        EXPECT_LE(script.alerts.size(), 1u);
        EXPECT_TRUE(document_text() == before);
        EXPECT_EQ(undo_steps(), steps);
        EXPECT_EQ(redo_steps(), undone);
      } else {
        EXPECT_EQ(script.alerts, std::vector<std::string>{});
        EXPECT_FALSE(document_text() == before);
        c.back(view->text_editor);
        EXPECT_TRUE(document_text() == before);
      }
      expect_selection(c, view);
      EXPECT_TRUE(style_text() == fresh_parse(before));
      save_file(filename);
      EXPECT_TRUE(read_file(path) == before);
      fflush(stdout);
      _exit(::testing::Test::HasFailure() ? 1 : reached ? 0 : NOT_REACHED);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the child died of signal " << WTERMSIG(status);
    if (WEXITSTATUS(status) == NOT_REACHED) return;
    ASSERT_EQ(WEXITSTATUS(status), 0) << "a check failed in the child (see its output above)";
  }
}

INSTANTIATE_TEST_SUITE_P(Table, CommandsWithAFailingRequest,
                         ::testing::Combine(::testing::ValuesIn(command_cases),
                                            ::testing::Values(bounds[1])),
                         [](const ::testing::TestParamInfo<std::tuple<CommandCase, Bound>> &info) {
                           return case_name(std::get<0>(info.param).what);
                         });

} // namespace
