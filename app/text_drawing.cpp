#include "app/text_drawing.h"

#include <FL/Fl_Device.H>
#include <FL/fl_draw.H>

namespace {

// X coordinates are 16-bit: text placed past them can never be seen. A piece
// is short enough (some 10,000 pixels) to stay inside them once it shows.
constexpr int X_COORDINATE_MAX = 32767;

// The display's driver with text drawn piece by piece.
class PiecewiseTextDriver : public Fl_Xlib_Graphics_Driver {
public:
  void draw(const char *str, int n, int x, int y) override;
  using Fl_Xlib_Graphics_Driver::draw;
};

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

// Draws n bytes of str at x, y: short strings at once, long ones piece by
// piece, each piece after the width of the one before, drawing only the pieces
// that show.
void PiecewiseTextDriver::draw(const char *str, int n, int x, int y) {
  if (n <= DRAW_PIECE) {
    Fl_Xlib_Graphics_Driver::draw(str, n, x, y);
    return;
  }
  const int top = y - height();
  const int rows = height() + descent();
  double left = x;
  while (n > 0) {
    int length = piece_length(str, n);
    double width = Fl_Xlib_Graphics_Driver::width(str, length);
    if (left > X_COORDINATE_MAX) break;
    int ix = static_cast<int>(left);
    if (not_clipped(ix, top, static_cast<int>(width) + 1, rows))
      Fl_Xlib_Graphics_Driver::draw(str, length, ix, y);
    left += width;
    str += length;
    n -= length;
  }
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
