#include "text/text_drawing.h"

#include "text/line_ends.h"

#include <FL/Fl_Device.H>
#include <FL/fl_draw.H>
#include <FL/fl_utf8.h>
#include <string.h>

#include <algorithm>

namespace {

// X coordinates are 16-bit: text placed past them can never be seen. A piece
// is short enough (some 10,000 pixels) to stay inside them once it shows, so
// one that starts further left than the negative bound ends before the view.
constexpr int X_COORDINATE_MAX = 32767;

int piece_length(const char *str, int n);

// The display's driver with text drawn piece by piece.
class PiecewiseTextDriver : public Fl_Xlib_Graphics_Driver {
public:
  void draw(const char *str, int n, int x, int y) override;
  double width(const char *str, int n) override;
  using Fl_Xlib_Graphics_Driver::draw;
  using Fl_Xlib_Graphics_Driver::width;

private:
  void draw_marked(const char *str, int n, int x, int y);
  double advance(); // see below
  double pieces_width(const char *str, int n);
  // The advances measured so far, one per font and size: a styled line
  // switches fonts at every style run, so a single entry would be measured
  // again at each switch.
  struct Advance {
    Fl_Font font;
    Fl_Fontsize size;
    double width;
  };
  static constexpr int ADVANCES = 16;
  Advance advances[ADVANCES];
  int advance_count = 0;
};

// The n bytes the toolkit hands over, cut at the NUL that ends its copy of the
// line. The toolkit draws and measures from a NUL-terminated copy of each
// line (the text itself never holds a NUL) and asks for a character's width
// with the length its first byte announces: a lead byte at the line's end,
// such as Latin-1 \xe1 or a sequence cut short, would have us, and Xft, read
// past the copy.
int within_copy(const char *str, int n) {
  const void *end = n > 0 ? memchr(str, '\0', n) : nullptr;
  return end ? static_cast<int>(static_cast<const char *>(end) - str) : n;
}

// True when every one of the n bytes is printable ASCII (space to tilde).
bool printable_ascii(const char *str, int n) {
  int outside = 0; // int, not a narrow type: see run_columns in line_columns.cpp
  for (int i = 0; i < n; i++) {
    unsigned char c = static_cast<unsigned char>(str[i]) - 0x20;
    outside |= c >= 0x5F;
  }
  return !outside;
}

// The advance that every printable ASCII character has in the current font,
// or 0 when they differ. Xft adds up whole-pixel advances without kerning, so
// in such a font a run of n of them measures exactly n advances. Measured once
// per font and size.
double PiecewiseTextDriver::advance() {
  const Fl_Font font = Fl_Graphics_Driver::font();
  const Fl_Fontsize font_size = size();
  for (int i = 0; i < advance_count; i++)
    if (advances[i].font == font && advances[i].size == font_size) return advances[i].width;
  char c = ' ';
  double width = Fl_Xlib_Graphics_Driver::width(&c, 1);
  for (c = '!'; c <= '~' && width > 0; c++)
    if (Fl_Xlib_Graphics_Driver::width(&c, 1) != width) width = 0;
  // Once the table is full an entry is given up, to be measured again if needed.
  Advance &slot = advances[advance_count < ADVANCES ? advance_count++ : font % ADVANCES];
  slot = {font, font_size, width};
  return width;
}

// Width of n bytes measured by the toolkit a piece at a time, so that no
// measure overflows.
double PiecewiseTextDriver::pieces_width(const char *str, int n) {
  double total = 0;
  while (n > 0) {
    int length = piece_length(str, n);
    total += Fl_Xlib_Graphics_Driver::width(str, length);
    str += length;
    n -= length;
  }
  return total;
}

// Length of the piece of at most DRAW_PIECE bytes that starts str, ending on
// a UTF-8 character boundary whenever the text allows one.
int piece_length(const char *str, int n) {
  if (n <= DRAW_PIECE) return n;
  int length = DRAW_PIECE;
  while (length > DRAW_PIECE - 4 && (static_cast<unsigned char>(str[length]) & 0xC0) == 0x80)
    length--;
  // Not UTF-8 at all: any cut will do.
  if ((static_cast<unsigned char>(str[length]) & 0xC0) == 0x80) length = DRAW_PIECE;
  return length;
}

// Draws n bytes of str at x, y piece by piece, each piece after the width of
// the one before, drawing only the pieces that show. The toolkit draws every
// style run of a line, far outside the view too; X would take an x past its
// 16 bits modulo 65,536 and draw such a run over the visible text.
void PiecewiseTextDriver::draw(const char *str, int n, int x, int y) {
  n = line_end_ink(str, within_copy(str, n));
  const int top = y - height();
  const int rows = height() + descent();
  double left = x;
  while (n > 0) {
    int length = piece_length(str, n);
    double width = PiecewiseTextDriver::width(str, length);
    if (left > X_COORDINATE_MAX) break;
    int ix = static_cast<int>(left);
    if (left >= -X_COORDINATE_MAX && not_clipped(ix, top, static_cast<int>(width) + 1, rows))
      draw_marked(str, length, ix, y);
    left += width;
    str += length;
    n -= length;
  }
}

// Whether a stray byte has no letter that shows: the toolkit draws a stray
// byte as its letter in Windows-1252 (Latin-1 beyond 0x9F), and five of those
// bytes name control characters, which some fonts draw as nothing, as they
// draw the no-break space and the soft hyphen.
bool without_ink(unsigned char byte) {
  return byte == 0x81 || byte == 0x8D || byte == 0x8F || byte == 0x90 || byte == 0x9D ||
         byte == 0xA0 || byte == 0xAD;
}

// Draws n bytes of str at x, y as the toolkit does, but for a stray byte
// without ink, drawn as a box in its place (one cell of a monospaced font,
// as the toolkit measures it). A stray byte is one character: a Latin-1
// letter, by far the commonest in C files (an old comment, a string), is
// drawn as that letter, so that the text reads as its author wrote it; a byte
// whose letter would leave its cell blank gets the box, so that every byte
// shows.
void PiecewiseTextDriver::draw_marked(const char *str, int n, int x, int y) {
  int from = 0;
  double left = x;
  for (int i = 0; i < n; i++) {
    if (static_cast<unsigned char>(str[i]) < 0x80) continue;
    // A sequence the toolkit decodes is drawn whole, whatever its last bytes.
    int length = 1;
    fl_utf8decode(str + i, str + n, &length);
    if (length > 1 || !without_ink(static_cast<unsigned char>(str[i]))) {
      i += length - 1;
      continue;
    }
    if (i > from) {
      Fl_Xlib_Graphics_Driver::draw(str + from, i - from, static_cast<int>(left), y);
      left += PiecewiseTextDriver::width(str + from, i - from);
    }
    const double cell = PiecewiseTextDriver::width(str + i, 1);
    const int top = y - height() + descent();
    Fl_Xlib_Graphics_Driver::rect(static_cast<int>(left) + 1, top + 2,
                                  std::max(1, static_cast<int>(cell) - 2),
                                  std::max(1, height() - 4));
    left += cell;
    from = i + 1;
  }
  if (from == 0)
    Fl_Xlib_Graphics_Driver::draw(str, n, x, y);
  else if (from < n)
    Fl_Xlib_Graphics_Driver::draw(str + from, n - from, static_cast<int>(left), y);
}

// Width of n bytes of str: for printable ASCII in a font whose characters all
// advance alike, computed from that advance, which is what Xft would return;
// otherwise Xft's own measure, taken piece by piece so that a long string gets
// its true width rather than one wrapped at 16 bits.
double PiecewiseTextDriver::width(const char *str, int n) {
  n = within_copy(str, n);
  if (n <= 0) return Fl_Xlib_Graphics_Driver::width(str, n);
  if (printable_ascii(str, n)) {
    double each = advance();
    if (each > 0) return n * each;
  }
  return n <= DRAW_PIECE ? Fl_Xlib_Graphics_Driver::width(str, n) : pieces_width(str, n);
}

} // namespace

void text_drawing_install() {
  static PiecewiseTextDriver *driver;
  if (driver) return;
  driver = new PiecewiseTextDriver;
  Fl_Display_Device *display = Fl_Display_Device::display_device();
  display->driver(driver);
  display->set_current();
}
