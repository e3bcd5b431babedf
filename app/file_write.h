// Writing a text buffer's bytes to a file. Returns null on success, or the
// reason it failed, a sentence for the write-error alert. Knows nothing of the
// document's name, flags or views, and shows no dialog.
#pragma once

class Fl_Text_Buffer;

// Creates or truncates path and writes the whole of text to it, checking
// every write and the close, so that a full disk is never reported as a
// success. A path longer than the document's filename can hold is refused
// before anything is written.
const char *write_text(const Fl_Text_Buffer *text, const char *path);
