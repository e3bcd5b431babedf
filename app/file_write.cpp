#include "app/file_write.h"

#include "app/document.h"
#include "text/buffer_access.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <sys/statvfs.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

int (*save_fault)(SaveStep step);

namespace {

// Links followed before the path counts as a loop, as the system counts them.
constexpr int MAX_LINKS = 40;
// The most of the target's name that goes into the fresh file's name, which
// must stay within the system's limit on one name.
constexpr size_t NAME_PART = 200;
// How much of the text is written between two requests that the disk start
// on what was written so far.
constexpr size_t FLUSH_AHEAD = 4 << 20;

// True, with errno set, when the test's seam fails this step.
bool faulted(SaveStep step) {
  if (!save_fault) return false;
  int error = save_fault(step);
  if (error == 0) return false;
  errno = error;
  return true;
}

// The folder holding path, and the name within it.
std::string folder_of(const std::string &path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string name_of(const std::string &path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Follows symbolic links from path to the name that is no link (or names
// nothing yet); returns 0 with it in *target, or -1 with errno set.
int resolve_links(const char *path, std::string *target) {
  std::string current = path;
  for (int links = 0;; links++) {
    struct stat st;
    if (lstat(current.c_str(), &st) != 0) {
      if (errno != ENOENT) return -1;
      break;
    }
    if (!S_ISLNK(st.st_mode)) break;
    if (links == MAX_LINKS) {
      errno = ELOOP;
      return -1;
    }
    char link[PATH_MAX];
    ssize_t n = readlink(current.c_str(), link, sizeof link);
    if (n < 0) return -1;
    if (n == sizeof link) {
      errno = ENAMETOOLONG;
      return -1;
    }
    std::string next(link, n);
    current = next[0] == '/' ? next : folder_of(current) + "/" + next;
  }
  *target = current;
  return 0;
}

// Closes fd and removes the fresh file, keeping errno as it was.
void discard(int fd, const std::string &fresh) {
  int saved_errno = errno;
  if (fd >= 0) close(fd);
  unlink(fresh.c_str());
  errno = saved_errno;
}

// The length of the whole text.
size_t text_length(const BufferPieces &text) {
  return static_cast<size_t>(text.first_length) + static_cast<size_t>(text.second_length);
}

// Asks the system to start writing [from, from + length) of fd to disk now,
// without waiting, as the seam allows; returns 0, or -1 with errno set.
int start_flush(int fd, size_t from, size_t length) {
  if (faulted(SAVE_START_FLUSH)) return -1;
  return sync_file_range(fd, static_cast<off_t>(from), static_cast<off_t>(length),
                         SYNC_FILE_RANGE_WRITE);
}

// Whether a failed start_flush only says that this system or file does not
// take the request: nothing is lost, the flush at the end does it all.
bool flush_unsupported(int error) {
  return error == ENOSYS || error == EINVAL || error == ESPIPE || error == EOPNOTSUPP;
}

// Writes both runs of the text to fd from its start; returns 0, or -1 with
// errno set. Every write but the last ends at a multiple of FILE_PIECE in the
// file, the piece across the gap taken from both runs in one writev: writes
// that start inside a page of the file cost the system much more. Into a
// regular file, every FLUSH_AHEAD bytes written are handed to the disk at
// once, so that the disk writes while the rest is written and the fsync after
// waits for the last few only.
int write_pieces(int fd, const BufferPieces &text, bool regular) {
  const size_t length = text_length(text);
  const size_t first = static_cast<size_t>(text.first_length);
  size_t done = 0, flushed = 0;
  bool flush_ahead = regular;
  while (done < length) {
    const size_t end = std::min(length, (done / FILE_PIECE + 1) * FILE_PIECE);
    struct iovec parts[2];
    int count = 0;
    if (done < first)
      parts[count++] = {const_cast<char *>(text.first + done), std::min(end, first) - done};
    if (end > first) {
      const size_t from = std::max(done, first);
      parts[count++] = {const_cast<char *>(text.second + (from - first)), end - from};
    }
    if (faulted(SAVE_WRITE)) return -1;
    ssize_t written = writev(fd, parts, count);
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return -1;
    done += static_cast<size_t>(written);
    if (flush_ahead && done - flushed >= FLUSH_AHEAD) {
      if (start_flush(fd, flushed, done - flushed) != 0) {
        if (!flush_unsupported(errno)) return -1;
        flush_ahead = false;
      }
      flushed = done;
    }
  }
  return 0;
}

// Flushes fd to disk, as the seam allows.
int checked_fsync(int fd) { return faulted(SAVE_FSYNC) ? -1 : fsync(fd); }

// Closes fd, reporting what the close reports: a delayed write error shows here.
int checked_close(int fd) {
  if (faulted(SAVE_CLOSE)) {
    int saved_errno = errno;
    close(fd);
    errno = saved_errno;
    return -1;
  }
  return close(fd);
}

// The name of a fresh file beside target up to its random letters, and how
// many of them follow.
std::string fresh_prefix(const std::string &target) {
  return "." + name_of(target).substr(0, NAME_PART) + ".ced-";
}
constexpr size_t FRESH_LETTERS = 6; // mkostemp's XXXXXX

// Creates a fresh file beside target that only this user can read, with its
// name in *fresh; returns its descriptor, or -1 with errno set.
int create_fresh(const std::string &target, std::string *fresh) {
  if (faulted(SAVE_OPEN)) return -1;
  std::string pattern = folder_of(target) + "/" + fresh_prefix(target) + "XXXXXX";
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  int fd = mkostemp(buffer.data(), O_CLOEXEC);
  if (fd >= 0) *fresh = buffer.data();
  return fd;
}

// Copies the extended attributes of original onto fd, as far as the system
// lets this process set them; one that cannot be set is left out.
void copy_attributes(const std::string &original, int fd) {
  ssize_t size = listxattr(original.c_str(), nullptr, 0);
  if (size <= 0) return;
  std::vector<char> names(size);
  size = listxattr(original.c_str(), names.data(), names.size());
  std::vector<char> value;
  for (ssize_t at = 0; at < size; at += strlen(&names[at]) + 1) {
    const char *name = &names[at];
    ssize_t length = getxattr(original.c_str(), name, nullptr, 0);
    if (length < 0) continue;
    value.resize(length + 1);
    length = getxattr(original.c_str(), name, value.data(), value.size());
    if (length >= 0) fsetxattr(fd, name, value.data(), length, 0);
  }
}

// The mode a file created by open with 0666 would get.
mode_t new_file_mode() {
  mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

// Whether the file system holding path has room for the file st describes
// to grow to length bytes.
bool room_to_grow(const std::string &path, const struct stat &st, size_t length) {
  struct statvfs fs;
  if (statvfs(path.c_str(), &fs) != 0) return true; // nothing known: the writes will tell
  unsigned long long held = static_cast<unsigned long long>(st.st_blocks) * 512;
  unsigned long long block = fs.f_frsize ? fs.f_frsize : 512;
  unsigned long long needed = (length + block - 1) / block * block;
  if (needed <= held) return true;
  unsigned long long free_blocks = geteuid() == 0 ? fs.f_bfree : fs.f_bavail;
  return needed - held <= free_blocks * block;
}

// Overwrites target from its start and cuts it to the text's length at the
// end, keeping its inode; a file that is not a regular one (a device, a FIFO)
// is only written. Returns 0, or -1 with errno set and *touched telling
// whether any byte of the target may have changed.
int overwrite(const std::string &target, const BufferPieces &text, bool regular, bool *touched) {
  *touched = false;
  // Without O_NONBLOCK a FIFO that nobody reads would hang the editor in open;
  // the writes then block as usual.
  int fd =
      faulted(SAVE_OPEN) ? -1 : open(target.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return -1;
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  *touched = true;
  int failed = write_pieces(fd, text, regular);
  if (!failed && regular) {
    failed = faulted(SAVE_TRUNCATE) ? -1 : ftruncate(fd, static_cast<off_t>(text_length(text)));
    if (!failed) failed = checked_fsync(fd);
  }
  if (failed) {
    int saved_errno = errno;
    close(fd);
    errno = saved_errno;
    return -1;
  }
  return checked_close(fd);
}

// Flushes the folder's entry for a renamed file to disk. The file is already
// in place by then, so a folder that cannot be flushed fails nothing.
void sync_folder(const std::string &folder) {
  int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

// Writes the text in place when no fresh file can be made beside target:
// only once the file system has room for all of it.
int overwrite_if_room(const std::string &target, const struct stat &st, const BufferPieces &text) {
  if (!room_to_grow(target, st, text_length(text))) {
    errno = ENOSPC;
    return -1;
  }
  bool touched;
  return overwrite(target, text, true, &touched);
}

// Writes text to path as write_text does; returns 0, or -1 with errno set and,
// after an overwrite in place that failed midway, *kept naming the file that
// holds the whole new text.
int save_text(const char *path, const BufferPieces &text, std::string *kept) {
  std::string target;
  if (resolve_links(path, &target) != 0) return -1;
  struct stat st;
  const bool exists = stat(target.c_str(), &st) == 0;
  if (!exists && errno != ENOENT) return -1;
  if (exists && S_ISDIR(st.st_mode)) {
    errno = EISDIR;
    return -1;
  }
  bool touched;
  if (exists && !S_ISREG(st.st_mode)) return overwrite(target, text, false, &touched);
  // A file this user may not write is not replaced behind its back either.
  if (exists && access(target.c_str(), W_OK) != 0) return -1;

  std::string fresh;
  int fd = create_fresh(target, &fresh);
  if (fd < 0) {
    const bool folder_shut = errno == EACCES || errno == EPERM || errno == EROFS;
    if (!exists || !folder_shut) return -1;
    return overwrite_if_room(target, st, text);
  }
  bool keeps_owner = true;
  if (write_pieces(fd, text, true) != 0) {
    discard(fd, fresh);
    // A file with other names is written in place anyway: the fresh file
    // could only show that the text fits, and the free space can tell that.
    const bool full = errno == ENOSPC || errno == EDQUOT;
    if (full && exists && st.st_nlink > 1) return overwrite_if_room(target, st, text);
    return -1;
  }
  if (exists) {
    struct stat made;
    if (fstat(fd, &made) == 0 && (made.st_uid != st.st_uid || made.st_gid != st.st_gid))
      keeps_owner = fchown(fd, st.st_uid, st.st_gid) == 0;
    fchmod(fd, st.st_mode & 07777);
    copy_attributes(target, fd);
  } else {
    fchmod(fd, new_file_mode());
  }
  if (checked_fsync(fd) != 0) {
    discard(fd, fresh);
    return -1;
  }
  if (checked_close(fd) != 0) {
    discard(-1, fresh);
    return -1;
  }

  if (!exists || (st.st_nlink == 1 && keeps_owner)) {
    if (faulted(SAVE_RENAME) || rename(fresh.c_str(), target.c_str()) != 0) {
      discard(-1, fresh);
      return -1;
    }
    sync_folder(folder_of(target));
    return 0;
  }

  // In place, with the whole new text already safe in the fresh file. When
  // both cannot fit at once, the fresh file gives way, having shown that the
  // text fits.
  if (!room_to_grow(target, st, text_length(text))) {
    discard(-1, fresh);
    fresh.clear();
    if (!room_to_grow(target, st, text_length(text))) {
      errno = ENOSPC;
      return -1;
    }
  }
  if (overwrite(target, text, true, &touched) != 0) {
    if (touched)
      *kept = fresh;
    else if (!fresh.empty())
      discard(-1, fresh);
    return -1;
  }
  if (!fresh.empty()) unlink(fresh.c_str());
  return 0;
}

} // namespace

const char *write_text(const Fl_Text_Buffer *text, const char *path) {
  static std::string reason;
  if (strlen(path) >= FILENAME_SIZE) return strerror(ENAMETOOLONG);
  std::string kept;
  if (save_text(path, buffer_pieces(text), &kept) == 0) return nullptr;
  reason = strerror(errno);
  if (!kept.empty()) reason += ". The whole new text is in '" + kept + "'";
  return reason.c_str();
}

std::string leftover_copy(const char *path) {
  std::string target;
  if (resolve_links(path, &target) != 0) return std::string();
  const std::string folder = folder_of(target);
  const std::string prefix = fresh_prefix(target);
  DIR *dir = opendir(folder.c_str());
  if (!dir) return std::string();
  std::string newest;
  struct timespec newest_time = {0, 0};
  while (struct dirent *entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name.size() != prefix.size() + FRESH_LETTERS || name.compare(0, prefix.size(), prefix))
      continue;
    const std::string copy = folder + "/" + name;
    struct stat st;
    // Only the user's own: a file planted by another in a shared folder is
    // no text of theirs, nor is a link to anywhere.
    if (lstat(copy.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != getuid()) continue;
    const struct timespec &t = st.st_mtim;
    if (newest.empty() || t.tv_sec > newest_time.tv_sec ||
        (t.tv_sec == newest_time.tv_sec && t.tv_nsec > newest_time.tv_nsec)) {
      newest = copy;
      newest_time = t;
    }
  }
  closedir(dir);
  return newest;
}
