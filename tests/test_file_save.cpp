// Saving never damages the file on disk: every step of a save made to fail in
// turn, links and modes kept, folders and files that cannot be written, and a
// real full disk. After any failure the file is as it was, no fresh file is
// left beside it, and the document keeps its text, name and modified mark.
#include "tests/support.h"

#include "app/document.h"
#include "app/file_write.h"

#include <FL/Fl_Text_Buffer.H>
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <iostream>

namespace {

std::string write_error(const std::string &path, const std::string &reason) {
  return "Error writing to file '" + path + "':\n" + reason + ".";
}

// The names in folder, sorted, without "." and "..".
std::vector<std::string> entries(const std::string &folder) {
  std::vector<std::string> names;
  if (DIR *dir = opendir(folder.c_str())) {
    while (dirent *e = readdir(dir))
      if (strcmp(e->d_name, ".") && strcmp(e->d_name, "..")) names.push_back(e->d_name);
    closedir(dir);
  }
  std::sort(names.begin(), names.end());
  return names;
}

struct stat stat_of(const std::string &path) {
  struct stat st = {};
  stat(path.c_str(), &st);
  return st;
}

// Text of several write pieces, so that a save makes several writes; a large
// one also spans a few of the stretches after which the disk is asked to start
// writing.
constexpr size_t LARGE_TEXT = 9 << 20;
std::string long_text(const std::string &seed, size_t bytes = 3 * FILE_PIECE + 100) {
  std::string text;
  while (text.size() < bytes)
    text += seed + std::to_string(text.size()) + ";\n";
  return text;
}

std::string put(const std::string &path, const std::string &text) {
  FILE *f = fopen(path.c_str(), "wb");
  fwrite(text.data(), 1, text.size(), f);
  fclose(f);
  return path;
}
// The step of a save that fails, and the how-manieth of its kind.
SaveStep failing_step;
int failing_nth;
int failing_errno;
int seen;
int fail_chosen_step(SaveStep step) {
  if (step != failing_step) return 0;
  return ++seen == failing_nth ? failing_errno : 0;
}

class FileSaveTest : public EditorTest {
protected:
  void SetUp() override {
    EditorTest::SetUp();
    open_view();
    static int tests_run; // the tests of one process share its temporary folder
    folder = temp_path("f" + std::to_string(tests_run++));
    mkdir(folder.c_str(), 0755);
    old_text = long_text("int old_");
    new_text = long_text("long new_");
  }
  void TearDown() override {
    save_fault = nullptr;
    EditorTest::TearDown();
  }

  // Opens path as the document and edits it into new_text.
  void open_and_edit(const std::string &path) {
    load_file(path.c_str(), -1);
    ASSERT_EQ(filename, path);
    textbuf->text(new_text.c_str());
    ASSERT_EQ(changed, 1);
  }

  // The document after a failed save: its text, name and mark as they were.
  void expect_document_kept(const std::string &path) {
    EXPECT_EQ(document_text(), new_text);
    EXPECT_EQ(filename, path);
    EXPECT_EQ(changed, 1);
  }

