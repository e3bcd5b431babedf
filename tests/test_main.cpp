// Runs the in-process tests. Views are real toolkit windows, so a display is
// needed (scripts/test starts a private X server).
#include <FL/Fl.H>
#include <gtest/gtest.h>

int main(int argc, char **argv) {
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
