// The one path of a change of the document's text. One modify callback and one
// predelete callback sit on textbuf, and they tell every listener of each
// change in one written order (see text_changes.cpp): the column index, the
// style upkeep, each view's display, each view's modified mark and title, the
// history. Nothing else registers on textbuf.
#pragma once

// Registers the two callbacks on textbuf and has the column index follow it.
// Call once, after textbuf is made.
void text_changes_start();

// How many changes of the text have been made so far: what is worked out
// ahead of a change (a paste that arrives in pieces) knows from it whether
// the text changed meanwhile.
long long text_change_count();
