#include "app/file_read.h"

#include "app/document.h"
#include "app/memory_check.h"
#include "text/buffer_access.h"
#include "text/byte_keys.h"
#include "text/line_search.h"
#include "text/worker_threads.h"

#include <FL/Fl_Text_Buffer.H>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <vector>

namespace {

const char NUL_REASON[] = "It holds NUL bytes, which the editor cannot keep";
const char NOT_REGULAR_REASON[] = "It is not a regular file";

// Why a file larger than the document can hold is refused, naming the limit.
const char *too_large_reason() {
  static char reason[96];
  snprintf(reason, sizeof reason, "It is larger than %lld bytes, the most the editor can hold",
           text_size_limit());
  return reason;
}
// Room beyond a file's size, so that a file that grows a little while it is
// read, or the first edits after it, need not move the text.
constexpr int SPARE_ROOM = FILE_PIECE;
// A smaller file is read faster than threads to read it ahead are started.
constexpr long long READ_AHEAD_MIN = 1 << 20;

// Deletes the whole text the way the toolkit's loader does: one deletion.
void remove_all_text(Fl_Text_Buffer *buffer) {
  buffer->select(0, buffer->length());
  buffer->remove_selection();
}

// Opens path for reading if it is a regular file of at most largest bytes;
// returns its descriptor with its size in *size, or -1 with the reason in
// *reason. Opening without blocking keeps a FIFO from hanging the editor.
int open_regular(const char *path, long long largest, long long *size, const char **reason) {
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
  else if (st.st_size > largest)
    *reason = too_large_reason();
  else {
    *size = st.st_size;
    return fd;
  }
  close(fd);
  return -1;
}

// A file read ahead: where its bytes went, and whether all of them came, clean.
struct ReadAhead {
  std::string path;
  Fl_Text_Buffer *buffer = nullptr; // null when nothing is read ahead
  char *room = nullptr;             // the room past the buffer's text when the threads began
  long long size = 0;
  int fd = -1; // open until the threads are done
  WorkerThreads workers;
  std::atomic<bool> failed{false}; // a read failed or came short, or met a NUL
  int parts = 0;                   // the parts the threads read, of equal size
  // What the threads found in the bytes as they came, but for lead bytes
  // close before the end of a part, which take_read_ahead looks at.
  std::atomic<long long> breaks{0};
  std::atomic<bool> leads{false};
};
// Never destroyed: main may return while the threads still read.
ReadAhead &ahead = *new ReadAhead;

// Reads [from, to) of the file into room at the same offsets, a step at a
// time: its pages mapped, its bytes read, then looked at while they are in
// the cache. The kernel's mapping of a step holds the process's memory map
// for as long, so the start-up that goes on meanwhile waits for a step at most.
void read_part(int fd, char *room, long long from, long long to) {
  constexpr long long STEP = 256 << 10;
  long long breaks = 0;
  bool leads = false;
  for (long long step = from; step < to && !ahead.failed; step += STEP) {
    const long long end = std::min(to, step + STEP);
    map_pages(room + step, end - step);
    for (long long at = step; at < end && !ahead.failed;) {
      ssize_t got = pread(fd, room + at, end - at, at);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0 || memchr(room + at, '\0', got)) ahead.failed = true;
      if (got > 0) at += got;
    }
    if (ahead.failed) return;
    breaks += count_line_breaks(room + step, static_cast<int>(end - step));
    // The last bytes of the step before are looked at again with those after them.
    const long long look = std::max(from, step - 5);
    leads = leads || bytes_mislead_toolkit(room + look, static_cast<int>(end - look));
  }
  ahead.breaks += breaks;
  if (leads) ahead.leads = true;
}