  std::string folder;
  std::string old_text, new_text;
};

// --- Each step made to fail ---

struct StepCase {
  const char *description;
  bool hard_linked; // a second name for the file, so it is written in place
  SaveStep step;
  int nth;
  bool damaged;       // the target was being overwritten: the whole text is kept beside it
  bool large = false; // a text of LARGE_TEXT
};

const StepCase step_cases[] = {
    {"creating_the_fresh_file", false, SAVE_OPEN, 1, false},
    {"first_write", false, SAVE_WRITE, 1, false},
    {"a_later_write", false, SAVE_WRITE, 3, false},
    {"fsync", false, SAVE_FSYNC, 1, false},
    {"close", false, SAVE_CLOSE, 1, false},
    {"rename", false, SAVE_RENAME, 1, false},
    {"a_start_of_the_flush", false, SAVE_START_FLUSH, 2, false, true},
    {"linked_creating_the_fresh_file", true, SAVE_OPEN, 1, false},
    {"linked_write_of_the_fresh_file", true, SAVE_WRITE, 2, false},
    {"linked_fsync_of_the_fresh_file", true, SAVE_FSYNC, 1, false},
    {"linked_opening_the_target", true, SAVE_OPEN, 2, false},
    {"linked_write_in_place", true, SAVE_WRITE, 6, true},
    {"linked_truncate", true, SAVE_TRUNCATE, 1, true},
    {"linked_fsync_in_place", true, SAVE_FSYNC, 2, true},
    {"linked_close_in_place", true, SAVE_CLOSE, 2, true},
    {"linked_start_of_the_flush_in_place", true, SAVE_START_FLUSH, 3, true, true},
};

class SaveStepTest : public FileSaveTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(SaveStepTest, AFailedStepLeavesTheFileAndTheDocument) {
  const StepCase &c = GetParam();
  std::string path = folder + "/prog.c";
  std::string other = folder + "/other-name.c";
  put(path, old_text);
  if (c.hard_linked) {
    ASSERT_EQ(link(path.c_str(), other.c_str()), 0);
  }
  std::vector<std::string> names = entries(folder);
  ino_t inode = stat_of(path).st_ino;
  if (c.large) new_text = long_text("long new_", LARGE_TEXT);
  open_and_edit(path);

  failing_step = c.step;
  failing_nth = c.nth;
  failing_errno = EIO;
  seen = 0;
  save_fault = fail_chosen_step;
  save_file(path.c_str());
  ASSERT_EQ(seen, c.nth) << "the save never reached the step";
  expect_document_kept(path);
  ASSERT_EQ(script.alerts.size(), 1u);
  std::string kept;
  if (!c.damaged) {
    EXPECT_EQ(script.alerts[0], write_error(path, strerror(EIO)));
    EXPECT_TRUE(read_file(path) == old_text) << "the original changed";
    EXPECT_EQ(entries(folder), names) << "a fresh file was left behind";
  } else {
    std::vector<std::string> now = entries(folder);
    ASSERT_EQ(now.size(), names.size() + 1) << "the whole new text was not kept";
    for (const std::string &name : now)
      if (std::find(names.begin(), names.end(), name) == names.end()) kept = folder + "/" + name;
    EXPECT_EQ(script.alerts[0], write_error(path, std::string(strerror(EIO)) +
                                                      ". The whole new text is in '" + kept + "'"));
    EXPECT_TRUE(read_file(kept) == new_text);
  }
  EXPECT_EQ(stat_of(path).st_ino, inode);

  // The same save with nothing failing writes the file.
  save_fault = nullptr;
  script.alerts.clear();
  save_file(path.c_str());
  EXPECT_TRUE(script.alerts.empty());
  EXPECT_TRUE(read_file(path) == new_text);
  EXPECT_EQ(changed, 0);
  if (c.hard_linked) {
    EXPECT_TRUE(read_file(other) == new_text);
    EXPECT_EQ(stat_of(path).st_ino, inode);
  }

