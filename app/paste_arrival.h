// A paste that arrives in pieces (an incremental transfer: anything over
// about a megabyte) into a view of the document, worked on while it arrives.
//
// text/x_selection hands each piece here as it comes (PasteReceiver). The
// pieces are written into a block that the text buffer will take as its
// storage, at the offsets they will have in the text, its pages mapped ahead
// of them by a thread of its own; the same thread parses what has come, line
// by line, into a block of style letters that the style buffer will take
// likewise (style_ahead_parse). Once the last piece is in, what it left
// unparsed is parsed on all cores, and the paste joins the text as one
// insertion from the buffer's gap, handed its letters, in place of the
// selection if there is one: the views, the style upkeep and the history
// hear of it as of the toolkit's paste. The text is not touched before then,
// so that a paste given up or dropped leaves the text and the selection as
// they were. What the paste checks is what a paste the toolkit hands over
// checks (paste_allowed): NUL bytes, the size, the memory. Letters made
// ahead are dropped, and the paste parsed as any insertion, when the text
// changed while it arrived.
#pragma once

// Has every incremental paste of text into a view of the document arrive
// through here. Call once, after x_selection_install.
void paste_arrival_install();

// A paste of the clipboard is asked for (Paste, Ctrl+V): readies the memory
// its pieces will come through.
void paste_arrival_asked();

// For tests: whether a paste is arriving here now.
bool paste_arriving();
