/*
 * Runs real editor views on the shared text buffer for the tests, with dialogs answered from a
 * script. SetUp builds the buffer if there is none yet, then resets the script, the dialog hooks
 * and the document. The scripted functions record what was asked and use up the queued answers;
 * TearDown closes the listed views and fails the test if answers are left over.
 */
#include "tests/support.h"

#include "app/text_changes.h"
#include "app/dialogs.h"
#include "app/document.h"
#include "app/editor_window.h"
#include "app/undo.h"
#include "app/views.h"
#include "styling/style_buffer.h"
#include "styling/style_parse.h"
#include "text/toolkit_members.h"

#include <FL/Fl.H>
#include <FL/Fl_Text_Buffer.H>
#include <FL/Fl_Text_Editor.H>
#include <FL/fl_draw.H>
#include <FL/x.H>
#include <string.h>
#include <ctype.h>
#include <fstream>
#include <ftw.h>
#include <sstream>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>

DialogScript script;

namespace {

std::vector<EditorWindow *> views;
std::string input_answer; // storage for the text an input dialog returns
std::string file_answer;  // storage for the path a chooser returns
std::string temp_dir;
pid_t temp_dir_owner; // the process that made temp_dir; a forked child leaves it alone

// Removes one entry of the temporary folder; nftw gives the deepest first.
int remove_entry(const char *path, const struct stat *, int, struct FTW *) {
  remove(path);
  return 0;
}

// Removes the temporary folder, with the files the tests left in it, when the
// process that made it ends.
struct TempDirCleanup {
  ~TempDirCleanup() {
    // FTW_PHYS keeps the walk from following symbolic links, so nothing outside the folder is
    // removed through a link that a test made.
    if (!temp_dir.empty() && getpid() == temp_dir_owner)
      nftw(temp_dir.c_str(), remove_entry, 16, FTW_DEPTH | FTW_PHYS);
  }
} temp_dir_cleanup;

int scripted_choice(const char *question, const char *, const char *, const char *) {
  script.questions.push_back(question);
  if (script.choices.empty()) {
    ADD_FAILURE() << "unexpected question: " << question;
    // ADD_FAILURE marks the test as failed without stopping it, so the code that asked still needs
    // an answer to go on with.
    return 0;
  }
  int answer = script.choices.front();
  script.choices.pop_front();
  return answer;
}

const char *scripted_input(const char *label, const char *) {
  script.input_labels.push_back(label);
  if (script.inputs.empty()) {
    ADD_FAILURE() << "unexpected input dialog: " << label;
    return nullptr;
  }
  std::optional<std::string> answer = script.inputs.front();
  script.inputs.pop_front();
  // A queued nullopt comes back as null, distinct from a queued empty string, which comes back as
  // a pointer to "".
  if (!answer) return nullptr;
  // The caller gets a bare pointer, so the text is copied into storage that outlives this call;
  // the next answered input dialog overwrites it.
  input_answer = *answer;
  return input_answer.c_str();
}

void scripted_alert(const char *text) { script.alerts.push_back(text); }
void scripted_message(const char *text) { script.messages.push_back(text); }

const char *scripted_file(const char *title, const char *, const char *start) {
  script.chooser_titles.push_back(title);
  script.chooser_starts.push_back(start ? start : "");
  if (script.files.empty()) {
    ADD_FAILURE() << "unexpected file chooser: " << title;
    return nullptr;
  }
  std::optional<std::string> answer = script.files.front();
  script.files.pop_front();
  if (!answer) return nullptr;
  file_answer = *answer;
  return file_answer.c_str();
}

void transcoding_warning(Fl_Text_Buffer *) { script.alerts.push_back("transcoded"); }

} // namespace

void set_document(const std::string &text) {
  UndoStep forget(UndoStep::new_history);
  loading = 1; // keeps changed_cb from marking the document
  textbuf->select(0, textbuf->length());
  textbuf->remove_selection();
  textbuf->insert(0, text.c_str());
  loading = 0;
  style_init(textbuf);
  filename[0] = '\0';
  changed = 0;
  // Callbacks run by the edits above saw loading set and the earlier filename; this round shows
  // them the cleared name and flag.
  textbuf->call_modify_callbacks();
}

std::string document_text() {
  char *t = textbuf->text();
  std::string s(t);
  free(t);
  return s;
}

std::string style_text() {
  char *t = stylebuf->text();
  std::string s(t);
  free(t);
  return s;
}

std::string fresh_parse(const std::string &text) {
  // One letter more than the text, so that style[0] can carry in 'A' even for an empty text; the
  // extra letter is cut off again below.
  std::string style(text.size() + 1, 'A');
  style_parse(text.c_str(), &style[0], static_cast<int>(text.size()));
  style.resize(text.size());
  return style;
}

Selection selection() {
  Selection s{0, 0, 0};
  s.selected = textbuf->selection_position(&s.start, &s.end);
  return s;
}

std::ostream &operator<<(std::ostream &out, const Selection &s) {
  if (!s.selected) return out << "nothing selected";
  return out << "selected " << s.start << ".." << s.end;
}

