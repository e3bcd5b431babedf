#include "app/menu.h"

#include "app/document.h"
#include "app/edit_commands.h"
#include "app/replace.h"
#include "app/views.h"

// Each view's menu bar works on its own copy, made with the view as the user
// data of every command. Save File and Save File As name the two-argument
// forms of save_cb and saveas_cb.
const Fl_Menu_Item menuitems[MENU_RECORDS] = {
    // label, shortcut, callback, user data, flags, label type, font, size, colour
    {"&File", 0, nullptr, nullptr, FL_SUBMENU, 0, 0, 0, 0},
    {"&New File", 0, new_cb, nullptr, 0, 0, 0, 0, 0},
    {"&Open File...", FL_CTRL + 'o', open_cb, nullptr, 0, 0, 0, 0, 0},
    {"&Insert File...", FL_CTRL + 'i', insert_cb, nullptr, FL_MENU_DIVIDER, 0, 0, 0, 0},
    {"&Save File", FL_CTRL + 's', static_cast<Fl_Callback *>(save_cb), nullptr, 0, 0, 0, 0, 0},
    {"Save File &As...", FL_CTRL + FL_SHIFT + 's', static_cast<Fl_Callback *>(saveas_cb), nullptr,
     FL_MENU_DIVIDER, 0, 0, 0, 0},
    {"New &View", FL_ALT + 'v', view_cb, nullptr, 0, 0, 0, 0, 0},
    {"&Close View", FL_CTRL + 'w', close_cb, nullptr, FL_MENU_DIVIDER, 0, 0, 0, 0},
    {"E&xit", FL_CTRL + 'q', quit_cb, nullptr, 0, 0, 0, 0, 0},
    {nullptr, 0, nullptr, nullptr, 0, 0, 0, 0, 0},
    {"&Edit", 0, nullptr, nullptr, FL_SUBMENU, 0, 0, 0, 0},
    {"Cu&t", FL_CTRL + 'x', cut_cb, nullptr, 0, 0, 0, 0, 0},
    {"&Copy", FL_CTRL + 'c', copy_cb, nullptr, 0, 0, 0, 0, 0},
    {"&Paste", FL_CTRL + 'v', paste_cb, nullptr, 0, 0, 0, 0, 0},
    {"&Delete", 0, delete_cb, nullptr, 0, 0, 0, 0, 0},
    {nullptr, 0, nullptr, nullptr, 0, 0, 0, 0, 0},
    {"&Search", 0, nullptr, nullptr, FL_SUBMENU, 0, 0, 0, 0},
    {"&Find...", FL_CTRL + 'f', find_cb, nullptr, 0, 0, 0, 0, 0},
    {"F&ind Again", FL_CTRL + 'g', find2_cb, nullptr, 0, 0, 0, 0, 0},
    {"&Replace...", FL_CTRL + 'r', replace_cb, nullptr, 0, 0, 0, 0, 0},
    {"Re&place Again", FL_CTRL + 't', replace2_cb, nullptr, 0, 0, 0, 0, 0},
    {nullptr, 0, nullptr, nullptr, 0, 0, 0, 0, 0},
    {nullptr, 0, nullptr, nullptr, 0, 0, 0, 0, 0},
};
