#!/usr/bin/env bash
# Installs what is needed, builds, and starts the program with the bundled
# demo: "demo" computes (7.5 + 5)^2 and prints "printer --> 156.25".
#   scripts/run-demo.sh                 with a display: runs until the window is closed
#   scripts/run-demo.sh --offscreen [N] no display needed: runs N seconds (default 10),
#                                       then ends through SIGINT like a session close
# Without a display the offscreen run is taken.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

mode=window
seconds=10
while [ $# -gt 0 ]; do
  case "$1" in
    --offscreen)
      mode=offscreen
      if [ $# -gt 1 ] && [[ "$2" =~ ^[0-9]+$ ]]; then seconds="$2"; shift; fi
      ;;
    *) echo "usage: $0 [--offscreen [seconds]]" >&2; exit 2 ;;
  esac
  shift
done
if [ "$mode" = window ] && [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  mode=offscreen
fi

scripts/install-deps.sh
scripts/build.sh

program=("$root/build/bin/orvellane" default.cfg "$root/runtime/graphs/demo.cfg")

if [ "$mode" = window ]; then
  exec "${program[@]}"
fi

# A fresh settings folder: no backup, recent list or window state of an
# earlier run takes part; any question the program asks fails the run.
config="$(mktemp -d)"
runtime_dir="$(mktemp -d)"
log="$(mktemp)"
trap 'rm -rf "$config" "$runtime_dir" "$log"' EXIT
export QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME="$config" XDG_RUNTIME_DIR="$runtime_dir"
export ORV_FAIL_ON_QUESTION=1

"${program[@]}" >"$log" 2>&1 &
pid=$!
sleep "$seconds"
kill -INT "$pid" 2>/dev/null || true
status=0
wait "$pid" || status=$?
cat "$log"

lines="$(grep -c 'printer --> 156.25' "$log" || true)"
settings="$(find "$config" -name '*.ini' | head -1)"
backups="$(find "$config" -name 'autosave_*.cgraph' | wc -l)"
echo "demo: exit code $status, $lines lines 'printer --> 156.25', settings ${settings:-missing}, $backups backups left"
if [ "$status" -ne 0 ] || [ "$lines" -eq 0 ] || [ -z "$settings" ] || [ "$backups" -ne 0 ]; then
  echo "demo: FAILED" >&2
  exit 1
fi
echo "demo: ok"
