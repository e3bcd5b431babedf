// Writing the document's bytes to a file so that the file on disk is always
// either what it was or what was saved, whole, whatever fails or when.
//
// The usual way is a fresh file beside the target, written, flushed to disk
// and renamed over it; the target keeps its mode, owner, group and extended
// attributes. A symbolic link is followed to the file it finally names, and
// stays a link. A file that renaming would change (more than one hard link,
// an owner or group this process cannot give, a folder it cannot write) is
// overwritten in place once the new text is known to fit, and cut to length
// only at the end. Knows nothing of the document's name, flags or views, and
// shows no dialog.
#pragma once

class Fl_Text_Buffer;

// The system calls of a save that a test can make fail.
enum SaveStep { SAVE_OPEN, SAVE_WRITE, SAVE_TRUNCATE, SAVE_FSYNC, SAVE_RENAME, SAVE_CLOSE };

// Asked before every step of every save; a non-zero result is the errno that
// the step then fails with, without being tried. Null in the program.
extern int (*save_fault)(SaveStep step);

// Writes the whole of text as the content of path. Returns null on success,
// or the reason it failed, a sentence for the write-error alert (valid until
// the next call); the file is then as it was, except after an overwrite in
// place that failed midway, where the reason names the file beside it that
// holds the whole new text. A path longer than the document's filename can
// hold is refused before anything is written.
const char *write_text(const Fl_Text_Buffer *text, const char *path);
