#include "app/file_read.h"

#include "app/document.h"

#include <FL/Fl_Text_Buffer.H>
#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char NUL_REASON[] = "It holds NUL bytes, which the editor cannot keep";
const char NOT_REGULAR_REASON[] = "It is not a regular file";

// True when none of the n bytes has its high bit set.
bool all_ascii(const char *bytes, ssize_t n) {
  unsigned char high = 0;
  for (ssize_t i = 0; i < n; i++)
    high |= static_cast<unsigned char>(bytes[i]);
  return high < 0x80;
}

// Reads fd to its end, checking each piece for NUL bytes and noting in *ascii
// whether every byte is ASCII.
const char *scan_bytes(int fd, bool *ascii) {
  static char piece[FILE_PIECE];
  for (;;) {
    ssize_t got = read(fd, piece, sizeof piece);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return strerror(errno);
    if (got == 0) return nullptr;
    if (memchr(piece, '\0', got)) return NUL_REASON;
    if (*ascii) *ascii = all_ascii(piece, got);
  }
}

} // namespace

const char *examine_file(const char *path, FileFacts *facts) {
  facts->size = 0;
  facts->ascii = true;
  int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return strerror(errno);
  struct stat st;
  const char *reason = nullptr;
  if (fstat(fd, &st) != 0) {
    reason = strerror(errno);
  } else if (S_ISDIR(st.st_mode)) {
    reason = strerror(EISDIR);
  } else if (!S_ISREG(st.st_mode)) {
    reason = NOT_REGULAR_REASON;
  } else if (st.st_size > INT_MAX / 2) {
    reason = strerror(EFBIG);
  } else {
    facts->size = st.st_size;
    reason = scan_bytes(fd, &facts->ascii);
  }
  close(fd);
  return reason;
}

const char *insert_ascii_file(Fl_Text_Buffer *text, const char *path, int pos) {
  int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return strerror(errno);
  static char piece[FILE_PIECE + 1];
  const char *reason = nullptr;
  for (;;) {
    ssize_t got = read(fd, piece, FILE_PIECE);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      if (got < 0) reason = strerror(errno);
      break;
    }
    piece[got] = '\0';
    int before = text->length();
    text->insert(pos, piece);
    pos += text->length() - before;
  }
  close(fd);
  text->input_file_was_transcoded = 0;
  return reason;
}

const char *read_with_toolkit(Fl_Text_Buffer *text, const char *path, int pos) {
  int result =
      pos == -1 ? text->loadfile(path, FILE_PIECE) : text->insertfile(path, pos, FILE_PIECE);
  return result != 0 ? strerror(errno) : nullptr;
}
