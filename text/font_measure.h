// How wide the characters a text display draws are: the fonts of its own
// text and of every style it draws through. Measures through the toolkit's
// current graphics driver and leaves its current font changed; draws nothing.
#pragma once

class Fl_Text_Display;

// The advance in whole pixels that every printable ASCII character has in every
// font display draws in, or 0 when they differ: in such fonts a run of n of
// them is n advances wide, as the toolkit measures it.
int uniform_advance(const Fl_Text_Display *display);
