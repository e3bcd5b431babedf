#include "app/file_read.h"

#include "app/document.h"
#include "text/buffer_access.h"

#include <FL/Fl_Text_Buffer.H>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char NUL_REASON[] = "It holds NUL bytes, which the editor cannot keep";
const char NOT_REGULAR_REASON[] = "It is not a regular file";
// The most the buffer's int positions leave room for, with the text already there.
constexpr long long LARGEST_FILE = INT_MAX / 2;

// Deletes the whole text the way the toolkit's loader does: one deletion.
void remove_all_text(Fl_Text_Buffer *buffer) {
  buffer->select(0, buffer->length());
  buffer->remove_selection();
}

// Opens path for reading if it is a regular file the buffer can hold; returns
// its descriptor with its size in *size, or -1 with the reason in *reason.
// Opening without blocking keeps a FIFO from hanging the editor.
int open_regular(const char *path, long long *size, const char **reason) {
  int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    *reason = strerror(errno);
    return -1;
  }
  struct stat st;
  if (fstat(fd, &st) != 0)
    *reason = strerror(errno);
  else if (S_ISDIR(st.st_mode))
    *reason = strerror(EISDIR);
  else if (!S_ISREG(st.st_mode))
    *reason = NOT_REGULAR_REASON;
  else if (st.st_size > LARGEST_FILE)
    *reason = strerror(EFBIG);
  else {
    *size = st.st_size;
    return fd;
  }
  close(fd);
  return -1;
}

// Reads fd to its end into buffer from pos on, one insertion per piece;
// returns null, or the reason it stopped, with *inserted the bytes inserted.
const char *insert_pieces(Fl_Text_Buffer *buffer, int fd, int pos, long long *inserted) {
  static char piece[FILE_PIECE + 1];
  *inserted = 0;
  for (;;) {
    ssize_t got = read(fd, piece, FILE_PIECE);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return strerror(errno);
    if (got == 0) return nullptr;
    if (memchr(piece, '\0', got)) return NUL_REASON;
    // A file that grows while it is read must still fit the buffer.
    if (*inserted + got > LARGEST_FILE) return strerror(EFBIG);
    piece[got] = '\0';
    buffer->insert(pos, piece);
    if (*inserted == 0) buffer_map_gap(buffer); // the gap now holds the whole file
    pos += got;
    *inserted += got;
  }
}

} // namespace

const char *file_read(Fl_Text_Buffer *buffer, const char *path, int pos, bool replace) {
  long long size = 0;
  const char *reason = nullptr;
  int fd = open_regular(path, &size, &reason);
  if (replace) remove_all_text(buffer);
  if (fd < 0) return reason;
  // Room for the whole file up front: the pieces then never copy the text again.
  int previous = buffer_reserve_growth(buffer, static_cast<int>(size) + 1024);
  long long inserted = 0;
  reason = insert_pieces(buffer, fd, pos, &inserted);
  buffer_restore_growth(buffer, previous);
  close(fd);
  if (reason == NUL_REASON && inserted > 0) buffer->remove(pos, pos + static_cast<int>(inserted));
  return reason;
}
