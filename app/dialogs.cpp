#include "app/dialogs.h"

#include <FL/Fl_File_Chooser.H>
#include <FL/fl_ask.H>
#include <stdarg.h>
#include <stdio.h>
#include <string>

DialogHooks dialog_hooks;

namespace {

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

// Formats the message and hands it to the hook, or to the toolkit's dialog as
// the argument of a "%s".
void show_text(void (*hook)(const char *), void (*dialog)(const char *, ...), const char *format,
               va_list args) {
  std::string text = format_text(format, args);
  if (hook)
    hook(text.c_str());
  else
    dialog("%s", text.c_str());
}

} // namespace

int ask_choice(const char *question, const char *b0, const char *b1, const char *b2) {
  if (dialog_hooks.choice) return dialog_hooks.choice(question, b0, b1, b2);
  return fl_choice("%s", b0, b1, b2, question);
}

const char *ask_input(const char *label, const char *preset) {
  if (dialog_hooks.input) return dialog_hooks.input(label, preset);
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

const char *choose_file(const char *title, const char *pattern, const char *start) {
  if (dialog_hooks.file) return dialog_hooks.file(title, pattern, start);
  return fl_file_chooser(title, pattern, start, 0);
}
