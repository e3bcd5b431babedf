#include "app/edit_commands.h"

#include "app/document.h"
#include "app/editor_window.h"

#include <FL/Fl_Text_Buffer.H>
#include <FL/Fl_Text_Editor.H>

void cut_cb(Fl_Widget *, void *) {}
void copy_cb(Fl_Widget *, void *) {}
void paste_cb(Fl_Widget *, void *) {}
void delete_cb(Fl_Widget *, void *) {}
void find_cb(Fl_Widget *, void *) {}
void find2_cb(Fl_Widget *, void *) {}
