// Ctrl+End and Ctrl+Shift+End at the cost of what shows.
//
// The toolkit's move to the text's end counts every line of the text, a byte
// at a time, to find the line it scrolls to: a tenth of a second on 100 MB, a
// second on 2 GB, on every press. The display keeps that count already (its
// count of the text's lines, kept with every change): here the moves are the
// toolkit's with that count, and end in the state and the pixels the
// toolkit's own leave. Knows nothing of the document.
#pragma once

class Fl_Text_Editor;

// Binds Ctrl+End and Ctrl+Shift+End of editor to the moves above.
void far_keys_install(Fl_Text_Editor *editor);
