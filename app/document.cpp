#include "app/document.h"

#include "app/dialogs.h"
#include "app/editor_window.h"
#include "text/buffer_access.h"
#include "text/layout_hold.h"

#include <FL/Fl.H>
#include <FL/Fl_Text_Buffer.H>
#include <FL/Fl_Text_Editor.H>
#include <FL/Fl_Window.H>
#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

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
const char NUL_REASON[] = "It holds NUL bytes, which the editor cannot keep";
const char NOT_REGULAR_REASON[] = "It is not a regular file";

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

// Deletes the whole text the way the toolkit's loader does: one deletion.
void remove_all_text() {
  textbuf->select(0, textbuf->length());
  textbuf->remove_selection();
}

// True when none of the n bytes has its high bit set.
bool all_ascii(const char *bytes, ssize_t n) {
  unsigned char high = 0;
  for (ssize_t i = 0; i < n; i++)
    high |= static_cast<unsigned char>(bytes[i]);
  return high < 0x80;
}

// Checks that path is a regular file the buffer can hold byte for byte, and
// returns its size, with *ascii telling whether every byte is ASCII; on failure
// returns -1 with the reason in *reason. Opening without blocking keeps a FIFO
// from hanging the editor.
long long examine_file(const char *path, const char **reason, bool *ascii) {
  *ascii = true;
  int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    *reason = strerror(errno);
    return -1;
  }
  struct stat st;
  long long size = -1;
  if (fstat(fd, &st) != 0) {
    *reason = strerror(errno);
  } else if (S_ISDIR(st.st_mode)) {
    *reason = strerror(EISDIR);
  } else if (!S_ISREG(st.st_mode)) {
    *reason = NOT_REGULAR_REASON;
  } else if (st.st_size > INT_MAX / 2) {
    *reason = strerror(EFBIG);
  } else {
    static char piece[FILE_PIECE];
    size = st.st_size;
    for (;;) {
      ssize_t got = read(fd, piece, sizeof piece);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) {
        *reason = strerror(errno);
        size = -1;
        break;
      }
      if (got == 0) break;
      if (memchr(piece, '\0', got)) {
        *reason = NUL_REASON;
        size = -1;
        break;
      }
      if (*ascii) *ascii = all_ascii(piece, got);
    }
  }
  close(fd);
  return size;
}

// Inserts an all-ASCII file at pos in pieces of FILE_PIECE bytes, one insertion
// each, as the toolkit's insertfile does; returns 0, or non-zero with errno set.
// The toolkit checks and transcodes every byte as it goes, which costs three
// times the rest of an open and can change nothing in ASCII.
int insert_ascii_file(const char *path, int pos) {
  int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return 1;
  static char piece[FILE_PIECE + 1];
  int result = 0;
  for (;;) {
    ssize_t got = read(fd, piece, FILE_PIECE);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      if (got < 0) result = 2;
      break;
    }
    piece[got] = '\0';
    int before = textbuf->length();
    textbuf->insert(pos, piece);
    pos += textbuf->length() - before;
  }
  int saved_errno = errno;
  close(fd);
  errno = saved_errno;
  textbuf->input_file_was_transcoded = 0;
  return result;
}

// Writes all of buffer to fd; returns 0, or -1 with errno set.
int write_all(int fd, const char *bytes, int length) {
  while (length > 0) {
    ssize_t done = write(fd, bytes, length);
    if (done < 0 && errno == EINTR) continue;
    if (done < 0) return -1;
    bytes += done;
    length -= done;
  }
  return 0;
}

// Creates or truncates path and writes the whole text to it, checking every
// write and the close, so that a full disk is never reported as a success.
// Returns 0, or non-zero with errno set.
int write_text(const char *path) {
  // A path that filename cannot hold is refused before anything is written.
  if (strlen(path) >= FILENAME_SIZE) {
    errno = ENAMETOOLONG;
    return 1;
  }
  // Without O_NONBLOCK a FIFO that nobody reads would hang the editor in
  // open; writes then block as usual.
  int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
  if (fd < 0) return 1;
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  BufferPieces text = buffer_pieces(textbuf);
  int failed = write_all(fd, text.first, text.first_length) ||
               write_all(fd, text.second, text.second_length);
  int saved_errno = errno;
  if (close(fd) != 0 && !failed) {
    failed = 1;
    saved_errno = errno;
  }
  errno = saved_errno;
  return failed ? 2 : 0;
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
  // The views hear of a change one after another, this callback before the
  // view's own display: after a deletion its cursor may still lie past the
  // end of the text, so only an insertion brings the cursor into view.
  if (loading && !deleted) w->text_editor->show_insert_position();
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
  loading = 1;
  changed = open_mode ? 0 : 1;
  if (open_mode) filename[0] = '\0';

  const char *reason = nullptr;
  bool ascii = false;
  long long size = examine_file(path.c_str(), &reason, &ascii);
  if (size < 0) {
    if (open_mode) remove_all_text();
  } else {
    // Room for the whole file up front: the pieces then never copy the text again.
    int previous = buffer_reserve_growth(textbuf, static_cast<int>(size) + 1024);
    // Nothing is drawn while a file is read: lay the views out once, at the end.
    LayoutHold hold(textbuf);
    int result;
    if (ascii) {
      // The same changes as the toolkit's loadfile: one deletion, then the pieces.
      if (open_mode) remove_all_text();
      result = insert_ascii_file(path.c_str(), open_mode ? 0 : pos);
    } else {
      result = open_mode ? textbuf->loadfile(path.c_str(), FILE_PIECE)
                         : textbuf->insertfile(path.c_str(), pos, FILE_PIECE);
    }
    if (result != 0) reason = strerror(errno);
    buffer_restore_growth(textbuf, previous);
    // The notification below lays the views out, unless an alert comes first.
    hold.release(reason != nullptr);
  }
  if (reason)
    show_alert(READ_ERROR, path.c_str(), reason);
  else if (open_mode)
    strcpy(filename, path.c_str());
  loading = 0;
  textbuf->call_modify_callbacks();
}

void save_file(const char *path) {
  if (write_text(path) != 0) {
    show_alert(WRITE_ERROR, path, strerror(errno));
  } else {
    if (path != filename) memmove(filename, path, strlen(path) + 1);
    changed = 0;
  }
  textbuf->call_modify_callbacks();
}

void new_cb(Fl_Widget *, void *) {
  if (!check_save()) return;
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
