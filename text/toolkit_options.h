// The toolkit's global options (Fl::option), fixed at their documented
// defaults for the whole run, so that the toolkit never reads or writes its
// preferences files.
//
// Left to itself, the toolkit reads its options from its preferences files
// the first time a widget asks for one (a button or a text taking the focus,
// a drag in a text, a question shown, a window shown), and in doing so
// rewrites those files: ~/.fltk/fltk.org/fltk.prefs, created if missing, and,
// when the editor runs as root, /etc/fltk/fltk.org/fltk.prefs, truncated and
// written again. Setting an option through Fl::option(option, value) reads
// the files first too, so no public call avoids it. This marks the options
// read, with the values the toolkit documents as its defaults: arrows stop at
// a field's ends, focus is drawn, text can be dragged, tooltips show, the
// native file chooser may use GTK. Checked against FLTK 1.3.8; the scenario
// tests/e2e/doc_writes_nothing.sh, which traces every path a run writes, is
// the gate. Knows nothing of windows or documents.
#pragma once

// Fixes the options. Call once, before any widget is made.
void toolkit_options_fix();
