#include "text/line_search.h"

#include "text/buffer_access.h"

#include <string.h>

int line_start_at(const Fl_Text_Buffer *buffer, int pos) {
  BufferPieces text = buffer_pieces(buffer);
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

int count_line_breaks(const char *bytes, int n) {
  int breaks = 0;
  for (const char *end = bytes + n;
       (bytes = static_cast<const char *>(memchr(bytes, '\n', end - bytes))); bytes++)
    breaks++;
  return breaks;
}

int count_line_breaks(const Fl_Text_Buffer *buffer, int from, int to) {
  int breaks = 0;
  each_run(buffer_pieces(buffer), from, to,
           [&](const char *bytes, int n, int) { breaks += count_line_breaks(bytes, n); });
  return breaks;
}