// Waits for a read ahead into buffer of path; returns the bytes it left in the
// room past the buffer's empty text, ready to join it (0 when there are none
// to take).
long long take_read_ahead(Fl_Text_Buffer *buffer, const char *path, int pos) {
  if (ahead.buffer != buffer) return 0;
  ahead.workers.join();
  ahead.buffer = nullptr;
  close(ahead.fd);
  const bool whole = !ahead.failed && ahead.path == path && pos == 0 && buffer->length() == 0 &&
                     buffer_pieces(buffer).second == ahead.room;
  if (!whole) return 0;
  // A lead byte close before the end of a part, with the bytes after it.
  for (int i = 1; i < ahead.parts && !ahead.leads; i++) {
    const long long end = ahead.size * i / ahead.parts;
    const long long look = std::max(0LL, end - 5), look_end = std::min(ahead.size, end + 5);
    if (bytes_mislead_toolkit(ahead.room + look, static_cast<int>(look_end - look)))
      ahead.leads = true;
  }
  file_read_ahead_taken += ahead.size;
  return ahead.size;
}

// What a look at a file's bytes finds as they come in, piece after piece,
// each while it is in the cache: their line breaks, and whether a byte leads
// the toolkit over one or over a tab, a byte close before the end of a piece
// looked at again with the bytes after it.
struct PieceScan {
  LineScan found;
  char last[5]; // the last bytes looked at
  int kept = 0;

  // Takes what was found in bytes[-before, 0) before, the last of them at hand.
  void resume(LineScan before_found, const char *bytes, long long before) {
    found = before_found;
    kept = static_cast<int>(std::min<long long>(before, sizeof last));
    memcpy(last, bytes - kept, kept);
  }

  void add(const char *bytes, int n) {
    found.breaks += count_line_breaks(bytes, n);
    // The kept bytes, then the first of these.
    char window[2 * sizeof last];
    const int first = std::min<int>(n, sizeof last);
    memcpy(window, last, kept);
    memcpy(window + kept, bytes, first);
    found.misleads = found.misleads || bytes_mislead_toolkit(window, kept + first) ||
                     bytes_mislead_toolkit(bytes, n);
    // The last bytes of all looked at: of these, or of the window when these are few.
    const int keep = std::min<int>(kept + n, sizeof last);
    memcpy(last, n >= keep ? bytes + n - keep : window + kept + n - keep, keep);
    kept = keep;
  }
};

// Reads fd to its end into buffer from pos on, straight into its room, one
// insertion per piece. The first bytes go into the tail_size bytes of room
// past the text's end at tail, when there is such room (a file read into an
// empty text), the first already of them read there ahead; the rest, or all
// when there is no tail, into the gap at pos. Returns null, or the reason it
// stopped, with *inserted the bytes inserted. The text never grows past
// text_size_limit, nor its room past what an int holds.
const char *insert_pieces(Fl_Text_Buffer *buffer, int fd, int pos, char *tail, long long tail_size,
                          long long already, long long *inserted, PieceScan *scan) {
  *inserted = 0;
  while (*inserted < already) {
    const int got = static_cast<int>(std::min<long long>(FILE_PIECE, already - *inserted));
    buffer_append_from_tail(buffer, got);
    pos += got;
    *inserted += got;
  }
  if (tail) {
    while (*inserted < tail_size) {
      ssize_t got =
          read(fd, tail + *inserted, std::min<long long>(FILE_PIECE, tail_size - *inserted));
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) return strerror(errno);
      if (got == 0) return nullptr;
      if (memchr(tail + *inserted, '\0', got)) return NUL_REASON;
      scan->add(tail + *inserted, static_cast<int>(got));
      buffer_append_from_tail(buffer, static_cast<int>(got));
      pos += got;
      *inserted += got;
    }
    // The end of the file, unless it grew since its size was taken: what
    // came since goes in as the toolkit inserts, and the rest into the gap.
    char more[4096 + 1];
    ssize_t got;
    while ((got = read(fd, more, sizeof more - 1)) < 0 && errno == EINTR) {
    }
    if (got < 0) return strerror(errno);
    if (got == 0) return nullptr;
    if (memchr(more, '\0', got)) return NUL_REASON;
    if (buffer->length() + got > text_size_limit()) return too_large_reason();
    scan->add(more, static_cast<int>(got));
    more[got] = '\0';
    buffer->insert(pos, more);
    pos += got;
    *inserted += got;
  }
  for (;;) {
    GapRoom room = buffer_open_gap(buffer, pos);
    if (room.size < FILE_PIECE) {
      // A file that grows while it is read: room twice the size each time,
      // up to a piece past the most the text may hold.
      const long long room_wanted =
          std::min<long long>(std::max<long long>(FILE_PIECE, *inserted),
                              text_size_limit() + FILE_PIECE - buffer->length());
      buffer_grow_gap_mapped(buffer, pos, static_cast<int>(room_wanted));
      room = buffer_open_gap(buffer, pos);
    }
    ssize_t got = read(fd, room.bytes, FILE_PIECE);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return strerror(errno);
    if (got == 0) return nullptr;
    if (memchr(room.bytes, '\0', got)) return NUL_REASON;
    // A file that grows while it is read must still fit the buffer.
    if (buffer->length() + got > text_size_limit()) return too_large_reason();
    scan->add(room.bytes, static_cast<int>(got));
    buffer_insert_from_gap(buffer, static_cast<int>(got));
    pos += got;
    *inserted += got;
  }
}

} // namespace

