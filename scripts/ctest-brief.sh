#!/usr/bin/env bash
# Runs ctest with the given arguments and prints its lines without the dots that pad
# every test name to the longest one, so that a line is only as wide as its own
# name needs. ctest's exit status is kept.
set -uo pipefail
ctest "$@" | sed -u -E 's/ \.{3,}( +|(\*))/   \2/'
exit "${PIPESTATUS[0]}"
