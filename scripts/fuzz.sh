#!/usr/bin/env bash
# Builds the fuzz targets (preset fuzz: clang, ASan+UBSan) and runs them.
#
#   scripts/fuzz.sh [SECONDS]   every target for SECONDS (default 600) from its seed corpus,
#                               FUZZ_JOBS at a time (default: the number of cores); a target
#                               keeps going after a finding. New inputs go to
#                               build/fuzz/work/<target>/, findings (crash-*, timeout-*,
#                               oom-*, leak-*) to build/fuzz/findings/<target>/, the output
#                               to build/fuzz/logs/<target>.log.
#   scripts/fuzz.sh --replay    every target once over its seed corpus (what CI runs);
#                               exit code 1 when any input fails.
#   FUZZ_TARGETS="report archive" restricts either to those targets.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
export QT_QPA_PLATFORM=offscreen
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export ASAN_OPTIONS="${ASAN_OPTIONS:-abort_on_error=1}"

mode=run seconds=600
case "${1:-}" in
  --replay) mode=replay ;;
  "") ;;
  *[!0-9]*) echo "usage: scripts/fuzz.sh [SECONDS | --replay]" >&2; exit 2 ;;
  *) seconds=$1 ;;
esac

if [ -f /root/.ccache.env ]; then . /root/.ccache.env; fi
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
cmake --preset fuzz "${launcher[@]}" >/dev/null
cmake --build --preset fuzz -j "${FUZZ_BUILD_JOBS:-6}"

bin=$root/build/fuzz/tests/fuzz
src=$root/tests/fuzz
targets=${FUZZ_TARGETS:-$(cd "$src/corpus" && ls)}
common=(-timeout=10 -rss_limit_mb=2048)

if [ "$mode" = replay ]; then
  failed=0
  for t in $targets; do
    if "$bin/fuzz_$t" "${common[@]}" -runs=0 -artifact_prefix="$root/build/fuzz/replay-" "$src/corpus/$t" >"$root/build/fuzz/replay-$t.log" 2>&1; then
      echo "fuzz_$t: corpus replayed ($(ls "$src/corpus/$t" | wc -l) inputs)"
    else
      echo "fuzz_$t: FAILED, see build/fuzz/replay-$t.log" >&2
      tail -30 "$root/build/fuzz/replay-$t.log" >&2
      failed=1
    fi
  done
  exit $failed
fi

run_one() {
  local t=$1 dict=()
  mkdir -p "$root/build/fuzz/work/$t" "$root/build/fuzz/findings/$t" "$root/build/fuzz/logs"
  if [ -f "$src/dict/$t.dict" ]; then dict=(-dict="$src/dict/$t.dict"); fi
  "$bin/fuzz_$t" "${common[@]}" "${dict[@]}" -max_total_time="$seconds" -print_final_stats=1 \
    -fork=1 -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1 \
    -artifact_prefix="$root/build/fuzz/findings/$t/" \
    "$root/build/fuzz/work/$t" "$src/corpus/$t" >"$root/build/fuzz/logs/$t.log" 2>&1 || true
  local found
  found=$(ls "$root/build/fuzz/findings/$t" | wc -l)
  echo "fuzz_$t: $(grep -E '^#[0-9]+' "$root/build/fuzz/logs/$t.log" | tail -1), findings: $found"
}
export -f run_one
export root bin src seconds
export common_s="${common[*]}"
jobs=${FUZZ_JOBS:-$(nproc)}
echo "running $(echo $targets | wc -w) targets for ${seconds}s each, $jobs at a time"
printf '%s\n' $targets | xargs -P "$jobs" -I{} bash -c 'common=($common_s); run_one {}'
