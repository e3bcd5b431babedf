// Runs the in-process tests. Views are real toolkit windows, so a display is
// needed (scripts/test starts a private X server). The toolkit's options are
// fixed as the editor fixes them, so that a test run writes no settings files.
#include "text/toolkit_options.h"

#include <FL/Fl.H>
#include <dlfcn.h>
#include <gtest/gtest.h>

namespace {

// With tests/draw_watch preloaded, which counts the text drawn, a test that
// draws fails: that run holds the tests the per-font stage leaves out, and a
// test that draws belongs in that stage.
class NoTextDrawn : public ::testing::EmptyTestEventListener {
public:
  explicit NoTextDrawn(long *draws) : draws(draws) {}
  void OnTestStart(const ::testing::TestInfo &) override { *draws = 0; }
  void OnTestEnd(const ::testing::TestInfo &test) override {
    if (*draws)
      ADD_FAILURE() << test.test_suite_name() << "." << test.name()
                    << " draws text but is not run under each font family: add it to "
                       "font_tests in tests/CMakeLists.txt";
  }

private:
  long *draws;
};

} // namespace

int main(int argc, char **argv) {
  ::testing::InitGoogleTest(&argc, argv);
  toolkit_options_fix();
  if (void *draws = dlsym(RTLD_DEFAULT, "ced_text_draws"))
    ::testing::UnitTest::GetInstance()->listeners().Append(
        new NoTextDrawn(static_cast<long *>(draws)));
  return RUN_ALL_TESTS();
}
