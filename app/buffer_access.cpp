/*
 * Reaches into the storage of an Fl_Text_Buffer, where a gap of unused bytes splits the text into
 * two runs. Positions before the gap are storage offsets as they stand; later ones lie further on
 * by the gap's size, so copying and overwriting each handle up to two runs.
 */
#include "app/buffer_access.h"

#include <FL/Fl_Text_Buffer.H>
#include <string.h>

namespace {

// The toolkit keeps these members protected; a derived class may name them,
// and a pointer to such a member works on any Fl_Text_Buffer.
struct Gap : Fl_Text_Buffer {
  static constexpr char *Fl_Text_Buffer::*text = &Gap::mBuf;
  static constexpr int Fl_Text_Buffer::*gap_start = &Gap::mGapStart;
  static constexpr int Fl_Text_Buffer::*gap_end = &Gap::mGapEnd;
  static constexpr int Fl_Text_Buffer::*preferred_gap = &Gap::mPreferredGapSize;
};

} // namespace

BufferPieces buffer_pieces(const Fl_Text_Buffer *buffer) {
  const char *text = buffer->*Gap::text;
  int start = buffer->*Gap::gap_start;
  int end = buffer->*Gap::gap_end;
  // The pointers lead into the buffer's own storage, so they hold only until the text next
  // changes.
  return {text, start, text + end, buffer->length() - start};
}

int buffer_reserve_growth(Fl_Text_Buffer *buffer, int bytes) {
  int previous = buffer->*Gap::preferred_gap;
  if (bytes > previous) buffer->*Gap::preferred_gap = bytes;
  return previous;
}

void buffer_restore_growth(Fl_Text_Buffer *buffer, int previous) {
  buffer->*Gap::preferred_gap = previous;
}

int buffer_capacity(const Fl_Text_Buffer *buffer) {
  return buffer->length() + (buffer->*Gap::gap_end - buffer->*Gap::gap_start);
}

void buffer_copy(const Fl_Text_Buffer *buffer, int start, int end, char *out) {
  BufferPieces pieces = buffer_pieces(buffer);
  int before = 0; // bytes taken from the run before the gap
  if (start < pieces.first_length) {
    before = (end < pieces.first_length ? end : pieces.first_length) - start;
    memcpy(out, pieces.first + start, before);
  }
  if (end > pieces.first_length) {
    // With the gap at 10, copying 8 to 13 takes 2 bytes before it, then 3 from offset 0 of the
    // second run.
    int from = start + before - pieces.first_length;
    memcpy(out + before, pieces.second + from, end - start - before);
  }
  out[end - start] = '\0';
}

// Bypasses the modify callbacks and leaves the length alone, so pos + count must not pass the end
// of the text.
void buffer_overwrite(Fl_Text_Buffer *buffer, int pos, const char *bytes, int count) {
  char *text = buffer->*Gap::text;
  int gap_start = buffer->*Gap::gap_start;
  int gap_size = buffer->*Gap::gap_end - gap_start;
  int before = 0;
  if (pos < gap_start) {
    before = (pos + count < gap_start ? pos + count : gap_start) - pos;
    memcpy(text + pos, bytes, before);
  }
  if (pos + count > gap_start)
    memcpy(text + pos + before + gap_size, bytes + before, count - before);
}
