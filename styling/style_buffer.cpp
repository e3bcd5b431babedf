#include "styling/style_buffer.h"

#include "app/document.h"
#include "styling/style_parse.h"

#include <FL/Fl_Text_Buffer.H>
#include <FL/Fl_Text_Editor.H>
#include <stdlib.h>
#include <string.h>

Fl_Text_Buffer *stylebuf;

// One row per style letter, 'A' first.
const Fl_Text_Display::Style_Table_Entry styletable[STYLE_COUNT] = {
    // color         font               size attr
    {FL_BLACK, FL_COURIER, 14, 0},             // 'A' plain code
    {FL_DARK_GREEN, FL_COURIER_ITALIC, 14, 0}, // 'B' line comment
    {FL_DARK_GREEN, FL_COURIER_ITALIC, 14, 0}, // 'C' block comment
    {FL_BLUE, FL_COURIER, 14, 0},              // 'D' string literal
    {FL_DARK_RED, FL_COURIER, 14, 0},          // 'E' preprocessor directive
    {FL_DARK_RED, FL_COURIER_BOLD, 14, 0},     // 'F' type word
    {FL_BLUE, FL_COURIER_BOLD, 14, 0},         // 'G' keyword or brace
};

void style_init() {
  int n = textbuf->length();
  char *style = static_cast<char *>(malloc(n + 1));
  memset(style, 'A', n);
  style[n] = '\0';
  char *text = textbuf->text();
  if (!stylebuf) stylebuf = new Fl_Text_Buffer(n);
  style_parse(text, style, n);
  stylebuf->text(style);
  free(style);
  free(text);
}

// FIXME: placeholder that parses the whole text on every change.
void style_update(int pos, int inserted, int deleted, int, const char *, void *editor) {
  if (inserted == 0 && deleted == 0) {
    stylebuf->unselect();
    return;
  }
  if (stylebuf->length() != textbuf->length()) {
    if (inserted) {
      char *as = static_cast<char *>(malloc(inserted + 1));
      memset(as, 'A', inserted);
      as[inserted] = '\0';
      stylebuf->replace(pos, pos + deleted, as);
      free(as);
    } else {
      stylebuf->remove(pos, pos + deleted);
    }
    stylebuf->select(pos, pos + inserted - deleted);
    int n = textbuf->length();
    char *text = textbuf->text();
    char *style = stylebuf->text();
    style[0] = 'A';
    style_parse(text, style, n);
    stylebuf->replace(0, n, style);
    free(text);
    free(style);
  }
  static_cast<Fl_Text_Editor *>(editor)->redisplay_range(0, textbuf->length());
}

void style_unfinished_cb(int, void *) {}

void style_show(Fl_Text_Editor *editor) {
  editor->highlight_data(stylebuf, styletable, STYLE_COUNT, 'A', style_unfinished_cb, nullptr);
}

void style_watch(Fl_Text_Editor *editor) { textbuf->add_modify_callback(style_update, editor); }

void style_unwatch(Fl_Text_Editor *editor) {
  textbuf->remove_modify_callback(style_update, editor);
}
