// Inputs the fuzz targets (tests/fuzz) found to crash or to break the styles,
// kept so that the fault stays fixed.
#include "tests/support.h"

#include "app/document.h"
#include "app/editor_window.h"
#include "styling/style_buffer.h"

#include <FL/Fl_Text_Buffer.H>

namespace {

using FuzzRegressions = EditorTest;

// fuzz_style: with a view open, deleting the whole text left the style upkeep
// writing a letter over the terminating NUL of an empty copy and reading past it.
TEST_F(FuzzRegressions, DeletingTheWholeTextWithAViewOpen) {
  const char *texts[] = {"x", "int char", "/* open\n", "\"\n"};
  for (const char *text : texts) {
    SCOPED_TRACE(text);
    open_view();
    set_document(text);
    textbuf->remove(0, textbuf->length());
    EXPECT_EQ(style_text(), "");
    textbuf->insert(0, "int x; // c\n");
    EXPECT_EQ(style_text(), fresh_parse(document_text()));
    textbuf->text("");
    EXPECT_EQ(style_text(), "");
  }
}

} // namespace
