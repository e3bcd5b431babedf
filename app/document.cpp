#include "app/document.h"

#include "app/dialogs.h"
#include "app/editor_window.h"
#include "app/file_read.h"
#include "app/file_write.h"
#include "app/memory_check.h"
#include "app/undo.h"
#include "styling/style_buffer.h"
#include "text/layout_hold.h"
#include "text/line_search.h"

#include <FL/Fl.H>
#include <FL/Fl_Text_Buffer.H>
#include <FL/Fl_Text_Editor.H>
#include <FL/Fl_Window.H>
#include <errno.h>
#include <string.h>
#include <sys/stat.h>
#include <new>
#include <string>

Fl_Text_Buffer *textbuf;
char filename[FILENAME_SIZE];
int changed;
int loading;
char title[TITLE_SIZE];

namespace {

const char MODIFIED[] = " (modified)";
const char ELLIPSIS[] = "...";
const char READ_ERROR[] = "Error reading from file '%s':\n%s.";
const char WRITE_ERROR[] = "Error writing to file '%s':\n%s.";

// The text after the last slash, else after the last backslash, else all of path.
const char *base_name(const char *path) {
  if (const char *slash = strrchr(path, '/')) return slash + 1;
  if (const char *backslash = strrchr(path, '\\')) return backslash + 1;
  return path;
}

// Copies at most room bytes of text into out, never ending inside a UTF-8
// sequence; returns the number copied.
size_t copy_whole_characters(char *out, const char *text, size_t room) {
  size_t n = strlen(text);
  if (n > room) {
    n = room;
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80)
      n--;
  }
  memcpy(out, text, n);
  return n;
}

// What reading the file at path in will do to the document; false when it
// cannot be looked at, which is left to the read, which gives the reason.
bool file_change(const std::string &path, bool open_mode, ChangeSize *change) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  change->inserted = st.st_size;
  change->removed = open_mode ? textbuf->length() : 0;
  // The read asks for room for the whole file, which it then fills piece by
  // piece; an insertion's step takes the pieces one by one, its room growing
  // twofold.
  change->gap = FILE_PIECE;
  change->piece = FILE_PIECE;
  change->history = open_mode ? 0 : 2 * change->inserted;
  return true;
}

// Whether the memory to read the file at path in can be had; if not, says so.
bool memory_for_file(const std::string &path, bool open_mode) {
  ChangeSize change;
  if (!file_change(path, open_mode, &change)) return true;
  // An inserted file must fit beside the text; an opened one replaces it, and
  // the read refuses one too large for the text alone, naming the limit,
  // before any memory is asked for it.
  if (!open_mode && !size_allowed(textbuf->length() + change.inserted)) return false;
  if (open_mode && change.inserted > text_size_limit()) return true;
  if (memory_for_change(change)) return true;
  if (open_mode)
    show_alert("Not enough memory to open '%s'.", path.c_str());
  else
    show_alert("Not enough memory to insert '%s'.", path.c_str());
  return false;
}

// Deletes the whole text the way the toolkit's loader does: one deletion.
void remove_all_text() {
  textbuf->select(0, textbuf->length());
  textbuf->remove_selection();
}

} // namespace

void set_title(Fl_Window *window) {
  char before[TITLE_SIZE];
  strcpy(before, title);
  if (!filename[0]) {
    strcpy(title, "Untitled");
  } else {
    // A base name too long for the title is cut visibly, and " (modified)"
    // always keeps its room.
    const char *base = base_name(filename);
    const size_t room = TITLE_SIZE - sizeof MODIFIED;
    size_t n;
    if (strlen(base) <= room) {
      n = copy_whole_characters(title, base, room);
    } else {
      n = copy_whole_characters(title, base, room - (sizeof ELLIPSIS - 1));
      memcpy(title + n, ELLIPSIS, sizeof ELLIPSIS - 1);
      n += sizeof ELLIPSIS - 1;
    }
    title[n] = '\0';
  }
  if (changed) strcat(title, MODIFIED);
  // Every view shows the one title. Sending it again unchanged would cost X
  // requests on every change of the text; a new one goes to every shown view.
  if (strcmp(before, title) != 0) {
    for (Fl_Window *w = Fl::first_window(); w; w = Fl::next_window(w))
      if (w != window && w->label() == title) w->label(title);
  } else if (window->label() == title) {
    return;
  }
  window->label(title);
}

void changed_cb(int, int inserted, int deleted, int, const char *, void *view) {
  EditorWindow *w = static_cast<EditorWindow *>(view);
  if ((inserted || deleted) && !loading) changed = 1;
  set_title(w);
}

