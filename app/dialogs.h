// The modal dialogs and the file chooser, in one place so that tests can answer them.
//
// Every question, alert, message, text input and file choice of the editor goes
// through these functions. By default they show the toolkit's dialogs; a test
// sets dialog_hooks to answer them instead. Messages are formatted here, and the
// toolkit is handed the finished text as an argument, never as a format.
// The toolkit's dialogs are titled "ced".
#pragma once

#include <stddef.h>

#include <string>

// What a test puts in place of the toolkit's dialogs. A null member means the
// toolkit's own dialog.
struct DialogHooks {
  int (*choice)(const char *question, const char *b0, const char *b1, const char *b2);
  const char *(*input)(const char *label, const char *preset); // null: cancelled
  void (*alert)(const char *text);
  void (*message)(const char *text);
  const char *(*file)(const char *title, const char *pattern, const char *start); // null: cancelled
};
extern DialogHooks dialog_hooks;

// fl_choice: returns 0, 1 or 2 for the buttons b0, b1, b2 (0 also when closed).
int ask_choice(const char *question, const char *b0, const char *b1, const char *b2);

// fl_input: the entered text (valid until the next call), or null when cancelled.
const char *ask_input(const char *label, const char *preset);

// fl_alert and fl_message with a printf-style format of the editor's own.
void show_alert(const char *format, ...) __attribute__((format(printf, 1, 2)));
void show_message(const char *format, ...) __attribute__((format(printf, 1, 2)));

// The text of an alert or a message with every line wider than width pixels
// (measured by width_of) broken into lines that fit: after the last space or
// slash that lets the piece fit, else after the last whole character that
// does. No character is dropped or added but the line breaks. The toolkit's
// dialogs are as wide as their widest line: a long path would push the
// button off the screen. show_alert and show_message wrap what the toolkit
// shows to two thirds of the screen's width.
std::string wrap_to_width(const std::string &text, double width,
                          double (*width_of)(const char *bytes, int n));

// The text with every line longer than most bytes cut in its middle: its
// first third and the rest of most at its end are kept, "..." between them,
// never inside a UTF-8 sequence. The end of a line names the file (its base
// name is at most 255 bytes), its start where the path begins. show_alert
// and show_message cut what the toolkit shows to CUT_LINE_BYTES, so that a
// dialog stays within the screen's height whatever path or entry it quotes.
constexpr size_t CUT_LINE_BYTES = 400;
std::string cut_long_lines(const std::string &text, size_t most);

// The file chooser (app/file_chooser.h) titled title: the chosen path, or
// null when cancelled.
const char *choose_file(const char *title, const char *pattern, const char *start);
