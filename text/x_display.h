// The connection to the X server, opened before anything else needs it.
//
// The toolkit's own failure to open a display prints "Can't open display: "
// with a blank name when DISPLAY is unset; this says which display was tried,
// or that DISPLAY is not set, and leaves the exit to the caller. It keeps no
// state beyond the toolkit's own display.
#pragma once

// Opens the display named by DISPLAY and hands it to the toolkit. Returns
// true on success; otherwise prints one line on stderr, starting with program,
// that names the display tried or says that DISPLAY is not set or empty.
bool x_display_open(const char *program);
