#!/usr/bin/env bash
# The real window under Xvfb: starts the program, waits for the shell page and its catalog
# frame, saves a PNG of the window and closes it. Also: with no display the program stops
# with its start-up failure message.
set -euo pipefail
cd "$(dirname "$0")/../.."
out=${1:-build/window-screenshot.png}
rm -f "$out"
tools/screenshot "$out" >/dev/null
# A PNG of the window's inner size, 1280 x 820.
size=$(od -An -tu1 -j16 -N8 "$out" | awk '{ print $1*16777216+$2*65536+$3*256+$4 "x" $5*16777216+$6*65536+$7*256+$8 }')
[ "$(head -c 8 "$out" | od -An -tx1 | tr -d ' \n')" = "89504e470d0a1a0a" ] || { echo "not a PNG: $out"; exit 1; }
[ "$size" = "1280x820" ] || { echo "unexpected window size $size"; exit 1; }

set +e
message=$(env -u DISPLAY -u WAYLAND_DISPLAY build/quillmere 2>&1 >/dev/null)
status=$?
set -e
[ "$status" -eq 1 ] && [[ "$message" == "error while running Quillmere: cannot open display" ]] ||
  { echo "without a display: status $status, message: $message"; exit 1; }
# A start-up failure with a display shows a dialog, since nobody reads a desktop launch's
# standard error: a data folder that cannot be made, and a window named Quillmere that says so.
not_a_folder=$(mktemp)
dialog=$(XDG_DATA_HOME=$not_a_folder xvfb-run -a sh -c '
  build/quillmere 2>/dev/null & program=$!
  window=$(timeout 30 xdotool search --sync --name "^Quillmere\$" 2>/dev/null | head -n 1)
  kill $program 2>/dev/null; wait $program 2>/dev/null
  echo "dialog ${window:+shown}"' || true)
rm -f "$not_a_folder"
[ "$dialog" = "dialog shown" ] || { echo "no start-up failure dialog: $dialog"; exit 1; }
echo "window screenshot $size saved to $out"
