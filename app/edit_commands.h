// The Edit menu (Cut, Copy, Paste, Delete) and Find / Find Again. Each command
// acts on the view given as data: its text editor and its search_text.
#pragma once

class Fl_Widget;

void cut_cb(Fl_Widget *, void *view);
void copy_cb(Fl_Widget *, void *view);
void paste_cb(Fl_Widget *, void *view);
void delete_cb(Fl_Widget *, void *);
void find_cb(Fl_Widget *, void *view);
void find2_cb(Fl_Widget *, void *view);
