// The style upkeep and the history under random edit scripts over one to three
// views: after every insertion, deletion, replacement, selection change,
// refresh, undo and redo, the style buffer holds exactly the letters of a fresh
// parse of the whole text, and every undo and redo gives back the text as it
// was after the step before.
// The views are real text editors (not shown), so DISPLAY must be set.
#include "app/text_changes.h"
#include "app/document.h"
#include "app/editor_window.h"
#include "app/undo.h"
#include "app/views.h"
#include "styling/style_buffer.h"
#include "styling/style_parse.h"

#include <FL/Fl.H>
#include <FL/Fl_Text_Buffer.H>
#include <FL/Fl_Text_Editor.H>
#include <FL/x.H>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr int MAX_TEXT = 4096; // longer texts add time, not cases
constexpr int MAX_VIEWS = 3;

// The bytes an edit inserts: the ones the styler cares about, and some others.
const char ALPHABET[] = "/*\"\\\n#{} intcharifreturnx._2Z\t";

// Reads the script: one byte at a time, zero once it is used up.
struct Script {
  const uint8_t *data;
  size_t size;
  size_t at;
  int byte() { return at < size ? data[at++] : 0; }
  int word() { return byte() | byte() << 8; }
  bool done() const { return at >= size; }
};

std::vector<EditorWindow *> views;
std::vector<std::string> texts; // the text after each step of the history; [0] the empty one

void fail(const char *what, int at) {
  fprintf(stderr, "fuzz_style: %s at byte %d\n", what, at);
  abort();
}

// Checks the style buffer against a fresh parse of the whole text.
void check_styles() {
  int n = textbuf->length();
  if (stylebuf->length() != n) fail("style buffer length differs from the text's", n);
  char *text = textbuf->text();
  std::string expected(n + 1, 'A');
  style_parse(text, &expected[0], n);
  char *styles = stylebuf->text();
  for (int i = 0; i < n; i++)
    if (styles[i] != expected[i]) fail("style letter differs from a fresh parse", i);
  free(styles);
  free(text);
}

std::string whole_text() {
  char *text = textbuf->text();
  std::string s(text);
  free(text);
  return s;
}

// Checks the text against what it was after a step.
void check_text(const std::string &expected) {
  if (whole_text() != expected)
    fail("undo or redo gave another text than the step's", undo_steps());
}

std::string inserted_text(Script &script) {
  int count = script.byte() % 12 + 1;
  std::string text;
  for (int i = 0; i < count; i++)
    text += ALPHABET[script.byte() % (sizeof ALPHABET - 1)];
  return text;
}

// Closes a view as Close View does, short of ending the process.
void close_view(size_t index) {
  EditorWindow *view = views[index];
  views.erase(views.begin() + index);
  close_cb(nullptr, view);
  Fl::do_widget_deletion();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  if (!getenv("DISPLAY")) {
    fprintf(stderr, "fuzz_style: the views need an X display; set DISPLAY\n");
    exit(1);
  }
  fl_open_display();
  textbuf = new Fl_Text_Buffer;
  undo_init();
  text_changes_start();
  style_init(textbuf);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  Script script{data, size, 0};
  {
    UndoStep forget(UndoStep::new_history);
    loading = 1;
    textbuf->text("");
    loading = 0;
  }
  style_init(textbuf);
  texts.assign(1, "");
  int wanted = script.byte() % MAX_VIEWS + 1;
  while (static_cast<int>(views.size()) < wanted)
    views.push_back(new_view());
  while (static_cast<int>(views.size()) > wanted)
    close_view(views.size() - 1);
  check_styles();

  while (!script.done()) {
    int length = textbuf->length();
    int op = script.byte() % 9;
    int pos = script.word() % (length + 1);
    int span = script.byte() % 24;
    int end = pos + span < length ? pos + span : length;
    if (op >= 7) { // undo or redo, in some view
      Fl_Text_Editor *editor = views[script.byte() % views.size()]->text_editor;
      if (op == 7 ? undo(editor) : redo(editor)) {
        if (static_cast<size_t>(undo_steps()) >= texts.size()) fail("more steps than edits", 0);
        check_text(texts[undo_steps()]);
      }
      check_styles();
      continue;
    }
    // Each edit is one step.
    size_t done = undo_steps();
    {
      UndoStep one_step;
      switch (op) {
      case 0: // insertion
        if (length < MAX_TEXT) textbuf->insert(pos, inserted_text(script).c_str());
        break;
      case 1: // a few replacements further and further on, as Replace All makes them
        for (int n = script.byte() % 4 + 1; n > 0 && length < MAX_TEXT; n--) {
          textbuf->remove(pos, end);
          std::string with = inserted_text(script);
          textbuf->insert(pos, with.c_str());
          length = textbuf->length();
          pos = std::min(length, pos + static_cast<int>(with.size()) + script.byte() % 16);
          end = std::min(length, pos + script.byte() % 8);
        }
        break;
      case 2: // deletion
        textbuf->remove(pos, end);
        break;
      case 3: // replacement, as Replace does
        textbuf->replace(pos, end, inserted_text(script).c_str());
        break;
      case 4: // selection change, then a deletion of the selection, as Cut does
        textbuf->select(pos, end);
        if (script.byte() & 1) textbuf->remove_selection();
        break;
      case 5: // a refresh of every title
        textbuf->call_modify_callbacks();
        break;
      case 6: // a view opened or closed
        if (views.size() < MAX_VIEWS && script.byte() & 1)
          views.push_back(new_view());
        else if (views.size() > 1)
          close_view(script.byte() % views.size());
        break;
      }
    }
    if (static_cast<size_t>(undo_steps()) == done + 1) {
      texts.resize(done + 1);
      texts.push_back(whole_text());
    }
    if (texts.size() != static_cast<size_t>(undo_steps() + redo_steps()) + 1)
      fail("the steps differ from the edits", undo_steps());
    check_styles();
  }
  return 0;
}
