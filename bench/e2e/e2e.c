/*
 * Times the real programs the way a user waits for them: from the user's
 * action (a launch, a key, a click) to what the user sees (the window's
 * pixels painted and settled, a message dialog up, the file on disk). One
 * process does all the measuring: keys and clicks go through XTEST, pixels
 * are polled into shared memory (XShmGetImage; XGetImage where the server has
 * no MIT-SHM, at a coarser grain), so no helper process is started inside a timed
 * span. ced, its baselines and its peers are measured in the same run,
 * interleaved within every repetition, each pinned to the same cores.
 *
 *   bench_e2e --ced PATH --widget PATH --inputs DIR --work DIR [--reps N] [--cut S]
 *       [--cores LIST] [--only WORD] [--out FILE]
 *
 * Every sample is one line of FILE: figure, subject, repetition, kind
 * ("time" in seconds, "mem" in MiB of peak resident memory, "cut" when the
 * subject had not finished after the cut, in seconds, or "fail"), value.
 * scripts/bench turns them into the table of docs/performance.md.
 *
 * What "drawn" means here: the window's pixels are not all one colour and
 * have stayed the same for a quiet spell while the program used no more than
 * one clock tick of processor time; the time reported is that of the first
 * grab that showed the final picture. For vim, which runs in a pseudo-terminal
 * with nobody painting it, the same holds for its output: the time is that of
 * the last byte it wrote before falling quiet (the terminal's own painting is
 * not counted).
 */
#define _GNU_SOURCE
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

/* Settings, from the command line. */
static const char *ced_path;    /* the editor measured */
static const char *widget_path; /* the one-widget window of the toolkit */
static const char *inputs;      /* the folder make_inputs wrote */
static const char *work;        /* a scratch folder on the disk */
static int reps = 3;            /* repetitions of every figure */
static double cut = 20;         /* seconds a subject may take for one job */
static cpu_set_t cores;         /* where every measured program runs */
static const char *only;        /* when set, only figures whose name holds it */
static FILE *out;               /* the samples */

/* The X connection. */
static Display *dpy;
static Window root;
static Atom atom_pid, atom_name, atom_utf8;
static int x_failed; /* set by the error handler: the last request failed */

static const double QUIET = 0.06;     /* a picture that stayed this long is settled */
static const double KEY_QUIET = 0.04; /* the same after a key */
/* A picture that stayed this long is settled even while the program keeps
 * working: geany and mousepad colour the rest of a large file in the
 * background, long after they have drawn what shows. */
static const double LONG_QUIET = 0.5;

static double now(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec + t.tv_nsec * 1e-9;
}

static void pause_for(double seconds) {
  struct timespec t = {(time_t)seconds, (long)((seconds - (time_t)seconds) * 1e9)};
  nanosleep(&t, NULL);
}

static void fail(const char *format, ...) {
  va_list args;
  va_start(args, format);
  fprintf(stderr, "bench_e2e: ");
  vfprintf(stderr, format, args);
  fprintf(stderr, "\n");
  va_end(args);
  exit(2);
}

static void sample(const char *figure, const char *subject, int rep, const char *kind,
                   double value) {
  fprintf(out, "%s\t%s\t%d\t%s\t%.6f\n", figure, subject, rep, kind, value);
  fflush(out);
  fprintf(stderr, "  %-22s %-10s rep %d  %s %.4f\n", figure, subject, rep, kind, value);
}

static int wanted(const char *figure) { return !only || strstr(figure, only); }

static char *path_in(const char *folder, const char *name) {
  static char buffers[64][4096];
  static int next;
  char *p = buffers[next++ % 64];
  snprintf(p, 4096, "%s/%s", folder, name);
  return p;
}

static long long file_size(const char *path) {
  struct stat st;
  return stat(path, &st) == 0 ? (long long)st.st_size : -1;
}

/* ---- Processes ---- */

/* A program under measurement. */
typedef struct {
  pid_t pid;
  int pty;    /* the terminal's master side, or -1 */
  Window win; /* its main window, once found */
} Subject;

/* Starts argv pinned to the measured cores, with its own HOME under the scratch
 * folder (one per program, kept across runs so that first-start work is done
 * once), its output to output (or nowhere), or on a new pseudo-terminal of
 * 80x24 when terminal is set. */
static Subject launch(char *const argv[], const char *output, int terminal) {
  Subject s = {0, -1, 0};
  char home[4096];
  const char *base = strrchr(argv[0], '/') ? strrchr(argv[0], '/') + 1 : argv[0];
  snprintf(home, sizeof home, "%s/home-%s", work, base);
  if (mkdir(home, 0700) == 0) {
    /* a steady text cursor in the GTK peers: a blink would read as a redraw */
    char path[4200];
    snprintf(path, sizeof path, "%s/.config", home);
    mkdir(path, 0700);
    snprintf(path, sizeof path, "%s/.config/gtk-3.0", home);
    mkdir(path, 0700);
    snprintf(path, sizeof path, "%s/.config/gtk-3.0/settings.ini", home);
    FILE *f = fopen(path, "w");
    if (f) {
      fputs("[Settings]\ngtk-cursor-blink=false\n", f);
      fclose(f);
    }
  }
  const char *slave = NULL;
  if (terminal) {
    s.pty = posix_openpt(O_RDWR | O_NOCTTY);
    if (s.pty < 0 || grantpt(s.pty) != 0 || unlockpt(s.pty) != 0) fail("no pseudo-terminal");
    slave = ptsname(s.pty);
    struct winsize size = {24, 80, 0, 0};
    ioctl(s.pty, TIOCSWINSZ, &size);
    fcntl(s.pty, F_SETFL, O_NONBLOCK);
    fcntl(s.pty, F_SETFD, FD_CLOEXEC);
  }
  s.pid = fork();
  if (s.pid < 0) fail("fork: %s", strerror(errno));
  if (s.pid == 0) {
    sched_setaffinity(0, sizeof cores, &cores);
    setenv("HOME", home, 1);
    if (terminal) {
      setsid();
      int fd = open(slave, O_RDWR);
      if (fd < 0) _exit(127);
      ioctl(fd, TIOCSCTTY, 0);
      dup2(fd, 0);
      dup2(fd, 1);
      dup2(fd, 2);
      if (fd > 2) close(fd);
      setenv("TERM", "xterm", 1);
    } else {
      int in = open("/dev/null", O_RDONLY);
      int o =
          output ? open(output, O_WRONLY | O_CREAT | O_TRUNC, 0644) : open("/dev/null", O_WRONLY);
      int e = open("/dev/null", O_WRONLY);
      dup2(in, 0);
      dup2(o, 1);
      dup2(e, 2);
    }
    execvp(argv[0], argv);
    _exit(127);
  }
  return s;
}

static void finish(Subject *s) {
  if (s->pid > 0) {
    kill(s->pid, SIGKILL);
    waitpid(s->pid, NULL, 0);
  }
  if (s->pty >= 0) close(s->pty);
  s->pid = 0;
  s->pty = -1;
  XSync(dpy, False);
}

