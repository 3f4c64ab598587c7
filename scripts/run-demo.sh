#!/usr/bin/env bash
# Installs what is needed, builds, and starts the program with a bundled
# demo: "demo" computes (7.5 + 5)^2 and prints "printer --> 156.25"; "video"
# plays the build's test video (100 frames at 25 per second) into an image
# viewer and, through a high-pass filter, into a second one whose input is
# audited ("filtered/edgeViewer.img: ..." per frame), and ends with
# "End of file reached.".
#   scripts/run-demo.sh                 with a display: runs until the window is closed
#   --graph demo|video                  the demo to run (default demo)
#   scripts/run-demo.sh --offscreen [N] no display needed: runs N seconds (default 10),
#                                       then ends through SIGINT like a session close
#   scripts/run-demo.sh --xvfb out.png  the same on a virtual X screen (xvfb-run), with
#                                       the screen saved as out.png after 2 seconds
# Without a display the offscreen run is taken. Only the program and what it
# loads are built (target orv_program); ORV_BUILD_DIR and ORV_JOBS as for
# scripts/build.sh.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

mode=window
seconds=10
shot=""
graph=demo
usage="usage: $0 [--offscreen [seconds] | --xvfb out.png] [--graph demo|video]"
while [ $# -gt 0 ]; do
  case "$1" in
    --offscreen)
      mode=offscreen
      if [ $# -gt 1 ] && [[ "$2" =~ ^[0-9]+$ ]]; then seconds="$2"; shift; fi
      ;;
    --xvfb)
      mode=xvfb
      if [ $# -lt 2 ] || [ -z "$2" ]; then echo "$usage" >&2; exit 2; fi
      shot="$(realpath -m "$2")"; shift
      seconds=3
      ;;
    --graph)
      if [ $# -lt 2 ] || { [ "$2" != demo ] && [ "$2" != video ]; }; then echo "$usage" >&2; exit 2; fi
      graph="$2"; shift
      ;;
    *) echo "$usage" >&2; exit 2 ;;
  esac
  shift
done
if [ "$mode" = window ] && [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  mode=offscreen
fi

scripts/install-deps.sh
scripts/build.sh orv_program

build="$(realpath -m "${ORV_BUILD_DIR:-build}")"
program=("$build/bin/orvellane" default.cfg "$root/runtime/graphs/$graph.cfg")

if [ "$mode" = window ]; then
  exec "${program[@]}"
fi

# A fresh settings folder: no backup, recent list or window state of an
# earlier run takes part; any question the program asks fails the run.
config="$(mktemp -d)"
runtime_dir="$(mktemp -d)"
log="$(mktemp)"
trap 'rm -rf "$config" "$runtime_dir" "$log"' EXIT
export XDG_CONFIG_HOME="$config" XDG_RUNTIME_DIR="$runtime_dir"
export ORV_FAIL_ON_QUESTION=1

status=0
if [ "$mode" = xvfb ]; then
  # One virtual screen for the run: the program on it, the screen taken at
  # 2 s with xwd and made a PNG, then the session's close request.
  export QT_QPA_PLATFORM=xcb DEMO_SECONDS="$seconds" DEMO_SHOT="$shot" DEMO_LOG="$log"
  xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
    "$@" >"$DEMO_LOG" 2>&1 &
    pid=$!
    sleep 2
    xwd -root -silent | xwdtopnm 2>/dev/null | pnmtopng >"$DEMO_SHOT"
    # No window manager draws a title bar here; the title is read from X.
    xwininfo -root -tree | grep -o "\"Orvellane Studio[^\"]*\"" | head -1 >"$DEMO_SHOT.title" || true
    sleep $((DEMO_SECONDS - 2))
    kill -INT "$pid" 2>/dev/null || true
    wait "$pid"' demo "${program[@]}" || status=$?
else
  export QT_QPA_PLATFORM=offscreen
  "${program[@]}" >"$log" 2>&1 &
  pid=$!
  sleep "$seconds"
  kill -INT "$pid" 2>/dev/null || true
  wait "$pid" || status=$?
fi
cat "$log"

if [ "$graph" = video ]; then
  # The video opened with all its frames, played to its end, and every
  # frame passed the filter.
  opened="$(grep 'Opened file ' "$log" | grep -c '100 entries. (25 entries per second)' || true)"
  ended="$(grep -c 'End of file reached.' "$log" || true)"
  filtered="$(grep -c 's): filtered/edgeViewer.img: ' "$log" || true)"
  lines=$(( opened > 0 && ended > 0 && filtered == 100 ? 1 : 0 ))
  found="$opened lines 'Opened file ... 100 entries. (25 entries per second)', $ended lines 'End of file reached.', $filtered of 100 frames filtered"
else
  lines="$(grep -c 'printer --> 156.25' "$log" || true)"
  found="$lines lines 'printer --> 156.25'"
fi
settings="$(find "$config" -name '*.ini' | head -1)"
backups="$(find "$config" -name 'autosave_*.cgraph' | wc -l)"
echo "demo: exit code $status, $found, settings ${settings:-missing}, $backups backups left"
title=""
if [ "$mode" = xvfb ]; then
  title="$(cat "$shot.title" 2>/dev/null || true)"
  rm -f "$shot.title"
  echo "demo: screenshot $shot ($(stat -c %s "$shot" 2>/dev/null || echo 0) bytes), window title $title"
fi
if [ "$status" -ne 0 ] || [ "$lines" -eq 0 ] || [ -z "$settings" ] || [ "$backups" -ne 0 ] \
   || { [ "$mode" = xvfb ] && { [ ! -s "$shot" ] || [[ "$title" != *"$graph"* ]]; }; }; then
  echo "demo: FAILED" >&2
  exit 1
fi
echo "demo: ok"
