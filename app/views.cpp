#include "app/views.h"

#include "app/document.h"
#include "app/edit_commands.h"
#include "app/editor_window.h"
#include "app/menu.h"
#include "styling/style_buffer.h"
#include "text/byte_keys.h"
#include "text/far_keys.h"
#include "text/line_ends.h"
#include "text/view_editor.h"

#include <FL/Fl.H>
#include <FL/Fl_Menu_Bar.H>
#include <FL/Fl_Text_Buffer.H>
#include <FL/Fl_Text_Editor.H>
#include <stdlib.h>

#include <algorithm>

int num_windows;
std::vector<EditorWindow *> view_list;

EditorWindow *new_view() {
  paste_check = paste_allowed;
  paste_no_memory = paste_without_memory;
  selection_removal = key_removes_selection;
  primary_check = primary_allowed;
  EditorWindow *view = new EditorWindow(660, 400, title);
  view->begin();
  Fl_Menu_Bar *menu = new Fl_Menu_Bar(0, 0, 660, 30);
  menu->copy(menuitems, view);
  ViewEditor *editor = new ViewEditor(0, 30, 660, 370);
  view->text_editor = editor;
  // The fonts and styles first: the first layout measures them.
  view->text_editor->textfont(FL_COURIER);
  byte_keys_install(view->text_editor);
  line_ends_install(view->text_editor);
  far_keys_install(view->text_editor);
  edit_keys_bind(view->text_editor);
  style_show(view->text_editor);
  view_editor_attach(editor, textbuf);
  view->end();
  view->resizable(view->text_editor);
  view->callback(close_cb, view);
  // The document's changes reach the view through app/text_changes from now on.
  style_watch(view->text_editor);
  num_windows++;
  view_list.push_back(view);
  textbuf->call_modify_callbacks();
  return view;
}

void view_cb(Fl_Widget *, void *) { new_view()->show(); }

void view_close(EditorWindow *view) {
  view->hide();
  style_unwatch(view->text_editor);
  // The view's own menu or window may still be dispatching the call that
  // closes it: the toolkit deletes it once that dispatch has returned.
  Fl::delete_widget(view);
  num_windows--;
  view_list.erase(std::remove(view_list.begin(), view_list.end(), view), view_list.end());
}

void close_cb(Fl_Widget *, void *data) {
  if (num_windows == 1 && !check_save()) return;
  view_close(static_cast<EditorWindow *>(data));
  if (num_windows == 0) exit(0);
}

void quit_cb(Fl_Widget *, void *) {
  if (changed && !check_save()) return;
  exit(0);
}