int check_save() {
  if (!changed) return 1;
  int answer = ask_choice("The current file has not been saved.\nWould you like to save it now?",
                          "Cancel", "Save", "Discard");
  if (answer == 1) {
    save_cb();
    return !changed;
  }
  return answer == 2;
}

void load_file(const char *path_given, int pos) {
  // The path may be the chooser's buffer or filename itself; keep a copy of it.
  const std::string path(path_given);
  // A path that filename cannot hold is refused before anything changes.
  if (path.size() >= FILENAME_SIZE) {
    show_alert(READ_ERROR, path.c_str(), strerror(ENAMETOOLONG));
    return;
  }
  const bool open_mode = pos == -1;
  // A file the memory cannot take leaves the document as it was.
  if (!memory_for_file(path, open_mode)) return;
  // An open, good or failed, starts a new history; an insertion is one step.
  UndoStep step(open_mode ? UndoStep::new_history : UndoStep::one_step);
  loading = 1;
  const int was_changed = changed;
  changed = open_mode ? 0 : 1;
  if (open_mode) filename[0] = '\0';

  const char *reason;
  bool no_memory = false;
  {
    // Nothing is drawn while a file is read: lay the views out once, at the end.
    LayoutHold hold(textbuf);
    StyleHold style_hold; // the text is parsed once, when the pieces are in
    try {
      ChangeSize change;
      if (file_change(path, open_mode, &change) && change.inserted <= text_size_limit())
        style_make_room(open_mode ? 0 : pos, static_cast<int>(change.inserted));
      reason = file_read(textbuf, path.c_str(), open_mode ? 0 : pos, open_mode);
    } catch (const std::bad_alloc &) {
      // The room for the file could not be had after all: an insertion has
      // changed nothing, an open has only emptied the text it replaces.
      reason = "";
      no_memory = true;
    }
    // The notification below lays the views out, unless an alert comes first.
    hold.release(reason != nullptr);
  }
  // What the read found in the bytes served the views and the letters.
  line_scan_forget();
  if (no_memory) {
    if (!open_mode) changed = was_changed;
    show_alert(open_mode ? "Not enough memory to open '%s'." : "Not enough memory to insert '%s'.",
               path.c_str());
  } else if (reason)
    show_alert(READ_ERROR, path.c_str(), reason);
  else if (open_mode)
    strcpy(filename, path.c_str());
  loading = 0;
  textbuf->call_modify_callbacks();
  // A save of the file that was cut short left its text beside it.
  if (!reason && open_mode) {
    const std::string copy = leftover_copy(path.c_str());
    if (!copy.empty())
      show_alert("A save of '%s' did not finish.\nThe text it was writing may be in '%s'.",
                 path.c_str(), copy.c_str());
  }
}

void load_file_ahead(const char *path) {
  // The file is read while the display opens and the fonts load, and by
  // threads whose stacks take address space: room for those besides.
  constexpr long long START_UP_MEMORY = 256 << 20;
  ChangeSize change;
  // A file the memory cannot take, or a path too long, is left to load_file,
  // which says so before it would read.
  if (strlen(path) < FILENAME_SIZE && file_change(path, true, &change)) {
    change.besides = START_UP_MEMORY;
    if (memory_for_change(change)) file_read_ahead(textbuf, path);
  }
}

void save_file(const char *path) {
  if (const char *reason = write_text(textbuf, path)) {
    show_alert(WRITE_ERROR, path, reason);
  } else {
    if (path != filename) memmove(filename, path, strlen(path) + 1);
    changed = 0;
    undo_mark_saved();
  }
  textbuf->call_modify_callbacks();
}

void new_cb(Fl_Widget *, void *) {
  if (!check_save()) return;
  UndoStep step(UndoStep::new_history);
  filename[0] = '\0';
  remove_all_text();
  changed = 0;
  textbuf->call_modify_callbacks();
}

void open_cb(Fl_Widget *, void *) {
  if (!check_save()) return;
  const char *path = choose_file("Open File?", "*", filename);
  if (path) load_file(path, -1);
}

void insert_cb(Fl_Widget *, void *view) {
  const char *path = choose_file("Insert File?", "*", filename);
  if (!path) return;
  EditorWindow *w = static_cast<EditorWindow *>(view);
  load_file(path, w->text_editor->insert_position());
}

void save_cb() {
  if (filename[0])
    save_file(filename);
  else
    saveas_cb();
}

void saveas_cb() {
  const char *path = choose_file("Save File As?", "*", filename);
  if (path) save_file(path);
}

void save_cb(Fl_Widget *, void *) { save_cb(); }

void saveas_cb(Fl_Widget *, void *) { saveas_cb(); }
