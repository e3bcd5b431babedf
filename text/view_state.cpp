#include "text/view_state.h"

#include "text/font_measure.h"
#include "text/toolkit_members.h"

#include <FL/Fl_Text_Buffer.H>
#include <FL/fl_draw.H>

#include <algorithm>

bool layouts_wait_for_show;
bool editors_toolkit_only;

namespace {

// Every editor made and not yet deleted, newest first.
std::vector<ViewEditor *> editors;

} // namespace

ViewEditor::ViewEditor(int x, int y, int w, int h)
    : Fl_Text_Editor(x, y, w, h), layout_held(layouts_wait_for_show),
      toolkit_layout(editors_toolkit_only) {
  editors.insert(editors.begin(), this);
}

ViewEditor::~ViewEditor() {
  editors.erase(std::remove(editors.begin(), editors.end(), this), editors.end());
  // The toolkit's destructor would take its own callbacks off the buffer,
  // which never had them (view_editor_attach).
  this->*DisplayMembers::text_buffer = nullptr;
}

const ViewMetrics &view_metrics(ViewEditor *editor) {
  ViewMetrics &m = editor->metrics;
  // The style table is the program's own and never changes in place.
  const Fl_Text_Display::Style_Table_Entry *styles = editor->*DisplayMembers::style_table;
  int count = editor->*DisplayMembers::style_count;
  if (styles == m.styles && count == m.style_count && editor->textfont() == m.font &&
      editor->textsize() == m.size)
    return m;
  m.styles = styles;
  m.style_count = count;
  m.font = editor->textfont();
  m.size = editor->textsize();
  // The toolkit's own row height, as its layout works it out.
  m.row_height = fl_height(m.font, m.size);
  for (int i = 0; i < count; i++)
    m.row_height = std::max(m.row_height, fl_height(styles[i].font, styles[i].size));
  m.advance = uniform_advance(editor);
  return m;
}

const std::vector<ViewEditor *> &every_view_editor() { return editors; }

void each_view_editor(Fl_Text_Buffer *buffer, void (*f)(ViewEditor *editor)) {
  for (ViewEditor *editor : editors)
    if (editor->*DisplayMembers::text_buffer == buffer) f(editor);
}

std::vector<ViewEditor *> view_editors(Fl_Text_Buffer *buffer) {
  std::vector<ViewEditor *> shown;
  for (ViewEditor *editor : editors)
    if (editor->*DisplayMembers::text_buffer == buffer) shown.push_back(editor);
  return shown;
}
