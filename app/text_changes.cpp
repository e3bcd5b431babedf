#include "app/text_changes.h"

#include "app/document.h"
#include "app/next_change.h"
#include "app/undo.h"
#include "app/views.h"
#include "styling/style_buffer.h"
#include "text/line_columns.h"
#include "text/view_editor.h"

#include <FL/Fl_Text_Buffer.H>

#include <utility>

namespace {

long long changes_made;

// Before a deletion: each view's display measures what goes (the toolkit's step).
void text_predelete_cb(int pos, int deleted, void *) { views_predelete(textbuf, pos, deleted); }

// After every change, in this order:
//  1. the column index, first: every display below asks it about the changed lines;
//  2. the style upkeep, before the displays: a display, hearing a change, reads
//     the span restyled from the style buffer's selection and redraws it too;
//  3. while a file loads, each view's next layout is to bring its cursor into
//     view, the only scroll a load asks for; a layout now would meet rows the
//     change has moved, and after a deletion the cursor may lie past the text;
//  4. each view's display, newest view first, as its toolkit would hear it;
//  5. each view's modified mark and title;
//  6. the history, last: it only records the change.
// A notification that changes nothing (a selection, a retitling) reaches all
// but the history, and keeps what the next change is for that change.
void text_modified_cb(int pos, int inserted, int deleted, int restyled, const char *deleted_text,
                      void *) {
  NextChange next;
  if (inserted || deleted) {
    next = std::exchange(next_change, NextChange());
    changes_made++;
  }
  line_columns_changed(textbuf, pos, inserted, deleted, deleted_text);
  style_changed(pos, inserted, deleted, next.inserted_letters, next.inserted_count);
  if (loading && !deleted) each_view_editor(textbuf, view_editor_show_insert_position_later);
  views_changed(textbuf, pos, inserted, deleted, restyled, deleted_text);
  for (auto view = view_list.rbegin(); view != view_list.rend(); ++view)
    changed_cb(pos, inserted, deleted, restyled, deleted_text, *view);
  undo_record(pos, inserted, deleted, deleted_text, next);
}

} // namespace

void text_changes_start() {
  line_columns_follow(textbuf);
  textbuf->add_predelete_callback(text_predelete_cb, nullptr);
  textbuf->add_modify_callback(text_modified_cb, nullptr);
}

long long text_change_count() { return changes_made; }
