// Lines that end with CR LF, as files from other systems have them. The CR
// stays in the text byte for byte, loaded and saved as it came, but it is part
// of the line end, not of the line:
//   - it is not drawn (line_end_ink, for the drawing driver);
//   - a view's cursor never rests between it and its LF: End goes to just
//     before the CR, from anywhere on the line and however often pressed,
//     and Shift+End selects up to there (line_ends_install); Up, Down, a
//     click past the line's end stop before the CR, and Left and Right step
//     over CR LF as one line end (LineEndGuard, around a view's events);
//   - BackSpace after CR LF and Delete before it remove both
//     (line_ends_install);
//   - Return ends a line as the document's first line does (document_line_end).
// A CR anywhere else is an ordinary character. Knows nothing of the document,
// only of the buffer and the editor given.
#pragma once

class Fl_Text_Buffer;
class Fl_Text_Editor;

// "\r\n" when the text's first line ends with CR LF, otherwise "\n".
const char *document_line_end(const Fl_Text_Buffer *buffer);

// Whether pos lies between a CR and the LF after it.
bool inside_line_end(const Fl_Text_Buffer *buffer, int pos);

// Of the n bytes a view draws as one run, how many are drawn: all but a CR
// that ends the run. The toolkit draws a line in runs of one style, each
// ending at the latest where the line ends, so the CR before a line's LF is
// always the last byte of its run; a CR with more of its style after it in the
// line is drawn as the toolkit draws it.
int line_end_ink(const char *str, int n);

// Binds BackSpace, Shift+BackSpace and Delete of editor to remove CR LF as
// one, and End and Shift+End as above, and hands every other case to the
// function they were bound to before (call after byte_keys_install).
void line_ends_install(Fl_Text_Editor *editor);

// Scope guard around a view editor's handling of one event: when the event is
// a key or a press, drag or release of the mouse and leaves the cursor between
// a CR and its LF, moves it on past the LF when a key moved it one step
// forward from the CR, otherwise back before the CR. The end of the selection that is the
// cursor, and the anchor the next Shift+arrow or drag selects from, move with
// it; the x that Up and Down keep stays.
class LineEndGuard {
public:
  LineEndGuard(Fl_Text_Editor *editor, int event);
  ~LineEndGuard();
  LineEndGuard(const LineEndGuard &) = delete;
  LineEndGuard &operator=(const LineEndGuard &) = delete;

private:
  Fl_Text_Editor *editor; // null when the event cannot leave the cursor there
  int before;             // the insert position before the event
  bool key;               // the event is a key
};
