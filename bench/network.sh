#!/usr/bin/env bash
# Two figures of the network layer:
#   1. the time to choose each request's route (bench/proxy_route_bench.cpp), on Linux with
#      https_proxy and a no_proxy list, and with --wine also the Windows build under Wine with a
#      PAC script served on loopback and set in the prefix's Internet settings;
#   2. the bytes a retry fetches twice when a connection is reset part-way (node bench/retry-resume.mjs).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build --target quillmere-headless proxy-route-bench >/dev/null
echo "\$ bench/network.sh $*   ($(git rev-parse --short HEAD), $(nproc) cores)"
echo "== Linux: https_proxy with a no_proxy list of 20 entries"
bypass=$(printf 'intranet%d.corp,' $(seq 1 19))localhost
https_proxy=http://proxy.corp:8080 no_proxy=$bypass build/proxy-route-bench 200

if [ "${1:-}" = --wine ]; then
  cmake --build build-windows --target proxy-route-bench >/dev/null
  export WINEPREFIX=${WINEPREFIX:-$PWD/build-windows/wine} WINEDEBUG=-all
  work=$(mktemp -d)
  trap 'kill $proxy 2>/dev/null || true; wine reg delete "HKCU\Software\Microsoft\Windows\CurrentVersion\Internet Settings\Connections" /v DefaultConnectionSettings /f >/dev/null 2>&1 || true; rm -rf "$work"' EXIT
  printf 'function FindProxyForURL(url, host) {\n  if (shExpMatch(host, "h1*.example.org")) return "PROXY 127.0.0.1:PORT";\n  return "DIRECT";\n}\n' > "$work/proxy.pac"
  mkfifo "$work/out"
  sleep 100000 | node tests/support/forward-proxy.mjs --pac "$work/proxy.pac" > "$work/out" &
  proxy=$!
  exec 3< "$work/out"
  read -r _ port <&3
  url="http://127.0.0.1:$port/proxy.pac"
  # DefaultConnectionSettings: version, counter, flags (1 direct | 4 PAC address), then the proxy,
  # the bypass list and the PAC address, each a little-endian length and its bytes.
  le() { printf '%02X%02X%02X%02X' $(($1 & 255)) $(($1 >> 8 & 255)) $(($1 >> 16 & 255)) $(($1 >> 24 & 255)); }
  blob="$(le 70)$(le 1)$(le 5)$(le 0)$(le 0)$(le ${#url})$(printf '%s' "$url" | od -An -tx1 | tr -d ' \n' | tr a-f A-F)$(printf '0%.0s' $(seq 1 64))"
  wine reg add "HKCU\Software\Microsoft\Windows\CurrentVersion\Internet Settings\Connections" /v DefaultConnectionSettings /t REG_BINARY /d "$blob" /f >/dev/null
  echo "== Windows build under Wine: a PAC script at $url"
  wine build-windows/proxy-route-bench.exe 50
fi

echo "== A connection reset part-way, resumed with a Range request"
node bench/retry-resume.mjs
