// Reading files into a text buffer: the checks a file must pass before any of
// it reaches the document, and the fast reader for all-ASCII files. Every
// function returns null on success, or the reason it failed, a sentence for
// the read-error alert. Knows nothing of the document's name, flags or views,
// and shows no dialog.
#pragma once

class Fl_Text_Buffer;

// What examine_file learned of a readable file.
struct FileFacts {
  long long size; // its length in bytes
  bool ascii;     // no byte has its high bit set
};

// Checks that path is a regular file a buffer can hold byte for byte: no NUL
// byte, not too large. Reads it whole; opening without blocking keeps a FIFO
// from hanging the editor.
const char *examine_file(const char *path, FileFacts *facts);

// Inserts an all-ASCII file at pos in pieces of FILE_PIECE bytes, one insertion
// each, as the toolkit's insertfile does. The toolkit checks and transcodes
// every byte as it goes, which costs three times the rest of an open and can
// change nothing in ASCII.
const char *insert_ascii_file(Fl_Text_Buffer *text, const char *path, int pos);

// Reads a file of any bytes through the toolkit, which transcodes what is not
// UTF-8: with pos -1 in place of the whole text, as one deletion and then the
// pieces, otherwise inserted at pos.
const char *read_with_toolkit(Fl_Text_Buffer *text, const char *path, int pos);
