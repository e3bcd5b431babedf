// Shared by the benchmarks: generated C files and a display for the views.
//
// The files are made by a deterministic generator (the same bytes on every
// machine and every run), written once into a cache folder and reused. The
// editor's globals are set up the way main does it, on a display that the
// caller provides (scripts/bench runs everything under a private X server).
// Nothing here measures anything; the bench_*.cpp programs do.
#pragma once

#include <stddef.h>
#include <string>
#include <vector>

class EditorWindow;
class Fl_Text_Buffer;

constexpr size_t MEGABYTE = 1000 * 1000;
constexpr size_t MEBIBYTE = 1024 * 1024;

// Realistic C source of exactly bytes bytes: functions, comments of both kinds,
// strings with escapes, directives, braces, type words and keywords. It is
// indented with tabs, as most C is, but for one module in eight indented with
// spaces, and comments after code stand a tab or two away. The first line is a
// block comment that fills the width of a view.
std::string generate_c_source(size_t bytes);

// One line of C code of exactly bytes bytes (many tokens, no newline inside,
// a tab before one comment in four), followed by a newline.
std::string generate_long_line(size_t bytes);

// generate_c_source indented by tabs, one a level, of exactly bytes bytes.
std::string generate_tab_indented(size_t bytes);

// generate_long_line with tabs between its statements and comments.
std::string generate_tabbed_line(size_t bytes);

// text cut at its last line end within bytes and padded with one line comment
// to exactly bytes bytes.
std::string fit_to_size(std::string text, size_t bytes);

// The path of a cached generated file: "c" for generate_c_source, "line" for
// generate_long_line, "tabc" for generate_tab_indented, "tabline" for
// generate_tabbed_line. Written on first use, reused after.
std::string bench_file(const char *kind, size_t bytes);

// text with count copies of key written over words at least as long as key,
// each over the first word that starts at or after an evenly spaced byte, so
// that the copies fall at whatever columns the text's words stand; one copy in
// ten in capitals. Ends the process when the text has too few such words, or
// already holds key in any case.
std::string plant_key(std::string text, const char *key, int count);

// The whole file at path, read with one read per piece; empty when it cannot be read.
std::string read_whole_file(const std::string &path);

// Opens the toolkit's display, or ends the process with a message when there is
// none (run the benchmarks through scripts/bench, or set DISPLAY).
void ensure_display();

// Makes textbuf and stylebuf and puts the text drawing in place as main does,
// once; answers any alert by printing
// it and ending the process, so that a failed load never waits on a dialog.
void editor_setup();

// A view from new_view, shown and drawn.
EditorWindow *show_view();

// Closes a view the way Close View does, but deletes it at once and never
// ends the process.
void close_view(EditorWindow *view);

// Puts text into textbuf as a file load would leave it: styled, unmodified.
void set_document(const std::string &text);

// set_document with views showing the text: each view is first scrolled to
// the top (a view scrolled past the end of a shorter new text can crash the
// toolkit when the whole text is set at once), then has its insert position
// put at cursor and shown.
void set_document_in_views(const std::string &text, const std::vector<EditorWindow *> &views,
                           int cursor);

// Runs the toolkit's loop until nothing is left to draw.
void flush_display();

// The process's peak resident memory so far, in bytes (VmHWM).
size_t peak_rss_bytes();
