#!/usr/bin/env bash
# Catalog reads, verifications and parses per user action, and the window thread's longest stall
# while a download is requested, with a 5 MB signed catalog and 10,000 records in the history.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build --target catalog-work-bench >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/resources" "$work/data"
minisign -G -W -p "$work/k.pub" -s "$work/k.key" >/dev/null
key=$(sed -n 2p "$work/k.pub")
cp resources/catalog.json "$work/resources/catalog.json"
# The shipped entries, then copies of the first Windows one as "bench-N" until the document passes 5 MB.
node -e '
  const fs = require("fs");
  const entries = JSON.parse(fs.readFileSync(process.argv[1], "utf8"));
  const template = entries.find((entry) => entry.release?.packages?.windows?.url && !entry.release.packageVariants);
  const out = [...entries];
  for (let i = 0; JSON.stringify(out).length < 5e6; i += 1) out.push({ ...template, id: `bench-${i}`, slug: `bench-${i}` });
  fs.writeFileSync(process.argv[2], JSON.stringify(out));' "$work/resources/catalog.json" "$work/data/catalog.json"
tools/catalog-sign --key "$work/k.key" --version 1 --days 30 "$work/data/catalog.json" 2>/dev/null
node -e '
  const fs = require("fs");
  const config = JSON.parse(fs.readFileSync("resources/app-config.json", "utf8"));
  Object.assign(config, { mode: "database", databaseUrl: "https://127.0.0.1:9/catalog.json", catalogPublicKey: [process.argv[2]] });
  fs.writeFileSync(process.argv[1], JSON.stringify(config));' "$work/resources/app-config.json" "$key"
echo "\$ bench/catalog-work.sh   ($(git rev-parse --short HEAD), $(nproc) cores; catalog $(stat -c %s "$work/data/catalog.json") bytes)"
build/catalog-work-bench "$work/resources" "$work/data"
