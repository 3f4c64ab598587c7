#!/usr/bin/env bash
# Times configure + build from a clean folder: the README run command's build
# (target orv_program) against the test command's (everything), and prints
# for each the wall time and the peak memory (the largest single process and
# the whole build at its peak), then the ratio of the two times.
#   scripts/bench-build.sh [--warm-cache] [program|all|pixcore]
# pixcore times the image library alone (what it builds on is built first,
# untimed) and then one station source compiled five times without the
# compiler cache, printing the median: what a station's headers cost.
# By default both builds run, each with an empty compiler cache of its own,
# as on a fresh clone; --warm-cache uses the machine's cache as it is (it
# serves only what was compiled in a folder at the same place in a tree).
# ORV_JOBS as for scripts/build.sh; ORV_BENCH_DIR keeps the build folders
# there instead of a temporary folder that is removed afterwards.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
jobs="${ORV_JOBS:-$(nproc)}"
warm=0
which=(program all)
for arg in "$@"; do
  case "$arg" in
    --warm-cache) warm=1 ;;
    program | all | pixcore) which=("$arg") ;;
    *) echo "usage: $0 [--warm-cache] [program|all|pixcore]" >&2; exit 2 ;;
  esac
done
if [ -n "${ORV_BENCH_DIR:-}" ]; then
  work="$(realpath -m "$ORV_BENCH_DIR")"
  mkdir -p "$work"
else
  work="$(mktemp -d)"
  trap 'rm -rf "$work"' EXIT
fi
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1

# Sum of the resident sets of a process and all its descendants, in KiB.
tree_rss() {
  ps -e -o pid=,ppid=,rss= | awk -v top="$1" '
    { parent[$1] = $2; rss[$1] = $3 }
    END {
      for (p in rss) {
        q = p
        while (q != "" && q != 0 && q != top) q = parent[q]
        if (q == top) sum += rss[p]
      }
      print sum + 0
    }'
}

# measure <name> <target>: configure and build in a clean folder.
measure() {
  local name="$1" target="$2" folder="$work/$1"
  rm -rf "$folder"
  if [ "$warm" -eq 0 ]; then
    export CCACHE_DIR="$work/ccache-$name"
    rm -rf "$CCACHE_DIR"
  fi
  local build_args=(--parallel "$jobs")
  [ "$target" = all ] || build_args+=(--target "$target")
  /usr/bin/time -f '%e %M' -o "$work/$name.time" bash -c '
    cmake -S "$1" -B "$2" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >"$2.log" 2>&1 &&
    cmake --build "$2" "${@:3}" >>"$2.log" 2>&1' build "$root" "$folder" "${build_args[@]}" &
  local pid=$! peak=0 now
  while kill -0 "$pid" 2>/dev/null; do
    now="$(tree_rss "$pid")"
    [ "$now" -gt "$peak" ] && peak="$now"
    sleep 0.5
  done
  if ! wait "$pid"; then
    tail -n 30 "$folder.log" >&2
    echo "bench-build: the $name build failed (log: $folder.log)" >&2
    exit 1
  fi
  read -r seconds largest <"$work/$name.time"
  local steps
  steps="$(grep -c '^\[[0-9]*/[0-9]*\]' "$folder.log" || true)"
  printf '%-8s target %-12s %5d steps  wall %8.1f s  peak: largest process %6.0f MiB, whole build %6.0f MiB\n' \
    "$name" "$target" "$steps" "$seconds" "$((largest / 1024))" "$((peak / 1024))"
  eval "seconds_$name=$seconds"
}

# measure_pixcore: the library from a clean folder, then one station source.
measure_pixcore() {
  local folder="$work/pixcore" source="src/pixcore/stations/arithmetic/cAddImagesStation.cpp"
  rm -rf "$folder"
  if [ "$warm" -eq 0 ]; then
    export CCACHE_DIR="$work/ccache-pixcore"
    rm -rf "$CCACHE_DIR"
  fi
  cmake -S "$root" -B "$folder" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >"$folder.log" 2>&1
  # What pixcore links, built before the clock starts.
  ninja -C "$folder" -j "$jobs" basecore flowcore ipp >>"$folder.log" 2>&1
  local start end
  start="$(date +%s.%N)"
  ninja -C "$folder" -j "$jobs" pixcore >>"$folder.log" 2>&1 || {
    tail -n 30 "$folder.log" >&2
    echo "bench-build: the pixcore build failed (log: $folder.log)" >&2
    exit 1
  }
  end="$(date +%s.%N)"
  local object
  awk -v s="$start" -v e="$end" 'BEGIN { printf "pixcore  library build %.1f s\n", e - s }'
  object="$(ninja -C "$folder" -t targets all | awk -F: -v src="${source#src/pixcore/}.o" '!found && index($1, "pixcore.dir/" src) { print $1; found = 1 }')"
  local times=() t
  for _ in 1 2 3 4 5; do
    rm -f "$folder/$object"
    start="$(date +%s.%N)"
    CCACHE_DISABLE=1 ninja -C "$folder" -j 1 "$object" >>"$folder.log" 2>&1
    end="$(date +%s.%N)"
    times+=("$(awk -v s="$start" -v e="$end" 'BEGIN { printf "%.2f", e - s }')")
  done
  t="$(printf '%s\n' "${times[@]}" | sort -n | sed -n 3p)"
  echo "pixcore  station source $source: median $t s of 5 compiles (${times[*]})"
}

cache="empty compiler cache"
[ "$warm" -eq 1 ] && cache="compiler cache as it is"
echo "bench-build: $jobs jobs, $cache, folders in $work"
for name in "${which[@]}"; do
  case "$name" in
    program) measure program orv_program ;;
    all) measure all all ;;
    pixcore) measure_pixcore ;;
  esac
done
if [ "${#which[@]}" -eq 2 ]; then
  awk -v p="$seconds_program" -v a="$seconds_all" \
    'BEGIN { printf "run command build / test command build: %.2f (goal: at most 0.50)\n", p / a }'
fi
