// Reading a file into a text buffer byte for byte, in one pass over the file.
//
// Every byte goes in as it is: no transcoding, whatever the encoding, and no
// warning. The file is read straight into the buffer's room and reaches the
// text as one insertion per piece of up to FILE_PIECE bytes, each after the
// one before, and is checked as it goes: a NUL byte, which the buffer cannot
// keep, refuses the whole file. A file read into an empty text goes into room
// after the buffer's gap, which then stands at the text's start, where the
// cursor of a file just opened is: the first keys move none of the text. The
// file named on the command line may be read
// ahead, on other threads, while the display opens. Knows nothing of the
// document's flags, its name or the dialogs.
#pragma once

class Fl_Text_Buffer;

// Reads the file at path into buffer at pos. With replace, the whole text is
// first deleted (one deletion, as the toolkit's own loader makes it), even when
// the file then cannot be read. Returns null when the whole file went in;
// otherwise the reason, for the user: the file cannot be opened, is no
// regular file or would take the text past text_size_limit (app/memory_check)
// (nothing inserted), it holds a NUL byte (what was inserted is taken out
// again), or a read failed or it grew past that limit while it was read (the
// pieces read before stay). When the whole text is then a file read ahead,
// what the threads found in its bytes as they came (its line breaks, whether
// a byte leads the toolkit over one or a tab) is made known for it (line_scan_known,
// text/line_search), so that the views' first counts need not pass over it
// again; the caller forgets it (line_scan_forget) before the text next changes.
const char *file_read(Fl_Text_Buffer *buffer, const char *path, int pos, bool replace);

// Starts reading the regular file at path, when it is of a megabyte or more,
// into the room of buffer, which is empty, on other threads, for the
// file_read of that path into that buffer that comes next (the file named on
// the command line, opened once the first view shows), which then finds the
// bytes there and only has them join the text. The room is made here; the
// caller has checked that the memory can be had. The buffer may not change
// until that file_read, which waits for the threads. A file the threads cannot
// read whole, or one holding a NUL byte, is read by file_read as any other,
// and so is every file when no threads can be had.
void file_read_ahead(Fl_Text_Buffer *buffer, const char *path);

// Test hook: the bytes file_read has taken from reads ahead, summed over every
// read since the program started.
extern long long file_read_ahead_taken;
