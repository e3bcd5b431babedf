// Line boundaries found by searching a text buffer's bytes on both sides of
// its gap. The toolkit's line_start and line_end step a character at a time
// through its own calls, which on a line of megabytes costs more than parsing
// it; these cost a memchr over the bytes they pass. Positions are byte offsets
// in the buffer's text; nothing is changed.
#pragma once

class Fl_Text_Buffer;

// The start of the line holding pos (0 <= pos <= length).
int line_start_at(const Fl_Text_Buffer *buffer, int pos);

// The position of the first newline at or after pos, or the text's length.
int line_end_at(const Fl_Text_Buffer *buffer, int pos);

// The position after the first lines line breaks at or after pos, or the
// text's length when it holds fewer.
int skip_lines(const Fl_Text_Buffer *buffer, int pos, int lines);

// The line breaks among the n bytes at bytes, and among the bytes [from, to)
// of buffer.
int count_line_breaks(const char *bytes, int n);
int count_line_breaks(const Fl_Text_Buffer *buffer, int from, int to);

// What a pass over a span of the text found before anyone asked (the threads
// that read a file in, as its bytes came): its line breaks, and whether a byte
// there leads the toolkit over one or over a tab (misleads_toolkit,
// text/byte_keys).
struct LineScan {
  int breaks = 0;
  bool misleads = false;
};

// Makes scan known for [from, to) of buffer's text as it is now:
// count_line_breaks and misleads_toolkit of just that span take it,
// while the text keeps its length and its gap, instead of passing over the
// bytes again. Known until line_scan_forget, which the caller calls before the
// text may next change.
void line_scan_known(const Fl_Text_Buffer *buffer, int from, int to, LineScan scan);
void line_scan_forget();

// The scan known for just [from, to) of buffer, or null.
const LineScan *line_scan_of(const Fl_Text_Buffer *buffer, int from, int to);
