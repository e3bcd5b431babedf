#include "text/font_measure.h"

#include "text/toolkit_members.h"

#include <FL/fl_draw.H>
#include <math.h>

int widest_advance(const Fl_Text_Display *display) {
  double widest = 1;
  auto measure = [&](Fl_Font font, Fl_Fontsize size) {
    fl_font(font, size);
    for (char c = ' '; c <= '~'; c++)
      if (fl_width(&c, 1) > widest) widest = fl_width(&c, 1);
  };
  measure(display->textfont(), display->textsize());
  const Fl_Text_Display::Style_Table_Entry *styles = display->*DisplayMembers::style_table;
  for (int i = 0; i < display->*DisplayMembers::style_count; i++)
    measure(styles[i].font, styles[i].size);
  return static_cast<int>(ceil(widest));
}
