/*
 * Runs the widths from the display's own font, then from each style table entry, through one
 * comparison, so a single differing character makes the result 0.
 */
#include "text/font_measure.h"

#include "text/toolkit_members.h"

#include <FL/fl_draw.H>
#include <math.h>

namespace {

// Calls measure with the width of every printable ASCII character in every
// font display draws in.
template <typename F> void each_width(const Fl_Text_Display *display, F measure) {
  auto font = [&](Fl_Font face, Fl_Fontsize size) {
    fl_font(face, size);
    for (char c = ' '; c <= '~'; c++)
      measure(fl_width(&c, 1));
  };
  font(display->textfont(), display->textsize());
  const Fl_Text_Display::Style_Table_Entry *styles = display->*DisplayMembers::style_table;
  for (int i = 0; i < display->*DisplayMembers::style_count; i++)
    font(styles[i].font, styles[i].size);
}

} // namespace

int uniform_advance(const Fl_Text_Display *display) {
  double first = -1;
  bool uniform = true;
  each_width(display, [&](double width) {
    if (first < 0) first = width;
    uniform = uniform && width == first;
  });
  // Equal widths are not enough: 7.5 everywhere also gives 0, as no whole number of pixels fits
  // it, while 8.0 gives 8.
  return uniform && first >= 1 && first == floor(first) ? static_cast<int>(first) : 0;
}
