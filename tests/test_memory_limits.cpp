// Open, Insert File and a paste when the memory runs short: in a child process
// whose address space is bounded (setrlimit), a document with unsaved edits
// is offered more than the bound leaves room for. Each is refused with its
// alert, and the text, its modified mark, its name and its history stay as
// they were, and save whole. What fits under the same bound still goes in.
#include "tests/support.h"

#include "app/document.h"
#include "app/edit_commands.h"
#include "app/editor_window.h"
#include "app/file_read.h"
#include "app/replace.h"
#include "app/undo.h"

#include <FL/Enumerations.H>
#include <FL/Fl.H>
#include <FL/Fl_Text_Buffer.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Text_Editor.H>
#include <stdio.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>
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
void in_bounded_child(const std::function<void()> &body) {
  fflush(stdout);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    struct rlimit bound;
    bound.rlim_cur = bound.rlim_max = address_space() + HEADROOM;
    if (setrlimit(RLIMIT_AS, &bound) != 0) _exit(2);
    body();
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

} // namespace
