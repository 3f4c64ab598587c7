#!/usr/bin/env bash
# Configures and builds the tree (RelWithDebInfo, Ninja, ccache).
#   scripts/build.sh [target...] [cmake option...]
# Words starting with "-" are options for the configure step (-DORV_SANITIZE=...);
# the others are the targets to build, everything when none is named.
# ORV_BUILD_DIR  the build folder, anywhere (default: build in the tree)
# ORV_JOBS       parallel jobs (default: the number of processors)
# ORV_BUILD_TYPE the CMake build type (default: RelWithDebInfo)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
export CCACHE_BASEDIR="$root"
export CCACHE_NOHASHDIR=1
build="$(realpath -m "${ORV_BUILD_DIR:-build}")"
jobs="${ORV_JOBS:-$(nproc)}"
build_type="${ORV_BUILD_TYPE:-RelWithDebInfo}"
options=()
targets=()
for arg in "$@"; do
  case "$arg" in
    -*) options+=("$arg") ;;
    *) targets+=(--target "$arg") ;;
  esac
done
# Configured once; later runs leave it to the build, which configures again
# when a CMake file changed, so that a run with nothing changed does no work.
if [ ! -f "$build/build.ninja" ] || [ ${#options[@]} -gt 0 ] \
   || [ "$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$build/CMakeCache.txt" 2>/dev/null)" != "$build_type" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="$build_type" ${options[@]+"${options[@]}"}
fi
# Ninja's automoc step only re-runs for headers it already knew, so a header
# added by a pull would never be moc'ed: start the generated code afresh then.
headers="$(find include src tests platform -name '*.h' 2>/dev/null | sort | md5sum)"
if [ -f "$build/.orv-headers" ] && [ "$(cat "$build/.orv-headers")" != "$headers" ]; then
  find "$build" -name '*_autogen' -type d -prune -exec rm -rf {} +
fi
echo "$headers" > "$build/.orv-headers"
cmake --build "$build" --parallel "$jobs" ${targets[@]+"${targets[@]}"}
