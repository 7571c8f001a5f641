#!/usr/bin/env bash
# Runs the fuzz targets of the "fuzz" preset, each for SECONDS (or RUNS inputs), PARALLEL at a
# time, and prints a line per target: inputs run, new coverage and findings. Every target starts
# from its committed seeds (fuzz/corpus/<target>) plus what earlier runs on this machine added
# (build-fuzz/fuzz/corpus/<target>); a crashing, sanitizer-reported or slow (over 1 s) input is
# written to build-fuzz/fuzz/findings/<target>/ and fails the run.
#   fuzz/run.sh [--seconds N | --runs N] [--parallel N] [target...]
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=60 runs="" parallel=1
targets=()
while [[ $# -gt 0 ]]; do
  case "$1" in
    --seconds) seconds=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --parallel) parallel=$2; shift 2 ;;
    *) targets+=("$1"); shift ;;
  esac
done
all=(profile settings data_assets scene ui_package table script options)
[[ ${#targets[@]} -eq 0 ]] && targets=("${all[@]}")

bin=build-fuzz/fuzz
# Per target: its dictionary and the largest input worth trying (the seeds are smaller).
dict_of() { case "$1" in table|script|options) echo "$1" ;; *) echo json ;; esac; }
max_len_of() { case "$1" in ui_package|data_assets|scene) echo 8192 ;; *) echo 4096 ;; esac; }
# The targets that write their input as a file do so in memory when the machine has /dev/shm
# (about four times as many inputs a second as on a disk), in a folder of this run: libFuzzer
# ends its programs without their exit handlers, which would remove their folders.
base=${TMPDIR:-/tmp}
[[ -z "${TMPDIR:-}" && -d /dev/shm && -w /dev/shm ]] && base=/dev/shm
TMPDIR=$(mktemp -d "$base/cave-fuzz-run.XXXXXX")
export TMPDIR
trap 'rm -rf "$TMPDIR"' EXIT

run_one() {
  local t=$1 work=$bin/corpus/$1 found=$bin/findings/$1 log=$bin/logs/$1.log
  mkdir -p "$work" "$found" "$bin/logs"
  local limit=(-max_total_time="$seconds")
  [[ -n "$runs" ]] && limit=(-runs="$runs")
  set +e
  SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$bin/fuzz_$t" "${limit[@]}" -timeout=1 -rss_limit_mb=2048 \
    -max_len="$(max_len_of "$t")" -dict="fuzz/dict/$(dict_of "$t").dict" -artifact_prefix="$found/" \
    -print_final_stats=1 "$work" "fuzz/corpus/$t" >"$log" 2>&1
  local rc=$?
  set -e
  local execs cov
  execs=$(awk '/stat::number_of_executed_units/ {print $2}' "$log")
  cov=$(grep -oE 'cov: [0-9]+' "$log" | tail -1 | cut -d' ' -f2)
  local findings
  findings=$(find "$found" -type f | wc -l)
  if [[ $rc -eq 0 ]]; then
    printf '%-12s %12s inputs  cov %-6s findings %s\n' "$t" "${execs:-?}" "${cov:-?}" "$findings"
  else
    printf '%-12s %12s inputs  cov %-6s FAILED (exit %s): %s; see %s\n' "$t" "${execs:-?}" "${cov:-?}" "$rc" \
      "$(grep -m1 -E 'ERROR|fuzz:|terminate|SUMMARY' "$log" || true)" "$log"
    return 1
  fi
}

status=0
pids=()
for t in "${targets[@]}"; do
  [[ -x "$bin/fuzz_$t" ]] || { echo "fuzz/run.sh: no $bin/fuzz_$t (cmake --build --preset fuzz)" >&2; exit 2; }
  run_one "$t" &
  pids+=($!)
  if [[ ${#pids[@]} -ge $parallel ]]; then
    wait "${pids[0]}" || status=1
    pids=("${pids[@]:1}")
  fi
done
for p in "${pids[@]}"; do wait "$p" || status=1; done
exit $status
