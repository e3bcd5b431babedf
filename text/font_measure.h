// How wide the characters a text display draws can be: the fonts of its own
// text and of every style it draws through. Measures through the toolkit's
// current graphics driver and leaves its current font changed; draws nothing.
#pragma once

class Fl_Text_Display;

// The widest printable ASCII character (space to tilde) in any font display
// draws in, in whole pixels, at least 1.
int widest_advance(const Fl_Text_Display *display);
