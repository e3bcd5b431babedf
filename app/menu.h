// The menu of every view: one static table, copied into each view's menu bar
// with that view as the user data of every command.
#pragma once

#include <FL/Fl_Menu_Item.H>

constexpr int MENU_RECORDS = 23;
extern const Fl_Menu_Item menuitems[MENU_RECORDS];
