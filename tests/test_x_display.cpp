// The display as the editor opens it: the one connection the toolkit draws
// on, and X errors on it reported as warnings that name the request, with the
// program going on (Xlib's own handler would end it).
#include "text/x_display.h"

#include <gtest/gtest.h>
// After the test framework: X's headers define names such as None and Bool.
#include <FL/Fl.H>
#include <FL/x.H>
#include <stdarg.h>
#include <stdio.h>

#include <string>

namespace {

std::string warnings;

void keep_warning(const char *format, ...) {
  char line[512];
  va_list arguments;
  va_start(arguments, format);
  vsnprintf(line, sizeof line, format, arguments);
  va_end(arguments);
  warnings += line;
  warnings += '\n';
}

} // namespace

TEST(XDisplay, IsTheToolkitsAndAnXErrorOnItIsAWarning) {
  ASSERT_TRUE(x_display_open("ced_tests"));
  Display *display = fl_display;
  ASSERT_NE(display, nullptr);
  // Opened once: a second call keeps the toolkit's connection.
  ASSERT_TRUE(x_display_open("ced_tests"));
  EXPECT_EQ(fl_display, display);

  void (*warning)(const char *, ...) = Fl::warning;
  Fl::warning = keep_warning;
  warnings.clear();
  // A window that is gone: the server answers the map with BadWindow.
  Window gone = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
  XDestroyWindow(display, gone);
  XMapWindow(display, gone);
  XSync(display, False);
  Fl::warning = warning;
  EXPECT_NE(warnings.find("BadWindow"), std::string::npos) << warnings;
  EXPECT_NE(warnings.find("MapWindow"), std::string::npos) << warnings;
}