// Turns "a b-c" into "a_b_c", as GoogleTest allows no blanks or punctuation in names. Descriptions
// that differ only in such characters end up with the same name.
std::string case_name(const std::string &description) {
  std::string name = description;
  for (char &c : name)
    if (!isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
}

EditorWindow *open_view() {
  EditorWindow *view = new_view();
  views.push_back(view);
  return view;
}

EditorWindow *shown_view_on(const std::string &text, int pos) {
  set_document(text);
  EditorWindow *view = open_view();
  view->show();
  Fl::check();
  view->text_editor->insert_position(pos);
  return view;
}

void close_view(EditorWindow *view) {
  // On failure ASSERT_GT returns from this function at once, so the view stays open and listed.
  ASSERT_GT(num_windows, 1) << "closing the last view would end the process";
  close_cb(nullptr, view);
  views.erase(std::remove(views.begin(), views.end(), view), views.end());
  // FLTK puts off deleting widgets until its event loop runs; this call does it now, without one.
  Fl::do_widget_deletion();
}

std::vector<EditorWindow *> &open_views() { return views; }

void forget_damage() {
  for (EditorWindow *view : views) {
    Fl_Text_Display *display = view->text_editor;
    display->*DisplayMembers::damage_start = display->*DisplayMembers::damage_end = -1;
  }
}

// The recorded damage must cover the whole range: damage 10..50 covers 20..30 but not 40..60.
bool redrawn(EditorWindow *view, int start, int end) {
  Fl_Text_Display *display = view->text_editor;
  return display->*DisplayMembers::damage_start != -1 &&
         display->*DisplayMembers::damage_start <= start &&
         display->*DisplayMembers::damage_end >= end;
}

// Draws the editor into an offscreen pixmap, so other windows on the screen cannot show up in the
// result. The view must have been shown, since make_current needs its X window. Each pixel takes
// three bytes: a 10 by 4 area gives 120.
std::vector<unsigned char> drawn_pixels(EditorWindow *view, int x, int y, int w, int h) {
  Fl_Text_Editor *editor = view->text_editor;
  view->make_current();
  Fl_Offscreen pixmap = fl_create_offscreen(view->w(), view->h());
  fl_begin_offscreen(pixmap);
  editor->damage(FL_DAMAGE_ALL);
  (editor->*DisplayMembers::draw_damaged)();
  std::vector<unsigned char> pixels(3 * w * h);
  fl_read_image(pixels.data(), x, y, w, h);
  fl_end_offscreen();
  fl_delete_offscreen(pixmap);
  return pixels;
}

std::string temp_path(const std::string &name) {
  if (temp_dir.empty()) {
    char pattern[] = "/tmp/ced-test-XXXXXX";
    // mkdtemp writes the final name over the X's, hence the writable array.
    temp_dir = mkdtemp(pattern);
    temp_dir_owner = getpid();
  }
  return temp_dir + "/" + name;
}

std::string write_temp_file(const std::string &name, const std::string &bytes) {
  std::string path = temp_path(name);
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before the path is handed out.
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

std::string read_file(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void EditorTest::SetUp() {
  if (!textbuf) {
    textbuf = new Fl_Text_Buffer;
    undo_init();
    text_changes_start();
    style_init(textbuf);
  }
  textbuf->transcoding_warning_action = transcoding_warning;
  script = DialogScript();
  dialog_hooks = {scripted_choice, scripted_input, scripted_alert, scripted_message, scripted_file};
  textbuf->unselect();
  set_document("");
}

void EditorTest::TearDown() {
  // Close every view, the last one too, without the question or the end of the process.
  while (!views.empty()) {
    // Taken off the list before it is closed, so the list never holds a pointer to a closed view.
    EditorWindow *view = views.back();
    views.pop_back();
    view_close(view);
  }
  Fl::do_widget_deletion();
  EXPECT_EQ(num_windows, 0);
  EXPECT_TRUE(script.choices.empty()) << "unused answers to questions";
  EXPECT_TRUE(script.inputs.empty()) << "unused answers to input dialogs";
  EXPECT_TRUE(script.files.empty()) << "unused answers to the file chooser";
  dialog_hooks = DialogHooks();
}

void press(EditorWindow *view, int keysym, const char *text, int state) {
  Fl::focus(view->text_editor);
  Fl::e_keysym = keysym;
  Fl::e_state = state;
  Fl::e_text = const_cast<char *>(text);
  Fl::e_length = static_cast<int>(strlen(text));
  Fl::handle(FL_KEYBOARD, view);
  // The event state is global to FLTK; left set, a modifier would leak into later events.
  Fl::e_state = 0;
}

void type_keys(EditorWindow *view, const std::string &text, void (*after_each)()) {
  for (char c : text) {
    if (c == '\n') {
      press(view, FL_Enter, "\r");
    } else {
      char key[2] = {c, '\0'};
      // Without the cast, a byte above 127 would give a negative keysym where char is signed: 0xC3
      // would be -61, not 195.
      press(view, static_cast<unsigned char>(c), key);
    }
    if (after_each) after_each();
  }
}
