#include "app/dialogs.h"

#include "app/file_chooser.h"

#include <FL/Fl.H>
#include <FL/fl_ask.H>
#include <FL/fl_draw.H>
#include <stdarg.h>
#include <stdio.h>
#include <string>

DialogHooks dialog_hooks;

namespace {

// The title of every question, alert, message and input: a window list
// names them after the editor that asks.
constexpr const char *DIALOG_TITLE = "ced";

// printf into a string of any length.
std::string format_text(const char *format, va_list args) {
  va_list copy;
  va_copy(copy, args);
  int n = vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  std::string text(n > 0 ? n : 0, '\0');
  if (n > 0) vsnprintf(&text[0], n + 1, format, args);
  return text;
}

// The width of n bytes in the font of the toolkit's dialogs.
double dialog_text_width(const char *bytes, int n) {
  fl_font(fl_message_font_, fl_message_size_ > 0 ? fl_message_size_ : FL_NORMAL_SIZE);
  return fl_width(bytes, n);
}

// Formats the message and hands it to the hook, or, cut and wrapped to fit
// the screen, to the toolkit's dialog as the argument of a "%s".
void show_text(void (*hook)(const char *), void (*dialog)(const char *, ...), const char *format,
               va_list args) {
  std::string text = format_text(format, args);
  if (hook) {
    hook(text.c_str());
    return;
  }
  fl_open_display();
  fl_message_title(DIALOG_TITLE);
  const std::string shown = cut_long_lines(text, CUT_LINE_BYTES);
  dialog("%s", wrap_to_width(shown, Fl::w() * 2 / 3, dialog_text_width).c_str());
}

// The length of the UTF-8 character (or stray byte) that starts at text[at].
size_t character_length(const std::string &text, size_t at) {
  size_t n = 1;
  while (at + n < text.size() && n < 4 && (static_cast<unsigned char>(text[at + n]) & 0xC0) == 0x80)
    n++;
  return n;
}

// Appends line to out broken into pieces no wider than width.
void wrap_line(const std::string &line, double width, double (*width_of)(const char *bytes, int n),
               std::string &out) {
  size_t start = 0;
  while (start < line.size()) {
    // end: the piece from start that fits; opening: its last space or slash.
    size_t end = start, opening = std::string::npos;
    while (end < line.size()) {
      size_t next = end + character_length(line, end);
      if (width_of(line.data() + start, static_cast<int>(next - start)) > width) break;
      end = next;
      if (line[next - 1] == ' ' || line[next - 1] == '/') opening = next;
    }
    if (end == line.size()) {
      out.append(line, start, std::string::npos);
      return;
    }
    // Not even one character fits: it goes alone.
    if (end == start) end = start + character_length(line, start);
    size_t cut = opening != std::string::npos ? opening : end;
    out.append(line, start, cut - start);
    if (cut < line.size()) out += '\n';
    start = cut;
  }
}

} // namespace

int ask_choice(const char *question, const char *b0, const char *b1, const char *b2) {
  if (dialog_hooks.choice) return dialog_hooks.choice(question, b0, b1, b2);
  fl_message_title(DIALOG_TITLE);
  return fl_choice("%s", b0, b1, b2, question);
}

const char *ask_input(const char *label, const char *preset) {
  if (dialog_hooks.input) return dialog_hooks.input(label, preset);
  fl_message_title(DIALOG_TITLE);
  return fl_input("%s", preset, label);
}

void show_alert(const char *format, ...) {
  va_list args;
  va_start(args, format);
  show_text(dialog_hooks.alert, fl_alert, format, args);
  va_end(args);
}

void show_message(const char *format, ...) {
  va_list args;
  va_start(args, format);
  show_text(dialog_hooks.message, fl_message, format, args);
  va_end(args);
}

std::string cut_long_lines(const std::string &text, size_t most) {
  const char GAP[] = "...";
  std::string out;
  size_t start = 0;
  for (;;) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    if (end - start <= most) {
      out.append(text, start, end - start);
    } else {
      // Both cuts move to the start of the character they fall in.
      auto starts_character = [&](size_t at) {
        return (static_cast<unsigned char>(text[at]) & 0xC0) != 0x80;
      };
      size_t head = start + most / 3;
      while (head > start && !starts_character(head))
        head--;
      size_t tail = end - (most - most / 3 - (sizeof GAP - 1));
      while (tail < end && !starts_character(tail))
        tail++;
      out.append(text, start, head - start);
      out += GAP;
      out.append(text, tail, end - tail);
    }
    if (end == text.size()) return out;
    out += '\n';
    start = end + 1;
  }
}

std::string wrap_to_width(const std::string &text, double width,
                          double (*width_of)(const char *bytes, int n)) {
  std::string out;
  size_t start = 0;
  for (;;) {
    size_t end = text.find('\n', start);
    wrap_line(text.substr(start, end - start), width, width_of, out);
    if (end == std::string::npos) return out;
    out += '\n';
    start = end + 1;
  }
}

const char *choose_file(const char *title, const char *pattern, const char *start) {
  if (dialog_hooks.file) return dialog_hooks.file(title, pattern, start);
  return file_chooser_run(title, pattern, start);
}
