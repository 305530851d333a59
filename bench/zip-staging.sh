#!/usr/bin/env bash
# Stages a ZIP package of 10,000 files (about 400 MB) into a fresh folder, as launch_install
# does, beside Debian's `unzip -q -o` unpacking the same archive into a fresh folder. Prints
# the median wall time and peak resident memory of each, over RUNS runs (default 5), and the
# same for a small archive to show that memory does not grow with the archive. Then the time
# staging takes to refuse two bombs (median and maximum of REFUSALS runs, default 10): an
# archive whose entries really hold a declared total of 2,000,000,001 bytes, and 10,000 entries
# sharing one 200,000-byte stream, with `unzip -t`'s verdict on the same file.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${RUNS:-5}
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build --target zip-staging-bench >/dev/null
bench=build/zip-staging-bench
data=build/bench-data
mkdir -p "$data"
work=$(mktemp -d "${TMPDIR:-/tmp}/zip-staging-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT

make_archive() {  # name files megabytes
  local archive="$data/$1.zip"
  if [ ! -f "$archive" ]; then
    rm -rf "$work/tree"
    "$bench" tree "$work/tree" "$2" "$3"
    (cd "$work/tree" && zip -q -r -D -6 "$OLDPWD/$archive.part" .)
    mv "$archive.part" "$archive"
    rm -rf "$work/tree"
  fi
  echo "$archive"
}

id=6a1f0e9c-4b3d-4f2a-8c7e-5d9b0a1c2e3f  # the download id the bench program stages under

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

measure() {  # label archive
  local archive=$2 ours_t=() ours_m=() unzip_t=() unzip_m=()
  cat "$archive" >/dev/null  # both read from a warm cache
  for ((i = 0; i < runs; i++)); do
    rm -rf "$work/ours" "$work/unzip"
    mkdir -p "$work/ours" "$work/unzip"
    read -r t m < <(/usr/bin/time -f "%e %M" "$bench" stage "$archive" "$work/ours" 2>&1 >/dev/null | tail -1)
    ours_t+=("$t"); ours_m+=("$m")
    [ -f "$work/ours/Quillmere/install-staging/$id/setup.exe" ] || { echo "staging failed" >&2; exit 1; }
    read -r t m < <(/usr/bin/time -f "%e %M" unzip -q -o "$archive" -d "$work/unzip" 2>&1 >/dev/null | tail -1)
    unzip_t+=("$t"); unzip_m+=("$m")
  done
  local ot om ut um
  ot=$(printf '%s\n' "${ours_t[@]}" | median); om=$(printf '%s\n' "${ours_m[@]}" | median)
  ut=$(printf '%s\n' "${unzip_t[@]}" | median); um=$(printf '%s\n' "${unzip_m[@]}" | median)
  local entries size
  entries=$(unzip -Z1 "$archive" | wc -l)
  size=$(unzip -Zt "$archive" | awk '{ print $3 }')
  printf '%s: %s entries, %s MB unpacked, %s MB archive, median of %s runs\n' "$1" "$entries" \
    "$(awk -v b="$size" 'BEGIN { printf "%.0f", b / 1e6 }')" "$(du -m "$archive" | cut -f1)" "$runs"
  printf '  %-50s %8s s  %8s MiB peak RSS\n' "stage_zip_package ($bench stage)" "$ot" "$(awk -v k="$om" 'BEGIN { printf "%.1f", k / 1024 }')"
  printf '  %-50s %8s s  %8s MiB peak RSS\n' "unzip -q -o ARCHIVE -d FRESH (Debian unzip)" "$ut" "$(awk -v k="$um" 'BEGIN { printf "%.1f", k / 1024 }')"
  printf '  %-50s %8s\n' "wall time ratio (ours / unzip)" "$(awk -v a="$ot" -v b="$ut" 'BEGIN { printf "%.2f", (b > 0) ? a / b : 0 }')"
}

echo "\$ bench/zip-staging.sh   ($(git rev-parse --short HEAD), $(nproc) cores, $(unzip -v | head -1 | cut -d' ' -f1-2))"
measure "large" "$(make_archive large 10000 400)"
measure "small" "$(make_archive small 100 4)"

refusals=${REFUSALS:-10}
refusal() {  # label kind
  local archive="$data/$2-bomb.zip"
  [ -f "$archive" ] || "$bench" bomb "$2" "$archive"
  local times=() text
  for ((i = 0; i < refusals; i++)); do
    rm -rf "$work/refuse"
    IFS=$'\t' read -r t text < <("$bench" refuse "$archive" "$work/refuse")
    times+=("$t")
    [ -z "$(ls -A "$work/refuse/Quillmere/install-staging")" ] || { echo "refusal left files" >&2; exit 1; }
  done
  printf '%s: %s entries, %s bytes declared, %s KB archive\n' "$1" "$(unzip -Z1 "$archive" | wc -l)" \
    "$(unzip -Zt "$archive" | awk '{ print $3 }')" "$(du -k "$archive" | cut -f1)"
  printf '  %-50s %8s ms median, %s ms max of %s  "%s"\n' "stage_zip_package ($bench refuse)" \
    "$(printf '%s\n' "${times[@]}" | median)" "$(printf '%s\n' "${times[@]}" | sort -g | tail -1)" "$refusals" "$text"
}
refusal "declared-total bomb (2,000,000,001 bytes really inside)" declared
refusal "overlap bomb" overlap
printf '  %-50s %s\n' "unzip -t on the overlap bomb" "$(unzip -t "$data/overlap-bomb.zip" 2>&1 | grep -m1 overlapped)"
