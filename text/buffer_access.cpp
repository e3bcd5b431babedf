#include "text/buffer_access.h"

#include "text/toolkit_members.h"
#include "text/worker_threads.h"

#include <FL/Fl_Text_Buffer.H>
#include <limits.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <new>
#include <vector>

BufferPieces buffer_pieces(const Fl_Text_Buffer *buffer) {
  const char *text = buffer->*BufferMembers::text;
  int start = buffer->*BufferMembers::gap_start;
  int end = buffer->*BufferMembers::gap_end;
  return {text, start, text + end, buffer->length() - start};
}

WritablePieces buffer_writable_pieces(Fl_Text_Buffer *buffer) {
  char *text = buffer->*BufferMembers::text;
  int start = buffer->*BufferMembers::gap_start;
  int end = buffer->*BufferMembers::gap_end;
  return {text, start, text + end, buffer->length() - start};
}

int buffer_growth(const Fl_Text_Buffer *buffer) { return buffer->*BufferMembers::preferred_gap; }

void buffer_set_growth(Fl_Text_Buffer *buffer, int bytes) {
  buffer->*BufferMembers::preferred_gap = bytes;
}

int buffer_capacity(const Fl_Text_Buffer *buffer) {
  return buffer->length() + (buffer->*BufferMembers::gap_end - buffer->*BufferMembers::gap_start);
}

void buffer_copy(const Fl_Text_Buffer *buffer, int start, int end, char *out) {
  BufferPieces pieces = buffer_pieces(buffer);
  int before = 0; // bytes taken from the run before the gap
  if (start < pieces.first_length) {
    before = (end < pieces.first_length ? end : pieces.first_length) - start;
    memcpy(out, pieces.first + start, before);
  }
  if (end > pieces.first_length) {
    int from = start + before - pieces.first_length;
    memcpy(out + before, pieces.second + from, end - start - before);
  }
  out[end - start] = '\0';
}

void buffer_overwrite(Fl_Text_Buffer *buffer, int pos, const char *bytes, int count) {
  char *text = buffer->*BufferMembers::text;
  int gap_start = buffer->*BufferMembers::gap_start;
  int gap_size = buffer->*BufferMembers::gap_end - gap_start;
  int before = 0;
  if (pos < gap_start) {
    before = (pos + count < gap_start ? pos + count : gap_start) - pos;
    memcpy(text + pos, bytes, before);
  }
  if (pos + count > gap_start)
    memcpy(text + pos + before + gap_size, bytes + before, count - before);
}

// The new bytes of a replacement go at the end of the gap, once the gap is
// moved to end: the old span then lies whole before the gap, left as it is,
// and becomes part of the gap when the change is made, with a NUL after it for
// the callbacks. Those of an insertion go at the start of the gap, moved to
// start, so that insertions one after another (a file's letters, piece by
// piece) find the gap where the last one left it and move nothing.
SpanRoom buffer_span_begin(Fl_Text_Buffer *buffer, int start, int end, int length) {
  using B = BufferMembers;
  (buffer->*B::notify_predelete)(start, end - start);
  buffer_grow_gap_mapped(buffer, end, length + 1);
  (buffer->*B::shift_gap)(end);
  char *text = buffer->*B::text;
  if (start == end) return {text + start, text + start};
  return {text + buffer->*B::gap_end - length, text + start};
}

void buffer_span_end(Fl_Text_Buffer *buffer, int start, int end, int length) {
  using B = BufferMembers;
  char *text = buffer->*B::text;
  if (start == end) {
    buffer->*B::gap_start += length;
  } else {
    text[end] = '\0'; // in the gap, before the new bytes
    buffer->*B::gap_start = start;
    buffer->*B::gap_end -= length;
  }
  buffer->*B::text_length += length - (end - start);
  (buffer->*B::follow_selections)(start, end - start, 0);
  (buffer->*B::follow_selections)(start, 0, length);
  buffer->*B::cursor_hint = start + length;
  (buffer->*B::notify)(start, end - start, length, 0, start == end ? "" : text + start);
}

void buffer_notify_empty_insertion(Fl_Text_Buffer *buffer, int pos) {
  (buffer->*BufferMembers::notify)(pos, 0, 0, 0, nullptr);
}

void map_pages(char *bytes, size_t size) {
  const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  // The kernel maps a whole range at once, without a fault per page, where it
  // can; the bytes stay as they were. Else each page is touched.
  uintptr_t start = (reinterpret_cast<uintptr_t>(bytes) + page - 1) & ~(page - 1);
  uintptr_t end = reinterpret_cast<uintptr_t>(bytes + size) & ~(page - 1);
#ifdef MADV_POPULATE_WRITE
  if (end > start &&
      madvise(reinterpret_cast<void *>(start), end - start, MADV_POPULATE_WRITE) == 0) {
    if (start > reinterpret_cast<uintptr_t>(bytes)) *static_cast<volatile char *>(bytes) = 0;
    return;
  }
#endif
  (void)start;
  (void)end;
  for (size_t i = 0; i < size; i += page)
    static_cast<volatile char *>(bytes)[i] = 0;
}