  // Opened again, the file names the copy a damaged save kept beside it.
  script.alerts.clear();
  load_file(path.c_str(), -1);
  EXPECT_TRUE(document_text() == new_text);
  if (c.damaged)
    EXPECT_EQ(script.alerts, std::vector<std::string>{"A save of '" + path +
                                                      "' did not finish.\nThe text it was "
                                                      "writing may be in '" +
                                                      kept + "'."});
  else
    EXPECT_EQ(script.alerts, std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Steps, SaveStepTest, ::testing::ValuesIn(step_cases),
                         [](const ::testing::TestParamInfo<StepCase> &info) {
                           return std::string(info.param.description);
                         });

// --- Links, modes and owners ---

struct LinkCase {
  const char *description;
  // Makes the file or link to save through in folder; returns the path to save.
  std::string (*make)(const std::string &folder, const std::string &old_text);
  const char *target; // the file that must receive the text, within folder
};

std::string plain(const std::string &folder, const std::string &text) {
  return put(folder + "/t.c", text);
}
std::string relative_link(const std::string &folder, const std::string &text) {
  put(folder + "/t.c", text);
  symlink("t.c", (folder + "/link.c").c_str());
  return folder + "/link.c";
}
std::string link_into_subfolder(const std::string &folder, const std::string &text) {
  mkdir((folder + "/sub").c_str(), 0755);
  put(folder + "/sub/t.c", text);
  symlink("sub/t.c", (folder + "/link.c").c_str());
  return folder + "/link.c";
}
std::string chain(const std::string &folder, const std::string &text) {
  mkdir((folder + "/sub").c_str(), 0755);
  put(folder + "/sub/t.c", text);
  symlink("t.c", (folder + "/sub/second").c_str());
  symlink((folder + "/sub/second").c_str(), (folder + "/first").c_str());
  return folder + "/first";
}
std::string dangling(const std::string &folder, const std::string &) {
  symlink("t.c", (folder + "/link.c").c_str());
  return folder + "/link.c";
}
std::string hard_link(const std::string &folder, const std::string &text) {
  put(folder + "/t.c", text);
  link((folder + "/t.c").c_str(), (folder + "/second.c").c_str());
  return folder + "/second.c";
}

const LinkCase link_cases[] = {
    {"plain_file", plain, "t.c"},
    {"relative_link", relative_link, "t.c"},
    {"link_into_a_subfolder", link_into_subfolder, "sub/t.c"},
    {"chain_of_links", chain, "sub/t.c"},
    {"dangling_link_creates_its_target", dangling, "t.c"},
    {"second_hard_link", hard_link, "t.c"},
};

// Every symbolic link in folder, by name, with what it holds.
std::vector<std::string> links_in(const std::string &folder) {
  std::vector<std::string> links;
  for (const std::string &name : entries(folder)) {
    char to[PATH_MAX] = {};
    if (readlink((folder + "/" + name).c_str(), to, sizeof to - 1) > 0)
      links.push_back(name + " -> " + to);
  }
  return links;
}

class SaveLinkTest : public FileSaveTest, public ::testing::WithParamInterface<LinkCase> {};

// The text goes to the file finally named; every link and name stays as it
// was, and so do the mode and the number of names of the file.
TEST_P(SaveLinkTest, SaveReachesTheTargetAndKeepsEveryName) {
  for (mode_t mode : {0600, 0755}) {
    SCOPED_TRACE(mode);
    std::string here = folder + "/mode" + std::to_string(mode);
    mkdir(here.c_str(), 0755);
    std::string path = GetParam().make(here, old_text);
    std::string target = here + "/" + GetParam().target;
    chmod(target.c_str(), mode);
    struct stat before;
    const bool existed = stat(target.c_str(), &before) == 0;
    std::vector<std::string> links = links_in(here);
    set_document(new_text);
    script.files = {path};
    saveas_cb();
    EXPECT_TRUE(script.alerts.empty()) << script.alerts[0];
    EXPECT_EQ(filename, path);
    EXPECT_EQ(changed, 0);
    EXPECT_TRUE(read_file(target) == new_text);
    EXPECT_EQ(links_in(here), links);
    struct stat after = stat_of(target);
    if (existed) {
      EXPECT_EQ(after.st_mode & 07777, mode);
      EXPECT_EQ(after.st_nlink, before.st_nlink);
      if (before.st_nlink > 1) {
        EXPECT_EQ(after.st_ino, before.st_ino);
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Links, SaveLinkTest, ::testing::ValuesIn(link_cases),
                         [](const ::testing::TestParamInfo<LinkCase> &info) {
                           return std::string(info.param.description);
                         });

// The file holds the text wherever the buffer's gap lies: at either end, in
// the middle of a piece of the writes, and next to where one piece ends.
TEST_F(FileSaveTest, TheFileHoldsTheTextWhereverTheGapLies) {
  const std::string path = folder + "/prog.c";
  put(path, old_text);
  open_and_edit(path);
  const int length = static_cast<int>(new_text.size());
  for (int at : {0, 1, FILE_PIECE / 2, FILE_PIECE - 1, FILE_PIECE, FILE_PIECE + 1, length}) {
    textbuf->insert(at, "x"); // the gap follows the byte inserted
    save_file(path.c_str());
    EXPECT_TRUE(read_file(path) == document_text()) << "the gap at " << at + 1;
  }
  EXPECT_TRUE(script.alerts.empty());
}

// A system that does not take the request to start on the written part early
// (the call missing, or refused for this file) is not asked again, and the
// save goes on as a whole.
TEST_F(FileSaveTest, AnEarlyFlushTheSystemDoesNotOfferIsLeftOut) {
  const std::string path = folder + "/prog.c";
  put(path, old_text);
  new_text = long_text("long new_", LARGE_TEXT);
  open_and_edit(path);
  for (int error : {ENOSYS, EINVAL, EOPNOTSUPP}) {
    failing_step = SAVE_START_FLUSH;
    failing_errno = error;
    save_fault = [](SaveStep step) { return step == failing_step ? (++seen, failing_errno) : 0; };
    seen = 0;
    textbuf->insert(0, "x");
    new_text.insert(0, "x");
    save_file(path.c_str());
    EXPECT_EQ(seen, 1) << strerror(error);
    EXPECT_TRUE(script.alerts.empty()) << strerror(error);
    EXPECT_EQ(changed, 0) << strerror(error);
    EXPECT_TRUE(read_file(path) == new_text) << strerror(error);
    EXPECT_EQ(entries(folder), std::vector<std::string>{"prog.c"}) << strerror(error);
  }
}

// Which files beside a file opened count as a copy left by a save of it cut
// short: only a regular file named as a save of that very name names them,
// the newest of several; the file is found through a link to it too.
TEST_F(FileSaveTest, OpeningNamesTheCopyALeftSaveLeftBesideTheFile) {
  const std::string path = folder + "/prog.c";
  put(path, old_text);
  struct Beside {
    const char *description;
    std::vector<std::string> names; // made beside prog.c, oldest first
    std::string named;              // the one the alert names; empty: no alert
    // Names from this one on belong to another user (-1: none), as one
    // planted in a shared folder; a name starting with '@' is made a link.
    int foreign_from;
  };
  const Beside cases[] = {
      {"none", {}, "", -1},
      {"one", {".prog.c.ced-Ab12Cd"}, ".prog.c.ced-Ab12Cd", -1},
      {"the newest of two", {".prog.c.ced-old111", ".prog.c.ced-new222"}, ".prog.c.ced-new222", -1},
      {"another file's", {".prog.h.ced-Ab12Cd", ".other.c.ced-Ab12Cd"}, "", -1},
      {"names that only look alike",
       {".prog.c.ced-Ab12C", ".prog.c.ced-Ab12Cde", "prog.c.ced-Ab12Cd"},
       "",
       -1},
      {"a link", {"@.prog.c.ced-Ab12Cd"}, "", -1},
      {"another user's", {".prog.c.ced-Ab12Cd"}, "", 0},
      {"the user's, before another user's newer one",
       {".prog.c.ced-old111", ".prog.c.ced-new222"},
       ".prog.c.ced-old111",
       1},
  };
  for (const Beside &c : cases) {
    SCOPED_TRACE(c.description);
    if (c.foreign_from >= 0 && geteuid() != 0) {
      std::cout << "skipped (only root can give a file to another user): " << c.description << "\n";
      continue;
    }
    for (const std::string &name : entries(folder))
      if (name != "prog.c") unlink((folder + "/" + name).c_str());
    struct timespec when = {1000000000, 0};
    for (size_t i = 0; i < c.names.size(); i++) {
      const std::string name = c.names[i][0] == '@' ? c.names[i].substr(1) : c.names[i];
      const std::string made = folder + "/" + name;
      if (c.names[i][0] == '@') {
        ASSERT_EQ(symlink("prog.c", made.c_str()), 0);
      } else {
        put(made, new_text);
      }
      if (c.foreign_from >= 0 && static_cast<int>(i) >= c.foreign_from) {
        ASSERT_EQ(lchown(made.c_str(), getuid() + 1, static_cast<gid_t>(-1)), 0);
      }
      struct timespec times[2] = {when, when};
      utimensat(AT_FDCWD, made.c_str(), times, AT_SYMLINK_NOFOLLOW);
      when.tv_sec += 10;
    }
    for (const std::string &opened : {path, folder + "/link.c"}) {
      if (opened != path) symlink("prog.c", opened.c_str());
      script.alerts.clear();
      load_file(opened.c_str(), -1);
      EXPECT_EQ(filename, opened);
      if (c.named.empty())
        EXPECT_EQ(script.alerts, std::vector<std::string>{});
      else
        EXPECT_EQ(script.alerts, std::vector<std::string>{"A save of '" + opened +
                                                          "' did not finish.\nThe text it was "
                                                          "writing may be in '" +
                                                          folder + "/" + c.named + "'."});
    }
  }
}

TEST_F(FileSaveTest, ANewFileGetsTheModeTheUmaskAllows) {
  mode_t mask = umask(022);
  std::string path = folder + "/new.c";
  set_document(new_text);
  save_file(path.c_str());
  umask(mask);
  EXPECT_TRUE(script.alerts.empty());
  EXPECT_EQ(stat_of(path).st_mode & 07777, 0644u);
  EXPECT_EQ(entries(folder), std::vector<std::string>{"new.c"});
}

TEST_F(FileSaveTest, ExtendedAttributesAreKept) {
  std::string path = put(folder + "/t.c", old_text);
  if (setxattr(path.c_str(), "user.ced-test", "kept", 4, 0) != 0)
    GTEST_SKIP() << "this file system keeps no user attributes: " << strerror(errno);
  open_and_edit(path);
  save_file(path.c_str());
  char value[16] = {};
  EXPECT_EQ(getxattr(path.c_str(), "user.ced-test", value, sizeof value), 4);
  EXPECT_STREQ(value, "kept");
}

TEST_F(FileSaveTest, AnotherUsersFileKeepsItsOwnerAndGroup) {
  if (geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
  std::string path = put(folder + "/t.c", old_text);
  ASSERT_EQ(chown(path.c_str(), 65534, 65534), 0);
  chmod(path.c_str(), 0640);
  open_and_edit(path);
  save_file(path.c_str());
  EXPECT_TRUE(script.alerts.empty());
  struct stat st = stat_of(path);
  EXPECT_EQ(st.st_uid, 65534u);
  EXPECT_EQ(st.st_gid, 65534u);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_TRUE(read_file(path) == new_text);
}

// --- Folders and files that cannot be written ---

// Runs body in a child process that is not root, since root writes anywhere;
// the child's exit status is the number of failed checks.
template <typename Body> void as_plain_user(Body body) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  auto attempt = [&] {
    const bool root = geteuid() == 0;
    if (root && seteuid(65534) != 0) exit(100);
    int failures = body();
    if (root && seteuid(0) != 0) exit(100);
    exit(failures);
  };
  EXPECT_EXIT(attempt(), ::testing::ExitedWithCode(0), "");
}

TEST_F(FileSaveTest, AWritableFileInAReadOnlyFolderIsWrittenInPlace) {
  std::string path = put(folder + "/t.c", old_text);
  chmod(temp_path("").c_str(), 0755);
  if (geteuid() == 0) {
    chown(folder.c_str(), 65534, 65534);
    chown(path.c_str(), 65534, 65534);
  }
  open_and_edit(path);
  ino_t inode = stat_of(path).st_ino;
  as_plain_user([&] {
    chmod(folder.c_str(), 0555);
    save_file(path.c_str());
    int failures = !script.alerts.empty() + (read_file(path) != new_text) + (changed != 0) +
                   (stat_of(path).st_ino != inode) + (entries(folder).size() != 1);
    chmod(folder.c_str(), 0755);
    return failures;
  });
}

TEST_F(FileSaveTest, AReadOnlyFileIsNotReplaced) {
  std::string path = put(folder + "/t.c", old_text);
  chmod(temp_path("").c_str(), 0755);
  chmod(path.c_str(), 0444);
  if (geteuid() == 0) {
    chown(folder.c_str(), 65534, 65534);
    chown(path.c_str(), 65534, 65534);
  }
  open_and_edit(path);
  as_plain_user([&] {
    save_file(path.c_str());
    return (script.alerts != std::vector<std::string>{write_error(path, strerror(EACCES))}) +
           (read_file(path) != old_text) + (changed != 1) + (entries(folder).size() != 1);
  });
}

TEST_F(FileSaveTest, AFileDeletedWhileOpenIsCreatedAgain) {
  std::string path = put(folder + "/t.c", old_text);
  open_and_edit(path);
  unlink(path.c_str());
  save_cb();
  EXPECT_TRUE(script.alerts.empty());
  EXPECT_TRUE(read_file(path) == new_text);
  EXPECT_EQ(changed, 0);
}

// --- A real full disk ---

// A 64 KiB file system holding a 41,280-byte file, as a small partition might.
class FullDiskTest : public FileSaveTest {
protected:
  void SetUp() override {
    FileSaveTest::SetUp();
    if (geteuid() != 0) GTEST_SKIP() << "mounting a small file system needs root";
    disk = folder + "/disk";
    mkdir(disk.c_str(), 0755);
    if (mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=64k") != 0)
      GTEST_SKIP() << "cannot mount a tmpfs here: " << strerror(errno);
    mounted = true;
    std::string line = "int counter_000 = 0; /* a counter */\n";
    while (big.size() < 41280)
      big += line;
    big.resize(41280);
    path = put(disk + "/big.c", big);
  }
  void TearDown() override {
    if (mounted) umount(disk.c_str());
    FileSaveTest::TearDown();
  }

  // Opens big.c, inserts bytes at its start and saves: the save must fail.
  void expect_failed_save(int bytes) {
    load_file(path.c_str(), -1);
    std::vector<std::string> names = entries(disk);
    textbuf->insert(0, std::string(bytes, 'x').c_str());
    save_cb();
    EXPECT_EQ(script.alerts, std::vector<std::string>{write_error(path, strerror(ENOSPC))});
    EXPECT_TRUE(read_file(path) == big) << "the original was damaged";
    EXPECT_EQ(entries(disk), names) << "a fresh file was left behind";
    EXPECT_EQ(document_text(), std::string(bytes, 'x') + big);
    EXPECT_EQ(filename, path);
    EXPECT_EQ(changed, 1);
  }

  std::string disk, path, big;
  bool mounted = false;
};

TEST_F(FullDiskTest, ASaveThatDoesNotFitLeavesTheOriginal) { expect_failed_save(21 * 1024); }

TEST_F(FullDiskTest, AHardLinkedFileThatDoesNotFitInPlaceLeavesTheOriginal) {
  ASSERT_EQ(link(path.c_str(), (disk + "/second.c").c_str()), 0);
  expect_failed_save(30 * 1024);
}

TEST_F(FullDiskTest, AHardLinkedFileThatFitsInPlaceButNotTwiceIsWritten) {
  ASSERT_EQ(link(path.c_str(), (disk + "/second.c").c_str()), 0);
  load_file(path.c_str(), -1);
  textbuf->insert(0, "// one more line\n");
  save_cb();
  EXPECT_TRUE(script.alerts.empty()) << script.alerts[0];
  EXPECT_TRUE(read_file(disk + "/second.c") == "// one more line\n" + big);
  EXPECT_EQ(entries(disk), (std::vector<std::string>{"big.c", "second.c"}));
}

} // namespace
