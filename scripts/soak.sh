#!/usr/bin/env bash
# Runs the soak program for SECONDS seconds per seed, JOBS seeds at a time, and prints
# each seed's summary and any failure report (seed, step, fault, last operations).
#   scripts/soak.sh PROGRAM SECONDS JOBS SEED...
# SOAK_ARGS adds arguments to every run (--history: the history's model).
set -uo pipefail
program=$1 seconds=$2 jobs=$3
shift 3
args=${SOAK_ARGS:-}
logs="$(dirname "$program")/soak-logs${args:+-${args//[^a-z]/}}"
mkdir -p "$logs"
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$(cd "$(dirname "$0")" && pwd)/lsan.supp:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
printf '%s\n' "$@" | xargs -P "$jobs" -I{} sh -c \
  '"$0" --seed {} --seconds "$1" $3 > "$2/seed-{}.log" 2>&1; echo $? > "$2/seed-{}.rc"' "$program" "$seconds" "$logs" "$args"
failed=0
for seed in "$@"; do
  grep -h '^seed ' "$logs/seed-$seed.log" || echo "seed $seed: no summary (the process died)"
  if [ "$(cat "$logs/seed-$seed.rc")" != 0 ]; then
    failed=1
    sed -n '/SOAK FAILURE/,$p;/ERROR: /,/SUMMARY/p' "$logs/seed-$seed.log"
  fi
done
exit $failed
