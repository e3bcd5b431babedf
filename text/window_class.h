// The class every window of the program gives the window system (WM_CLASS),
// by which a desktop ties the windows to the program's desktop entry.
//
// The toolkit names a window's class after Fl_Window::xclass, but writes the
// class with its first letter capitalised ("ced", "Ced"); a desktop entry's
// StartupWMClass is compared with the class as it is. This puts the program's
// own name in both halves of WM_CLASS of every top-level window the toolkit
// maps: views, the Replace dialogs, the standard dialogs and the file chooser.
// Knows nothing of what the windows show.
#pragma once

// Makes name the class (both the instance name and the class) of every window
// shown from now on. Call once, before the first window is shown; later calls
// do nothing.
void window_class_install(const char *name);
