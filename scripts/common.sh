# Shared by the scripts: installing Debian packages when missing, and a private X server.
# Source it; it defines the list of Debian packages and functions only.

# Installs the named Debian packages that are not installed yet (with sudo when
# not root). Runs apt-get update once, only when something is missing.
ensure_packages() {
  local missing=()
  local p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep 'install ok installed' >/dev/null || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  echo "Installing: ${missing[*]}"
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# Everything the project needs from Debian, in this one list: a package a line,
# the jobs that need it, and why when that is not obvious. The jobs:
#   run    building and starting the editor (scripts/run); every other job needs these too
#   test   the test suite (scripts/test, with the install checks of scripts/check-install)
#   fuzz   the fuzz targets (scripts/fuzz, which scripts/test also runs briefly)
#   bench  the benchmarks (scripts/bench)
# A package added here is installed by every script that runs one of its jobs.
DEBIAN_PACKAGES=(
  'build-essential      run'
  'cmake                run'
  'libfltk1.3-dev       run'
  'fluid                run'        # FLTK's CMake package imports /usr/bin/fluid and stops when it is missing
  'libx11-dev           run'        # Xlib, which the editor and the tests' helpers link directly
  'fonts-dejavu-core    run'        # a font for the toolkit's Courier and Helvetica: a bare system has none
  'libgtest-dev         test'
  'fontconfig           test'       # fc-match: the tests check which family each font set-up gives
  'fonts-liberation2    test'       # the common monospaced families a desktop brings: the tests
  'fonts-urw-base35     test'       # that draw run under each as the toolkit's Courier
  'fonts-noto-mono      test'
  'clang                test fuzz'  # a second compiler for the suite; libFuzzer comes with clang
  'libbenchmark-dev     test bench' # the tests' build also compiles the benchmarks
  'xvfb                 test fuzz bench'
  'xdotool              test'       # the end-to-end scenarios drive the editor with it
  'xclip                test bench' # the scenarios set and read the clipboard with it; the paste benchmark's peer
  'x11-utils            test'       # xprop: which windows are modal
  'imagemagick          test'       # import and convert: screenshots and their pixels
  'strace               test'       # traces every path a run of the editor writes
  'dpkg-dev             test'       # cpack -G DEB computes the package's dependencies with dpkg-shlibdeps
  'file                 test'       # ... which needs file(1) to tell the binary's type
  'desktop-file-utils   test'       # desktop-file-validate checks the desktop entry
  'groff-base           test'       # the manual page is rendered with warnings on
  'man-db               test'
  'libclang-rt-14-dev   fuzz'       # clang's fuzzer and sanitizer runtimes
  'libxtst-dev          test bench' # XTEST: the end-to-end benchmarks' measuring program sends keys with it
  'python3              bench'      # writes docs/performance.md
  'gnuplot-nox          bench'      # the plot of docs/performance.md
  'vim                  bench'      # peers of the end-to-end benchmarks: vim (also vim -es beside sed),
  'geany                bench'      # geany and mousepad, run as black boxes
  'mousepad             bench'
  'binutils-source      bench'      # real C the benchmarks run on: binutils' sources, as a tarball,
  'linux-source         bench'      # and Linux's
)

# Prints the packages that the named jobs need, "run" always among them.
packages_for() {
  local entry name jobs job
  for entry in "${DEBIAN_PACKAGES[@]}"; do
    read -r name jobs <<<"$entry"
    for job in run "$@"; do
      if [[ " $jobs " == *" $job "* ]]; then
        echo "$name"
        break
      fi
    done
  done
}

# Installs, when missing, the packages that the named jobs need (run always among them).
ensure_packages_for() {
  local packages
  mapfile -t packages < <(packages_for "$@")
  ensure_packages "${packages[@]}"
}

# Starts Xvfb on a free display, exports DISPLAY and XVFB_PID. Stop it with stop_xserver.
start_xserver() {
  local fifo
  fifo=$(mktemp -u /tmp/ced-xvfb-XXXXXX)
  mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$fifo" >/dev/null 2>&1 &
  XVFB_PID=$!
  local number
  read -r -t 20 number <"$fifo" || { echo "Xvfb did not start" >&2; rm -f "$fifo"; return 1; }
  rm -f "$fifo"
  export DISPLAY=":$number" XVFB_PID
}

stop_xserver() {
  [ -n "${XVFB_PID:-}" ] && kill "$XVFB_PID" 2>/dev/null && wait "$XVFB_PID" 2>/dev/null
  XVFB_PID=
}
