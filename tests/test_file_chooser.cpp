// The chooser's field read as a path: a name is taken in the folder shown, a
// path as it is, "~/" in the home folder, and only an existing folder (or a
// link to one) is a folder to open. The folder and name a chooser starts
// with, from the document's path.
#include "tests/support.h"

#include "app/file_chooser.h"

#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace {

class FileChooser : public ::testing::Test {
protected:
  void SetUp() override {
    char pattern[] = "/tmp/ced-chooser-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    char real[PATH_MAX];
    ASSERT_NE(realpath(pattern, real), nullptr);
    folder = real;
    ASSERT_EQ(mkdir((folder + "/sub").c_str(), 0700), 0);
    ASSERT_EQ(symlink("sub", (folder + "/link").c_str()), 0);
    FILE *f = fopen((folder + "/f.c").c_str(), "w");
    ASSERT_NE(f, nullptr);
    fclose(f);
    char cwd[PATH_MAX];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    current = cwd;
  }
  void TearDown() override {
    unlink((folder + "/f.c").c_str());
    unlink((folder + "/link").c_str());
    rmdir((folder + "/sub").c_str());
    rmdir(folder.c_str());
  }
  std::string folder;  // a fresh folder holding sub/, link -> sub and f.c
  std::string current; // the working folder
};

TEST_F(FileChooser, FieldNamesAPath) {
  const char *home = getenv("HOME");
  const std::string saved_home = home ? home : "";
  setenv("HOME", "/home/someone", 1);
  const struct {
    const char *description;
    std::string text;
    std::string path;
    bool is_folder;
  } cases[] = {
      // description                    text          path                     folder
      {"a new name, in the folder", "x.c", folder + "/x.c", false},
      {"a file that is there", "f.c", folder + "/f.c", false},
      {"an absolute path as it is", "/etc/none/y.c", "/etc/none/y.c", false},
      {"a folder's name", "sub", folder + "/sub", true},
      {"a folder's name and a slash", "sub/", folder + "/sub/", true},
      {"a link to a folder", "link", folder + "/link", true},
      {"a name in a folder below", "sub/z.c", folder + "/sub/z.c", false},
      {"a name in a folder that is not there", "none/z.c", folder + "/none/z.c", false},
      {"the folder above", "..", folder + "/..", true},
      {"the home folder", "~/w.c", "/home/someone/w.c", false},
      {"a tilde inside a name", "a~/w.c", folder + "/a~/w.c", false},
      {"an absolute folder", folder, folder, true},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.description);
    const ChooserTarget target = chooser_target(folder, c.text);
    EXPECT_EQ(target.path, c.path);
    EXPECT_EQ(target.folder, c.is_folder);
  }
  if (home)
    setenv("HOME", saved_home.c_str(), 1);
  else
    unsetenv("HOME");
}

TEST_F(FileChooser, StartsAtTheDocument) {
  const struct {
    const char *description;
    std::string start;
    std::string folder, field;
  } cases[] = {
      // description                      start                       folder       field
      {"untitled: the working folder", "", current, ""},
      {"a file: its folder and name", folder + "/f.c", folder, "f.c"},
      {"a new file: likewise", folder + "/sub/new.c", folder + "/sub", "new.c"},
      {"a link followed to its folder", folder + "/link/new.c", folder + "/sub", "new.c"},
      {"a folder gone: the working one", folder + "/gone/x.c", current, "x.c"},
      {"a folder: itself, no name", folder + "/sub", folder + "/sub", ""},
      {"a bare name: the working folder", "rel.c", current, "rel.c"},
      {"a file at the root", "/x.c", "/", "x.c"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.description);
    std::string shown, field;
    chooser_start(c.start.c_str(), shown, field);
    EXPECT_EQ(shown, c.folder);
    EXPECT_EQ(field, c.field);
  }
}

} // namespace
