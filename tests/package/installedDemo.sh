#!/usr/bin/env bash
# Installs a build folder into a fresh prefix and runs the installed program
# once on the installed demo, from a folder that is neither the source nor
# the build: what it needs must come from the prefix.
# Usage: installedDemo.sh <cmake> <build folder>
set -uo pipefail
cmake="$1"
build="$2"
work="$(mktemp -d)"
pid=""
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT
prefix="$work/prefix"
fail() { echo "installed demo: FAILED: $*"; exit 1; }

"$cmake" --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 \
  || { cat "$work/install.log"; fail "install"; }
program="$prefix/bin/orvellane"
[ -x "$program" ] || fail "no $program"
if ldd "$program" | grep -F "$build/"; then
  fail "the installed program loads libraries of the build folder"
fi

mkdir -p "$work/config" "$work/home" && mkdir -m 700 "$work/run"
export QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/run"
export HOME="$work/home" ORV_FAIL_ON_QUESTION=1
cd "$work"
"$program" default.cfg "$prefix/bin/runtime/graphs/demo.cfg" >"$work/log" 2>&1 &
pid=$!
for _ in $(seq 1 600); do
  grep -q 'printer --> 156.25' "$work/log" && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
# A session's close request ends it, as run-demo.sh does.
kill -INT "$pid" 2>/dev/null
wait "$pid"
status=$?
pid=""
cat "$work/log"
grep -q 'printer --> 156.25' "$work/log" || fail "no 'printer --> 156.25' line"
[ "$status" -eq 0 ] || fail "exit code $status"
echo "installed demo: ok"
