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

#include <string>

class Fl_Text_Buffer;

// The system calls of a save that a test can make fail.
enum SaveStep {
  SAVE_OPEN,
  SAVE_WRITE,
  SAVE_START_FLUSH, // the disk asked to start on what is written so far
  SAVE_TRUNCATE,
  SAVE_FSYNC,
  SAVE_RENAME,
  SAVE_CLOSE
};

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

// The fresh file that a save of path left beside it (the newest, when there
// are several), or an empty string. Only a save cut short leaves one: the
// process killed, or the machine stopped, midway. One left by an overwrite in
// place holds the whole text that save was writing, while the file itself may
// hold the start of that text followed by the end of the old one; one left by
// a save that renames holds what was written of the new text, the file being
// the old one still.
std::string leftover_copy(const char *path);
