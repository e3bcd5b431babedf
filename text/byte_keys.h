// Left, Right, BackSpace and Delete that never split or merge bytes that are
// not UTF-8, and Up, Down, Page Up and Page Down that never take two lines
// for one.
//
// A file may hold bytes that begin no valid UTF-8 sequence (Latin-1 letters,
// a sequence cut short, a stray continuation byte); the views draw each such
// byte as one character. The toolkit's editor trusts a lead byte's length, so
// from 0xE9 in "caf\xe9 \xe0" its Right would jump three bytes and its Delete
// remove three. These key functions step one byte over a stray byte and hand
// every other case to the toolkit's own function, unchanged. Shift+Delete stays
// the toolkit's Cut, which steps over nothing. Moving up or down, the toolkit
// finds the end of the line it moves to by the same steps, and from a stray
// byte close before its line break it reads on into the next line (and from
// a click or a move onto the right half of such a byte, to the bytes after
// it): there the line moved to is found, and measured, up to its line break
// in the bytes. Knows nothing of the document.
#pragma once

class Fl_Text_Buffer;
class Fl_Text_Editor;

// The length of the valid UTF-8 sequence that starts at pos (1 for ASCII, up
// to 4), or 0 when the byte there begins none: overlong forms and sequences
// cut short count as stray bytes; an encoded surrogate, which the toolkit
// decodes and draws as one character, is one. pos is within the text.
int utf8_length_at(const Fl_Text_Buffer *buffer, int pos);

// The position one character after pos, and one before: a whole valid
// sequence, or a single stray byte. pos is within the text (before it for
// the second, after its start).
int character_after(const Fl_Text_Buffer *buffer, int pos);
int character_before(const Fl_Text_Buffer *buffer, int pos);

// Whether a byte of [from, to) of the text (within it) leads the toolkit over
// a line break: it steps from a byte of 0xC0 or more over as many bytes as the
// byte announces, and from one that begins no valid sequence close before a
// '\n' (a Latin-1 letter ending a line, a sequence cut short there) it steps
// over the '\n' too, taking two lines for one. Valid UTF-8 never does. Costs
// a pass over the bytes, checking only those of 0xC0 or more.
bool leads_over_line_break(const Fl_Text_Buffer *buffer, int from, int to);

// Whether a byte of [from, to) of the text leads the toolkit over a tab the
// same way: stepping over it as a part of that byte's character, the toolkit
// neither spreads the tab to its tab stop nor draws it as blank, and every
// column after it on the line shifts. Costs as the above.
bool leads_over_tab(const Fl_Text_Buffer *buffer, int from, int to);

// Whether a byte of [from, to) of the text does either: the views of such a
// text are laid out by long_lines.h. The same of bytes[0, n) as the end of a
// text: for bytes about to join one (a file read in); a byte close before
// their end is looked at with the bytes there are.
bool misleads_toolkit(const Fl_Text_Buffer *buffer, int from, int to);
bool bytes_mislead_toolkit(const char *bytes, int n);

// Deletes from start to end as the toolkit's BackSpace and Delete do: the
// insert position goes to start, scrolled into view, and the editor is marked
// changed and told as the toolkit tells it.
void erase_as_toolkit(Fl_Text_Editor *editor, int start, int end);

// Moves the insert position to pos as the toolkit's moving keys do: with
// extend (Shift), the selection runs from where it was started to pos, and is
// the PRIMARY selection; otherwise it is dropped. Scrolls pos into view.
void move_as_toolkit(Fl_Text_Editor *editor, int pos, bool extend);

// Binds Left, Right, BackSpace, Delete, Up, Down, Page Up and Page Down, and
// Shift with each but Delete, of editor to the functions above. Every key
// that the toolkit binds to its move with Shift (Home, End, an arrow, Page Up,
// Page Down) moves as the toolkit's and selects as it does, but offers the
// selection as the PRIMARY one only when primary_check (text/view_editor.h)
// lets it, with every allocation checked: the toolkit's own would copy it
// unchecked. (With Ctrl and Shift the toolkit offers nothing.)
void byte_keys_install(Fl_Text_Editor *editor);
