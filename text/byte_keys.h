// Left, Right, BackSpace and Delete that never split or merge bytes that are
// not UTF-8.
//
// A file may hold bytes that begin no valid UTF-8 sequence (Latin-1 letters,
// a sequence cut short, a stray continuation byte); the views draw each such
// byte as one character. The toolkit's editor trusts a lead byte's length, so
// from 0xE9 in "caf\xe9 \xe0" its Right would jump three bytes and its Delete
// remove three. These key functions step one byte over a stray byte and hand
// every other case to the toolkit's own function, unchanged. Shift+Delete stays
// the toolkit's Cut, which steps over nothing. Knows nothing of the document.
#pragma once

class Fl_Text_Buffer;
class Fl_Text_Editor;

// The length of the valid UTF-8 sequence that starts at pos (1 for ASCII, up
// to 4), or 0 when the byte there begins none: overlong forms, surrogates and
// sequences cut short count as stray bytes. pos is within the text.
int utf8_length_at(const Fl_Text_Buffer *buffer, int pos);

// The position one character after pos, and one before: a whole valid
// sequence, or a single stray byte. pos is within the text (before it for
// the second, after its start).
int character_after(const Fl_Text_Buffer *buffer, int pos);
int character_before(const Fl_Text_Buffer *buffer, int pos);

// Deletes from start to end as the toolkit's BackSpace and Delete do: the
// insert position goes to start, scrolled into view, and the editor is marked
// changed and told as the toolkit tells it.
void erase_as_toolkit(Fl_Text_Editor *editor, int start, int end);

// Binds Left, Right, BackSpace, Delete, Shift+Left, Shift+Right and
// Shift+BackSpace of editor to the functions above.
void byte_keys_install(Fl_Text_Editor *editor);
