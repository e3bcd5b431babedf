// The one document that every view shows, and the File commands that act on it.
//
// The document is five globals, read and written directly by the commands of
// every module; there is no document object. This module composes the window
// title, keeps the modified flag current through changed_cb, asks before
// unsaved text is dropped, and runs the File commands, which read and write
// through app/file_read and app/file_write and report every failure the one
// way: an alert naming the file and giving the reason. It knows nothing of how
// the text is styled; it only holds the style upkeep while a file comes in.
#pragma once

#include <limits.h>

class Fl_Text_Buffer;
class Fl_Widget;
class Fl_Window;

// Room for any path the system accepts; a longer one cannot be opened anyway.
constexpr int FILENAME_SIZE = PATH_MAX;
constexpr int TITLE_SIZE = 256;
// Transfer size of every file read and write; each piece is one insertion.
constexpr int FILE_PIECE = 0x20000;

extern Fl_Text_Buffer *textbuf;      // the document's text; made once by main, never freed
extern char filename[FILENAME_SIZE]; // file the document belongs to; empty while untitled
extern int changed; // 1 while the text differs from the file's; cleared by New, Open, a good save
                    // and an undo or redo back to the save point (app/undo)
extern int loading; // 1 exactly while load_file reads a file in; meanwhile every
                    // view's next layout brings its cursor into view (app/text_changes)
extern char title[TITLE_SIZE]; // the title every view's label points to; written by set_title

// Asks before unsaved text is dropped. Returns non-zero when the caller may go
// on (nothing to save, saved, or discarded), 0 when it must abandon its command.
int check_save();

// Reads a file into the document, byte for byte (app/file_read): with pos -1
// it replaces the whole text and names the document after it; otherwise it
// inserts the file at pos. A file that cannot be read whole as text (missing,
// unreadable, not a regular file, holding a NUL byte) reaches the user as the
// read-error alert; a path longer than filename can hold is refused the same
// way before anything changes. A file the memory cannot take in
// (app/memory_check) is refused with its own alert, before anything changes.
// A file opened beside which an earlier save of it left its fresh copy (a
// save cut short, app/file_write) is opened, then an alert names the copy.
void load_file(const char *path, int pos);

// Starts reading the file at path, which load_file(path, -1) opens next, on
// other threads (app/file_read), when the memory for it can be had: the file
// named on the command line is read while the display opens. Nothing may
// change the text until that load_file.
void load_file_ahead(const char *path);

// Writes the whole text to path without ever leaving the file damaged
// (app/file_write); on success the document is named path and no longer
// modified. Failures reach the user as the write-error alert, which names the
// file holding the whole new text when an overwrite in place failed midway.
void save_file(const char *path);

// Composes title from filename and changed and makes it the window's label.
void set_title(Fl_Window *window);

// Modify callback of every view (the view is the argument), which
// app/text_changes calls for each change: marks the document modified on an
// edit outside a load and retitles the view.
void changed_cb(int pos, int inserted, int deleted, int restyled, const char *deleted_text,
                void *view);

// New File: once check_save allows it, empties the document and leaves it untitled.
void new_cb(Fl_Widget *, void *);
// Open File: once check_save allows it, opens the file the user chooses.
void open_cb(Fl_Widget *, void *);
// Insert File: inserts the file the user chooses at the cursor of the view given.
void insert_cb(Fl_Widget *, void *view);
// Save File: writes the document to filename, or asks for a path when untitled.
void save_cb();
// Save File As: writes the document to the path the user chooses, if any.
void saveas_cb();
// Save File and Save File As take no arguments; the menu reaches them through
// these forms, which ignore theirs.
void save_cb(Fl_Widget *, void *);
void saveas_cb(Fl_Widget *, void *);
