#!/usr/bin/env bash
# Checks which side of the developer-build boundary an executable is on.
#   tools/check-developer-boundary.sh <executable> release    no developer class or text in it
#   tools/check-developer-boundary.sh <executable> developer  both are in it
set -euo pipefail
binary=$1
kind=$2
class_found=0
text_found=0
# grep reads to the end (no -q), so the pipeline never breaks on a closed pipe
if nm -C "$binary" | grep -F 'LargeNumberTesting' >/dev/null; then class_found=1; fi
if strings "$binary" | grep -F 'Running multiply_percent() tests' >/dev/null; then text_found=1; fi
case "$kind" in
  release)
    [ "$class_found" = 0 ] || { echo "developer class LargeNumberTesting found in $binary"; exit 1; }
    [ "$text_found" = 0 ] || { echo "developer text found in $binary"; exit 1; }
    ;;
  developer)
    [ "$class_found" = 1 ] || { echo "developer class LargeNumberTesting missing from $binary"; exit 1; }
    [ "$text_found" = 1 ] || { echo "developer text missing from $binary"; exit 1; }
    ;;
  *) echo "usage: $0 <executable> release|developer"; exit 2 ;;
esac
echo "$binary: $kind build as expected"
