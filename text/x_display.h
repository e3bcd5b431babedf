// The connection to the X server, opened before anything else needs it.
//
// The toolkit's own failure to open a display ends the process with "Can't
// open display: " and a blank name when DISPLAY is unset; this says which
// display was tried, or that DISPLAY is not set, and leaves the exit to the
// caller. The one connection is opened here and handed to the toolkit, set up
// as the toolkit sets up its own (the locale's character set and input
// method, X errors reported as warnings, a lost connection fatal), with the
// atoms the toolkit interns one by one asked for beforehand in one request.
// It keeps no state beyond the toolkit's own display.
#pragma once

// Opens the display named by DISPLAY and hands it to the toolkit (nothing,
// when the toolkit has one already). Returns true on success; otherwise prints one line on stderr, starting with program,
// that names the display tried or says that DISPLAY is not set or empty.
bool x_display_open(const char *program);
