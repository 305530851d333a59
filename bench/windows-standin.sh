#!/usr/bin/env bash
# Windows window figures under Wine with the stand-in WebView2 runtime, run by hand after
# tools/build-windows: the program's private memory after the shell and 20 product pages
# (each page with its script and style sheet) through the asset host, which must stay flat, and
# the time from process start to the first visible window ("Starting…") and to the shell's load
# event (the stand-in loads pages without an engine, so this is the program's own start-up).
#   bench/windows-standin.sh
set -euo pipefail
cd "$(dirname "$0")/.."
sessions=$(mktemp -d)
trap 'rm -rf "$sessions"' EXIT
products=$(grep -o '"id": *"[^"]*"' resources/catalog.json | sed 's/.*"\([^"]*\)"$/\1/' | head -20)
{
  echo "# expect-exit 0"
  echo "wait-loaded"
  echo "request /shell.js 200 script"
  echo "request /shell.css 200"
  echo "memory after-shell"
  for id in $products; do
    echo "request /site/apps/$id/ 200"
    echo "request /site/hero-carousel.js 200 script"
    echo "request /site/icon-180.png 200 image"
  done
  echo "memory after-20-pages"
  for id in $products; do echo "request /site/apps/$id/ 200"; done
  echo "memory after-40-pages"
  echo "close"
  echo "expect-closed"
} >"$sessions/memory.session"
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
export WINEPREFIX=${WINEPREFIX:-$PWD/build-windows/wine}
QUILLMERE_WINDOW_SESSIONS=$sessions tools/windows/test-window
