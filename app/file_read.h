// Reading a file into a text buffer byte for byte, in one pass over the file.
//
// Every byte goes in as it is: no transcoding, whatever the encoding, and no
// warning. The file reaches the buffer as one insertion per piece of up to
// FILE_PIECE bytes, each after the one before, and is checked as it goes: a
// NUL byte, which the buffer cannot keep, refuses the whole file. Knows nothing
// of the document's flags, its name or the dialogs.
#pragma once

class Fl_Text_Buffer;

// Reads the file at path into buffer at pos. With replace, the whole text is
// first deleted (one deletion, as the toolkit's own loader makes it), even when
// the file then cannot be read. Returns null when the whole file went in;
// otherwise the reason, for the user: the file cannot be opened or is no
// regular file (nothing inserted), it holds a NUL byte (what was inserted is
// taken out again), or a read failed (the pieces read before stay).
const char *file_read(Fl_Text_Buffer *buffer, const char *path, int pos, bool replace);
