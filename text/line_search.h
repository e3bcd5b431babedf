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