long long file_read_ahead_taken;

const char *file_read(Fl_Text_Buffer *buffer, const char *path, int pos, bool replace) {
  long long size = 0;
  const char *reason = nullptr;
  // Whatever reads ahead into the buffer ends before the buffer is touched.
  const long long already = take_read_ahead(buffer, path, pos);
  const long long largest = text_size_limit() - (replace ? 0 : buffer->length());
  int fd = open_regular(path, largest, &size, &reason);
  if (replace) remove_all_text(buffer);
  if (fd < 0) return reason;
  // Room for the whole file up front: the pieces then never copy the text
  // again. A file read into an empty text goes after the gap, which then
  // stands at its start, where the cursor is.
  char *tail = nullptr;
  if (already > 0) {
    tail = ahead.room;
  } else {
    buffer_grow_gap_mapped(buffer, pos, static_cast<int>(size) + SPARE_ROOM);
    if (buffer->length() == 0 && size > 0) tail = buffer_open_tail(buffer, static_cast<int>(size));
  }
  // What was read ahead is the file as it was then; the rest comes from here.
  if (already > 0 && lseek(fd, already, SEEK_SET) != already) {
    reason = strerror(errno);
    close(fd);
    return reason;
  }
  long long inserted = 0;
  PieceScan scan;
  if (already > 0)
    scan.resume({static_cast<int>(ahead.breaks), ahead.leads}, tail + already, already);
  reason =
      insert_pieces(buffer, fd, pos, tail, already > 0 ? already : size, already, &inserted, &scan);
  close(fd);
  if (reason == NUL_REASON && inserted > 0) buffer->remove(pos, pos + static_cast<int>(inserted));
  // The text is the file: what the look at its pieces found in it is known.
  if (!reason && pos == 0 && buffer->length() == inserted)
    line_scan_known(buffer, 0, buffer->length(), scan.found);
  return reason;
}

void file_read_ahead(Fl_Text_Buffer *buffer, const char *path) {
  long long size = 0;
  const char *reason = nullptr;
  if (buffer->length() != 0 || ahead.buffer) return;
  int fd = open_regular(path, text_size_limit(), &size, &reason);
  if (fd < 0) return;
  if (size < READ_AHEAD_MIN) {
    close(fd);
    return;
  }
  const int room = static_cast<int>(size) + SPARE_ROOM;
  buffer_grow_gap(buffer, 0, room);
  char *const tail = buffer_open_tail(buffer, static_cast<int>(size));
  ahead.path = path;
  ahead.room = tail;
  ahead.size = size;
  ahead.failed = false;
  ahead.breaks = 0;
  ahead.leads = false;
  const int parts = worker_threads(MAPPING_THREADS_MOST);
  ahead.parts = parts;
  for (int i = 0; i < parts; i++)
    if (!ahead.workers.start([fd, tail, from = size * i / parts, to = size * (i + 1) / parts] {
          read_part(fd, tail, from, to);
        })) {
      // Too few threads: what is not read ahead, file_read reads.
      ahead.failed = true;
      break;
    }
  ahead.fd = fd;
  ahead.buffer = buffer;
}
