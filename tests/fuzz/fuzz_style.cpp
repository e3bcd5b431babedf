// The style upkeep under random edit scripts over one to three views: after
// every insertion, deletion, replacement, selection change and refresh, the
// style buffer holds exactly the letters of a fresh parse of the whole text.
// The views are real text editors (not shown), so DISPLAY must be set.
#include "app/document.h"
#include "app/editor_window.h"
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
  style_init(textbuf);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  Script script{data, size, 0};
  loading = 1;
  textbuf->text("");
  loading = 0;
  style_init(textbuf);
  int wanted = script.byte() % MAX_VIEWS + 1;
  while (static_cast<int>(views.size()) < wanted)
    views.push_back(new_view());
  while (static_cast<int>(views.size()) > wanted)
    close_view(views.size() - 1);
  check_styles();

  while (!script.done()) {
    int length = textbuf->length();
    int op = script.byte() % 7;
    int pos = script.word() % (length + 1);
    int span = script.byte() % 24;
    int end = pos + span < length ? pos + span : length;
    switch (op) {
    case 0: // insertion
    case 1:
      if (length < MAX_TEXT) textbuf->insert(pos, inserted_text(script).c_str());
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
    check_styles();
  }
  return 0;
}
