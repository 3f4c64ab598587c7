#!/usr/bin/env bash
# Sets up a fresh machine, builds everything and runs every test.
# ORV_BUILD_DIR and ORV_JOBS as for scripts/build.sh.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
bash scripts/install-deps.sh
bash scripts/build.sh
build="$(realpath -m "${ORV_BUILD_DIR:-build}")"
export QT_QPA_PLATFORM=offscreen
# Qt wants a private runtime folder; a fresh machine or CI user may have none.
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then export XDG_RUNTIME_DIR="$(mktemp -d)"; fi
set +e
ctest --test-dir "$build" --output-on-failure --no-tests=error --parallel "${ORV_JOBS:-$(nproc)}" --timeout 600 2>&1 | tee "$build/ctest.log"
status=${PIPESTATUS[0]}
set -e
# End with the count of tests, so the last line says how many ran and failed.
grep -E 'tests passed, [0-9]+ tests failed out of [0-9]+' "$build/ctest.log" | tail -n 1 || echo "No test summary: ctest exited with $status"
exit "$status"
