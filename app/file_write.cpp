#include "app/file_write.h"

#include "app/document.h"
#include "text/buffer_access.h"

#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <unistd.h>

namespace {

// Writes length bytes to fd; returns 0, or -1 with errno set.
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

} // namespace

const char *write_text(const Fl_Text_Buffer *text, const char *path) {
  if (strlen(path) >= FILENAME_SIZE) return strerror(ENAMETOOLONG);
  // Without O_NONBLOCK a FIFO that nobody reads would hang the editor in
  // open; writes then block as usual.
  int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
  if (fd < 0) return strerror(errno);
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  BufferPieces pieces = buffer_pieces(text);
  const char *reason = nullptr;
  if (write_all(fd, pieces.first, pieces.first_length) != 0 ||
      write_all(fd, pieces.second, pieces.second_length) != 0)
    reason = strerror(errno);
  if (close(fd) != 0 && !reason) reason = strerror(errno);
  return reason;
}
