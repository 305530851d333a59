#!/usr/bin/env bash
# Installs the build into a scratch DESTDIR and runs the headless host on the installed program
# folder: the notices, the configuration and the catalog must be where the program looks.
#   tests/host/installed-tree.sh BUILD_DIR HEADLESS_HOST
set -euo pipefail
build=$1
headless=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

DESTDIR="$scratch/root" cmake --install "$build" --prefix /usr >/dev/null
program_folder="$scratch/root/usr/lib/quillmere"
[ -x "$program_folder/quillmere" ] || { echo "no program in $program_folder"; exit 1; }

answers=$(printf '%s\n' \
  '{"id": 1, "cmd": "open_open_source_notices", "args": {}}' \
  '{"id": 2, "cmd": "get_app_config", "args": {}}' \
  '{"id": 3, "cmd": "get_platform", "args": {}}' |
  "$headless" --resources "$program_folder" --data "$scratch/data" --temp "$scratch/tmp")

expect() {
  grep -qxF -- "$1" <<<"$answers" || { printf 'expected the line\n  %s\nin\n%s\n' "$1" "$answers"; exit 1; }
}
notices="$program_folder/resources/open-source-notices.html"
expect "{\"event\":\"os:open\",\"payload\":\"$notices\"}"
expect '{"id":1,"ok":null}'
# The installed configuration file, not the built-in defaults (whose refreshSeconds is 3600 too).
expect "{\"id\":2,\"ok\":$(node -e 'process.stdout.write(JSON.stringify(JSON.parse(require("fs").readFileSync(process.argv[1], "utf8"))))' "$program_folder/app-config.json")}"
expect '{"id":3,"ok":"windows"}'
echo "installed tree in $program_folder: notices, configuration and host answer"
