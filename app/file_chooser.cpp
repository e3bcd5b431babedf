#include "app/file_chooser.h"

#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Hold_Browser.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Output.H>
#include <FL/Fl_Return_Button.H>
#include <FL/filename.H>
#include <dirent.h>
#include <limits.h>
#include <stdlib.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

namespace {

// One chooser while it is shown: its widgets and what it shows.
struct Chooser {
  Fl_Double_Window *window = nullptr;
  Fl_Output *folder_output = nullptr; // the folder shown, as an absolute path
  Fl_Hold_Browser *list = nullptr;    // its entries: "../", folders, then files
  Fl_Input *field = nullptr;          // "Filename:"
  std::string folder;                 // the folder shown
  std::string pattern;                // the files listed match it
  bool chosen = false;                // set when answer holds the path chosen
  std::string answer;
};

bool is_folder(const std::string &path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The folder's absolute path with links resolved, or empty when there is none.
std::string real_folder(const std::string &path) {
  char *real = realpath(path.c_str(), nullptr);
  if (!real) return std::string();
  std::string out = real;
  free(real);
  return is_folder(out) ? out : std::string();
}

std::string current_folder() {
  char buffer[PATH_MAX];
  return getcwd(buffer, sizeof buffer) ? std::string(buffer) : std::string("/");
}

std::string in_folder(const std::string &folder, const std::string &name) {
  return folder + (folder.empty() || folder.back() != '/' ? "/" : "") + name;
}

// Entry order: "../" first, folders, then files, each without regard to case.
bool entry_before(const std::string &a, const std::string &b) {
  const bool a_parent = a == "../", b_parent = b == "../";
  if (a_parent != b_parent) return a_parent;
  const bool a_folder = a.back() == '/', b_folder = b.back() == '/';
  if (a_folder != b_folder) return a_folder;
  const int order = strcasecmp(a.c_str(), b.c_str());
  return order != 0 ? order < 0 : a < b;
}

// Lists folder in the chooser, which shows it from now on.
void show_folder(Chooser &c, const std::string &folder) {
  c.folder = folder;
  c.folder_output->value(folder.c_str());
  // Nothing selected there, and the end of a long path in view.
  c.folder_output->position(c.folder_output->size());
  std::vector<std::string> entries;
  if (folder != "/") entries.push_back("../");
  if (DIR *dir = opendir(folder.c_str())) {
    while (const dirent *entry = readdir(dir)) {
      const std::string name = entry->d_name;
      if (name == "." || name == "..") continue;
      if (is_folder(in_folder(folder, name)))
        entries.push_back(name + "/");
      else if (fl_filename_match(name.c_str(), c.pattern.c_str()))
        entries.push_back(name);
    }
    closedir(dir);
  }
  std::sort(entries.begin(), entries.end(), entry_before);
  c.list->clear();
  for (const std::string &entry : entries)
    c.list->add(entry.c_str());
}

void finish(Chooser &c, const std::string &path) {
  c.answer = path;
  c.chosen = true;
  c.window->hide();
}

// Takes text as typed in the field: opens the folder it names, or chooses it.
void take(Chooser &c, const std::string &text) {
  if (text.empty()) return;
  const ChooserTarget target = chooser_target(c.folder, text);
  const std::string folder = target.folder ? real_folder(target.path) : std::string();
  if (folder.empty()) {
    finish(c, target.path);
    return;
  }
  show_folder(c, folder);
  c.field->value("");
  c.field->take_focus();
}

void ok_cb(Fl_Widget *, void *data) {
  Chooser &c = *static_cast<Chooser *>(data);
  take(c, c.field->value());
}

void cancel_cb(Fl_Widget *, void *data) { static_cast<Chooser *>(data)->window->hide(); }

// A click puts the entry's name in the field; a double click takes it.
void list_cb(Fl_Widget *, void *data) {
  Chooser &c = *static_cast<Chooser *>(data);
  const int line = c.list->value();
  if (line <= 0) return;
  const std::string entry = c.list->text(line);
  if (Fl::event_clicks() > 0 && Fl::event() == FL_RELEASE) {
    Fl::event_clicks(0);
    take(c, entry);
    return;
  }
  c.field->value(entry.c_str());
}

// Builds the chooser's window, hidden.
void build(Chooser &c, const char *title) {
  c.window = new Fl_Double_Window(480, 355, title);
  c.folder_output = new Fl_Output(70, 10, 400, 25, "Folder:");
  c.list = new Fl_Hold_Browser(10, 45, 460, 230);
  // Names are shown as they are: no '@' formatting, no columns.
  c.list->format_char(0);
  c.list->column_char(0);
  c.list->when(FL_WHEN_RELEASE_ALWAYS);
  c.list->callback(list_cb, &c);
  c.field = new Fl_Input(80, 285, 390, 25, "Filename:");
  Fl_Return_Button *ok = new Fl_Return_Button(300, 320, 80, 25, "OK");
  ok->callback(ok_cb, &c);
  Fl_Button *cancel = new Fl_Button(390, 320, 80, 25, "Cancel");
  cancel->callback(cancel_cb, &c);
  c.window->end();
  c.window->resizable(c.list);
  c.window->callback(cancel_cb, &c);
  c.window->set_modal();
}

} // namespace

ChooserTarget chooser_target(const std::string &folder, const std::string &text) {
  ChooserTarget target;
  const char *home = getenv("HOME");
  if (text[0] == '/')
    target.path = text;
  else if ((text == "~" || text.compare(0, 2, "~/") == 0) && home && *home)
    target.path = home + text.substr(1);
  else
    target.path = in_folder(folder, text);
  target.folder = is_folder(target.path);
  return target;
}

void chooser_start(const char *start, std::string &folder, std::string &field) {
  folder = current_folder();
  field.clear();
  if (!start || !*start) return;
  const std::string path = start;
  if (is_folder(path)) {
    const std::string real = real_folder(path);
    if (!real.empty()) folder = real;
    return;
  }
  const size_t slash = path.rfind('/');
  field = slash == std::string::npos ? path : path.substr(slash + 1);
  if (slash == std::string::npos) return;
  const std::string real = real_folder(slash == 0 ? "/" : path.substr(0, slash));
  if (!real.empty()) folder = real;
}

const char *file_chooser_run(const char *title, const char *pattern, const char *start) {
  static std::string answer;
  Chooser c;
  c.pattern = pattern;
  build(c, title);
  std::string folder, field;
  chooser_start(start, folder, field);
  show_folder(c, folder);
  c.field->value(field.c_str());
  // The name selected, so that typing replaces it.
  c.field->position(c.field->size(), 0);
  c.window->show();
  c.field->take_focus();
  while (c.window->shown())
    Fl::wait();
  delete c.window;
  if (!c.chosen) return nullptr;
  answer = c.answer;
  return answer.c_str();
}