void map_pages_on_threads(char *bytes, size_t size) {
  constexpr size_t WORTH_THREADS = 8 << 20; // less is mapped on this thread
  const int parts = size >= WORTH_THREADS ? worker_threads(MAPPING_THREADS_MOST) : 1;
  run_in_parts(parts, [&](int k) {
    map_pages(bytes + size * k / parts, size * (k + 1) / parts - size * k / parts);
  });
}

void buffer_grow_gap_mapped(Fl_Text_Buffer *buffer, int pos, int bytes) {
  using B = BufferMembers;
  if (buffer->*B::gap_end - buffer->*B::gap_start >= bytes) return;
  buffer_grow_gap(buffer, pos, bytes);
  map_pages_on_threads(buffer->*B::text + buffer->*B::gap_start,
                       buffer->*B::gap_end - buffer->*B::gap_start);
}

GapRoom buffer_open_gap(Fl_Text_Buffer *buffer, int pos) {
  using B = BufferMembers;
  if (buffer->*B::gap_start != pos) (buffer->*B::shift_gap)(pos);
  return {buffer->*B::text + pos, buffer->*B::gap_end - pos};
}

void buffer_grow_gap(Fl_Text_Buffer *buffer, int pos, int bytes) {
  using B = BufferMembers;
  if (buffer->*B::gap_end - buffer->*B::gap_start >= bytes) return;
  // The toolkit's growth, moving the text into a new block with the gap at
  // pos, but with its allocation checked: the toolkit's own would write
  // through a null pointer.
  const long long length = buffer->length();
  const long long gap = static_cast<long long>(bytes) + buffer->*B::preferred_gap;
  if (length + gap > INT_MAX) throw std::bad_alloc();
  void *(*volatile allocate)(size_t) = malloc;
  char *grown = static_cast<char *>(allocate(static_cast<size_t>(length + gap)));
  if (!grown) throw std::bad_alloc();
  char *text = buffer->*B::text;
  const int start = buffer->*B::gap_start, end = buffer->*B::gap_end;
  const int new_end = pos + static_cast<int>(gap);
  if (pos <= start) {
    memcpy(grown, text, pos);
    memcpy(grown + new_end, text + pos, start - pos);
    memcpy(grown + new_end + start - pos, text + end, length - start);
  } else {
    memcpy(grown, text, start);
    memcpy(grown + start, text + end, pos - start);
    memcpy(grown + new_end, text + end + pos - start, length - pos);
  }
  free(text);
  buffer->*B::text = grown;
  buffer->*B::gap_start = pos;
  buffer->*B::gap_end = new_end;
}

// As the toolkit's insert: the callbacks before a deletion hear of one of
// nothing, then the bytes join the text and the modify callbacks hear of them.
void buffer_insert_from_gap(Fl_Text_Buffer *buffer, int count) {
  using B = BufferMembers;
  const int pos = buffer->*B::gap_start;
  (buffer->*B::notify_predelete)(pos, 0);
  buffer->*B::gap_start += count;
  buffer->*B::text_length += count;
  (buffer->*B::follow_selections)(pos, 0, count);
  buffer->*B::cursor_hint = pos + count;
  (buffer->*B::notify)(pos, 0, count, 0, nullptr);
}

void buffer_take_storage(Fl_Text_Buffer *buffer, char *block, int capacity, int pos) {
  using B = BufferMembers;
  const int length = buffer->length();
  const BufferPieces text = buffer_pieces(buffer);
  char *const after = block + capacity - (length - pos);
  each_run(text, 0, pos, [&](const char *run, int n, int at) { memcpy(block + at, run, n); });
  each_run(text, pos, length,
           [&](const char *run, int n, int at) { memcpy(after + (at - pos), run, n); });
  free(buffer->*B::text);
  buffer->*B::text = block;
  buffer->*B::gap_start = pos;
  buffer->*B::gap_end = capacity - (length - pos);
}

char *buffer_open_tail(Fl_Text_Buffer *buffer, int bytes) {
  using B = BufferMembers;
  if (buffer->*B::gap_start != 0) (buffer->*B::shift_gap)(0);
  buffer->*B::gap_end -= bytes;
  return buffer->*B::text + buffer->*B::gap_end;
}

void buffer_append_from_tail(Fl_Text_Buffer *buffer, int count) {
  using B = BufferMembers;
  const int pos = buffer->length();
  (buffer->*B::notify_predelete)(pos, 0);
  buffer->*B::text_length += count;
  (buffer->*B::follow_selections)(pos, 0, count);
  buffer->*B::cursor_hint = pos + count;
  (buffer->*B::notify)(pos, 0, count, 0, nullptr);
}

void buffer_move_gap_unkept(Fl_Text_Buffer *buffer, int pos) {
  using B = BufferMembers;
  const int gap = buffer->*B::gap_end - buffer->*B::gap_start;
  buffer->*B::gap_start = pos;
  buffer->*B::gap_end = pos + gap;
}
