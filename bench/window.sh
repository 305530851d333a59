#!/usr/bin/env bash
# Window figures, run by hand: time from process start to the shell page's load event under
# Xvfb (median of 5, warm profile), memory of all the program's processes idle on Browse
# against a minimal WebKitGTK viewer showing the same site page, and the asset host's answer
# times.   bench/window.sh
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --build build --target quillmere-webdriver-test asset-host-bench minimal-webkit-viewer >/dev/null
work=$(mktemp -d)
Xvfb :91 -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT
export DISPLAY=:91
sleep 1
program=(build/quillmere-webdriver-test --resources "$PWD/build" --data "$work/data" --temp "$work/tmp")

median() { sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }

# Start to load event: the program prints the wall-clock time of the shell page's load event
# and the CPU time all its processes used until then; the peer prints the same for the site page.
# The clock follows the machine's load; the CPU time much less so. Runs alternate with the peer's.
"${program[@]}" --screenshot "$work/warm.png" >/dev/null 2>&1  # first run creates the profile
site='quillmere://localhost/site/index.html?surface=desktop&platform=windows&architecture=x64'
build/minimal-webkit-viewer "$site" --exit-on-load >/dev/null 2>&1
for i in 1 2 3 4 5; do
  start=$(date +%s%3N)
  "${program[@]}" --screenshot "$work/shot.png" 2>/dev/null |
    awk -v start=$start '/shell page loaded at/ { printf "%d ", $5 - start } /CPU time at the load event/ { print $8 }' >>"$work/program"
  start=$(date +%s%3N)
  build/minimal-webkit-viewer "$site" --exit-on-load 2>/dev/null |
    awk -v start=$start '/page loaded at/ { printf "%d ", $4 - start } /CPU time at the load event/ { print $8 }' >>"$work/peer"
done
column_median() { awk -v c=$1 '{ print $c }' "$2" | median; }
ms=$(column_median 1 "$work/program"); cpu=$(column_median 2 "$work/program")
peer_ms=$(column_median 1 "$work/peer"); peer_cpu=$(column_median 2 "$work/peer")
echo "start to shell page load event: median ${ms} ms of 5, ${cpu} ms CPU in all its processes   (${program[0]} --screenshot FILE under Xvfb)"
echo "  peer: minimal WebKitGTK viewer, start to the site page's load event: median ${peer_ms} ms, ${peer_cpu} ms CPU"
awk -v a=$ms -v b=$peer_ms -v c=$cpu -v d=$peer_cpu -v load="$(cut -d' ' -f1-3 /proc/loadavg)" \
  'BEGIN { printf "  ratio: %.2fx by the clock, %.2fx by CPU time; load average %s\n", a / b, c / d, load }'

# Proportional set size of a process and all its descendants, in MiB.
pss_tree() {
  local pids=($1) all=() pid
  while [ ${#pids[@]} -gt 0 ]; do
    all+=("${pids[@]}")
    pids=($(for pid in "${pids[@]}"; do cat /proc/$pid/task/*/children 2>/dev/null; done))
  done
  for pid in "${all[@]}"; do awk '/^Pss:/ { print $2 }' /proc/$pid/smaps_rollup 2>/dev/null; done |
    awk -v n=${#all[@]} '{ s += $1 } END { printf "%.0f MiB in %d processes", s / 1024, n }'
}
measure() {
  "$@" >/dev/null 2>&1 &
  local pid=$!
  sleep 8
  pss_tree $pid
  kill $pid; wait $pid 2>/dev/null || true
}
# Median of three samples, in MiB.
measure3() { for i in 1 2 3; do measure "$@" | awk '{ print $1 }'; done | median; }
echo "memory idle on Browse (PSS, all 3 processes, median of 3): Quillmere $(measure3 "${program[@]}") MiB"
echo "  peer: minimal WebKitGTK viewer on the same site page: $(measure3 build/minimal-webkit-viewer "$site") MiB"

echo "asset host answer times (build/asset-host-bench):"
build/asset-host-bench | sed 's/^/  /'
