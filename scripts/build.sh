#!/usr/bin/env bash
# Configures and builds the tree in build/ (RelWithDebInfo, Ninja, ccache).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
export CCACHE_BASEDIR="$root"
export CCACHE_NOHASHDIR=1
build_type="${ORV_BUILD_TYPE:-RelWithDebInfo}"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE="$build_type" "$@"
cmake --build build --parallel "$(nproc)"
