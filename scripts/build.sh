#!/usr/bin/env bash
# Configures and builds the tree in build/ (RelWithDebInfo, Ninja, ccache).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
export CCACHE_BASEDIR="$root"
export CCACHE_NOHASHDIR=1
build_type="${ORV_BUILD_TYPE:-RelWithDebInfo}"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE="$build_type" "$@"
# Ninja's automoc step only re-runs for headers it already knew, so a header
# added by a pull would never be moc'ed: start the generated code afresh then.
headers="$(find include src tests platform -name '*.h' 2>/dev/null | sort | md5sum)"
if [ -f build/.orv-headers ] && [ "$(cat build/.orv-headers)" != "$headers" ]; then
  find build -name '*_autogen' -type d -prune -exec rm -rf {} +
fi
echo "$headers" > build/.orv-headers
cmake --build build --parallel "$(nproc)"
