#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
./tools/install-deps.sh
BUILD_DIR=${BUILD_DIR:-build}
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo ${CMAKE_ARGS:-} >/dev/null
cmake --build "$BUILD_DIR"
# Scratch files of the tests (and of the virtual display) stay inside the build folder.
case "$BUILD_DIR" in /*) TMPDIR="$BUILD_DIR/test-tmp" ;; *) TMPDIR="$PWD/$BUILD_DIR/test-tmp" ;; esac
export TMPDIR
mkdir -p "$TMPDIR"
# Screenshot tests need a display; give them a virtual one when there is none.
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
  exec xvfb-run -a -s "-screen 0 1680x900x24" ctest --test-dir "$BUILD_DIR" --output-on-failure -j"$(nproc)" ${CTEST_ARGS:-}
fi
exec ctest --test-dir "$BUILD_DIR" --output-on-failure -j"$(nproc)" ${CTEST_ARGS:-}
