// Text drawing that never hands the X server an over-long request.
//
// On FLTK 1.3 with Xft, one string of about 480 KiB drawn in a single call
// (a long line in one style run) makes Xlib lose track of its requests and
// abort the process. This module puts a graphics driver in place of the
// display's own that draws every string in short pieces and skips the pieces
// that fall outside the clip; and, where a string holds a byte that begins no
// UTF-8 sequence and whose letter shows nothing, draws a box in its cell. It
// changes no text and no style; it knows nothing of buffers or views.
#pragma once

// Longest string handed to the toolkit's own drawing in one call, in bytes:
// short enough that its width in pixels fits the 16 bits Xft measures it in.
constexpr int DRAW_PIECE = 1024;

// Makes the display draw text through the piecewise driver. Call once, before
// the first window is drawn; later calls do nothing.
void text_drawing_install();