/* Runs argv to its end; returns the seconds from its start to its exit, or -1
 * when it failed or ran past the cut (then it is killed). */
static double run_timed(char *const argv[], const char *output) {
  double start = now();
  Subject s = launch(argv, output, 0);
  int status = 0;
  for (;;) {
    pid_t done = waitpid(s.pid, &status, WNOHANG);
    if (done == s.pid) break;
    if (now() - start > cut) {
      finish(&s);
      return -cut;
    }
    pause_for(0.0005);
  }
  double end = now();
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? end - start : -1;
}

/* Processor time used so far by pid, in clock ticks. */
static long cpu_ticks(pid_t pid) {
  char path[64], text[1024];
  snprintf(path, sizeof path, "/proc/%d/stat", pid);
  int fd = open(path, O_RDONLY);
  if (fd < 0) return 0;
  ssize_t n = read(fd, text, sizeof text - 1);
  close(fd);
  if (n <= 0) return 0;
  text[n] = '\0';
  char *p = strrchr(text, ')');
  if (!p) return 0;
  long utime = 0, stime = 0;
  /* after the name: state, then fields 4..13, then utime and stime */
  sscanf(p + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %ld %ld", &utime, &stime);
  return utime + stime;
}

/* Peak resident memory of pid so far, in MiB. */
static double peak_mib(pid_t pid) {
  char path[64], line[256];
  snprintf(path, sizeof path, "/proc/%d/status", pid);
  FILE *f = fopen(path, "r");
  double kib = -1;
  if (!f) return -1;
  while (fgets(line, sizeof line, f))
    if (sscanf(line, "VmHWM: %lf kB", &kib) == 1) break;
  fclose(f);
  return kib / 1024;
}

/* ---- Windows ---- */

static int note_error(Display *d, XErrorEvent *e) {
  (void)d;
  (void)e;
  x_failed = 1;
  return 0;
}

static long window_pid(Window w) {
  Atom type;
  int format;
  unsigned long count, left;
  unsigned char *data = NULL;
  long pid = 0;
  if (XGetWindowProperty(dpy, w, atom_pid, 0, 1, False, XA_CARDINAL, &type, &format, &count, &left,
                         &data) == Success &&
      data && count == 1)
    pid = (long)*(unsigned long *)data;
  if (data) XFree(data);
  return pid;
}

/* The window's title into title (empty when it has none). */
static void window_title(Window w, char *title, size_t size) {
  Atom type;
  int format;
  unsigned long count, left;
  unsigned char *data = NULL;
  title[0] = '\0';
  if ((XGetWindowProperty(dpy, w, atom_name, 0, 1024, False, atom_utf8, &type, &format, &count,
                          &left, &data) == Success &&
       data) ||
      (XGetWindowProperty(dpy, w, XA_WM_NAME, 0, 1024, False, AnyPropertyType, &type, &format,
                          &count, &left, &data) == Success &&
       data)) {
    snprintf(title, size, "%.*s", (int)count, (char *)data);
  }
  if (data) XFree(data);
}

static int viewable(Window w) {
  XWindowAttributes a;
  x_failed = 0;
  return XGetWindowAttributes(dpy, w, &a) && !x_failed && a.map_state == IsViewable;
}

/* A viewable top-level window of pid that is none of the n in except and whose
 * title holds title (any title when NULL); 0 when there is none. */
static Window find_window(pid_t pid, const char *title, const Window *except, int n) {
  Window parent, *children = NULL, found = 0;
  unsigned count = 0;
  if (!XQueryTree(dpy, root, &root, &parent, &children, &count)) return 0;
  for (unsigned i = count; i-- > 0 && !found;) {
    Window w = children[i];
    int excepted = 0;
    for (int k = 0; k < n; k++)
      excepted |= except[k] == w;
    if (excepted || window_pid(w) != pid || !viewable(w)) continue;
    if (title) {
      char t[1024];
      window_title(w, t, sizeof t);
      if (!strstr(t, title)) continue;
    }
    found = w;
  }
  if (children) XFree(children);
  return found;
}

/* Waits until find_window finds one, or the deadline passes (then 0). */
static Window wait_window(pid_t pid, const char *title, const Window *except, int n,
                          double deadline) {
  for (;;) {
    Window w = find_window(pid, title, except, n);
    if (w || now() > deadline) return w;
    pause_for(0.0005);
  }
}

static int title_holds(Window w, const char *part) {
  char t[1024];
  window_title(w, t, sizeof t);
  return strstr(t, part) != NULL;
}

/* The window's pixels, read into shared memory where the server offers it:
 * a grab through the connection copies a megabyte through the socket, and
 * took most of a millisecond, the measure's resolution for a key. */
static XImage *shared_image;
static XShmSegmentInfo shared_segment;
static int shared_width, shared_height, shared_off;

/* The image of w's pixels in shared memory, made anew when w's size changed;
 * NULL where shared memory is not to be had. */
static XImage *shared_image_of(const XWindowAttributes *a) {
  if (shared_off) return NULL;
  if (shared_image && shared_width == a->width && shared_height == a->height) return shared_image;
  if (shared_image) {
    XShmDetach(dpy, &shared_segment);
    XDestroyImage(shared_image);
    shmdt(shared_segment.shmaddr);
    shared_image = NULL;
  }
  if (!XShmQueryExtension(dpy)) {
    shared_off = 1;
    return NULL;
  }
  XImage *image = XShmCreateImage(dpy, a->visual, a->depth, ZPixmap, NULL, &shared_segment,
                                  a->width, a->height);
  if (!image) {
    shared_off = 1;
    return NULL;
  }
  shared_segment.shmid =
      shmget(IPC_PRIVATE, (size_t)image->bytes_per_line * image->height, IPC_CREAT | 0600);
  shared_segment.shmaddr = image->data =
      shared_segment.shmid < 0 ? (char *)-1 : shmat(shared_segment.shmid, NULL, 0);
  if (shared_segment.shmaddr == (char *)-1) {
    if (shared_segment.shmid >= 0) shmctl(shared_segment.shmid, IPC_RMID, NULL);
    image->data = NULL;
    XDestroyImage(image);
    shared_off = 1;
    return NULL;
  }
  shared_segment.readOnly = False;
  x_failed = 0;
  XShmAttach(dpy, &shared_segment);
  XSync(dpy, False);
  shmctl(shared_segment.shmid, IPC_RMID, NULL); /* gone once both let go */
  if (x_failed) {
    XDestroyImage(image);
    shmdt(shared_segment.shmaddr);
    shared_off = 1;
    return NULL;
  }
  shared_image = image;
  shared_width = a->width;
  shared_height = a->height;
  return image;
}

/* A hash of the window's pixels (0 when they cannot be read); *uniform tells
 * whether every pixel has one colour. */
static unsigned long long grab(Window w, int *uniform) {
  XWindowAttributes a;
  x_failed = 0;
  *uniform = 1;
  if (!XGetWindowAttributes(dpy, w, &a) || x_failed || a.map_state != IsViewable) return 0;
  XImage *image = shared_image_of(&a);
  if (image) {
    if (!XShmGetImage(dpy, w, image, 0, 0, AllPlanes) || x_failed) return 0;
  } else {
    image = XGetImage(dpy, w, 0, 0, a.width, a.height, AllPlanes, ZPixmap);
    if (!image || x_failed) {
      if (image) XDestroyImage(image);
      return 0;
    }
  }
  /* Eight bytes a step: two pixels. */
  unsigned long long hash = 1469598103934665603ull;
  const unsigned first = *(unsigned *)image->data;
  const unsigned long long both = first | (unsigned long long)first << 32;
  int same = 1;
  for (int y = 0; y < image->height; y++) {
    const char *row = image->data + (size_t)y * image->bytes_per_line;
    const int words = image->width / 2;
    for (int x = 0; x < words; x++) {
      unsigned long long pair;
      memcpy(&pair, row + 8 * (size_t)x, 8);
      hash = (hash ^ pair) * 1099511628211ull;
      same &= pair == both;
    }
    if (image->width % 2) {
      const unsigned last = ((const unsigned *)row)[image->width - 1];
      hash = (hash ^ last) * 1099511628211ull;
      same &= last == first;
    }
  }
  if (image != shared_image) XDestroyImage(image);
  *uniform = same;
  return hash ? hash : 1;
}

/* When E2E_SHOTS names a folder, writes the screen there as name.ppm, so
 * that a run can be checked by eye; nothing otherwise. */
static void shot(const char *name) {
  const char *folder = getenv("E2E_SHOTS");
  if (!folder) return;
  XWindowAttributes a;
  XGetWindowAttributes(dpy, root, &a);
  XImage *image = XGetImage(dpy, root, 0, 0, a.width, a.height, AllPlanes, ZPixmap);
  char path[4096];
  snprintf(path, sizeof path, "%s/%s.ppm", folder, name);
  FILE *f = image ? fopen(path, "wb") : NULL;
  if (f) {
    fprintf(f, "P6\n%d %d\n255\n", image->width, image->height);
    for (int y = 0; y < image->height; y++)
      for (int x = 0; x < image->width; x++) {
        unsigned long p = XGetPixel(image, x, y);
        unsigned char rgb[3] = {(unsigned char)(p >> 16), (unsigned char)(p >> 8),
                                (unsigned char)p};
        fwrite(rgb, 1, 3, f);
      }
    fclose(f);
  }
  if (image) XDestroyImage(image);
}

static unsigned long long picture(Window w) {
  int uniform;
  return grab(w, &uniform);
}

/* Polls w's pixels until they differ from before (any picture when before is
 * 0), are not one colour, and have stayed the same for quiet seconds, with pid
 * (when not 0) using at most one clock tick meanwhile, or for LONG_QUIET
 * seconds however busy it is. Returns the time of the first grab that showed
 * the final picture, or -1 when the deadline passes. */
static double settle(Window w, unsigned long long before, pid_t pid, double quiet,
                     double deadline) {
  unsigned long long last = 0;
  double since = 0, cpu_since = now();
  long cpu = pid ? cpu_ticks(pid) : 0;
  for (;;) {
    int uniform;
    unsigned long long h = grab(w, &uniform);
    double t = now();
    if (h && !uniform && h != before) {
      if (h != last) {
        last = h;
        since = t;
      } else if (t - since >= quiet) {
        if (!pid || t - since >= LONG_QUIET) return since;
        if (t - cpu_since >= quiet) {
          long c = cpu_ticks(pid);
          if (c - cpu <= 1) return since;
          cpu = c;
          cpu_since = t;
        }
      }
    } else {
      last = 0;
    }
    if (t > deadline) return -1;
    pause_for(0.0002);
  }
}

/* Reads the terminal until output has come, holding want somewhere when want
 * is set, and none has come for quiet seconds with pid idle as in settle.
 * Returns the time of the last byte, or -1 at the deadline. */
static double terminal_settle(Subject *s, double quiet, double deadline, const char *want) {
  double last = 0, cpu_since = now();
  long cpu = cpu_ticks(s->pid);
  int seen = want == NULL;
  char tail[256] = "";
  for (;;) {
    struct pollfd p = {s->pty, POLLIN, 0};
    poll(&p, 1, 1);
    char buffer[65536];
    ssize_t n;
    while ((n = read(s->pty, buffer, sizeof buffer)) > 0) {
      last = now();
      if (!seen) {
        /* keep the end of what came before, so that want is found across reads */
        size_t keep = strlen(tail);
        char joined[256 + sizeof buffer];
        memcpy(joined, tail, keep);
        memcpy(joined + keep, buffer, n);
        joined[keep + n] = '\0';
        for (size_t i = 0; i < keep + n; i++)
          if (!joined[i]) joined[i] = ' ';
        seen = strstr(joined, want) != NULL;
        size_t total = keep + n, from = total > 128 ? total - 128 : 0;
        memcpy(tail, joined + from, total - from);
        tail[total - from] = '\0';
      }
    }
    double t = now();
    if (seen && last > 0 && t - last >= LONG_QUIET) return last;
    if (seen && last > 0 && t - last >= quiet && t - cpu_since >= quiet) {
      long c = cpu_ticks(s->pid);
      if (c - cpu <= 1) return last;
      cpu = c;
      cpu_since = t;
    }
    if (t > deadline) return -1;
  }
}

/* Throws away what the terminal has written so far. */
static void terminal_drain(Subject *s) {
  char buffer[65536];
  while (read(s->pty, buffer, sizeof buffer) > 0) {
  }
}

/* ---- Input ---- */

static void press(KeySym sym, int down) {
  XTestFakeKeyEvent(dpy, XKeysymToKeycode(dpy, sym), down, CurrentTime);
}

/* Presses and releases sym with the modifiers in mods (ControlMask,
 * ShiftMask, Mod1Mask), and sends it at once. */
static void key(KeySym sym, unsigned mods) {
  if (mods & ControlMask) press(XK_Control_L, True);
  if (mods & ShiftMask) press(XK_Shift_L, True);
  if (mods & Mod1Mask) press(XK_Alt_L, True);
  press(sym, True);
  press(sym, False);
  if (mods & Mod1Mask) press(XK_Alt_L, False);
  if (mods & ShiftMask) press(XK_Shift_L, False);
  if (mods & ControlMask) press(XK_Control_L, False);
  XFlush(dpy);
}

/* Types lower-case letters and digits. */
static void type(const char *text) {
  for (; *text; text++) {
    key((KeySym)(unsigned char)*text, 0);
    XSync(dpy, False);
    pause_for(0.005);
  }
}

static void focus(Window w) {
  XRaiseWindow(dpy, w);
  XSetInputFocus(dpy, w, RevertToPointerRoot, CurrentTime);
  XSync(dpy, False);
  pause_for(0.03);
}

static void move_window(Window w, int x, int y) {
  XMoveWindow(dpy, w, x, y);
  XSync(dpy, False);
}

/* Clicks the first button at x, y of w; returns the time of the release. */
static double click(Window w, int x, int y) {
  int rx, ry;
  Window child;
  XTranslateCoordinates(dpy, w, root, x, y, &rx, &ry, &child);
  XTestFakeMotionEvent(dpy, -1, rx, ry, CurrentTime);
  XTestFakeButtonEvent(dpy, 1, True, CurrentTime);
  XSync(dpy, False);
  pause_for(0.03);
  double t = now();
  XTestFakeButtonEvent(dpy, 1, False, CurrentTime);
  XFlush(dpy);
  return t;
}

/* ---- Opening ---- */

/* The programs that open a file; argv[k] == NULL ends the list, FILE stands
 * for the file, LINE and COLUMN for where the cursor goes (1-based). */
enum { CED, WIDGET, VIM, GEANY, MOUSEPAD, SUBJECTS };
static const char *const subject_names[SUBJECTS] = {"ced", "widget", "vim", "geany", "mousepad"};

/* The kinds of C every figure that depends on the content runs on, each in
 * files named after it (make_inputs.cpp): generated C indented by tabs and by
 * spaces, the system's headers, the C of binutils and of Linux's drivers,
 * comment-heavy C. The GTK
 * peers, slow on big files, run on the first kind only. */
static const char *const kinds[] = {"tabs", "spaces", "headers", "binutils", "linux", "comments"};
enum { KINDS = sizeof kinds / sizeof kinds[0] };

/* The kinds of long lines typed into, of 5 MiB and of 10 MiB: code, a line
 * comment, a block comment. */
static const char *const line_kinds[] = {"code", "slash", "block"};
enum { LINE_KINDS = sizeof line_kinds / sizeof line_kinds[0] };

/* "FIGURE:KIND", the name of a figure on one kind. */
static const char *of_kind(const char *figure, const char *kind) {
  static char names[64][96];
  static int next;
  char *name = names[next++ % 64];
  snprintf(name, 96, "%s:%s", figure, kind);
  return name;
}

/* The input of a kind: "ROLE-KIND.c". */
static const char *input_of(const char *role, const char *kind) {
  char name[96];
  snprintf(name, sizeof name, "%s-%s.c", role, kind);
  return path_in(inputs, name);
}

/* Fills argv for subject with file (NULL for none) and the cursor's place
 * (line 0 for none; column 0 for the end of the line, where the program has a
 * way to say so). */
static void command_line(int subject, const char *file, long line, long column, char **argv,
                         char storage[][256]) {
  int n = 0;
  switch (subject) {
  case CED:
    argv[n++] = (char *)ced_path;
    break;
  case WIDGET:
    argv[n++] = (char *)widget_path;
    break;
  case VIM:
    /* the defaults a user without a vimrc gets (syntax colouring on), no swap
     * file and no history file, so that nothing but the document is written */
    argv[n++] = "vim";
    argv[n++] = "-u";
    argv[n++] = "DEFAULTS";
    argv[n++] = "-i";
    argv[n++] = "NONE";
    argv[n++] = "-n";
    if (line > 0) {
      if (column > 0)
        snprintf(storage[0], 256, "+call cursor(%ld,%ld)", line, column);
      else
        snprintf(storage[0], 256, "+call cursor(%ld,1)|normal! $", line);
      argv[n++] = storage[0];
    }
    break;
  case GEANY:
    argv[n++] = "geany";
    argv[n++] = "-i";
    if (line > 0) {
      snprintf(storage[0], 256, "--line=%ld", line);
      snprintf(storage[1], 256, "--column=%ld", column > 0 ? column - 1 : 0x7fffffffL);
      argv[n++] = storage[0];
      argv[n++] = storage[1];
    }
    break;
  case MOUSEPAD:
    argv[n++] = "mousepad";
    argv[n++] = "--disable-server";
    break;
  }
  if (file) argv[n++] = (char *)file;
  argv[n] = NULL;
}

/* Launches subject on file and waits until it is drawn, the file's name in its
 * title for a window. Returns the seconds from the launch to drawn, -1 when
 * it failed, or minus the cut when it ran past it; *mapped gets the seconds to
 * the window's mapping (0 for vim). The subject is left running. */
static double open_drawn(int subject, const char *file, long line, long column, Subject *s,
                         double *mapped) {
  char *argv[16], storage[2][256];
  command_line(subject, file, line, column, argv, storage);
  const char *name = file ? strrchr(file, '/') + 1 : NULL;
  double start = now(), deadline = start + cut;
  *s = launch(argv, NULL, subject == VIM);
  if (mapped) *mapped = 0;
  if (subject == VIM) {
    /* vim names the file before it reads it, and its size in bytes after */
    char read_in[64];
    snprintf(read_in, sizeof read_in, "%lldB", file ? file_size(file) : 0);
    double t = terminal_settle(s, QUIET, deadline, file ? read_in : NULL);
    return t < 0 ? -cut : t - start;
  }
  Window w = wait_window(s->pid, NULL, NULL, 0, deadline);
  if (!w) return -cut;
  if (mapped) *mapped = now() - start;
  /* a title can come long before the text is drawn, and the window before the title */
  while (name && !title_holds(w, name)) {
    if (now() > deadline) return -cut;
    pause_for(0.0005);
  }
  s->win = w;
  double t = settle(w, 0, s->pid, QUIET, deadline);
  if (t < 0) shot(subject_names[subject]);
  return t < 0 ? -cut : t - start;
}

/* Records t for figure and subject: a time, or the cut. Returns whether it was a time. */
static int record(const char *figure, const char *subject, int rep, double t) {
  if (t >= 0)
    sample(figure, subject, rep, "time", t);
  else
    sample(figure, subject, rep, t == -1 ? "fail" : "cut", t == -1 ? 0 : -t);
  return t >= 0;
}

/* Start-up with no file, to mapped and to drawn. */
static void figure_startup(void) {
  if (!wanted("startup")) return;
  const int order[] = {WIDGET, CED, VIM, GEANY, MOUSEPAD};
  for (int rep = 0; rep < reps; rep++)
    for (int i = 0; i < 5; i++) {
      Subject s;
      double mapped;
      double t = open_drawn(order[i], NULL, 0, 0, &s, &mapped);
      if (order[i] != VIM && mapped > 0)
        sample("startup-mapped", subject_names[order[i]], rep, "time", mapped);
      record("startup-drawn", subject_names[order[i]], rep, t);
      finish(&s);
    }
}

/* Reads the whole file once into memory; returns the seconds it took. */
static double read_once(const char *path) {
  double start = now();
  int fd = open(path, O_RDONLY);
  long long size = file_size(path);
  char *bytes = malloc(size + 1);
  long long done = 0;
  ssize_t n;
  while (fd >= 0 && done < size && (n = read(fd, bytes + done, size - done)) > 0)
    done += n;
  double t = now() - start;
  if (fd >= 0) close(fd);
  free(bytes);
  return done == size ? t : -1;
}

/* Opening a file to drawn, and the peak memory after it, by subjects
 * (ending with -1). */
static void time_open(const char *figure, const char *file, const int *subjects) {
  if (!wanted(figure) || file_size(file) < 0) return;
  char memory[96];
  snprintf(memory, sizeof memory, "mem-%s", figure + 5);
  int was_cut[SUBJECTS] = {0};
  for (int rep = 0; rep < reps; rep++) {
    record(figure, "read", rep, read_once(file));
    for (const int *who = subjects; *who >= 0; who++) {
      if (was_cut[*who]) continue;
      Subject s;
      double t = open_drawn(*who, file, 0, 0, &s, NULL);
      if (record(figure, subject_names[*who], rep, t))
        sample(memory, subject_names[*who], rep, "mem", peak_mib(s.pid));
      else
        was_cut[*who] = 1;
      finish(&s);
    }
  }
}

/* Opening files of C: the small ones (on both sides of the size from which ced
 * reads a file ahead) and the middle one of generated C, beside all peers;
 * the big one of every kind, beside vim, and beside every peer on the first. */
static void figure_open(void) {
  static const int all[] = {CED, VIM, GEANY, MOUSEPAD, -1}, vim_only[] = {CED, VIM, -1};
  time_open("open-small", path_in(inputs, "open-small.c"), all);
  time_open("open-1mib", path_in(inputs, "open-1mib.c"), all);
  time_open("open-mid", path_in(inputs, "open-mid.c"), all);
  for (int k = 0; k < KINDS; k++)
    time_open(of_kind("open-big", kinds[k]), input_of("big", kinds[k]), k == 0 ? all : vim_only);
}

/* The largest file the editor holds, near 2 GB, beside vim alone (the GTK
 * peers take many times the file's size), and one larger than it, to the
 * alert drawn; each once a repetition, when the inputs hold them. */
static void figure_open_huge(void) {
  if (!wanted("open-huge")) return;
  const char *file = path_in(inputs, "open-huge.c");
  const char *larger = path_in(inputs, "open-larger.c");
  if (file_size(file) < 0) return;
  for (int rep = 0; rep < reps && rep < 2; rep++) {
    Subject s;
    record("open-huge", "ced", rep, open_drawn(CED, file, 0, 0, &s, NULL));
    finish(&s);
    record("open-huge", "vim", rep, open_drawn(VIM, file, 0, 0, &s, NULL));
    finish(&s);
    if (file_size(larger) < 0) continue;
    /* the alert is a window of its own over the empty view */
    double start = now();
    char *argv[16], storage[2][256];
    command_line(CED, larger, 0, 0, argv, storage);
    s = launch(argv, NULL, 0);
    Window view = wait_window(s.pid, "Untitled", NULL, 0, start + cut);
    Window alert = view ? wait_window(s.pid, NULL, &view, 1, start + cut) : 0;
    double t = alert ? settle(alert, 0, s.pid, QUIET, start + cut) : -1;
    shot("open-larger");
    record("open-larger", "ced", rep, t < 0 ? -cut : t - start);
    finish(&s);
  }
}

/* A line of 10 MB beside as many bytes of short lines: launch to drawn. */
static void figure_open_line(void) {
  if (!wanted("open-line")) return;
  for (int rep = 0; rep < reps; rep++) {
    Subject s;
    record("open-line", "lines", rep, open_drawn(CED, path_in(inputs, "lines.c"), 0, 0, &s, NULL));
    finish(&s);
    record("open-line", "line", rep, open_drawn(CED, path_in(inputs, "line.c"), 0, 0, &s, NULL));
    finish(&s);
  }
}

/* ---- Keys ---- */

/* Where the mark stands in file: its line and column, both from 1. */
static void find_mark(const char *file, long *line, long *column) {
  int fd = open(file, O_RDONLY);
  long long size = file_size(file);
  char *bytes = malloc(size + 1);
  long long done = 0;
  ssize_t n;
  while (fd >= 0 && done < size && (n = read(fd, bytes + done, size - done)) > 0)
    done += n;
  if (fd >= 0) close(fd);
  bytes[done] = '\0';
  char *mark = memmem(bytes, done, "qzmid", 5);
  if (!mark) fail("no mark in %s", file);
  *line = 1;
  char *line_start = bytes;
  for (char *p = bytes; p < mark; p++)
    if (*p == '\n') {
      ++*line;
      line_start = p + 1;
    }
  *column = mark - line_start + 1;
  free(bytes);
}

static const int KEYS_PER_LAUNCH = 8; /* keystrokes timed in each launch, half of them BackSpace */

/* Times keystrokes in a subject that shows its text with the cursor in place;
 * each is one sample. */
static void time_keys(const char *figure, int who, Subject *s, int rep) {
  if (who == VIM) {
    if (write(s->pty, "i", 1) != 1) return;
    terminal_settle(s, KEY_QUIET, now() + cut, NULL);
    for (int k = 0; k < KEYS_PER_LAUNCH; k++) {
      terminal_drain(s);
      double start = now();
      if (write(s->pty, k % 2 ? "\x7f" : "a", 1) != 1) return;
      double t = terminal_settle(s, KEY_QUIET, start + cut, NULL);
      if (!record(figure, subject_names[who], rep, t < 0 ? -cut : t - start)) return;
    }
    return;
  }
  focus(s->win);
  for (int k = 0; k < KEYS_PER_LAUNCH; k++) {
    unsigned long long before = picture(s->win);
    double start = now();
    key(k % 2 ? XK_BackSpace : XK_a, 0);
    double t = settle(s->win, before, 0, KEY_QUIET, start + cut);
    if (!record(figure, subject_names[who], rep, t < 0 ? -cut : t - start)) return;
  }
}

/* ced's cursor to the mark: Find, the mark, Return, then Right and Left to
 * leave the found text unselected with the cursor right after it (Right alone
 * steps one byte past it, which in a string of generated C is inside an
 * escape); End too when end is set. */
static void ced_to_mark(Subject *s, int end) {
  focus(s->win);
  key(XK_f, ControlMask);
  Window dialog = wait_window(s->pid, NULL, &s->win, 1, now() + 10);
  if (!dialog) fail("ced shows no search dialog");
  focus(dialog);
  type("qzmid");
  key(XK_Return, 0);
  for (double deadline = now() + 30; viewable(dialog) && now() < deadline;)
    pause_for(0.001);
  focus(s->win);
  key(XK_Right, 0);
  key(XK_Left, 0);
  if (end) key(XK_End, 0);
  settle(s->win, 0, s->pid, QUIET, now() + 30);
}

/* Key to redraw at the mark of file (at its line's end when end is set) in
 * each of subjects (ending with -1), a launch each; was_cut remembers who ran
 * past the cut. */
static void keys_at_mark(const char *figure, const char *file, int end, const int *subjects,
                         int rep, int *was_cut) {
  if (!wanted(figure) || file_size(file) < 0) return;
  long line, column;
  find_mark(file, &line, &column);
  for (const int *who = subjects; *who >= 0; who++) {
    if (was_cut[*who]) continue;
    Subject s;
    double t = open_drawn(*who, file, line, end ? 0 : column, &s, NULL);
    if (t < 0) {
      record(figure, subject_names[*who], rep, t);
      was_cut[*who] = 1;
    } else {
      if (*who == CED) ced_to_mark(&s, end);
      time_keys(figure, *who, &s, rep);
    }
    finish(&s);
  }
}

/* Key to redraw in the middle of a big file of every kind, and in the middle
 * and at the end of long lines of every kind, beside the method's floor in
 * the one-widget window. The peers type in the first kind of each only: a
 * key in a long line takes them a good part of a second. */
static void figure_keys(void) {
  static const int peers[] = {CED, VIM, GEANY, -1}, alone[] = {CED, -1},
                   with_vim[] = {CED, VIM, -1};
  static const char *const sizes[] = {"5mib", "10mib"};
  if (!wanted("key-")) return;
  static int was_cut[64][SUBJECTS];
  for (int rep = 0; rep < reps; rep++) {
    Subject s;
    if (open_drawn(WIDGET, NULL, 0, 0, &s, NULL) >= 0) time_keys("key-floor", WIDGET, &s, rep);
    finish(&s);
    int n = 0;
    for (int k = 0; k < KINDS; k++)
      keys_at_mark(of_kind("key-big-middle", kinds[k]), input_of("big", kinds[k]), 0,
                   k == 0 ? peers : with_vim, rep, was_cut[n++]);
    for (int z = 0; z < 2; z++)
      for (int k = 0; k < LINE_KINDS; k++) {
        char kind[32], role[32];
        snprintf(kind, sizeof kind, "%s-%s", line_kinds[k], sizes[z]);
        snprintf(role, sizeof role, "line-%s", sizes[z]);
        const int *who = z == 0 && k == 0 ? peers : alone;
        keys_at_mark(of_kind("key-line-middle", kind), input_of(role, line_kinds[k]), 0, who, rep,
                     was_cut[n++]);
        /* the end of the code line of 5 MiB and of the line comment of 10 MiB */
        if ((z == 0 && k == 0) || (z == 1 && k == 1))
          keys_at_mark(of_kind("key-line-end", kind), input_of(role, line_kinds[k]), 1, who, rep,
                       was_cut[n++]);
      }
  }
}

/* The pixels of ced's empty view, from a launch with no file: what a launch
 * on a file shows before the file's first picture. 0 when it shows none. */
static unsigned long long ced_empty_picture(void) {
  static unsigned long long empty;
  if (empty) return empty;
  Subject s;
  if (open_drawn(CED, NULL, 0, 0, &s, NULL) >= 0) empty = picture(s.win);
  finish(&s);
  return empty;
}

/* A key typed as soon as the first picture of file shows, in the launch that
 * opens it: from the key to the picture with it, settled. One sample a launch. */
static double ced_first_key(const char *file) {
  const char *name = strrchr(file, '/') + 1;
  unsigned long long empty = ced_empty_picture();
  char *argv[16], storage[2][256];
  command_line(CED, file, 0, 0, argv, storage);
  double deadline = now() + cut, t = -1;
  Subject s = launch(argv, NULL, 0);
  Window w = wait_window(s.pid, NULL, NULL, 0, deadline);
  while (w && !title_holds(w, name) && now() < deadline)
    pause_for(0.0002);
  s.win = w;
  unsigned long long first = 0;
  while (w && now() < deadline) {
    int uniform;
    first = grab(w, &uniform);
    if (first && !uniform && first != empty) break;
    first = 0;
    pause_for(0.0002);
  }
  if (first) {
    XSetInputFocus(dpy, w, RevertToPointerRoot, CurrentTime);
    double start = now();
    key(XK_a, 0);
    double drawn = settle(w, first, 0, KEY_QUIET, start + cut);
    if (drawn >= 0) t = drawn - start;
  }
  finish(&s);
  return t < 0 ? -cut : t;
}

/* The same in vim: "ia" written as soon as it has written the file's size. */
static double vim_first_key(const char *file) {
  char *argv[16], storage[2][256];
  command_line(VIM, file, 0, 0, argv, storage);
  char read_in[64];
  snprintf(read_in, sizeof read_in, "%lldB", file_size(file));
  Subject s = launch(argv, NULL, 1);
  double t = terminal_settle(&s, 0.001, now() + cut, read_in);
  if (t >= 0) {
    terminal_drain(&s);
    double start = now();
    t = write(s.pty, "ia", 2) == 2 ? terminal_settle(&s, KEY_QUIET, start + cut, NULL) : -1;
    if (t >= 0) t -= start;
  }
  finish(&s);
  return t < 0 ? -cut : t;
}

/* A key at the first picture of the big file of every kind, and of 1 GB of
 * space-indented C, two launches a repetition; the floor as for the other
 * keys when those do not run. */
static void figure_first_key(void) {
  if (!wanted("first-key")) return;
  for (int rep = 0; rep < reps; rep++) {
    if (!wanted("key-")) {
      Subject s;
      if (open_drawn(WIDGET, NULL, 0, 0, &s, NULL) >= 0) time_keys("key-floor", WIDGET, &s, rep);
      finish(&s);
    }
    static int vim_cut[KINDS];
    for (int k = 0; k < KINDS; k++) {
      const char *file = input_of("big", kinds[k]), *figure = of_kind("first-key-big", kinds[k]);
      if (file_size(file) < 0) continue;
      for (int launch = 0; launch < 2; launch++)
        record(figure, "ced", rep, ced_first_key(file));
      if (!vim_cut[k]) vim_cut[k] = !record(figure, "vim", rep, vim_first_key(file));
    }
    const char *huge = path_in(inputs, "big1g-spaces.c");
    if (rep < 2 && file_size(huge) >= 0)
      for (int launch = 0; launch < 2; launch++)
        record("first-key-1g:spaces", "ced", rep, ced_first_key(huge));
  }
}

/* ---- Replace All, undo, redo ---- */

/* Replace All of "probe" by "measure" in ced with views views, to the message
 * dialog drawn; then undo and redo, each to the first view redrawn. */
static void ced_replace(const char *name, const char *file, int views, int rep) {
  char figure[64];
  Subject s;
  if (open_drawn(CED, file, 0, 0, &s, NULL) < 0) {
    snprintf(figure, sizeof figure, "replace-%.40s", name);
    record(figure, "ced", rep, -cut);
    finish(&s);
    return;
  }
  Window known[4] = {s.win, 0, 0, 0};
  int n = 1;
  move_window(s.win, 0, 0);
  if (views == 2) {
    focus(s.win);
    key(XK_v, Mod1Mask);
    known[n] = wait_window(s.pid, NULL, known, n, now() + cut);
    if (!known[n]) fail("ced shows no second view");
    move_window(known[n], 0, 440);
    settle(known[n], 0, s.pid, QUIET, now() + cut);
    n++;
  }
  focus(s.win);
  key(XK_r, ControlMask);
  Window dialog = wait_window(s.pid, "Replace", known, n, now() + 10);
  if (!dialog) fail("ced shows no Replace window");
  known[n++] = dialog;
  move_window(dialog, 700, 20);
  settle(dialog, 0, 0, KEY_QUIET, now() + 10);
  focus(dialog);
  type("probe");
  key(XK_Tab, 0);
  type("measure");
  settle(dialog, 0, 0, KEY_QUIET, now() + 10);
  /* the Replace All button sits at the dialog's lower left */
  double start = click(dialog, 55, 82);
  Window message = wait_window(s.pid, NULL, known, n, start + cut);
  snprintf(figure, sizeof figure, "replace-%.40s", name);
  double t = message ? settle(message, 0, 0, KEY_QUIET, start + cut) : -1;
  if (!record(figure, "ced", rep, t < 0 ? -cut : t - start)) {
    finish(&s);
    return;
  }
  shot(figure);
  key(XK_Return, 0);
  for (double deadline = now() + 10; viewable(message) && now() < deadline;)
    pause_for(0.001);
  static const struct {
    const char *figure;
    KeySym sym;
  } steps[] = {{"undo", XK_z}, {"redo", XK_y}};
  for (int k = 0; k < 2; k++) {
    focus(s.win);
    settle(s.win, 0, 0, KEY_QUIET, now() + 10);
    unsigned long long before = picture(s.win);
    start = now();
    key(steps[k].sym, ControlMask);
    t = settle(s.win, before, 0, KEY_QUIET, start + cut);
    snprintf(figure, sizeof figure, "%s-%.40s", steps[k].figure, name);
    shot(figure);
    if (!record(figure, "ced", rep, t < 0 ? -cut : t - start)) break;
  }
  finish(&s);
}

/* sed, and vim -es when with_vim is set, making the same caseless
 * replacement of the file into a new one. */
static void peers_replace(const char *figure, const char *file, int with_vim, int rep) {
  const char *result = path_in(work, "replaced.c");
  char *sed[] = {"env", "LC_ALL=C", "sed", "-e", "s/probe/measure/gI", (char *)file, NULL};
  record(figure, "sed", rep, run_timed(sed, result));
  if (!with_vim) return;
  char write_to[4200];
  snprintf(write_to, sizeof write_to, "w! %s", result);
  char *vim[] = {
      "vim", "-es",    "-u", "NONE", "-i",         "NONE", "-n", "-c", "%s/probe/measure/gi",
      "-c",  write_to, "-c", "q!",   (char *)file, NULL};
  record(figure, "vim-es", rep, run_timed(vim, NULL));
}

/* Replace All in 10 MiB of every kind with two views, and of generated
 * tab-indented C with one, and on a line of 1 MB with tabs; vim -es beside sed
 * on the first kind and the line. */
static void figure_replace(void) {
  /* the paths are copied: path_in's buffers are used again soon */
  static struct Job {
    char name[32], input[4096];
    int views, with_vim;
  } jobs[KINDS + 2];
  int n = 0;
  jobs[n++] = (struct Job){"1:tabs", "", 1, 1};
  snprintf(jobs[0].input, sizeof jobs[0].input, "%s", input_of("replace", "tabs"));
  for (int k = 0; k < KINDS; k++, n++) {
    jobs[n] = (struct Job){"", "", 2, k == 0};
    snprintf(jobs[n].name, sizeof jobs[n].name, "2:%s", kinds[k]);
    snprintf(jobs[n].input, sizeof jobs[n].input, "%s", input_of("replace", kinds[k]));
  }
  jobs[n] = (struct Job){"line-2", "", 2, 1};
  snprintf(jobs[n++].input, sizeof jobs[0].input, "%s", path_in(inputs, "tab-line.c"));
  for (int j = 0; j < n; j++) {
    char figure[64];
    snprintf(figure, sizeof figure, "replace-%.31s", jobs[j].name);
    if (!wanted(figure) || file_size(jobs[j].input) < 0) continue;
    for (int rep = 0; rep < reps; rep++) {
      ced_replace(jobs[j].name, jobs[j].input, jobs[j].views, rep);
      peers_replace(figure, jobs[j].input, jobs[j].with_vim, rep);
    }
  }
}

/* ---- Paste, save, New View ---- */

static Atom clipboard;

/* Waits, up to 10 s, for owner (named for the failure) to hold the clipboard. */
static void await_clipboard(const char *owner) {
  for (double deadline = now() + 10; XGetSelectionOwner(dpy, clipboard) == None;) {
    if (now() > deadline) fail("%s does not take the clipboard", owner);
    pause_for(0.001);
  }
}

/* Paste of the paste input served by xclip into an empty ced, to the title
 * saying " (modified)" and the pixels settled; beside xclip -o of the same. */
static void figure_paste(void) {
  for (int k = 0; k < KINDS; k++) {
    const char *figure = of_kind("paste", kinds[k]), *file = input_of("paste", kinds[k]);
    if (!wanted(figure) || file_size(file) < 0) continue;
    for (int rep = 0; rep < reps; rep++) {
      char *serve[] = {"xclip", "-quiet", "-selection", "clipboard", "-i", (char *)file, NULL};
      Subject server = launch(serve, NULL, 0);
      await_clipboard("xclip");
      Subject s;
      if (open_drawn(CED, NULL, 0, 0, &s, NULL) >= 0) {
        focus(s.win);
        unsigned long long before = picture(s.win);
        double start = now(), t = -1;
        key(XK_v, ControlMask);
        while (!title_holds(s.win, "(modified)") && now() < start + cut)
          pause_for(0.0005);
        if (title_holds(s.win, "(modified)")) t = settle(s.win, before, s.pid, QUIET, start + cut);
        record(figure, "ced", rep, t < 0 ? -cut : t - start);
      }
      finish(&s);
      const char *received = path_in(work, "received.c");
      char *take[] = {"xclip", "-selection", "clipboard", "-o", "-t", "UTF8_STRING", NULL};
      double t = run_timed(take, received);
      if (t >= 0 && file_size(received) != file_size(file)) t = -1;
      record(figure, "xclip-o", rep, t);
      finish(&server);
    }
  }
}

/* Once owner (named for the failure) holds the clipboard, the time of take
 * writing it to received, or -1 when what came is not size bytes. */
static double take_clipboard(const char *owner, char *const take[], const char *received,
                             long long size) {
  await_clipboard(owner);
  double t = run_timed(take, received);
  return t >= 0 && file_size(received) != size ? -1 : t;
}

/* xclip -o of the paste input of every kind, from ced once it owns the
 * clipboard (the file opened, Ctrl+A, Ctrl+C), beside the same from xclip -i
 * serving the file. */
static void figure_copy(void) {
  for (int k = 0; k < KINDS; k++) {
    const char *figure = of_kind("copy", kinds[k]), *file = input_of("paste", kinds[k]);
    if (!wanted(figure) || file_size(file) < 0) continue;
    const char *received = path_in(work, "received.c");
    char *take[] = {"xclip", "-selection", "clipboard", "-o", "-t", "UTF8_STRING", NULL};
    for (int rep = 0; rep < reps; rep++) {
      Subject s;
      double t = -cut;
      if (open_drawn(CED, file, 0, 0, &s, NULL) >= 0) {
        focus(s.win);
        key(XK_a, ControlMask);
        key(XK_c, ControlMask);
        t = take_clipboard("ced", take, received, file_size(file));
      }
      record(figure, "ced", rep, t);
      finish(&s);
      char *serve[] = {"xclip", "-quiet", "-selection", "clipboard", "-i", (char *)file, NULL};
      Subject server = launch(serve, NULL, 0);
      t = take_clipboard("xclip", take, received, file_size(file));
      record(figure, "xclip", rep, t);
      finish(&server);
    }
  }
}

/* Copies from to to, untimed; returns whether it worked. */
static int copy_file(const char *from, const char *to) {
  char *cp[] = {"cp", (char *)from, (char *)to, NULL};
  Subject s = launch(cp, NULL, 0);
  int status = 0;
  waitpid(s.pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

/* Save of the big file of every kind after one keystroke, to the file on
 * disk having its new size; beside cp of the same file and one fsync of the
 * copy. */
static void save_of(const char *figure, const char *source) {
  if (!wanted(figure) || file_size(source) < 0) return;
  const char *saved = path_in(work, "saved.c");
  const char *copied = path_in(work, "copied.c");
  long long size = file_size(source);
  for (int rep = 0; rep < reps; rep++) {
    if (!copy_file(source, saved)) fail("cannot copy %s", source);
    Subject s;
    if (open_drawn(CED, saved, 0, 0, &s, NULL) >= 0) {
      focus(s.win);
      unsigned long long before = picture(s.win);
      key(XK_a, 0);
      settle(s.win, before, 0, KEY_QUIET, now() + cut);
      double start = now(), t = -1;
      key(XK_s, ControlMask);
      while (now() < start + cut) {
        if (file_size(saved) == size + 1) {
          t = now();
          break;
        }
        pause_for(0.0002);
      }
      record(figure, "ced", rep, t < 0 ? -cut : t - start);
    }
    finish(&s);
    unlink(copied);
    sync();
    double start = now();
    char *cp[] = {"cp", (char *)source, (char *)copied, NULL};
    double t = run_timed(cp, NULL);
    int fd = open(copied, O_WRONLY);
    if (t < 0 || fd < 0 || fsync(fd) != 0) t = -1;
    if (fd >= 0) close(fd);
    record(figure, "cp-fsync", rep, t < 0 ? t : now() - start);
    unlink(saved);
    unlink(copied);
  }
}

static void figure_save(void) {
  for (int k = 0; k < KINDS; k++)
    save_of(of_kind("save", kinds[k]), input_of("big", kinds[k]));
}

/* New View in ced showing 10 MB of short lines and a line of 10 MB: from the
 * key to the new view drawn. */
static void figure_new_view(void) {
  if (!wanted("new-view")) return;
  const char *const files[][2] = {{"lines", "lines.c"}, {"line", "line.c"}};
  for (int rep = 0; rep < reps; rep++)
    for (int f = 0; f < 2; f++) {
      Subject s;
      if (open_drawn(CED, path_in(inputs, files[f][1]), 0, 0, &s, NULL) >= 0) {
        focus(s.win);
        double start = now(), t = -1;
        key(XK_v, Mod1Mask);
        Window view = wait_window(s.pid, NULL, &s.win, 1, start + cut);
        if (view) t = settle(view, 0, s.pid, QUIET, start + cut);
        record("new-view", files[f][0], rep, t < 0 ? -cut : t - start);
      }
      finish(&s);
    }
}

/* ---- main ---- */

static void parse_cores(const char *list) {
  CPU_ZERO(&cores);
  char *copy = strdup(list), *save = NULL;
  for (char *part = strtok_r(copy, ",", &save); part; part = strtok_r(NULL, ",", &save)) {
    int a, b;
    if (sscanf(part, "%d-%d", &a, &b) == 2)
      for (int c = a; c <= b; c++)
        CPU_SET(c, &cores);
    else if (sscanf(part, "%d", &a) == 1)
      CPU_SET(a, &cores);
  }
  free(copy);
  if (CPU_COUNT(&cores) == 0) fail("no cores in '%s'", list);
}

int main(int argc, char **argv) {
  const char *output = NULL;
  sched_getaffinity(0, sizeof cores, &cores);
  for (int i = 1; i + 1 < argc; i += 2) {
    const char *option = argv[i], *value = argv[i + 1];
    if (!strcmp(option, "--ced"))
      ced_path = value;
    else if (!strcmp(option, "--widget"))
      widget_path = value;
    else if (!strcmp(option, "--inputs"))
      inputs = value;
    else if (!strcmp(option, "--work"))
      work = value;
    else if (!strcmp(option, "--reps"))
      reps = atoi(value);
    else if (!strcmp(option, "--cut"))
      cut = atof(value);
    else if (!strcmp(option, "--cores"))
      parse_cores(value);
    else if (!strcmp(option, "--only"))
      only = value;
    else if (!strcmp(option, "--out"))
      output = value;
    else
      fail("unknown option %s", option);
  }
  if (!ced_path || !widget_path || !inputs || !work)
    fail("usage: bench_e2e --ced PATH --widget PATH --inputs DIR --work DIR [--reps N] [--cut S] "
         "[--cores LIST] [--only WORD] [--out FILE]");
  out = output ? fopen(output, "w") : stdout;
  if (!out) fail("cannot write %s", output);
  mkdir(work, 0700);
  signal(SIGPIPE, SIG_IGN);
  dpy = XOpenDisplay(NULL);
  if (!dpy) fail("no X display");
  int event, error, major, minor;
  if (!XTestQueryExtension(dpy, &event, &error, &major, &minor)) fail("no XTEST");
  XSetErrorHandler(note_error);
  root = DefaultRootWindow(dpy);
  atom_pid = XInternAtom(dpy, "_NET_WM_PID", False);
  atom_name = XInternAtom(dpy, "_NET_WM_NAME", False);
  atom_utf8 = XInternAtom(dpy, "UTF8_STRING", False);
  clipboard = XInternAtom(dpy, "CLIPBOARD", False);
  /* the pointer away from where windows appear */
  XTestFakeMotionEvent(dpy, -1, 1270, 1010, CurrentTime);
  XSync(dpy, False);

  figure_startup();
  figure_open();
  figure_open_line();
  figure_open_huge();
  figure_keys();
  figure_first_key();
  figure_replace();
  figure_paste();
  figure_copy();
  figure_save();
  figure_new_view();
  if (out != stdout) fclose(out);
  XCloseDisplay(dpy);
  return 0;
}
