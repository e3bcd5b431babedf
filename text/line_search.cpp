#include "text/line_search.h"

#include "text/buffer_access.h"

#include <string.h>

#include <algorithm>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

int line_start_at(const Fl_Text_Buffer *buffer, int pos) {
  BufferPieces text = buffer_pieces(buffer);
  // Only bytes before pos are searched, so a newline at pos belongs to the line it ends: in
  // "ab\ncd", pos 2 gives 0 and pos 3 gives 3.
  if (pos > text.first_length) {
    int n = pos - text.first_length;
    if (const void *newline = memrchr(text.second, '\n', n))
      return text.first_length +
             static_cast<int>(static_cast<const char *>(newline) - text.second) + 1;
    pos = text.first_length;
  }
  const void *newline = memrchr(text.first, '\n', pos);
  return newline ? static_cast<int>(static_cast<const char *>(newline) - text.first) + 1 : 0;
}

int line_end_at(const Fl_Text_Buffer *buffer, int pos) {
  BufferPieces text = buffer_pieces(buffer);
  if (pos < text.first_length) {
    if (const void *newline = memchr(text.first + pos, '\n', text.first_length - pos))
      return static_cast<int>(static_cast<const char *>(newline) - text.first);
    pos = text.first_length;
  }
  int offset = pos - text.first_length;
  const void *newline = memchr(text.second + offset, '\n', text.second_length - offset);
  return newline ? text.first_length +
                       static_cast<int>(static_cast<const char *>(newline) - text.second)
                 : text.first_length + text.second_length;
}

int skip_lines(const Fl_Text_Buffer *buffer, int pos, int lines) {
  const int length = buffer->length();
  // Far on, whole stretches of the text are counted sixteen bytes at a time
  // and passed while they hold fewer line breaks than are left to pass: a
  // search for each line break costs a call per line.
  constexpr int STRETCH = 1 << 16;
  while (lines > 0 && length - pos > STRETCH) {
    const int breaks = count_line_breaks(buffer, pos, pos + STRETCH);
    if (breaks >= lines) break;
    lines -= breaks;
    pos += STRETCH;
  }
  for (; lines > 0; lines--) {
    pos = line_end_at(buffer, pos);
    if (pos >= length) return length;
    pos++;
  }
  return pos;
}

int count_line_breaks(const char *bytes, int n) {
  int breaks = 0;
  int i = 0;
#ifdef __SSE2__
  // Sixteen bytes compared at a time, the matches summed per byte lane for up
  // to 255 rounds and then added up: short lines cost no call per line.
  const __m128i newline = _mm_set1_epi8('\n');
  const __m128i zero = _mm_setzero_si128();
  while (n - i >= 16) {
    __m128i lanes = zero;
    const int rounds = std::min(255, (n - i) / 16);
    for (int r = 0; r < rounds; r++, i += 16) {
      __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i *>(bytes + i));
      // A match compares as -1, so subtracting it adds one to its lane; a 256th round could wrap a
      // lane to 0.
      lanes = _mm_sub_epi8(lanes, _mm_cmpeq_epi8(block, newline));
    }
    __m128i sums = _mm_sad_epu8(lanes, zero);
    breaks += _mm_cvtsi128_si32(sums) + _mm_cvtsi128_si32(_mm_unpackhi_epi64(sums, sums));
  }
#endif
  // Takes the tail under sixteen bytes, or everything without SSE2: of 40 bytes, the last 8.
  for (; i < n; i++)
    breaks += bytes[i] == '\n';
  return breaks;
}

namespace {

// The one span whose scan is known, with the text's length and its gap then.
struct KnownScan {
  const Fl_Text_Buffer *buffer = nullptr;
  int from = 0, to = 0, length = 0;
  const char *first = nullptr;
  int first_length = 0;
  LineScan scan;
} known;

} // namespace

void line_scan_known(const Fl_Text_Buffer *buffer, int from, int to, LineScan scan) {
  const BufferPieces text = buffer_pieces(buffer);
  known = {buffer, from, to, buffer->length(), text.first, text.first_length, scan};
}

void line_scan_forget() { known = KnownScan(); }

const LineScan *line_scan_of(const Fl_Text_Buffer *buffer, int from, int to) {
  if (buffer != known.buffer || from != known.from || to != known.to ||
      buffer->length() != known.length)
    return nullptr;
  const BufferPieces text = buffer_pieces(buffer);
  if (text.first != known.first || text.first_length != known.first_length) return nullptr;
  return &known.scan;
}

int count_line_breaks(const Fl_Text_Buffer *buffer, int from, int to) {
  if (const LineScan *scan = line_scan_of(buffer, from, to)) return scan->breaks;
  int breaks = 0;
  each_run(buffer_pieces(buffer), from, to,
           [&](const char *bytes, int n, int) { breaks += count_line_breaks(bytes, n); });
  return breaks;
}
