#include "app/buffer_access.h"

#include <FL/Fl_Text_Buffer.H>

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
